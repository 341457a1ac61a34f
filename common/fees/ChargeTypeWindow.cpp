/*
 * Maintains the charge types: a list of names, four boxes for the selected row, and buttons that
 * add, change and delete through the edition's recordset. The captions of 增加 and 修改 are the mode:
 * a first click opens the boxes for entry and turns the caption into 确定, a second checks the boxes
 * and saves. The list is disabled in between, so the row cannot change under the typing. Rows are
 * looked up again by name before they are read, changed or deleted, and the list is updated by
 * hand, with its signals blocked, after a successful write.
 */
#include "ChargeTypeWindow.h"

#include "AmountBox.h"
#include "AppError.h"
#include "ChargeTypes.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "TextBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace tv::tariffs {

namespace {
// 1440 twips to the inch at 96 pixels to the inch: a width of 6000 twips becomes 400 pixels.
constexpr double kTwipsPerPixel = 15.0;
// These captions are compared with the buttons' texts to tell the mode, so a button must be given
// exactly one of these constants.
const QString kAddIdle = QStringLiteral("增加 &A");
const QString kEditIdle = QStringLiteral("修改 &E");
const QString kConfirm = QStringLiteral("确定 &O");

// The box's label, or the field's name where an edition lays the box out without one.
QString labelOrName(const QLineEdit* box, const QString& field) {
    const QString l = labelOf(box);
    return l.isEmpty() ? field : l;
}

QLineEdit* entryBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

ChargeTypeWindow::ChargeTypeWindow(Edition edition, QWidget* parent) : QWidget(parent), edition_(std::move(edition)) {
    setObjectName(QStringLiteral("fSFLX"));
    // Closing destroys the window, and the destructor then takes it off the count of open forms.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("业务收费类型"));

    lblTitle = new QLabel(QStringLiteral("收费类型"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setPointSize(14);
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblTitle->setStyleSheet(QStringLiteral("color: #000080;"));

    Lst = new QListWidget(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->setSelectionMode(QAbstractItemView::SingleSelection);

    txtMingCheng = entryBox(this, "txtMingCheng");
    txtMoney = entryBox(this, "txtMoney");
    txtShuoMing = entryBox(this, "txtShuoMing");
    txtBeiZhu = entryBox(this, "txtBeiZhu");

    cmdAdd = new QPushButton(kAddIdle, this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdEdit = new QPushButton(kEditIdle, this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete = new QPushButton(QStringLiteral("删除 &D"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setEnabled(false);

    connect(Lst, &QListWidget::itemSelectionChanged, this, &ChargeTypeWindow::Lst_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &ChargeTypeWindow::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &ChargeTypeWindow::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &ChargeTypeWindow::cmdDelete_Click);
}

ChargeTypeWindow::~ChargeTypeWindow() {
    // Only a window that went through `Form_Load` was counted, so one destroyed before that must
    // not lower the count.
    if (counted_ && edition_.openForms)
        edition_.openForms(-1);
}

void ChargeTypeWindow::Form_Load(int widthTwips, int heightTwips) {
    if (edition_.openForms)
        edition_.openForms(+1);
    counted_ = true;
    resize(int(widthTwips / kTwipsPerPixel), int(heightTwips / kTwipsPerPixel));
    // The window is already counted here, so a failed load still balances with the destructor.
    // Without a database the error is shown and the window stays open, with no length limits set
    // and nothing listed.
    try {
        Db* db = edition_.db ? edition_.db() : nullptr;
        if (!db)
            throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
        RecordSet* r = &edition_.rows(*db, true);
        // A box takes no more than its column holds, so a save is never refused for length.
        for (const auto& [box, column] : {std::pair{txtMingCheng, ctcol::MingCheng},
                                          std::pair{txtShuoMing, ctcol::ShuoMing}, std::pair{txtBeiZhu, ctcol::BeiZhu}})
            if (int width = db->textWidth(kChargeTypeTable, column); width > 0)
                box->setMaxLength(width);
        // Keeps `Lst_Click` from running, and looking up rows in the recordset, while the list is
        // being filled.
        QSignalBlocker block(Lst);
        FillListFromRecordset(*r, Lst, ctcol::MingCheng);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Asks the edition for the recordset at each call rather than keeping a pointer. It throws when no
// database is open, so callers must be inside a try block.
RecordSet* ChargeTypeWindow::rs() {
    Db* db = edition_.db ? edition_.db() : nullptr;
    if (!db)
        throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
    return &edition_.rows(*db, false);
}

QString ChargeTypeWindow::selectedName() const {
    QListWidgetItem* item = Lst->currentItem();
    // An item can stay current after its selection was cleared, so being current is not enough.
    // With nothing selected the name is empty.
    return item && item->isSelected() ? item->text() : QString();
}

void ChargeTypeWindow::ClearTxt() {
    txtMingCheng->clear();
    txtMoney->clear();
    txtShuoMing->clear();
    txtBeiZhu->clear();
}

// Runs when the selection goes away too, and then only disables the two buttons; the boxes keep
// their texts.
void ChargeTypeWindow::Lst_Click() {
    QListWidgetItem* item = Lst->currentItem();
    if (!item || !item->isSelected()) {
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        return;
    }
    try {
        RecordSet* r = rs();
        // The search also stands the recordset on the row it finds, and the texts below are read
        // from there. A listed name whose row is gone can be neither changed nor deleted.
        if (!findChargeType(*r, item->text())) {
            cmdEdit->setEnabled(false);
            cmdDelete->setEnabled(false);
            return;
        }
        txtMingCheng->setText(r->text(ctcol::MingCheng));
        // While editing, a basic charge keeps its name: renamed, it would be gone for the work
        // orders that hand it over.
        txtMingCheng->setReadOnly(cmdEdit->text() == kConfirm && isProtectedChargeType(txtMingCheng->text()));
        txtMoney->setText(r->text(ctcol::JinE));
        txtShuoMing->setText(r->text(ctcol::ShuoMing));
        txtBeiZhu->setText(r->text(ctcol::BeiZhu));
        cmdDelete->setEnabled(true);
        cmdEdit->setEnabled(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Checks the boxes before a save and stops at the first that fails. An empty name or amount only
// receives the focus, without a message. A false result leaves the caller in its mode with the
// typed values.
bool ChargeTypeWindow::boxesFilled() {
    if (txtMingCheng->text().isEmpty()) {
        txtMingCheng->setFocus();
        return false;
    }
    if (txtMoney->text().isEmpty()) {
        txtMoney->setFocus();
        return false;
    }
    for (const auto& [box, column] : {std::pair{txtMingCheng, ctcol::MingCheng},
                                      std::pair{txtShuoMing, ctcol::ShuoMing}, std::pair{txtBeiZhu, ctcol::BeiZhu}})
        if (!textTaken(box, labelOrName(box, column)))
            return false;
    // An amount in whole fen ("12.5元" is 12.5); "abc" or "2o" is no amount and is said so.
    return takeAmount(txtMoney, labelOrName(txtMoney, ctcol::JinE), EmptyAmount::Refused).has_value();
}

// Selecting a row would overwrite the typed values through `Lst_Click`, so the list is locked
// during an entry.
void ChargeTypeWindow::setEditing(bool on) { Lst->setEnabled(!on); }

void ChargeTypeWindow::cmdAdd_Click() {
    if (cmdAdd->text() == kAddIdle) {
        ClearTxt();
        setEditing(true);
        cmdAdd->setText(kConfirm);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        txtMingCheng->setFocus();
        return;
    }
    // Second click: the caption is still 确定, so leaving here lets the clerk correct the box and
    // confirm again.
    if (!boxesFilled())
        return;
    try {
        // The last argument tells a new row (true) from a change to the current one (false, in
        // `cmdEdit_Click`).
        saveChargeType(
            *rs(), {txtMingCheng->text(), txtMoney->text(), txtShuoMing->text(), txtBeiZhu->text()}, true);
    } catch (const std::exception& e) {
        // The typed values stay, so the clerk can correct them and confirm again.
        ShowError(e);
        return;
    }
    {
        QSignalBlocker block(Lst);
        Lst->addItem(txtMingCheng->text());
    }
    setEditing(false);
    cmdAdd->setText(kAddIdle);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
}

void ChargeTypeWindow::cmdEdit_Click() {
    if (cmdEdit->text() == kEditIdle) {
        try {
            if (findChargeType(*rs(), selectedName())) {
                // The stored name is kept because the name box may be retyped before the second
                // click. Renaming A to B must still find row A, save B into it and relabel the
                // list item A.
                editingName_ = rs()->text(ctcol::MingCheng);
                txtMingCheng->setReadOnly(isProtectedChargeType(editingName_));
                setEditing(true);
                cmdEdit->setText(kConfirm);
                cmdAdd->setEnabled(false);
                cmdDelete->setEnabled(false);
            }
        } catch (const std::exception& e) {
            ShowError(e);
        }
        return;
    }
    if (!boxesFilled())
        return;
    try {
        // The recordset may have moved since the first click, so it is stood on the edited row
        // again. If that row is gone, the error is shown and the window stays in the change mode.
        RecordSet* r = rs();
        if (!findChargeType(*r, editingName_))
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
        // Backs up the read-only name box by comparing with the name now stored. Only a different
        // name is refused, so a new amount under the same name goes through.
        if (const QString stored = r->text(ctcol::MingCheng);
            isProtectedChargeType(stored) && txtMingCheng->text() != stored) {
            msgBox(QStringLiteral("不能修改") + stored + QStringLiteral("的名称,最基本的业务费不能改名！但您可以设定金额！"),
                   Buttons::OK, Icon::Exclamation);
            // With the stored name back in the box, the next 确定 passes this check.
            txtMingCheng->setText(stored);
            return;
        }
        saveChargeType(*r, {txtMingCheng->text(), txtMoney->text(), txtShuoMing->text(), txtBeiZhu->text()},
                       false);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    if (const auto items = Lst->findItems(editingName_, Qt::MatchExactly); !items.isEmpty()) {
        QSignalBlocker block(Lst);
        items.first()->setText(txtMingCheng->text());
    }
    // Cleared only now, since the search for the list item above still needs the old name.
    editingName_.clear();
    setEditing(false);
    cmdEdit->setText(kEditIdle);
    // Otherwise the name box would stay locked after changing a basic charge, and a following
    // addition could not be given a name.
    txtMingCheng->setReadOnly(false);
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(true);
}

void ChargeTypeWindow::cmdDelete_Click() {
    // Taken from the selected item, not from the name box, whose text may have been typed over.
    const QString name = selectedName();
    if (isProtectedChargeType(name)) {
        msgBox(QStringLiteral("不能删除") + name +
                   QStringLiteral("',最基本的业务费不能删除！但您可以设定金额！"),
               Buttons::OK, Icon::Exclamation);
        return;
    }
    if (msgBox(QStringLiteral("真的删除 '") + name + QStringLiteral("'吗?"), Buttons::YesNo,
               Icon::Question) != Answer::Yes)
        return;
    try {
        RecordSet* r = rs();
        // The row may have disappeared before the answer; then nothing is removed and the boxes
        // and the list stay as they are.
        if (!findChargeType(*r, name)) {
            cmdDelete->setEnabled(false);
            return;
        }
        r->remove();
    } catch (const std::exception& e) {
        // A row the database kept stays listed, and the clerk is told why.
        ShowError(e);
        return;
    }
    ClearTxt();
    {
        // Removing the item can make the list select a neighbour. Blocked signals keep that row
        // out of the boxes just cleared, and the selection is then dropped.
        QSignalBlocker block(Lst);
        // `takeItem` hands the item over to the caller, so it has to be deleted here.
        if (QListWidgetItem* item = Lst->currentItem(); item && item->isSelected())
            delete Lst->takeItem(Lst->row(item));
        Lst->clearSelection();
    }
    // Set by hand because the blocked signals kept `Lst_Click` from doing it.
    cmdDelete->setEnabled(false);
}

void ChargeTypeWindow::closeEvent(QCloseEvent* e) {
    if (cmdAdd->text() == kConfirm &&
        msgBox(QStringLiteral("取消增加吗？"), Buttons::YesNo, Icon::Question) != Answer::Yes) {
        // Ignoring the event keeps the window open, still adding, with the typed values in place.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void ChargeTypeWindow::keyPressEvent(QKeyEvent* e) {
    // Esc closes the window (Ctrl+F4 too, through the main window); closing asks about an
    // addition in progress.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Inside the main window's MDI area the surrounding frame is what has to close; it asks
        // this widget first, so `closeEvent` can still refuse.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
        return;
    }
    // A child window has no dialog default button: Enter presses the focused button, else 增加.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // While adding, 增加 reads 确定, so Enter in a box confirms the new row. While changing, 增加 is
        // disabled and Enter in a box does nothing; the clerk must press 确定 itself.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
            b->click();
        else if (cmdAdd->isEnabled())
            cmdAdd->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tv::tariffs
