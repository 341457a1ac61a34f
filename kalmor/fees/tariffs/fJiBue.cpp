/*
 * Edits the user types, with their fees, start date and two formulas, on a recordset shared with
 * other windows. The boxes are the working copy: showRow fills them and remembers the row's
 * bookmark, texts and date, and saving a change returns to that bookmark and writes only what
 * differs. SetMode switches between browsing (0), adding (1) and changing (2), and the button
 * captions tell the click handlers whether a click starts or confirms. Activation, through the MDI
 * area or the first show, positions the recordset and later refreshes the boxes.
 */
#include "fJiBue.h"

#include "AmountBox.h"
#include "AppError.h"
#include "Clock.h"
#include "DateBox.h"
#include "Db.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "TariffEnv.h"
#include "TariffRules.h"
#include "Transaction.h"
#include "fMoneyMode.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace tv::tariffs {

namespace {
constexpr double kTwipsPerPixel = 15.0;
// The idle captions are also state: cmdNew_Click and cmdEdit_Click compare the button text with
// them to tell a first click from a confirming one. Outside SetMode the captions must not be
// changed.
const QString kNewIdle = QStringLiteral("新增 &N");
const QString kEditIdle = QStringLiteral("修改 &E");
const QString kConfirm = QStringLiteral("确定 &O");
const QString kStayMessage = QStringLiteral(
    "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");

// The window deletes itself on close, and the QPointer then turns null, so instance(true) builds a
// new window and instance(false) returns null instead of a dangling pointer.
QPointer<fJiBue>& theInstance() {
    static QPointer<fJiBue> p;
    return p;
}

QLineEdit* box(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* hint(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}
} // namespace

fJiBue* fJiBue::instance(bool create) {
    if (!theInstance() && create)
        theInstance() = new fJiBue;
    return theInstance();
}

fJiBue::fJiBue(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fJiBue"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户类型"));

    auto* heading = new QLabel(QStringLiteral(" 类 型 "), this);
    QFont hf = heading->font();
    hf.setPointSize(16);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: #000080;"));

    auto* frame = new QGroupBox(QStringLiteral("用户类型级别设定"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    txtName = box(frame, "txtName");
    txtZhuJiCZF = box(frame, "txtZhuJiCZF");
    txtFenJiCZF = box(frame, "txtFenJiCZF");
    txtZhuJiWHF = box(frame, "txtZhuJiWHF");
    txtFenJiWHF = box(frame, "txtFenJiWHF");
    txtZhuJiCLF = box(frame, "txtZhuJiCLF");
    txtFenJiCLF = box(frame, "txtFenJiCLF");
    txtMod1 = box(frame, "txtMod1");
    txtMod2 = box(frame, "txtMod2");
    dtpStart = new DateBox(frame);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpStart->setMinimumDate(QDate(1753, 1, 1));
    cmdXNJ = button(frame, QStringLiteral("..."), "cmdXNJ");
    cmdYHE = button(frame, QStringLiteral("..."), "cmdYHE");
    cmdXNJ->setFixedWidth(28);
    cmdYHE->setFixedWidth(28);

    // Pairs each box with its column; true marks an amount, which gets the key filter, the check
    // by takeAmount and a null value when emptied. The name has to stay first, because
    // cmdDelet_Click takes the type's name from shown_[0].
    bound_ = {{utcol::MingCheng, txtName, false},   {utcol::ZhuJiCZF, txtZhuJiCZF, true},
              {utcol::FenJiCZF, txtFenJiCZF, true}, {utcol::ZhuJiWHF, txtZhuJiWHF, true},
              {utcol::FenJiWHF, txtFenJiWHF, true}, {utcol::ZhuJiCLF, txtZhuJiCLF, true},
              {utcol::FenJiCLF, txtFenJiCLF, true}, {utcol::Mod1, txtMod1, false},
              {utcol::Mod2, txtMod2, false}};

    auto* grid = new QGridLayout(frame);
    // A logical column takes three grid columns: caption, field and gap. Column 1 therefore has
    // its caption in grid column 3 and its field in 4, and grid column 2 is the 12 pixel gap
    // between the halves.
    auto addRow = [&](int row, int col, const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        auto* l = new QLabel(caption, frame);
        l->setBuddy(w);
        grid->addWidget(l, row, col * 3, Qt::AlignRight);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(w, 1);
            h->addWidget(extra);
            grid->addLayout(h, row, col * 3 + 1);
        } else {
            grid->addWidget(w, row, col * 3 + 1);
        }
    };
    addRow(0, 0, QStringLiteral("类型名称:"), txtName);
    addRow(0, 1, QStringLiteral("执行日期:"), dtpStart);
    addRow(1, 0, QStringLiteral("主机初装费:"), txtZhuJiCZF);
    addRow(1, 1, QStringLiteral("分机初装费:"), txtFenJiCZF);
    addRow(2, 0, QStringLiteral("主机维护费:"), txtZhuJiWHF);
    addRow(2, 1, QStringLiteral("分机维护费:"), txtFenJiWHF);
    addRow(3, 0, QStringLiteral("主机材料费:"), txtZhuJiCLF);
    addRow(3, 1, QStringLiteral("分机材料费:"), txtFenJiCLF);
    addRow(4, 0, QStringLiteral("滞纳金计算方式: "), txtMod1, cmdXNJ);
    addRow(4, 1, QStringLiteral("优惠额计算方式:"), txtMod2, cmdYHE);
    grid->setColumnMinimumWidth(2, 12);
    grid->addWidget(
        hint(frame,
             QStringLiteral("  如果不设滞纳金和优惠额，则这两项设为0即可(按右边的按扭弹出界面后取消)。")),
        5, 0, 1, 5);

    dtaJiBue = new QWidget(this);
    dtaJiBue->setObjectName(QStringLiteral("dtaJiBue"));
    dtaFirst = button(dtaJiBue, QStringLiteral("|<"), "dtaFirst");
    dtaPrevious = button(dtaJiBue, QStringLiteral("<"), "dtaPrevious");
    dtaNext = button(dtaJiBue, QStringLiteral(">"), "dtaNext");
    dtaLast = button(dtaJiBue, QStringLiteral(">|"), "dtaLast");
    dtaCaption = new QLabel(dtaJiBue);
    dtaCaption->setObjectName(QStringLiteral("dtaCaption"));
    dtaCaption->setAlignment(Qt::AlignCenter);
    dtaCaption->setFrameShape(QFrame::Panel);
    dtaCaption->setFrameShadow(QFrame::Sunken);
    auto* nav = new QHBoxLayout(dtaJiBue);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    nav->addWidget(dtaFirst);
    nav->addWidget(dtaPrevious);
    nav->addWidget(dtaCaption, 1);
    nav->addWidget(dtaNext);
    nav->addWidget(dtaLast);
    for (QPushButton* b : {dtaFirst, dtaPrevious, dtaNext, dtaLast})
        b->setFixedWidth(32);

    cmdNew = button(this, kNewIdle, "cmdNew");
    cmdNew->setDefault(true);
    cmdEdit = button(this, kEditIdle, "cmdEdit");
    cmdDelet = button(this, QStringLiteral("删除 &D"), "cmdDelet");
    cmdCancel = button(this, QStringLiteral("取消 &C"), "cmdCancel");
    cmdClose = button(this, QStringLiteral("关闭 &C"), "cmdClose");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdNew, cmdEdit, cmdDelet, cmdCancel, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(heading);
    left->addWidget(hint(
        this, QStringLiteral("   说明：用户类型级别(可以理解为不同的用户设置不同的月租，或者叫产品类型)")));
    left->addWidget(frame);
    left->addWidget(dtaJiBue);
    left->addWidget(hint(
        this, QStringLiteral(
                  "  点击‘新增’按扭可以新增类型，点击状态按扭移动收费类型后可修改或删除当前的收费类型。")));
    // A larger window (maximised) leaves the rows, the navigation bar and the hints at their own
    // height: the room left over stays below them.
    left->addStretch(1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    for (const Bound& b : bound_)
        if (b.amount)
            installKeyFilter(b.box, QStringLiteral("0123456789."), true);

    connect(cmdNew, &QPushButton::clicked, this, &fJiBue::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &fJiBue::cmdEdit_Click);
    connect(cmdDelet, &QPushButton::clicked, this, &fJiBue::cmdDelet_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &fJiBue::cmdCancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &fJiBue::cmdClose_Click);
    connect(cmdXNJ, &QPushButton::clicked, this, &fJiBue::cmdXNJ_Click);
    connect(cmdYHE, &QPushButton::clicked, this, &fJiBue::cmdYHE_Click);
    connect(dtaFirst, &QPushButton::clicked, this, [this] { navigate(0); });
    connect(dtaPrevious, &QPushButton::clicked, this, [this] { navigate(1); });
    connect(dtaNext, &QPushButton::clicked, this, [this] { navigate(2); });
    connect(dtaLast, &QPushButton::clicked, this, [this] { navigate(3); });

    // shown_ runs parallel to bound_ by index and must have its size before Form_Load, whose
    // showRow writes into it.
    shown_.resize(bound_.size());
    Form_Load();
}

// The count of open forms is lowered only if Form_Load raised it, so the two calls stay balanced.
fJiBue::~fJiBue() {
    bActivated = false;
    if (counted_)
        envOpenForms(-1);
}

void fJiBue::Form_Load() {
    // As designed: browsing, with the strip's caption empty until the first change of mode.
    cmdCancel->setEnabled(false);
    EnableFields(false);
    // The recordset belongs to the environment and is only borrowed. If it is null, rs() throws
    // inside the try below, so the error is shown and the constructor still completes.
    rs_ = envUserTypes();
    envOpenForms(+1);
    counted_ = true;
    move(0, 0);
    // The sizes are in twips: 9660 / 15 by 6270 / 15 gives 644 by 418 pixels.
    resize(int(9660 / kTwipsPerPixel), int(6270 / kTwipsPerPixel));
    try {
        // A box takes no more than its column holds, so a save is never refused for length.
        if (Db* db = envDb())
            for (const Bound& b : bound_)
                if (int width = b.amount ? 0 : db->textWidth(QStringLiteral("用户类型"), b.field); width > 0)
                    b.box->setMaxLength(width);
        const bool rows = rs().recordCount() > 0;
        cmdEdit->setEnabled(rows);
        cmdDelet->setEnabled(rows);
        showRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Throws when there is no recordset, so the handlers can use the result without a test and end in
// their catch block. Code that also has to work without one, such as SetMode and showRow, reads
// rs_ directly.
RecordSet& fJiBue::rs() {
    if (!rs_)
        throw AppError(ErrNo::Generic, QStringLiteral("用户类型没有打开"));
    return *rs_;
}

// The navigation strip is enabled exactly when the fields are not, so the clerk cannot move to
// another row while typed text is unsaved. bEditing is set here alone and is what the close and
// activation checks rely on.
void fJiBue::EnableFields(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtZhuJiCZF, txtFenJiCZF, txtZhuJiWHF, txtName,
                                                      txtFenJiWHF, txtZhuJiCLF, txtFenJiCLF, dtpStart, cmdXNJ,
                                                      cmdYHE, txtMod1, txtMod2})
        w->setEnabled(on);
    dtaJiBue->setEnabled(!on);
    bEditing = on;
}

void fJiBue::SetMode(int mode) {
    switch (mode) {
    case 0: {
        const int rows = rs_ ? rs_->recordCount() : 0;
        // Rows without a current one would leave nothing to show, so the first is taken; a pending
        // add or edit is left where it stands.
        if (rows > 0 && rs_->editMode() == EditMode::None && !rs_->hasCurrent())
            rs_->moveFirst();
        cmdNew->setEnabled(true);
        cmdNew->setText(kNewIdle);
        cmdEdit->setText(kEditIdle);
        cmdEdit->setEnabled(rows > 0);
        cmdDelet->setEnabled(rows > 0);
        cmdCancel->setEnabled(false);
        cmdClose->setEnabled(true);
        EnableFields(false);
        dtaCaption->setText(QStringLiteral("共") + QString::number(rows) + QStringLiteral(" 个级别"));
        break;
    }
    case 1:
        cmdNew->setText(kConfirm);
        cmdEdit->setEnabled(false);
        cmdDelet->setEnabled(false);
        cmdCancel->setEnabled(true);
        cmdClose->setEnabled(false);
        EnableFields(true);
        dtaCaption->setText(QStringLiteral("正在新增级别..."));
        break;
    case 2:
        // While a row is changed, cmdEdit is the one side button left enabled, now as the confirm
        // button. The mode ends when the input passes ValidateInput and has been written to the
        // row.
        cmdNew->setEnabled(false);
        cmdEdit->setText(kConfirm);
        cmdDelet->setEnabled(false);
        cmdCancel->setEnabled(false);
        cmdClose->setEnabled(false);
        EnableFields(true);
        dtaCaption->setText(QStringLiteral("正在修改级别..."));
        break;
    default:
        break;
    }
}

// Shows the current row, or empty boxes when there is none or an edit is pending, so after a save
// it must be called once update() is done. The texts and date remembered here are what writeRow
// later compares with. A null shownBookmark_ means that no stored row is on screen.
void fJiBue::showRow() {
    RecordSet* r = rs_;
    const bool onRow = r && r->editMode() == EditMode::None && r->hasCurrent();
    shownBookmark_ = onRow ? r->bookmark() : QVariant();
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        const QString text = onRow ? r->text(bound_[i].field) : QString();
        bound_[i].box->setText(text);
        shown_[i] = text;
    }
    QDate d = onRow ? r->date(utcol::ZhiXing) : QDate();
    if (!d.isValid())
        d = kUnchosenDate;
    dtpStart->setDate(d);
    // Read back from the box, which may have moved the date into its permitted range; an untouched
    // date then compares equal on saving and is not written.
    shownDate_ = dtpStart->date();
}

