#include "fEnter.h"

#include "AppError.h"
#include "DataFile.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "Password.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "fSplash.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {

const QString kApp = QStringLiteral("App");
const QString kDataPath = QStringLiteral("DataPath");

MainFrame* mainWindow() {
    return MainFrame::instance();
}

} // namespace

fEnter::fEnter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fEnter"));
    setWindowTitle(QStringLiteral("系统登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont f = font();
    f.setFamilies({QStringLiteral("Noto Serif CJK SC"), f.family()});
    setFont(f);

    Frame1 = new QGroupBox(QStringLiteral("操作员"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    auto* Label1 = new QLabel(QStringLiteral("操作员:"), Frame1);
    auto* Label2 = new QLabel(QStringLiteral("密  码:"), Frame1);
    cboCZY = new QComboBox(Frame1);
    cboCZY->setObjectName(QStringLiteral("cboCZY"));
    cboCZY->setEditable(false);
    cboCZY->setMinimumWidth(170);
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
    cmdOptions = new QPushButton(QStringLiteral("∨"), this);
    cmdOptions->setObjectName(QStringLiteral("cmdOptions"));
    cmdOptions->setAutoDefault(false);

    Frame2 = new QGroupBox(QStringLiteral("选择操作"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* opts = new QVBoxLayout(Frame2);
    const char* captions[4] = {"进入系统工作；", "修复影射系统数据；", "从备份数据中恢复数据。", "压缩修复数据。"};
    for (int i = 0; i < 4; ++i) {
        optDo[i] = new QRadioButton(QString::fromUtf8(captions[i]), Frame2);
        optDo[i]->setObjectName(QStringLiteral("optDo%1").arg(i));
        opts->addWidget(optDo[i]);
    }
    optDo[0]->setChecked(true);
    Frame2->hide();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOptions);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Frame1, 1);
    top->addLayout(buttons);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(Frame2);
    v->setSizeConstraint(QLayout::SetFixedSize);

    // Choosing an entry (by mouse or keys) changes the text: one handler for both ways.
    connect(cboCZY, &QComboBox::currentTextChanged, this, [this] { cboCZY_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOptions, &QPushButton::clicked, this, [this] { cmdOptions_Click(); });
}

void fEnter::doLoadDATA() {
    QString path = Settings::get(kAppName, kApp, kDataPath);
    bool choose = path.isEmpty();
    for (;;) {
        if (choose) {
            fSplash::closeSplash();
            msgBox(QStringLiteral("本机中未确定收费系统的数据库'TV.Dat',请在本机或在网络上定位数据库！"),
                   Buttons::OK, Icon::Information);
            const QString proposed = QDir(programFolder()).filePath(QStringLiteral("TV.Dat"));
            const QString chosen = Dialogs::instance().openFile(
                QString(), proposed, QStringLiteral("数据文件 (*.dat *.Dat *.DAT);;所有文件 (*)"));
            // A cancelled dialog tries the proposed file.
            path = chosen.isEmpty() ? proposed : chosen;
        }
        DesktopShared::sDataFile = path;
        QString description;
        bool opened = false;
        try {
            // The password prompt must not be hidden behind the splash.
            fSplash::closeSplash();
            opened = OpenData();
        } catch (const AppError& e) {
            description = e.description();
        } catch (const std::exception& e) {
            description = QString::fromUtf8(e.what());
        }
        if (opened) {
            Settings::save(kAppName, kApp, kDataPath, DesktopShared::sDataFile);
            // Filling the list must not pick an operator behind the clerk's back.
            const QSignalBlocker block(cboCZY);
            skipOnFailure([&] { FillComboFromRecordset(*Shared::rsSysUser, cboCZY, QStringLiteral("Name")); });
            cboCZY->setCurrentIndex(-1);
            cmdOk->setEnabled(false);
            return;
        }
        fSplash::closeSplash();
        if (msgBox(description + QStringLiteral("终止系统运行吗?"), Buttons::YesNo, Icon::Exclamation) ==
            Answer::Yes) {
            giveUp();
            return;
        }
        choose = true;
    }
}

void fEnter::giveUp() {
    if (MainFrame* m = mainWindow())
        m->bUnload = true;
    QDialog::reject();
}

bool fEnter::findOperator(const QString& name) {
    if (!Shared::rsSysUser)
        return false;
    RecordSet& rs = *Shared::rsSysUser;
    return rs.recordCount() > 0 && rs.findFirst(QStringLiteral("Name"), name);
}

void fEnter::cboCZY_Click() {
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

bool fEnter::optionsShown() const {
    return !Frame2->isHidden();
}

void fEnter::cmdOptions_Click() {
    const bool show = !optionsShown();
    Frame2->setVisible(show);
    cmdOptions->setText(show ? QStringLiteral("∧") : QStringLiteral("∨"));
}

void fEnter::cmdOk_Click() {
    try {
        if (txtId->text().isEmpty()) {
            txtId->setFocus();
            return;
        }
        const QString name = cboCZY->currentText();
        // After a repair or restore the operators were read anew: the name is looked up again.
        const bool known = !name.isEmpty() && Shared::cnn && findOperator(name);
        if (!known || !password::checkOperator(*Shared::cnn, name, txtId->text())) {
            beep();
            msgBox(QStringLiteral("密码错误!"), Buttons::OK, Icon::Critical);
            txtId->setFocus();
            txtId->selectAll();
            return;
        }
        // A password an older file kept readable is stored hashed from now on; failing to do so
        // does not keep the operator out (the next login tries again).
        skipOnFailure([&] { password::upgradePlain(*Shared::cnn, name, txtId->text()); });

        // The maintenance options: the tool checks the operator's right and closes and reopens
        // the data itself; the login window stays open.
        for (int option = 1; option <= 3; ++option)
            if (optDo[option]->isChecked()) {
                if (auto& tool = maintenanceWindows().loginTool)
                    tool(option, this, name, txtId->text());
                return;
            }

        Shared::sCZYName = name;
        // The log is opened anew for the operator's session.
        Shared::rsLog = std::make_unique<RecordSet>(
            *Shared::cnn, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(qid(QStringLiteral("上机日志"))),
            QVariantList{}, QStringLiteral("上机日志"));
        if (MainFrame* m = mainWindow()) {
            if (QAction* czy = m->action(QStringLiteral("mnuCZY")))
                czy->setEnabled(CurrentOperator::isAdmin());
            m->panel(3)->setText(name);
        }
        accept();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fEnter::cmdCancel_Click() {
    giveUp();
}

void fEnter::reject() {
    cmdCancel_Click();
}

void fEnter::mouseDoubleClickEvent(QMouseEvent* event) {
    // Cleared before the dialog, so it stays cleared even when the clerk then gives up.
    Settings::save(kAppName, kApp, kDataPath, QString());
    doLoadDATA();
    QDialog::mouseDoubleClickEvent(event);
}

} // namespace tv::dunsel
