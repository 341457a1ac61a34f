/*
 * Edits the operators' rights in the table SysUser through check boxes, and adds and deletes
 * operators. The windows work on one shared recordset, whose current row is the operator being
 * edited: choosing a name moves it, showRights copies the row into the boxes, and rightClicked
 * writes a single box back at once. sAddUser adds its row through the same recordset and then
 * reports to its owner. Before the window closes, mayClose must bring the recordset back to the
 * logged-in operator.
 */
#include "OperatorsWindow.h"

#include "AppError.h"
#include "Dialogs.h"
#include "Modal.h"
#include "Password.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "TextBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

const QString kName = QStringLiteral("Name");

// Must stay equal to the column given in OperatorEdition::rights(), since showRights and
// rightClicked compare with it to protect the administrator's row.
const QString kManageRight = QStringLiteral("用户管理");

// When it returns true the row found is the current one, which the delete and mayClose build on.
// An empty recordset gives false without a search.
bool findOperator(RecordSet& rs, const QString& name) {
    return rs.recordCount() > 0 && rs.findFirst(kName, name);
}

// A row still being added does not count as the administrator's. A failed read gives false instead
// of an exception, because showRights calls this outside its try block.
bool isAdministratorRow(RecordSet& rs) {
    try {
        return rs.hasCurrent() && rs.editMode() != EditMode::Adding && rs.text(kName) == kAdminName;
    } catch (...) {
        return false;
    }
}

// The width of the Name column, so a name too long for it cannot be typed.
int nameWidth() {
    // Without a connection, or when no width is known, the limit is 50 characters.
    const int width = Shared::cnn ? Shared::cnn->textWidth(QStringLiteral("SysUser"), kName) : 0;
    return width > 0 ? width : 50;
}

} // namespace

// Each entry holds the object name of the box, its caption and the SysUser column it edits; the
// boxes appear in this order. Caption and column may differ: the box captioned 记录查看 edits the
// column 账务辅助, and 扣除余额 edits 月扣余额.
QList<OperatorEdition::Right> OperatorEdition::rights() const {
    return {{QStringLiteral("cekUser"), QStringLiteral("用户管理；"), QStringLiteral("用户管理")},
            {QStringLiteral("cekSysSetup"), QStringLiteral("系统设置；"), QStringLiteral("系统设置")},
            {QStringLiteral("Check1"), QStringLiteral("收费管理；"), QStringLiteral("收费管理")},
            {QStringLiteral("cekPrint"), QStringLiteral("打印权限；"), QStringLiteral("打印权限")},
            {QStringLiteral("cekMoenyView"), QStringLiteral("记录查看；"), QStringLiteral("账务辅助")},
            {QStringLiteral("cheUpdateShuju"), QStringLiteral("修改数据；"), QStringLiteral("修改数据")},
            {QStringLiteral("cekMonthMoney"), QStringLiteral("扣除余额；"), QStringLiteral("月扣余额")},
            {QStringLiteral("cekZiLiaoLuRu"), QStringLiteral("资料录入；"), QStringLiteral("资料录入")}};
}

// Opened on the first call and then kept in Shared for all callers, so moving its current row
// moves it for everyone. If opening throws, the pointer stays empty and the next call tries again.
RecordSet& sysUserRecordset() {
    if (!Shared::rsSysUser) {
        Shared::rsSysUser =
            std::make_unique<RecordSet>(RecordSet::openTable(Db::required(Shared::cnn.get()), QStringLiteral("SysUser")));
    }
    return *Shared::rsSysUser;
}