// Puts the shared recordset on the row the clerk sees, since another window may have moved it. It
// throws when no row is shown or the bookmark can no longer be reached, so the callers never go on
// with a different row.
void fJiBue::backToShownRow() {
    RecordSet& r = rs();
    if (shownBookmark_.isNull() || !r.moveToBookmark(shownBookmark_))
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
}

// Returns true only when all boxes can be saved as they stand. It stops at the first problem and
// may have filled in a default by then, so the clerk confirms again after seeing it.
bool fJiBue::ValidateInput() {
    if (SetDefaultText(txtName, QStringLiteral("类型名称")))
        return false;
    // An unchosen date becomes 1 January of the current year, but this attempt is still refused:
    // in 2030 the box shows 2030-01-01 and the next click can save it.
    if (dtpStart->date() == kUnchosenDate) {
        dtpStart->setDate(QDate(Clock::today().year(), 1, 1));
        dtpStart->setFocus();
        return false;
    }
    for (QLineEdit* b : {txtZhuJiCZF, txtFenJiCZF, txtZhuJiWHF, txtFenJiWHF, txtZhuJiCLF, txtFenJiCLF})
        if (SetDefaultText(b, QStringLiteral("0")))
            return false;
    // Every fee is an amount in whole fen: a rate like 1.005 would make amounts no receipt can
    // show, and "2o" is no rate at all. An emptied box clears the fee.
    for (const Bound& b : bound_)
        if (b.amount && !takeAmount(b.box))
            return false;
    return true;
}

