#include "ChargeLevelWindow.h"

#include "AmountBox.h"
#include "AppError.h"
#include "Clock.h"
#include "DateBox.h"
#include "Db.h"
#include "Dialogs.h"
#include "FeeFormula.h"
#include "RecordSet.h"
#include "Routines.h"
#include "TextBox.h"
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
#include <QTimer>
#include <QVBoxLayout>

namespace tv::tariffs {

namespace {
constexpr double kTwipsPerPixel = 15.0;
const QString kNewIdle = QStringLiteral("新增 &N");
const QString kEditIdle = QStringLiteral("修改 &E");
const QString kConfirm = QStringLiteral("确定 &O");
const QString kStayMessage = QStringLiteral(
    "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");

QLineEdit* entryBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// A formula the runs and the payment window could not compute is not stored: it is tried as the
// builder's 测试 tries it, with the evaluator they use, and refused naming its box. An empty box
// stores no formula (no late fee, no discount).
bool formulaTaken(QLineEdit* box, bool discount) {
    const QString formula = box->text();
    if (formula.trimmed().isEmpty())
        return true;
    try {
        if (discount)
            discountOf(kTestPaid, formula);
        else
            lateFeeOf(kTestOwed, kTestDays, formula);
        return true;
    } catch (const AppError& e) {
        msgBox(boxName(labelOf(box)) + QStringLiteral("：") + e.description() +
                   QStringLiteral("\n表达式结果不正确!"),
               Buttons::OK, Icon::Exclamation);
    }
    box->setFocus();
    box->selectAll();
    return false;
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

ChargeLevelWindow::ChargeLevelWindow(Edition edition, QWidget* parent)
    : QWidget(parent), edition_(std::move(edition)) {
    setObjectName(QStringLiteral("fJiBue"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(edition_.title);

    // Made in the order of the tab key: the name, the edition's boxes, the formulas, the date.
    Frame1 = new QGroupBox(QStringLiteral("用户类型级别设定"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtName = entryBox(Frame1, "txtName");
    bound_.push_back({edition_.nameField, txtName, false, false});
    std::vector<Bound> derived;
    for (const BoxSpec& spec : edition_.boxes) {
        QLineEdit* b = entryBox(Frame1, spec.objectName);
        if (spec.kind == BoxKind::Derived) {
            b->setReadOnly(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setStyleSheet(QStringLiteral("QLineEdit { background: #c0c0c0; }"));
            // Shown after the boxes it is worked out from, so it shows what is stored.
            derived.push_back({spec.field, b, true, true});
        } else {
            installKeyFilter(b, QStringLiteral("0123456789."), true);
            bound_.push_back({spec.field, b, true, false});
        }
    }
    txtMod1 = entryBox(Frame1, "txtMod1");
    txtMod2 = entryBox(Frame1, "txtMod2");
    bound_.push_back({QStringLiteral("滞纳金计算方式"), txtMod1, false, false});
    bound_.push_back({QStringLiteral("优惠额计算方式"), txtMod2, false, false});
    bound_.insert(bound_.end(), derived.begin(), derived.end());
    dtpStart = new DateBox(Frame1);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpStart->setMinimumDate(QDate(1753, 1, 1));
    cmdXNJ = button(Frame1, QStringLiteral("..."), "cmdXNJ");
    cmdYHE = button(Frame1, QStringLiteral("..."), "cmdYHE");
    cmdXNJ->setFixedWidth(28);
    cmdYHE->setFixedWidth(28);

    frameGrid = new QGridLayout(Frame1);
    auto addRow = [this](int row, int col, const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        auto* l = new QLabel(caption, Frame1);
        l->setBuddy(w);
        frameGrid->addWidget(l, row, col * 3, Qt::AlignRight);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(w, 1);
            h->addWidget(extra);
            frameGrid->addLayout(h, row, col * 3 + 1);
        } else {
            frameGrid->addWidget(w, row, col * 3 + 1);
        }
    };
    addRow(0, 0, edition_.nameField + QStringLiteral(":"), txtName);
    for (const BoxSpec& spec : edition_.boxes)
        addRow(spec.row, spec.column, spec.caption, box(spec.objectName));
    addRow(4, 0, QStringLiteral("滞纳金计算方式: "), txtMod1, cmdXNJ);
    addRow(4, 1, QStringLiteral("优惠额计算方式:"), txtMod2, cmdYHE);
    addRow(edition_.dateRow, edition_.dateColumn, QStringLiteral("执行日期:"), dtpStart);
    frameGrid->setColumnMinimumWidth(2, 12);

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
    cmdClose = button(this, edition_.closeCaption, "cmdClose");

    connect(cmdNew, &QPushButton::clicked, this, &ChargeLevelWindow::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &ChargeLevelWindow::cmdEdit_Click);
    connect(cmdDelet, &QPushButton::clicked, this, &ChargeLevelWindow::cmdDelet_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &ChargeLevelWindow::cmdCancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &ChargeLevelWindow::cmdClose_Click);
    connect(cmdXNJ, &QPushButton::clicked, this, &ChargeLevelWindow::cmdXNJ_Click);
    connect(cmdYHE, &QPushButton::clicked, this, &ChargeLevelWindow::cmdYHE_Click);
    connect(dtaFirst, &QPushButton::clicked, this, [this] { navigate(0); });
    connect(dtaPrevious, &QPushButton::clicked, this, [this] { navigate(1); });
    connect(dtaNext, &QPushButton::clicked, this, [this] { navigate(2); });
    connect(dtaLast, &QPushButton::clicked, this, [this] { navigate(3); });

    shown_.resize(bound_.size());
}

ChargeLevelWindow::~ChargeLevelWindow() {
    bActivated = false;
    if (counted_ && edition_.openForms)
        edition_.openForms(-1);
}

QLineEdit* ChargeLevelWindow::box(const char* objectName) const {
    for (const Bound& b : bound_)
        if (b.box->objectName() == QLatin1String(objectName))
            return b.box;
    return nullptr;
}

QVBoxLayout* ChargeLevelWindow::buttonColumn(std::initializer_list<QPushButton*> order) {
    auto* column = new QVBoxLayout;
    QPushButton* before = nullptr;
    for (QPushButton* b : order) {
        column->addWidget(b);
        if (before)
            setTabOrder(before, b);
        before = b;
    }
    column->addStretch();
    return column;
}

void ChargeLevelWindow::Form_Load() {
    cmdCancel->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDelet->setEnabled(false);
    EnableFields(false);
    if (edition_.openForms)
        edition_.openForms(+1);
    counted_ = true;
    move(0, 0);
    resize(int(edition_.widthTwips / kTwipsPerPixel), int(edition_.heightTwips / kTwipsPerPixel));
    try {
        // A box takes no more than its column holds, so a save is never refused for length.
        if (Db* db = edition_.db ? edition_.db() : nullptr)
            for (const Bound& b : bound_)
                if (int width = b.amount ? 0 : db->textWidth(edition_.table, b.field); width > 0)
                    b.box->setMaxLength(width);
        rs_ = edition_.rows ? edition_.rows() : nullptr;
        if (edition_.loadsBrowsing) {
            const bool rows = rs().recordCount() > 0;
            cmdEdit->setEnabled(rows);
            cmdDelet->setEnabled(rows);
        } else {
            rs();
        }
        showRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

RecordSet& ChargeLevelWindow::rs() {
    if (!rs_)
        throw AppError(ErrNo::Generic, edition_.notOpen);
    return *rs_;
}

void ChargeLevelWindow::writeLog(const QString& action, bool done) {
    if (edition_.writeLog)
        edition_.writeLog(action, done);
}

void ChargeLevelWindow::EnableFields(bool on) {
    for (const Bound& b : bound_)
        if (!b.derived)
            b.box->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{dtpStart, cmdXNJ, cmdYHE})
        w->setEnabled(on);
    dtaJiBue->setEnabled(!on);
    bEditing = on;
}

void ChargeLevelWindow::SetMode(int mode) {
    switch (mode) {
    case 0: {
        const int rows = rs_ ? rs_->recordCount() : 0;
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

void ChargeLevelWindow::showRow() {
    RecordSet* r = rs_;
    const bool onRow = r && r->editMode() == EditMode::None && r->hasCurrent();
    shownBookmark_ = onRow ? r->bookmark() : QVariant();
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        const QString text = onRow ? r->text(bound_[i].field) : QString();
        bound_[i].box->setText(text);
        shown_[i] = text;
    }
    QDate d = onRow ? r->date(edition_.dateField) : QDate();
    if (!d.isValid())
        d = kUnchosenDate;
    dtpStart->setDate(d);
    shownDate_ = dtpStart->date();
}

void ChargeLevelWindow::backToShownRow() {
    RecordSet& r = rs();
    if (shownBookmark_.isNull() || !r.moveToBookmark(shownBookmark_))
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
}

void ChargeLevelWindow::clearMarks() {
    for (const Bound& b : bound_)
        setTag(b.box, QString());
}

bool ChargeLevelWindow::ValidateInput() {
    if (SetDefaultText(txtName, edition_.nameField))
        return false;
    const bool unchosen = dtpStart->date() == kUnchosenDate;
    if (unchosen && edition_.unchosenDateBecomesNewYear) {
        dtpStart->setDate(QDate(Clock::today().year(), 1, 1));
        dtpStart->setFocus();
        return false;
    }
    for (const Bound& b : bound_)
        if (b.amount && !b.derived && SetDefaultText(b.box, QStringLiteral("0")))
            return false;
    if (unchosen && !edition_.unchosenDateBecomesNewYear) {
        dtpStart->setFocus();
        return false;
    }
    for (const Bound& b : bound_)
        if (!b.amount && !b.derived && !textTaken(b.box))
            return false;
    // Every fee is an amount in whole fen: a rate like 1.005 would make amounts no receipt can
    // show, and "2o" is no rate at all. An emptied box clears the fee.
    for (const Bound& b : bound_)
        if (b.amount && !b.derived && !takeAmount(b.box))
            return false;
    return formulaTaken(txtMod1, false) && formulaTaken(txtMod2, true);
}

void ChargeLevelWindow::writeRow(bool adding) {
    RecordSet& r = rs();
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        const Bound& b = bound_[i];
        if (b.derived)
            continue;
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
    writeDerived(r);
    if (adding || dtpStart->date() != shownDate_)
        r.setValue(edition_.dateField, dtpStart->date());
}

// The new row and the changes live in the boxes until 确定: the shared recordset, which other
// windows read at any moment, never holds a half-typed row, and the save goes to the row that
// was shown even when another window has moved the recordset meanwhile.
void ChargeLevelWindow::cmdNew_Click() {
    try {
        if (cmdNew->text() == kNewIdle) {
            leftBookmark_ = shownBookmark_;
            if (edition_.promptsEachEntry)
                clearMarks();
            for (std::size_t i = 0; i < bound_.size(); ++i) {
                bound_[i].box->clear();
                shown_[i].clear();
            }
            shownBookmark_ = QVariant();
            dtpStart->setDate(kUnchosenDate);
            SetMode(1);
            txtName->setFocus();
            return;
        }
        if (ValidateInput()) {
            RecordSet& r = rs();
            r.addNew();
            writeRow(true);
            r.update(); // the new row becomes the current one
            SetMode(0);
            showRow();
            rowMoved();
            writeLog(QStringLiteral("新增类型"), true);
        }
    } catch (const std::exception& e) {
        dropNewRow();
        ShowError(e);
    }
}

void ChargeLevelWindow::cmdEdit_Click() {
    try {
        if (cmdEdit->text() == kEditIdle) {
            backToShownRow();
            if (edition_.promptsEachEntry)
                clearMarks();
            SetMode(2);
            txtName->setEnabled(false); // a row keeps its name: other tables refer to it
            writeLog(QStringLiteral("修改类型"), true);
            return;
        }
        if (ValidateInput()) {
            backToShownRow();
            writeRow(false);
            SetMode(0);
            if (rs().editMode() != EditMode::None)
                rs().update();
            showRow();
            rowMoved();
            writeLog(QStringLiteral("修改类型"), true);
        }
    } catch (const std::exception& e) {
        // Back to browsing: a row that another desk deleted meanwhile would otherwise hold the
        // window in editing, where it can neither be cancelled nor left.
        if (rs_)
            CancelPendingEdit(*rs_);
        SetMode(0);
        showRow();
        ShowError(e);
    }
}

bool ChargeLevelWindow::refusesDeletion(const QString&) {
    return false;
}

bool ChargeLevelWindow::removeRow(RecordSet& r, const QString&) {
    r.remove();
    return true;
}

bool ChargeLevelWindow::explainDeletionFailure(const AppError&, const QString&) {
    return false;
}

void ChargeLevelWindow::cmdDelet_Click() {
    try {
        if (!shownBookmark_.isNull() && refusesDeletion(shown_[0]))
            return;
    } catch (const std::exception& e) {
        writeLog(QStringLiteral("删除类型"), false);
        ShowError(e);
        return;
    }
    if (msgBox(QStringLiteral("删除该类型前必须确认无该类型的用户，否则将不能删除该类型!真的删除吗?"),
               Buttons::YesNo, Icon::Exclamation, QString(), 2) != Answer::Yes)
        return;
    QString name;
    try {
        RecordSet& r = rs();
        backToShownRow(); // the row the clerk sees, wherever another window left the recordset
        name = r.text(edition_.nameField);
        if (!removeRow(r, name)) // stands on the row that followed
            return;
        if (r.eof()) {
            if (r.recordCount() > 0)
                r.moveFirst();
            else
                r.requery(); // the shared recordset itself is read again, so other windows keep seeing it
        }
        showRow();
        writeLog(QStringLiteral("删除类型"), true);
        SetMode(0);
        rowMoved();
    } catch (const AppError& e) {
        writeLog(QStringLiteral("删除类型"), false);
        if (!explainDeletionFailure(e, name))
            ShowError(e);
        showRow();
    } catch (const std::exception& e) {
        writeLog(QStringLiteral("删除类型"), false);
        ShowError(e);
    }
}

// Back to browsing on the row shown when adding began, the new row dropped.
void ChargeLevelWindow::dropNewRow() {
    if (rs_) {
        CancelPendingEdit(*rs_);
        if (!leftBookmark_.isNull())
            rs_->moveToBookmark(leftBookmark_);
    }
    SetMode(0);
    showRow();
}

void ChargeLevelWindow::cmdCancel_Click() {
    try {
        SetMode(0);
        dropNewRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void ChargeLevelWindow::cmdClose_Click() {
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool ChargeLevelWindow::runBuilder(bool discount) {
    fMoneyMode builder(&Exresstion, edition_.builderOwner ? edition_.builderOwner() : nullptr);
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

void ChargeLevelWindow::cmdXNJ_Click() {
    try {
        // Closing the builder any other way than with 确定 leaves the formula the box holds.
        if (runBuilder(false))
            txtMod1->setText(Exresstion);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void ChargeLevelWindow::cmdYHE_Click() {
    try {
        if (runBuilder(true))
            txtMod2->setText(Exresstion);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void ChargeLevelWindow::navigate(int how) {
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
        rowMoved();
    } catch (const std::exception&) {
        // The bar shows no box of its own.
    }
}

void ChargeLevelWindow::Form_Activate() {
    if (bActivated) {
        // Another window may have moved the shared recordset meanwhile.
        if (!bEditing)
            showRow();
        return;
    }
    try {
        RecordSet& r = rs();
        const bool rows = r.recordCount() > 0;
        if (rows) {
            // To the last and back, so the count is known.
            r.moveLast();
            r.moveFirst();
        }
        if (rows || !edition_.loadsBrowsing)
            SetMode(0);
        bActivated = true;
        showRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

bool ChargeLevelWindow::Form_Deactivate() {
    if (!bEditing)
        return true;
    msgBox(kStayMessage, Buttons::OK, Icon::Critical);
    return false;
}

void ChargeLevelWindow::watchMdi() {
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
        if (wasActive_ && active) {
            if (bEditing) {
                // Take the focus back first, then say why. Opening a window shows it, makes it
                // active and focuses it in turn: each is taken back, but said once.
                area->setActiveSubWindow(watched_);
                ++refusals_;
                if (!refusalSaid_) {
                    refusalSaid_ = true;
                    Form_Deactivate();
                    endRefusalWhenQuiet(refusals_);
                }
                return;
            }
            wasActive_ = false;
        }
    });
}

// The refusal is said again once the event loop has passed with no further attempt: what one
// opening of another window sets off (shown, made active, focused, each maybe posted) is one
// attempt, told once.
void ChargeLevelWindow::endRefusalWhenQuiet(int seen) {
    QTimer::singleShot(0, this, [this, seen] {
        if (refusals_ != seen) {
            endRefusalWhenQuiet(refusals_);
            return;
        }
        refusalSaid_ = false;
        // Whatever the opening did after its activation was taken back (raised its window,
        // focused a box of it), this window stays in front with the focus while it edits.
        if (bEditing && watched_ && watched_->mdiArea()) {
            watched_->mdiArea()->setActiveSubWindow(watched_);
            watched_->raise();
            if (QWidget* f = focusWidget())
                f->setFocus();
            else
                setFocus();
        }
    });
}

void ChargeLevelWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    watchMdi();
    if (!watched_ && !bActivated)
        Form_Activate();
}

void ChargeLevelWindow::closeEvent(QCloseEvent* e) {
    if (bEditing) {
        msgBox(kStayMessage, Buttons::OK, Icon::Critical);
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void ChargeLevelWindow::keyPressEvent(QKeyEvent* e) {
    // A child window has no dialog default and cancel buttons of its own.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
                b->click();
            else if (cmdNew->isEnabled())
                cmdNew->click();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            if (cmdCancel->isEnabled())
                cmdCancel->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

} // namespace tv::tariffs