OperatorsWindow::OperatorsWindow(const OperatorEdition& edition, QWidget* parent)
    : QDialog(parent), edition_(edition) {
    setObjectName(QStringLiteral("fSysUser"));
    setWindowTitle(QStringLiteral("系统操作员权限"));
    setModal(true);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("操作员:"), this));
    cboSysUser = new QComboBox(this);
    cboSysUser->setObjectName(QStringLiteral("cboSysUser"));
    cboSysUser->setEditable(false);
    cboSysUser->setMinimumWidth(160);
    top->addWidget(cboSysUser, 1);
    left->addLayout(top);

    auto* frame = new QGroupBox(QStringLiteral("操作权限"), this);
    auto* fv = new QVBoxLayout(frame);
    for (const OperatorEdition::Right& r : edition_.rights()) {
        auto* b = new QCheckBox(r.caption, frame);
        b->setObjectName(r.box);
        fv->addWidget(b);
        // The list from rights() lives only as long as this loop, so the lambda needs its own copy
        // of the column name.
        const QString column = r.column;
        // clicked comes from the user's action and not from setChecked, so showRights can set the
        // boxes without writing anything to the table.
        connect(b, &QCheckBox::clicked, this, [this, column](bool on) { rightClicked(column, on); });
        rights_.append({b, r.column});
    }
    left->addWidget(frame, 1);
    outer->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise Enter could press one of these buttons, since a dialog's push buttons are
        // auto-default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(cmdNewSysUser, "cmdNewSysUser", "新增 &N");
    button(cmdDel, "cmdDel", "删除 &D");
    button(cmdClose, "cmdClose", "关闭 &C");
    buttons->addStretch(1);
    outer->addLayout(buttons);
    cmdDel->setEnabled(false);

    // activated is sent only for a choice by the user, so setting the index in fillList or
    // operatorAdded does not look up an operator.
    connect(cboSysUser, &QComboBox::activated, this, [this](int) { cboSysUser_Click(); });
    connect(cmdNewSysUser, &QPushButton::clicked, this, &OperatorsWindow::cmdNewSysUser_Click);
    connect(cmdDel, &QPushButton::clicked, this, &OperatorsWindow::cmdDel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &OperatorsWindow::cmdClose_Click);

    // Counted before the operators are read, so the early return below still matches the decrement
    // in the destructor.
    Shared::iOpenForms += 1;
    // Operators added at another workstation appear too. When the operators cannot be read now
    // the clerk is told so, and no list is offered in their place.
    try {
        sysUserRecordset().requery();
    } catch (const std::exception& e) {
        showNoRights();
        ShowError(e);
        return;
    }
    fillList();
}

OperatorsWindow::~OperatorsWindow() {
    Shared::iOpenForms -= 1;
}

// Null when no box bears that name.
QCheckBox* OperatorsWindow::rightBox(const QString& boxName) const {
    for (const Right& r : rights_)
        if (r.box->objectName() == boxName)
            return r.box;
    return nullptr;
}

void OperatorsWindow::fillList() {
    try {
        RecordSet& rs = sysUserRecordset();
        FillComboFromRecordset(rs, cboSysUser, kName);
        // The list shows no name until one is chosen.
        cboSysUser->setCurrentIndex(-1);
    } catch (...) { // filled from the operators just read (their read tells its own failure)
    }
    // Outside the try block, so the boxes are brought up to date even when filling the list
    // failed.
    showRights();
}

void OperatorsWindow::showRights() {
    // Taken from the pointer and not through sysUserRecordset(), so no new opening is tried here.
    // Without a recordset or a current row all boxes are unticked and disabled.
    RecordSet* rs = Shared::rsSysUser.get();
    const bool current = rs && rs->hasCurrent() && rs->editMode() != EditMode::Adding;
    for (const Right& r : rights_) {
        bool on = false;
        if (current) {
            try {
                on = rs->flag(r.column);
            } catch (...) { // a value of the row already read that is no yes/no shows unticked
            }
        }
        r.box->setChecked(on);
        r.box->setEnabled(current);
    }
    // The administrator keeps the right to manage operators: without it nobody could.
    if (current && isAdministratorRow(*rs))
        for (const Right& r : rights_)
            if (r.column == kManageRight && r.box->isChecked())
                r.box->setEnabled(false);
}

// Used when the chosen operator could not be read. showRights would take whatever row the
// recordset still stands on and could show another operator's rights under this name; disabled
// boxes also keep a click from writing to that row.
void OperatorsWindow::showNoRights() {
    for (const Right& r : rights_) {
        r.box->setChecked(false);
        r.box->setEnabled(false);
    }
}