// A new row gets all its fields, a changed one only those that differ from what showRow displayed.
// If just one fee goes from 20 to 25, that column alone is set, and another window's changes to
// the other columns are not overwritten. With nothing changed no value is set at all.
void fJiBue::writeRow(bool adding) {
    RecordSet& r = rs();
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        const Bound& b = bound_[i];
        const QString text = b.box->text();
        if (!adding && text == shown_[i])
            continue;
        // An emptied amount box clears the amount; the others hold amounts ValidateInput took.
        if (b.amount && text.trimmed().isEmpty())
            r.setValue(b.field, QVariant());
        else if (b.amount)
            r.setValue(b.field, readAmount(text).value.toSql());
        else
            r.setValue(b.field, text);
    }
    if (adding || dtpStart->date() != shownDate_)
        r.setValue(utcol::ZhiXing, dtpStart->date());
}

// The new row and the changes live in the boxes until 确定: the shared recordset, which other
// windows read at any moment, never holds a half-typed row, and the save goes to the row that
// was shown even when another window has moved the recordset meanwhile.
void fJiBue::cmdNew_Click() {
    try {
        if (cmdNew->text() == kNewIdle) {
            // Remembers the row to return to when adding is cancelled or fails. shownBookmark_ is
            // then cleared, because the empty boxes stand for no stored row.
            leftBookmark_ = shownBookmark_;
            for (std::size_t i = 0; i < bound_.size(); ++i) {
                bound_[i].box->clear();
                shown_[i].clear();
            }
            shownBookmark_ = QVariant();
            dtpStart->setDate(kUnchosenDate);
            SetMode(1);
            return;
        }
        // When validation fails, the window stays in adding mode with the typed text, and the
        // button keeps its confirm caption for the next try.
        if (ValidateInput()) {
            RecordSet& r = rs();
            r.addNew();
            writeRow(true);
            r.update(); // the new row becomes the current one
            SetMode(0);
            showRow();
            envWriteLog(QStringLiteral("新增类型"), true);
        }
    } catch (const std::exception& e) {
        // A failed add is given up completely: the pending row is dropped, the former row is shown
        // again and the typed text is gone.
        if (rs_) {
            CancelPendingEdit(*rs_);
            if (!leftBookmark_.isNull())
                rs_->moveToBookmark(leftBookmark_);
        }
        SetMode(0);
        showRow();
        ShowError(e);
    }
}

