#include "ChangeOperator.h"

#include "Dialogs.h"
#include "Password.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "MainFrame.h"
#include "OperatorsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

ChangeOperatorDialog::ChangeOperatorDialog(const OperatorEdition& edition, QWidget* parent)
    : QDialog(parent), edition_(edition) {
    setObjectName(QStringLiteral("sCngCZY"));
    setWindowTitle(QStringLiteral("更换操作员"));
    setModal(true);
    // It closes only through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CboCaoYuoYuan = new QComboBox(this);
    CboCaoYuoYuan->setObjectName(QStringLiteral("CboCaoYuoYuan"));
    CboCaoYuoYuan->setEditable(false);
    CboCaoYuoYuan->setMinimumWidth(160);
    TxtId = new QLineEdit(this);
    TxtId->setObjectName(QStringLiteral("TxtId"));
    TxtId->setEchoMode(QLineEdit::Password);
    TxtId->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    form->addRow(QStringLiteral("操作员："), CboCaoYuoYuan);
    form->addRow(QStringLiteral("口 令:"), TxtId);
    v->addLayout(form);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    CmdOk = new QPushButton(QStringLiteral("确定 &O"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setDefault(true);
    CmdCancle = new QPushButton(QStringLiteral("取消 &C"), this);
    CmdCancle->setObjectName(QStringLiteral("CmdCancle"));
    CmdCancle->setAutoDefault(false);
    h->addWidget(CmdOk);
    h->addWidget(CmdCancle);
    v->addLayout(h);
    setFixedSize(sizeHint());

    connect(CboCaoYuoYuan, &QComboBox::activated, this, [this](int) { CboCaoYuoYuan_Click(); });
    connect(CmdOk, &QPushButton::clicked, this, &ChangeOperatorDialog::CmdOk_Click);
    connect(CmdCancle, &QPushButton::clicked, this, &ChangeOperatorDialog::CmdCancle_Click);

    CmdOk->setEnabled(false);
    try {
        RecordSet& rs = sysUserRecordset();
        // Operators added at another workstation are listed too.
        rs.requery();
        FillComboFromRecordset(rs, CboCaoYuoYuan, QStringLiteral("Name"));
    } catch (const std::exception& e) {
        // The operators cannot be read now: the list stays empty and the clerk is told why.
        CboCaoYuoYuan->clear();
        ShowError(e);
    }
    CboCaoYuoYuan->setCurrentIndex(-1);
}

void ChangeOperatorDialog::CboCaoYuoYuan_Click() {
    const QString name = CboCaoYuoYuan->currentText();
    if (name.isEmpty())
        return;
    bool found = false;
    try {
        // His row as stored now: one deleted at another desk is not offered.
        found = sysUserRecordset().rereadRow(QStringLiteral("Name"), name);
    } catch (const std::exception& e) {
        // Not known to be gone: the lookup failed, and that is what the clerk is told.
        CmdOk->setEnabled(false);
        ShowError(e);
        return;
    }
    CmdOk->setEnabled(found);
    if (!found)
        edition_.showOperatorGone(name);
}

void ChangeOperatorDialog::CmdOk_Click() {
    if (!CmdOk->isEnabled())
        return;
    const QString name = CboCaoYuoYuan->currentText();
    bool ok = false;
    try {
        // The stored password as it is now, not as the list was read.
        ok = password::checkOperator(Db::required(Shared::cnn.get()), name, TxtId->text());
    } catch (const std::exception& e) {
        // The check did not run: the password is not called wrong, and nobody takes over.
        ShowError(e);
        TxtId->setFocus();
        return;
    }
    if (!ok) {
        msgBox(QStringLiteral("口令不正确!"), Buttons::OK, Icon::Exclamation);
        TxtId->setFocus();
        TxtId->selectAll();
        return;
    }
    Shared::sCZYName = name;
    // A password still kept readable by an older installation is hashed now.
    skipOnFailure([&] { password::upgradePlain(*Shared::cnn, name, TxtId->text()); });
    WriteLog(QStringLiteral("交接班"), true);
    if (MainFrame* m = MainFrame::instance()) {
        if (m->panel(3))
            m->panel(3)->setText(Shared::sCZYName);
        if (QAction* item = m->action(QStringLiteral("mnuCZY")))
            item->setEnabled(CurrentOperator::isAdmin());
    }
    try {
        RecordSet& rs = sysUserRecordset();
        if (rs.recordCount() > 0)
            rs.findFirst(QStringLiteral("Name"), Shared::sCZYName);
    } catch (...) { // a place in the operators already read; the rights go with the operator object
    }
    accept();
}

void ChangeOperatorDialog::CmdCancle_Click() {
    // The outgoing operator's row becomes current again. Cancel always closes, even when that row
    // is gone, since the dialog has no other way out.
    try {
        RecordSet& rs = sysUserRecordset();
        if (rs.recordCount() > 0)
            rs.findFirst(QStringLiteral("Name"), Shared::sCZYName);
    } catch (...) { // a place in the operators already read; cancel closes whatever it finds
    }
    QDialog::reject();
}

void ChangeOperatorDialog::reject() {
    CmdCancle_Click();
}

void ChangeOperatorDialog::keyPressEvent(QKeyEvent* e) {
    // Enter with no operator chosen does nothing.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !CmdOk->isEnabled()) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace tv