void OperatorsWindow::rightClicked(const QString& column, bool on) {
    try {
        RecordSet& rs = sysUserRecordset();
        if (!rs.hasCurrent())
            return;
        // showRights disables this box only if it is ticked at that moment. If the administrator's
        // right was off and has just been ticked, the box is still enabled, and a second click to
        // untick it is refused here.
        if (!on && column == kManageRight && isAdministratorRow(rs)) {
            beep();
            // The click has already cleared the box; this puts the tick back from the stored row
            // and disables the box.
            showRights();
            return;
        }
        // Each click is stored by itself; there is no separate save step.
        rs.setValue(column, on);
        rs.update();
    } catch (...) {
        // the binding's own failures are not shown; the box shows what is stored
        if (Shared::rsSysUser)
            CancelPendingEdit(*Shared::rsSysUser);
        showRights();
    }
}

void OperatorsWindow::cboSysUser_Click() {
    const QString name = cboSysUser->currentText();
    if (name.isEmpty())
        return;
    bool found = false;
    try {
        // His row as stored now: one deleted at another desk is named so.
        found = sysUserRecordset().rereadRow(kName, name);
    } catch (const std::exception& e) {
        // Not known to be deleted: the lookup failed, and that is what the clerk is told.
        cmdDel->setEnabled(false);
        showNoRights();
        ShowError(e);
        return;
    }
    if (!found) {
        cmdDel->setEnabled(false);
        showNoRights();
        beep();
        msgBox(QStringLiteral("该操作员已被删除!"), Buttons::OK, Icon::Critical);
        return;
    }
    // Enabled for the administrator's name too; cmdDel_Click refuses that one itself.
    cmdDel->setEnabled(true);
    showRights();
}

void OperatorsWindow::cmdDel_Click() {
    const QString name = cboSysUser->currentText();
    if (name == kAdminName) {
        msgBox(QStringLiteral("系统管理员不能删除!"), Buttons::OK, Icon::Exclamation);
        return;
    }
    if (msgBox(QStringLiteral("是否真的删除 '") + name + QStringLiteral("'?"), Buttons::YesNo,
               Icon::Question) != Answer::Yes)
        return;
    // The operator named in the list is deleted (after an addition the recordset stands on the
    // new operator, not on the one the question named).
    try {
        RecordSet& rs = sysUserRecordset();
        // A name that is not found removes nothing and gives no message; the list is just filled
        // again.
        if (!name.isEmpty() && findOperator(rs, name))
            rs.remove();
    } catch (const std::exception& e) {
        // Not deleted: the clerk is told why, and the operator stays chosen with his rights shown.
        ShowError(e);
        showRights();
        return;
    }
    fillList();
}

void OperatorsWindow::cmdNewSysUser_Click() {
    // The result of the dialog is not needed: sAddUser calls operatorAdded or showRights itself.
    sAddUser dlg(this);
    execModal(dlg);
}

void OperatorsWindow::operatorAdded(const QString& name) {
    // The list keeps its text and selection.
    const int index = cboSysUser->currentIndex();
    // An empty combo box selects the first item added to it, so an index of -1 would become 0. The
    // index is put back below, and the blocker hides both changes. The new name goes to the end,
    // so the old index still means the same entry.
    const QSignalBlocker block(cboSysUser);
    cboSysUser->addItem(name);
    cboSysUser->setCurrentIndex(index);
    showRights();
}

// Drops a half-made edit and makes the logged-in operator's row current again. If his row is gone
// or the search fails the answer is false, and the window stays open.
bool OperatorsWindow::mayClose() {
    try {
        RecordSet& rs = sysUserRecordset();
        CancelPendingEdit(rs);
        return findOperator(rs, Shared::sCZYName);
    } catch (...) {
        return false;
    }
}

void OperatorsWindow::cmdClose_Click() {
    close();
}

// Esc arrives here without a close event, so the test is needed here as well as in closeEvent.
void OperatorsWindow::reject() {
    if (!mayClose())
        return;
    QDialog::reject();
}

void OperatorsWindow::closeEvent(QCloseEvent* e) {
    if (!mayClose()) {
        e->ignore();
        return;
    }
    // For a visible dialog the base class calls reject(), so mayClose runs a second time; it
    // merely finds the same row again.
    QDialog::closeEvent(e);
}

// ---- sAddUser ----