void fJiBue::cmdEdit_Click() {
    try {
        if (cmdEdit->text() == kEditIdle) {
            // Comes before the change of mode, so a row that cannot be reached leaves the window
            // browsing.
            backToShownRow();
            SetMode(2);
            // Subscribers are counted by the type's name (see usersOfType), so the name is fixed
            // once the type exists. This has to follow SetMode, which enables the name box with
            // the other fields.
            txtName->setEnabled(false);
            envWriteLog(QStringLiteral("修改类型"), true);
            return;
        }
        if (ValidateInput()) {
            backToShownRow();
            writeRow(false);
            // Editing ends before update(), which decides what the catch block does. If update()
            // fails, bEditing is already false and the stored values are shown again; if an
            // earlier step fails, the clerk keeps the typed text and can retry.
            SetMode(0);
            // Without a changed field writeRow starts no edit, and there is nothing to update.
            if (rs().editMode() != EditMode::None)
                rs().update();
            showRow();
            envWriteLog(QStringLiteral("修改类型"), true);
        }
    } catch (const std::exception& e) {
        if (rs_)
            CancelPendingEdit(*rs_);
        if (!bEditing)
            showRow();
        ShowError(e);
    }
}

// The refusal of a type that subscribers still have.
void fJiBue::refuseTypeInUse(const QString& name, int users) {
    msgBox(QStringLiteral("还有%1个用户属于类型'%2',不能删除该类型!").arg(users).arg(name), Buttons::OK,
           Icon::Exclamation);
}

