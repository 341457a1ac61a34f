#include "LoginWindow.h"

#include "Dialogs.h"
#include "MainFrame.h"
#include "Password.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

LoginWindow::LoginWindow(int listWidth, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fEnter"));
    setWindowTitle(QStringLiteral("系统登录"));

    Frame1 = new QGroupBox(QStringLiteral("操作员"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    Label1 = new QLabel(QStringLiteral("操作员:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("密  码:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    cboCZY = new QComboBox(Frame1);
    cboCZY->setObjectName(QStringLiteral("cboCZY"));
    cboCZY->setEditable(false);
    cboCZY->setMinimumWidth(listWidth);
    txtId = new QLineEdit(Frame1);
    txtId->setObjectName(QStringLiteral("txtId"));
    txtId->setEchoMode(QLineEdit::Password);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cboCZY, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtId, 1, 1);

    cmdOk = new QPushButton(QStringLiteral("确定 &O"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdOk->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    buttons_ = new QVBoxLayout;
    buttons_->addWidget(cmdOk);
    buttons_->addWidget(cmdCancel);
    buttons_->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Frame1, 1);
    top->addLayout(buttons_);
    layout_ = new QVBoxLayout(this);
    layout_->addLayout(top);

    // Choosing an entry (by mouse or keys) changes the text: one handler for both ways.
    connect(cboCZY, &QComboBox::currentTextChanged, this, [this] { cboCZY_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void LoginWindow::fillOperators() {
    // Filling the list must not pick an operator behind the clerk's back.
    const QSignalBlocker block(cboCZY);
    // the operators are held since the data was opened: filling the box reads nothing from the data
    skipOnFailure([&] { FillComboFromRecordset(*Shared::rsSysUser, cboCZY, QStringLiteral("Name")); });
    cboCZY->setCurrentIndex(-1);
    cmdOk->setEnabled(false);
    setStatus(QStringLiteral("就绪"));
}

void LoginWindow::giveUp() {
    if (MainFrame* m = MainFrame::instance())
        m->bUnload = true;
    QDialog::reject();
}

bool LoginWindow::findOperator(const QString& name) {
    if (!Shared::rsSysUser)
        return false;
    RecordSet& rs = *Shared::rsSysUser;
    return rs.recordCount() > 0 && rs.findFirst(QStringLiteral("Name"), name);
}

void LoginWindow::cboCZY_Click() {
    const QString name = cboCZY->currentText();
    if (name.isEmpty())
        return;
    try {
        if (!findOperator(name)) {
            beep();
            cmdOk->setEnabled(false);
            msgBox(QStringLiteral("没有找到操作员!"), Buttons::OK, Icon::Critical);
            return;
        }
        cmdOk->setEnabled(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

bool LoginWindow::runOption(const QString&, const QString&) {
    return false;
}

void LoginWindow::cmdOk_Click() {
    try {
        if (txtId->text().isEmpty()) {
            txtId->setFocus();
            return;
        }
        const QString name = cboCZY->currentText();
        // The name is looked up again (the data may have been opened anew since it was chosen),
        // and the password is checked as it is stored now.
        const bool known = !name.isEmpty() && Shared::cnn && findOperator(name);
        if (!known || !password::checkOperator(*Shared::cnn, name, txtId->text())) {
            beep();
            msgBox(QStringLiteral("密码错误!"), Buttons::OK, Icon::Critical);
            txtId->setFocus();
            txtId->selectAll();
            return;
        }
        // A password an older installation kept readable is stored hashed from now on; failing
        // to do so does not keep the operator out (the next login tries again).
        skipOnFailure([&] { password::upgradePlain(*Shared::cnn, name, txtId->text()); });
        if (runOption(name, txtId->text()))
            return;

        Shared::sCZYName = name;
        loggedIn();
        if (MainFrame* m = MainFrame::instance()) {
            if (QAction* czy = m->action(QStringLiteral("mnuCZY")))
                czy->setEnabled(CurrentOperator::isAdmin());
            m->panel(3)->setText(name);
        }
        accept();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void LoginWindow::cmdCancel_Click() {
    giveUp();
}

void LoginWindow::reject() {
    cmdCancel_Click();
}

void LoginWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Cleared before the data is opened again, so it stays cleared even when the clerk then
    // gives up. A path the store does not clear is told, and the data is not looked for again.
    const bool cleared = trapped([] {
        Settings::save(kAppName, QStringLiteral("App"), QStringLiteral("DataPath"), QString());
    });
    if (!cleared)
        return QDialog::mouseDoubleClickEvent(event);
    doLoadDATA();
    QDialog::mouseDoubleClickEvent(event);
}

} // namespace tv