sAddUser::sAddUser(OperatorsWindow* owner) : QDialog(owner), owner_(owner) {
    setObjectName(QStringLiteral("sAddUser"));
    setWindowTitle(QStringLiteral("操作员"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [&](QLineEdit*& e, const char* name, const char* label, bool masked) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (masked) {
            e->setEchoMode(QLineEdit::Password);
            // 42 is the character code of the asterisk.
            e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        }
        form->addRow(QString::fromUtf8(label), e);
    };
    edit(TxtUser, "TxtUser", "操作员姓名：", false);
    TxtUser->setMaxLength(nameWidth());
    edit(TxtID, "TxtID", "操作员密码:", true);
    edit(TxtID2, "TxtID2", "确认密码：", true);
    v->addLayout(form);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    CmdAdd = new QPushButton(QStringLiteral("确定 &O"), this);
    CmdAdd->setObjectName(QStringLiteral("CmdAdd"));
    CmdAdd->setDefault(true);
    CmdCanCel = new QPushButton(QStringLiteral("取消 &C"), this);
    CmdCanCel->setObjectName(QStringLiteral("CmdCanCel"));
    CmdCanCel->setAutoDefault(false);
    h->addWidget(CmdAdd);
    h->addWidget(CmdCanCel);
    v->addLayout(h);
    connect(CmdAdd, &QPushButton::clicked, this, &sAddUser::CmdAdd_Click);
    // Cancelling has nothing to undo, because the new row is not begun before CmdAdd_Click.
    connect(CmdCanCel, &QPushButton::clicked, this, &QDialog::reject);
}

void sAddUser::CmdAdd_Click() {
    const QString name = TxtUser->text();
    // The empty test must come first, as at(0) needs at least one character. Blanks further on in
    // the name pass this test.
    if (name.isEmpty() || name.at(0) == u' ') {
        msgBox(QStringLiteral("操作员名称不正确，第一个字不能为空！"), Buttons::OK, Icon::Exclamation);
        TxtUser->setFocus();
        TxtUser->selectAll();
        return;
    }
    if (!textTaken(TxtUser))
        return;
    if (TxtID->text().isEmpty()) {
        msgBox(QStringLiteral("必须输入密码!"), Buttons::OK, Icon::Exclamation);
        TxtID->setFocus();
        return;
    }
    if (TxtID2->text() != TxtID->text()) {
        msgBox(QStringLiteral("不能确认密码!"), Buttons::OK, Icon::Exclamation);
        TxtID2->setFocus();
        TxtID2->selectAll();
        return;
    }
    // Declared outside the try block so that the handlers can cancel the unfinished row; it is
    // still null when the opening itself failed.
    RecordSet* rs = nullptr;
    try {
        rs = &sysUserRecordset();
        // An edit left open on the shared recordset is given up before the new row begins.
        CancelPendingEdit(*rs);
        rs->addNew();
        rs->setValue(QStringLiteral("Name"), name);
        rs->setValue(QStringLiteral("Id"), password::hash(TxtID->text()));
        // Without an owner the list is empty, and no right is set on the new operator.
        for (const QString& right : owner_ ? owner_->edition().newOperatorRights() : QStringList{})
            rs->setValue(right, true);
        rs->update();
    } catch (const AppError& e) {
        if (rs)
            CancelPendingEdit(*rs);
        // The error number tells a name already in the table from other failures, which show their
        // own description.
        const QString text = e.number() == ErrNo::DuplicateKey
                                 ? QStringLiteral("重复的操作员'") + name + QStringLiteral("' 取消增加!")
                                 : e.description();
        msgBox(text + kCallDeveloper, Buttons::OK, Icon::Critical);
        if (owner_)
            owner_->showRights();
        // The dialog closes after a failed addition too, so another try starts with empty fields.
        accept();
        return;
    } catch (const std::exception& e) {
        if (rs)
            CancelPendingEdit(*rs);
        msgBox(QString::fromUtf8(e.what()) + kCallDeveloper, Buttons::OK, Icon::Critical);
        if (owner_)
            owner_->showRights();
        accept();
        return;
    }
    if (owner_)
        owner_->operatorAdded(name);
    accept();
}

} // namespace tv