// Without a database or a name the answer is 0, which cmdDelet_Click reads as "not in use".
int fJiBue::usersOfType(const QString& name) {
    Db* db = envDb();
    return db && !name.isEmpty() ? subscribersOfType(*db, name) : 0;
}

// Works in three steps: a first count that spares the clerk a pointless question, the question
// itself, then a second count and the removal inside one transaction. Refusals are not logged;
// failures and completed deletions are.
void fJiBue::cmdDelet_Click() {
    try {
        // Asked only about a type no subscriber has.
        if (!shownBookmark_.isNull()) {
            if (int users = usersOfType(shown_[0]); users > 0) {
                refuseTypeInUse(shown_[0], users);
                return;
            }
        }
    } catch (const std::exception& e) {
        envWriteLog(QStringLiteral("删除类型"), false);
        ShowError(e);
        return;
    }
    if (msgBox(QStringLiteral("删除该类型前必须确认无该类型的用户，否则将不能删除该类型!真的删除吗?"),
               Buttons::YesNo, Icon::Exclamation, QString(), 2) != Answer::Yes)
        return;
    try {
        RecordSet& r = rs();
        backToShownRow(); // the row the clerk sees, wherever another window left the recordset
        const QString name = r.text(utcol::MingCheng);
        int users = 0;
        {
            // Checked again where the row goes: another desk may have given the type to a
            // subscriber while the question was open.
            std::optional<Transaction> tx;
            // Without a database the row is removed from the recordset with no transaction around
            // it.
            if (Db* db = envDb())
                tx.emplace(*db);
            users = usersOfType(name);
            if (users == 0) {
                r.remove(); // stands on the row that followed
                if (tx)
                    tx->commit();
            }
        }
        // The refusal waits until the block has ended and the uncommitted transaction is gone, so
        // none stays open while the message box is up.
        if (users > 0) {
            refuseTypeInUse(name, users);
            return;
        }
        // Removing the last row leaves the recordset past its end. Of three rows with the third
        // deleted, two remain and the first is shown; with none left, the recordset is read again.
        if (r.eof()) {
            if (r.recordCount() > 0)
                r.moveFirst();
            else
                r.requery(); // the shared recordset itself is read again, so other windows keep seeing it
        }
        showRow();
        envWriteLog(QStringLiteral("删除类型"), true);
        // Brings the row count in the caption up to date and disables changing and deleting when
        // no type is left.
        SetMode(0);
    } catch (const std::exception& e) {
        envWriteLog(QStringLiteral("删除类型"), false);
        ShowError(e);
    }
}

