/*
 * Keeps an on-screen list of the business charge types and adds, changes and deletes them through
 * one recordset that other code can also move. Choosing a name in the list looks its row up and
 * copies it into the boxes. Adding and changing each take two presses of one button: the first
 * opens the entry and locks the list, the second checks the boxes, saves and unlocks it. The
 * button captions are the only record of which entry is open. Since the cursor is shared, a row is
 * looked up again just before it is read, changed or removed, and the list is patched by hand
 * after a successful write instead of being refilled.
 */
#include "fSFLX.h"

#include "AppError.h"
#include "ChargeTypes.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "TariffEnv.h"
#include "TariffRules.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tv::tariffs {

namespace {
constexpr double kTwipsPerPixel = 15.0;
// These captions double as state: the click, selection and close handlers compare a button's text
// with them. Setting a different text on cmdAdd or cmdEdit would make the next press take the
// wrong branch.
const QString kAddIdle = QStringLiteral("增加 &A");
const QString kEditIdle = QStringLiteral("修改 &E");
const QString kConfirm = QStringLiteral("确定 &O");

// QPointer turns null by itself when the widget is destroyed. As the window deletes itself on
// closing, the next instance() call then finds null and builds a new window instead of returning a
// dangling pointer.
QPointer<fSFLX>& theInstance() {
    static QPointer<fSFLX> p;
    return p;
}

QLineEdit* entryBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

// With create false this only asks: the result is null while no window exists.
fSFLX* fSFLX::instance(bool create) {
    if (!theInstance() && create)
        theInstance() = new fSFLX;
    return theInstance();
}

fSFLX::fSFLX(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fSFLX"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("业务收费类型"));

    lblTitle = new QLabel(QStringLiteral("收费类型"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setPointSize(14);
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblTitle->setStyleSheet(QStringLiteral("color: #000080;"));
    auto* hint1 = new QLabel(
        QStringLiteral("  点击‘增加’按扭可以新增收费类型，选中收费类型后可修改或删除被选中的收费类型。"),
        this);
    hint1->setObjectName(QStringLiteral("Label5"));
    hint1->setWordWrap(true);
    auto* hint2 = new QLabel(QStringLiteral("  迁移，转户等业务的一次性费用按此设定为标准。"), this);
    hint2->setObjectName(QStringLiteral("Label6"));
    hint2->setWordWrap(true);

    Lst = new QListWidget(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->setSelectionMode(QAbstractItemView::SingleSelection);

    txtMingCheng = entryBox(this, "txtMingCheng");
    txtMoney = entryBox(this, "txtMoney");
    txtShuoMing = entryBox(this, "txtShuoMing");
    txtBeiZhu = entryBox(this, "txtBeiZhu");
    auto* boxes = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"名称：", txtMingCheng}, {"收费金额：", txtMoney}, {"说明：", txtShuoMing}, {"备注：", txtBeiZhu}};
    int r = 0;
    for (const auto& [caption, box] : rows) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(box);
        boxes->addWidget(l, r, 0, Qt::AlignRight);
        boxes->addWidget(box, r, 1);
        ++r;
    }

    cmdAdd = new QPushButton(kAddIdle, this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdEdit = new QPushButton(kEditIdle, this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete = new QPushButton(QStringLiteral("删除 &D"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(lblTitle);
    left->addWidget(Lst, 1);
    top->addLayout(left, 1);
    auto* middle = new QVBoxLayout;
    middle->addLayout(boxes);
    middle->addWidget(hint1);
    middle->addWidget(hint2);
    middle->addStretch();
    top->addLayout(middle, 2);
    top->addLayout(buttons);
    setLayout(top);

    // This signal also fires when code changes the selection, so code that alters the list holds a
    // QSignalBlocker to keep Lst_Click from running halfway through.
    connect(Lst, &QListWidget::itemSelectionChanged, this, &fSFLX::Lst_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &fSFLX::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &fSFLX::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &fSFLX::cmdDelete_Click);

    // Comes last because it sets limits on the boxes and fills the list, which must exist by then.
    Form_Load();
}

fSFLX::~fSFLX() {
    // The recordset stays open for the next loading.
    if (counted_)
        envOpenForms(-1);
}

// The open-form count goes up before anything can fail, and counted_ lets the destructor take off
// exactly what was added. A database error is shown here and does not leave the constructor, so
// the window still opens, perhaps with an empty list.
void fSFLX::Form_Load() {
    envOpenForms(+1);
    counted_ = true;
    // The size is given in twips, 15 to the pixel: 6105 / 15 = 407 wide and 4680 / 15 = 312 high.
    resize(int(6105 / kTwipsPerPixel), int(4680 / kTwipsPerPixel));
    try {
        RecordSet* r = rs();
        // A box takes no more than its column holds, so a save is never refused for length.
        for (const auto& [box, column] : {std::pair{txtMingCheng, ctcol::MingCheng},
                                          std::pair{txtShuoMing, ctcol::ShuoMing}, std::pair{txtBeiZhu, ctcol::BeiZhu}})
            if (int width = envDb()->textWidth(kChargeTypeTable, column); width > 0)
                box->setMaxLength(width);
        QSignalBlocker block(Lst);
        FillListFromRecordset(*r, Lst, ctcol::MingCheng);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Throws when no database is open, so callers call it inside their try blocks. The recordset
// belongs to the code behind chargeTypeRecordset and must not be deleted here.
RecordSet* fSFLX::rs() {
    Db* db = envDb();
    if (!db)
        throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
    return &chargeTypeRecordset(*db);
}

// A list can keep a current item after its selection is cleared, so both are checked. An empty
// string means nothing is selected.
QString fSFLX::selectedName() const {
    QListWidgetItem* item = Lst->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void fSFLX::ClearTxt() {
    txtMingCheng->clear();
    txtMoney->clear();
    txtShuoMing->clear();
    txtBeiZhu->clear();
}

void fSFLX::Lst_Click() {
    QListWidgetItem* item = Lst->currentItem();
    if (!item || !item->isSelected()) {
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        return;
    }
    try {
        RecordSet* r = rs();
        // The lookup also stands the recordset on the row, which the text() calls below read. If
        // the row has gone, the boxes keep their old contents and only the buttons are disabled.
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

// Stops at the first box that fails and puts the focus there. An empty name or amount is refused
// without a message; an amount finer than a fen is explained and selected for retyping.
bool fSFLX::boxesFilled() {
    if (txtMingCheng->text().isEmpty()) {
        txtMingCheng->setFocus();
        return false;
    }
    if (txtMoney->text().isEmpty()) {
        txtMoney->setFocus();
        return false;
    }
    if (!isExactToFen(txtMoney->text())) {
        msgBox(QStringLiteral("收费金额") + kFinerThanFen, Buttons::OK, Icon::Exclamation);
        txtMoney->setFocus();
        txtMoney->selectAll();
        return false;
    }
    return true;
}

void fSFLX::setEditing(bool on) { Lst->setEnabled(!on); }

void fSFLX::cmdAdd_Click() {
    // The idle caption means this is the first press: it only opens an empty entry. Nothing is
    // written until the second press.
    if (cmdAdd->text() == kAddIdle) {
        ClearTxt();
        setEditing(true);
        cmdAdd->setText(kConfirm);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        txtMingCheng->setFocus();
        return;
    }
    if (!boxesFilled())
        return;
    try {
        saveChargeType(
            *rs(), {txtMingCheng->text(), txtMoney->text(), txtShuoMing->text(), txtBeiZhu->text()}, true);
    } catch (const std::exception& e) {
        // The typed values stay, so the clerk can correct them and confirm again.
        ShowError(e);
        return;
    }
    {
        // The new name is appended without refilling the list, so it stands last until the window
        // is next loaded.
        QSignalBlocker block(Lst);
        Lst->addItem(txtMingCheng->text());
    }
    setEditing(false);
    cmdAdd->setText(kAddIdle);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
}

void fSFLX::cmdEdit_Click() {
    if (cmdEdit->text() == kEditIdle) {
        try {
            // If the selected row cannot be found, the window stays idle and no message appears.
            if (findChargeType(*rs(), selectedName())) {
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
        RecordSet* r = rs();
        // If the row has been removed since the edit began, the error is shown and the edit stays
        // open with the typed values.
        if (!findChargeType(*r, editingName_))
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
        // The name is compared with the stored one even though the box was made read-only, so a
        // basic charge cannot be renamed by any route through this save. On refusal the stored
        // name is put back and the edit stays open.
        if (const QString stored = r->text(ctcol::MingCheng);
            isProtectedChargeType(stored) && txtMingCheng->text() != stored) {
            msgBox(QStringLiteral("不能修改") + stored + QStringLiteral("的名称,最基本的业务费不能改名！但您可以设定金额！"),
                   Buttons::OK, Icon::Exclamation);
            txtMingCheng->setText(stored);
            return;
        }
        // No old name is passed, so the row to change is the one the lookup above stood on;
        // nothing may move the cursor in between.
        saveChargeType(*r, {txtMingCheng->text(), txtMoney->text(), txtShuoMing->text(), txtBeiZhu->text()},
                       false);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // The list still shows the old name, so the item is found by editingName_, which must not be
    // cleared before this.
    if (const auto items = Lst->findItems(editingName_, Qt::MatchExactly); !items.isEmpty()) {
        QSignalBlocker block(Lst);
        items.first()->setText(txtMingCheng->text());
    }
    editingName_.clear();
    setEditing(false);
    cmdEdit->setText(kEditIdle);
    txtMingCheng->setReadOnly(false);
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(true);
}

void fSFLX::cmdDelete_Click() {
    // The name comes from the list and not from the box, whose text the clerk may have altered
    // since selecting.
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
        if (!findChargeType(*r, name)) {
            cmdDelete->setEnabled(false);
            return;
        }
        // Removes the current row, so it relies on the lookup just above.
        r->remove();
    } catch (const std::exception& e) {
        // A row the database kept stays listed, and the clerk is told why.
        ShowError(e);
        return;
    }
    ClearTxt();
    {
        // Taking out the selected item can make Qt select a neighbour. The blocker keeps that from
        // loading the neighbour into the boxes just cleared, and clearSelection then drops it.
        QSignalBlocker block(Lst);
        // takeItem hands the item over to the caller, hence the delete.
        if (QListWidgetItem* item = Lst->currentItem(); item && item->isSelected())
            delete Lst->takeItem(Lst->row(item));
        Lst->clearSelection();
    }
    cmdDelete->setEnabled(false);
}

// Asks only while an add is open; any answer but Yes keeps the window and the typed values. An
// accepted close destroys the window.
void fSFLX::closeEvent(QCloseEvent* e) {
    if (cmdAdd->text() == kConfirm &&
        msgBox(QStringLiteral("取消增加吗？"), Buttons::YesNo, Icon::Question) != Answer::Yes) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// A line edit passes Enter on to its parent, so it arrives here. During an add, Enter in a box
// therefore confirms the entry; during an edit cmdAdd is disabled, so Enter in a box presses
// nothing.
void fSFLX::keyPressEvent(QKeyEvent* e) {
    // A child window has no dialog default button: Enter presses the focused button, else 增加.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
            b->click();
        else if (cmdAdd->isEnabled())
            cmdAdd->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tv::tariffs
