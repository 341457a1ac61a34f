/*
 * Opens the data and logs an operator in. The constructor only builds the dialog; doLoadDATA must
 * run before the list has any names. Choosing a name moves the shared operator recordset to that
 * row and enables OK, and cmdOk_Click then checks the password against the current row. A
 * successful login sets Shared::sCZYName and accepts the dialog. Giving up sets the main window's
 * bUnload flag, which marks the program as ending, and rejects it.
 */
#include "fEnter.h"

#include "AppError.h"
#include "Dialogs.h"
#include "OpenData.h"
#include "Password.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "fMain.h"
#include "fSplash.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

fEnter::fEnter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fEnter"));
    setWindowTitle(QStringLiteral("系统登录"));

    auto* frame = new QGroupBox(QStringLiteral("操作员"), this);
    auto* form = new QFormLayout(frame);
    cboCZY = new QComboBox(frame);
    cboCZY->setObjectName(QStringLiteral("cboCZY"));
    cboCZY->setEditable(false);
    cboCZY->setMinimumWidth(160);
    txtId = new QLineEdit(frame);
    txtId->setObjectName(QStringLiteral("txtId"));
    txtId->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("操作员:"), cboCZY);
    form->addRow(QStringLiteral("密  码:"), txtId);

    cmdOk = new QPushButton(QStringLiteral("确定 &O"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    // Stays off until cboCZY_Click has found the chosen operator's row.
    cmdOk->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Keeps Enter on the default OK button even while Cancel has the focus.
    cmdCancel->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* h = new QHBoxLayout(this);
    h->addWidget(frame, 1);
    h->addLayout(buttons);

    // Choosing an entry (by mouse or keys) changes the text: one handler for both ways.
    connect(cboCZY, &QComboBox::currentTextChanged, this, [this] { cboCZY_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Repeats until the data is open or the clerk gives up. After a damaged local file it tries again
// at once; after other failures it asks for a server name first. Leaving without data goes through
// QDialog::reject, after bUnload is set.
void fEnter::doLoadDATA() {
    for (;;) {
        // Stays empty when OpenData returns false without throwing; the question below then
        // appears without a cause in front.
        QString description;
        bool opened = false;
        try {
            opened = OpenData();
        } catch (const DataFileError& e) {
            // A missing or damaged local file: name it and its cause. A server name cannot mend
            // it; the data choice comes again (print.dat: nothing can be run without it).
            fSplash::closeSplash();
            msgBox(e.description(), Buttons::OK, Icon::Critical);
            if (e.isPrintFile()) {
                if (fMain* m = fMain::instance())
                    m->bUnload = true;
                QDialog::reject();
                return;
            }
            continue;
        } catch (const AppError& e) {
            description = e.description();
        } catch (const std::exception& e) {
            description = QString::fromUtf8(e.what());
        }
        fMain* m = fMain::instance();
        if (opened) {
            fSplash::closeSplash();
            // Filling the list must not pick an operator behind the clerk's back.
            const QSignalBlocker block(cboCZY);
            FillComboFromRecordset(*Shared::rsSysUser, cboCZY, QStringLiteral("Name"));
            // With signals blocked cboCZY_Click does not run, so the selection and the OK button
            // are reset by hand. This matters on a reload, when an operator may already have been
            // chosen.
            cboCZY->setCurrentIndex(-1);
            cmdOk->setEnabled(false);
            setStatus(QStringLiteral("就绪"));
            return;
        }
        fSplash::closeSplash();
        // Tested before the server question, so that a clerk who has already cancelled is not
        // asked again.
        if (m && m->bUnload) { // the data choice was cancelled
            QDialog::reject();
            return;
        }
        const QString current =
            Settings::get(kProgramApp, QStringLiteral("system"), QStringLiteral("Server"));
        // The failure's description (in Chinese, with the server's own words) on lines of its own.
        if (!description.isEmpty() && !description.endsWith(u'\n'))
            description += u'\n';
        const std::optional<QString> answer = inputBox(
            description +
                QStringLiteral(
                    "终止系统运行吗? "
                    "提示:此系统的数据库名称必须为TV,如果要继续，请输入SQLServer2000数据库服务器的名称！"),
            QStringLiteral("数据源设置"), current);
        // Cancel and an empty answer both end the program; any other text is saved as the server
        // name before the next attempt.
        if (!answer || answer->isEmpty()) {
            if (m)
                m->bUnload = true;
            QDialog::reject();
            return;
        }
        Settings::save(kProgramApp, QStringLiteral("system"), QStringLiteral("Server"), *answer);
    }
}

// findFirst leaves the shared recordset on the chosen operator's row, and cmdOk_Click relies on
// that position. An empty text, as after the selection is cleared, is passed over.
void fEnter::cboCZY_Click() {
    const QString name = cboCZY->currentText();
    if (name.isEmpty() || !Shared::rsSysUser)
        return;
    try {
        RecordSet& rs = *Shared::rsSysUser;
        const bool found = rs.recordCount() > 0 && rs.findFirst(QStringLiteral("Name"), name);
        if (!found) {
            beep();
            // Without this, OK could stay enabled from an earlier choice while the list shows a
            // name that has no row.
            cmdOk->setEnabled(false);
            msgBox(QStringLiteral("没有找到操作员!"), Buttons::OK, Icon::Critical);
            return;
        }
        cmdOk->setEnabled(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// The name comes from the list but the password from the recordset's current row, so nothing may
// move that recordset between the choice and this click. An empty password only returns the focus
// to its field, without a message.
void fEnter::cmdOk_Click() {
    try {
        if (txtId->text().isEmpty()) {
            txtId->setFocus();
            return;
        }
        RecordSet& rs = *Shared::rsSysUser;
        const QVariant stored = rs.hasCurrent() ? rs.value(QStringLiteral("Id")) : QVariant();
        // A missing row gets the same message as a wrong password.
        if (!rs.hasCurrent() || !password::matches(stored, txtId->text())) {
            beep();
            msgBox(QStringLiteral("密码错误!"), Buttons::OK, Icon::Critical);
            txtId->setFocus();
            txtId->selectAll();
            return;
        }
        // Set only after the password matches; the upgrade, the status panel and the menu below
        // follow from it.
        Shared::sCZYName = cboCZY->currentText();
        // A password an older installation kept readable is stored hashed from now on. Failing
        // to do so does not keep the operator out: the next login tries again.
        skipOnFailure([&] {
            if (Shared::cnn)
                password::upgradePlain(*Shared::cnn, Shared::sCZYName, txtId->text());
        });
        if (fMain* m = fMain::instance()) {
            m->panel(3)->setText(Shared::sCZYName);
            m->mnuCZY->setEnabled(CurrentOperator::isAdmin());
        }
        accept();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fEnter::cmdCancel_Click() {
    if (fMain* m = fMain::instance())
        m->bUnload = true;
    // The base version is called by name because this class's own reject() leads back here and
    // would recurse without end.
    QDialog::reject();
}

// Esc and the window's close button arrive here, so both count as Cancel and end the program.
void fEnter::reject() {
    cmdCancel_Click();
}

// Forgets the stored data path and opens the data again; on success the operator list is refilled
// and a name has to be chosen anew.
void fEnter::mouseDoubleClickEvent(QMouseEvent* event) {
    Settings::save(kAppName, QStringLiteral("App"), QStringLiteral("DataPath"), QString());
    doLoadDATA();
    QDialog::mouseDoubleClickEvent(event);
}

} // namespace tv