void fJiBue::cmdCancel_Click() {
    try {
        // This first call ends the editing state even if a step below throws. The second one sets
        // the buttons and the count again, once the pending row is dropped and the former row is
        // current.
        SetMode(0);
        if (rs_) {
            CancelPendingEdit(*rs_);
            if (!leftBookmark_.isNull())
                rs_->moveToBookmark(leftBookmark_);
        }
        SetMode(0);
        showRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Inside the MDI area the frame is closed, which passes the close on to this widget and so to
// closeEvent, where it can be refused.
void fJiBue::cmdClose_Click() {
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Opens the formula builder with the variables this kind of formula may use. The letters must
// match those replaced in FeeFormula: J for the discount, D and Q for the late fee. The length
// limit is taken from the target box, so the finished formula fits it. Exresstion is to be read
// only after a true result.
bool fJiBue::runBuilder(bool discount) {
    fMoneyMode builder(&Exresstion, envMainWindow());
    if (discount) {
        builder.Lst->addItem(QStringLiteral("J 缴费额"));
    } else {
        builder.Lst->addItem(QStringLiteral("D 欠费天数"));
        builder.Lst->addItem(QStringLiteral("Q 欠费额"));
    }
    builder.bYHE = discount;
    builder.txtMoney->setMaxLength((discount ? txtMod2 : txtMod1)->maxLength());
    return builder.run() == QDialog::Accepted;
}

void fJiBue::cmdXNJ_Click() {
    try {
        // Cancelling the builder leaves the formula the box holds.
        if (runBuilder(false))
            txtMod1->setText(Exresstion);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fJiBue::cmdYHE_Click() {
    try {
        if (runBuilder(true))
            txtMod2->setText(Exresstion);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Moves by 0 first, 1 previous, 2 next, 3 last. A step past either end is taken back: previous on
// the first row reaches bof, and moveFirst returns to that same row.
void fJiBue::navigate(int how) {
    try {
        RecordSet& r = rs();
        if (r.recordCount() <= 0)
            return;
        switch (how) {
        case 0:
            r.moveFirst();
            break;
        case 1:
            r.movePrevious();
            if (r.bof())
                r.moveFirst();
            break;
        case 2:
            r.moveNext();
            if (r.eof())
                r.moveLast();
            break;
        default:
            r.moveLast();
            break;
        }
        showRow();
    } catch (const std::exception&) {
        // The strip shows no box of its own.
    }
}

// The first activation positions the recordset and enters browsing mode; later ones only refresh
// the boxes, and not during editing, when that would overwrite typed text. bActivated is set after
// the moves, so if they throw, the next activation tries them again. With no rows SetMode is not
// called and the caption stays empty.
void fJiBue::Form_Activate() {
    if (bActivated) {
        // Another window may have moved the shared recordset meanwhile.
        if (!bEditing)
            showRow();
        return;
    }
    try {
        RecordSet& r = rs();
        if (r.recordCount() > 0) {
            r.moveLast();
            r.moveFirst();
            SetMode(0);
        }
        bActivated = true;
        showRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Returns true when the window may be left. During editing it explains why not and returns false;
// bringing the window back is up to the caller.
bool fJiBue::Form_Deactivate() {
    if (!bEditing)
        return true;
    msgBox(kStayMessage, Buttons::OK, Icon::Critical);
    return false;
}

// Runs on every show, as the parent may be set only after construction. The comparison with
// watched_ prevents a second connection for the same frame, which would handle each activation
// twice.
void fJiBue::watchMdi() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || sub == watched_ || !sub->mdiArea())
        return;
    watched_ = sub;
    QMdiArea* area = sub->mdiArea();
    // Loaded, it stands at the top of the main window's client area.
    sub->move(sub->x(), 0);
    // The area may have made the new child active before this window was shown.
    if (area->activeSubWindow() == sub) {
        wasActive_ = true;
        Form_Activate();
    }
    connect(area, &QMdiArea::subWindowActivated, this, [this, area](QMdiSubWindow* active) {
        if (!watched_)
            return;
        if (active == watched_) {
            wasActive_ = true;
            Form_Activate();
            return;
        }
        // Only a change from this window to another one counts as leaving. A null pointer means
        // that no child is active, and wasActive_ keeps switches between other windows from
        // raising the message.
        if (wasActive_ && active) {
            if (bEditing) {
                // Take the focus back first, then say why.
                area->setActiveSubWindow(watched_);
                Form_Deactivate();
                return;
            }
            wasActive_ = false;
        }
    });
}

void fJiBue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    watchMdi();
    // Outside an MDI area no activation signal arrives, so the first show does that work.
    if (!watched_ && !bActivated)
        Form_Activate();
}

void fJiBue::closeEvent(QCloseEvent* e) {
    if (bEditing) {
        msgBox(kStayMessage, Buttons::OK, Icon::Critical);
        // Ignoring the event keeps the window open and also prevents its deletion on close.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void fJiBue::keyPressEvent(QKeyEvent* e) {
    // A child window has no dialog default and cancel buttons of its own.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Enter presses the focused button, or else cmdNew, which confirms while adding.
            // During a change cmdNew is disabled, so Enter in a text box does nothing. The key is
            // consumed in each case.
            if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
                b->click();
            else if (cmdNew->isEnabled())
                cmdNew->click();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            // Escape has an effect only while adding, the one mode that enables cmdCancel; it does
            // not close the window.
            if (cmdCancel->isEnabled())
                cmdCancel->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

} // namespace tv::tariffs
