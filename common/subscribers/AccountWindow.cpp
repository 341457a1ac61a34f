/*
 * Runs the account window as a small state machine around Buttons(), which sets the mode, the
 * button captions, the enabled controls and bEditing together. Browsing moves through the
 * edition's record set with the navigation bar, while adding and editing lock the bar and open the
 * inputs. While bEditing is true, closing the window, switching to another one and a request from
 * another window are all refused with the same message. The derived window must lay out the shared
 * controls, hand in its button groups and inputs, and call finishControls() before the buttons do
 * anything. Its virtual functions supply the rows, the saving and the questions.
 */
#include "AccountWindow.h"

#include "SwitchRefusal.h"

#include "AccountPrinting.h"
#include "AppError.h"
#include "Clock.h"
#include "DateBox.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "TextBox.h"
#include "WindowFit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

const QString AccountWindow::kNewCaption = QStringLiteral("新增用户 &N");
const QString AccountWindow::kConfirmNewCaption = QStringLiteral("确定新增 &O");
const QString AccountWindow::kConfirmEditCaption = QStringLiteral("确定修改 &O");
const QString AccountWindow::kLeaveRefused = QStringLiteral(
    "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");

// ---------------------------------------------------------------- navigation bar

DataControl::DataControl(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto make = [&](const QString& text, const char* name, int how) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        // `how` is captured by value because the handler runs long after make() has returned.
        connect(b, &QToolButton::clicked, this, [this, how] { emit move(how); });
        return b;
    };
    btnFirst = make(QStringLiteral("|◀"), "btnFirst", 0);
    btnPrevious = make(QStringLiteral("◀"), "btnPrevious", 1);
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::StyledPanel);
    btnNext = make(QStringLiteral("▶"), "btnNext", 2);
    btnLast = make(QStringLiteral("▶|"), "btnLast", 3);
    row->addWidget(btnFirst);
    row->addWidget(btnPrevious);
    row->addWidget(caption_, 1);
    row->addWidget(btnNext);
    row->addWidget(btnLast);
    // The caption's frame is as tall as the arrows beside it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DataControl::setCaption(const QString& text) { caption_->setText(text); }
QString DataControl::caption() const { return caption_->text(); }

// ---------------------------------------------------------------- the window's controls

QPointer<AccountWindow> AccountWindow::s_one;

// The edition is moved into edition_, so everything below reads the member and not the parameter.
// The shared controls are only created here, as children of the window; they have no place and no
// commands until the derived window lays them out and calls finishControls().
AccountWindow::AccountWindow(Edition edition, QWidget* parent) : QWidget(parent), edition_(std::move(edition))
{
    // Only the first living window is registered, and instanceOf() hands that one out. The pointer
    // is a QPointer, so it empties itself when the window is destroyed and the next window made
    // can take its place.
    if (!s_one)
        s_one = this;
    setObjectName("fNewUser");
    // Closing destroys the window, which also clears s_one and runs the destructor that takes it
    // off the count.
    setAttribute(Qt::WA_DeleteOnClose);
    const Edition::Tips& tip = edition_.tips;
    const Edition::Captions& cap = edition_.captions;
    txtName = makeLine("txtName", tip.name);
    txtDH = makeLine("txtDH", tip.phone);
    txtAddress = makeLine("txtAddress", tip.address);
    cboQiYi = makeList("cboQiYi", QStringLiteral("用户所在区域,可在基本资料中预定区域"), true);
    cboLX = makeList("cboLX", tip.type, true);
    cboAZRY = makeList("cboAZRY", tip.installer, true);
    dtpAZ = makeDate("dtpAZ", QStringLiteral("未报停用户启用计费的日期."));
    cekAutoCalc = new QCheckBox(edition_.billing.caption, this);
    cekAutoCalc->setObjectName("cekAutoCalc");
    cekAutoCalc->setToolTip(edition_.billing.tip);
    txtBeiZhu = makeLine("txtBeiZhu", QStringLiteral("备注内容"));

    // The temporary Latin-1 bytes of the name live until makeButton returns, and makeButton copies
    // them into a QString, so no pointer to them is kept.
    newButton_ = makeButton(kNewCaption, cap.newName.toLatin1().constData(), cap.newTip);
    cmdEdit = makeButton(cap.edit, "cmdEdit", QStringLiteral("修改当前用户的资料"));
    cmdCancel = makeButton(cap.cancel, "cmdCancel", cap.cancelTip);
    cmdDelet = makeButton(QStringLiteral("删除用户 &D"), "cmdDelet", QStringLiteral("删除当前的用户"));
    cmdFind2 = makeButton(cap.find2, "cmdFind2", QStringLiteral("按用户编号查找"));
    cmdPrintDJ = makeButton(cap.printDJ, "cmdPrintDJ", QStringLiteral("打印用户登记表单据"));
    cmdSetup = makeButton(cap.setup, "cmdSetup", QStringLiteral("设定打印用户登记表参数"));
    cmdPrint = makeButton(cap.print, "cmdPrint", QStringLiteral("打印当前用户的所有资料"));
    cmdYJ = makeButton(QStringLiteral("迁户打印 &M"), "cmdYJ", QStringLiteral("打印用户的迁户记录。按打印位置可选三项"));
    dtaUser = new DataControl(this);
    dtaUser->setObjectName("dtaUser");
}

// Takes off the count only what countOpen() added; a window that never counted itself leaves the
// number as it is.
AccountWindow::~AccountWindow()
{
    if (counted_ && edition_.openForms)
        edition_.openForms(-1);
}

void AccountWindow::countOpen()
{
    if (counted_)
        return;
    if (edition_.openForms)
        edition_.openForms(+1);
    // Set after the callback, so a count that throws is not taken off again by the destructor.
    counted_ = true;
}

QLineEdit* AccountWindow::makeLine(const char* name, const QString& tip)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(tip);
    return e;
}

QComboBox* AccountWindow::makeList(const char* name, const QString& tip, bool listOnly)
{
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true); // shows a stored text even when it is no longer an entry
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(tip);
    c->installEventFilter(this);
    if (listOnly) {
        // A value comes only from the list: every key that would type is dropped.
        listOnly_.push_back(c);
        // The line edit exists only because setEditable(true) ran above. It needs the filter as
        // well as the list, since a key can be delivered to either of them.
        c->lineEdit()->installEventFilter(this);
    }
    return c;
}

QDateEdit* AccountWindow::makeDate(const char* name, const QString& tip)
{
    QDateEdit* d = new DateBox(this);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Qt shows the special text in place of the minimum date, so 1900-01-01 appears blank. The
    // text is one space because an empty string would switch the feature off. A date stored as
    // 1900-01-01 therefore also reads as empty.
    if (edition_.datesMayBeEmpty) {
        d->setMinimumDate(nullDate());
        d->setSpecialValueText(QStringLiteral(" "));
    }
    d->setToolTip(tip);
    d->installEventFilter(this);
    return d;
}

QPushButton* AccountWindow::makeButton(const QString& caption, const char* name, const QString& tip)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    if (edition_.buttonsAutoDefault)
        b->setAutoDefault(true);
    return b;
}

// Each cell takes one label column plus `span` columns. With {A, box, 1} and {B, box, 3}, A is in
// column 0 and its box in 1, B in 2 and its box in 3 to 5, and the next cell starts at 6. A
// control without a label still leaves its label column free, so it stays in line with the boxes
// above it. A cell with neither skips just `span` columns.
void AccountWindow::addRow(QGridLayout* grid, int row, std::initializer_list<Cell> cells)
{
    int column = 0;
    for (const Cell& c : cells) {
        if (!c.label.isEmpty()) {
            auto* label = new QLabel(c.label, grid->parentWidget());
            label->setBuddy(c.control); // a refused text names its box by this label
            grid->addWidget(label, row, column);
        }
        if (!c.label.isEmpty() || c.control)
            ++column;
        if (c.control)
            grid->addWidget(c.control, row, column, 1, c.span);
        column += c.span;
    }
}

QLayout* AccountWindow::buttonColumn(std::initializer_list<QPushButton*> commands)
{
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    for (QPushButton* b : commands)
        buttons->addWidget(b);
    buttons->addSpacing(8);
    for (QPushButton* b : {cmdPrintDJ, cmdSetup, cmdPrint, cmdYJ})
        buttons->addWidget(b);
    buttons->addStretch();
    return buttons;
}

void AccountWindow::showWindow()
{
    edition_.showChild(this);
    setFocus();
}

// Creates dataFrame_, which frameColumn() puts into its column, so this must be called first.
QGridLayout* AccountWindow::frameGrid()
{
    dataFrame_ = new QGroupBox(QStringLiteral("用户资料"), this);
    auto* g = new QGridLayout(dataFrame_);
    g->setContentsMargins(6, 4, 6, 4);
    return g;
}

QVBoxLayout* AccountWindow::frameColumn(QLayout* above)
{
    auto* column = new QVBoxLayout;
    if (above)
        column->addLayout(above);
    column->addWidget(dataFrame_);
    column->addWidget(dtaUser);
    return column;
}

// Call this once, after the layout is complete: the tab order is derived from the layout, and a
// second call would connect every button again, so that one click ran its command twice.
void AccountWindow::finishControls()
{
    setTabOrderByLayout(this);
    connect(newButton_, &QPushButton::clicked, this, [this] { newClicked(); });
    connect(cmdEdit, &QPushButton::clicked, this, &AccountWindow::cmdEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDelet, &QPushButton::clicked, this, &AccountWindow::cmdDelet_Click);
    connect(cmdFind2, &QPushButton::clicked, this, [this] { cmdFind2_Click(); });
    connect(cmdPrintDJ, &QPushButton::clicked, this, &AccountWindow::cmdPrintDJ_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &AccountWindow::cmdSetup_Click);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdYJ, &QPushButton::clicked, this, [this] { cmdYJ_Click(); });
    connect(dtaUser, &DataControl::move, this, &AccountWindow::navigate);
}

// ---------------------------------------------------------------- values of the controls

QDate AccountWindow::nullDate() { return QDate(1900, 1, 1); }

// The counterpart of setDate(): where dates may be empty, 1900-01-01 in the picker comes back as a
// null QDate. Elsewhere the picker's date is returned unchanged.
QDate AccountWindow::dateOf(QDateEdit* d) const
{
    return edition_.datesMayBeEmpty && d->date() == nullDate() ? QDate() : d->date();
}

void AccountWindow::setDate(QDateEdit* d, const QDate& v)
{
    d->setDate(v.isValid() || !edition_.datesMayBeEmpty ? v : nullDate());
}

// A text that is not an entry gives index -1, so nothing is selected, and the edit text is then
// set by hand. An old stored value thus stays visible although the list no longer has it.
void AccountWindow::setCombo(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    combo->setEditText(text);
}

bool AccountWindow::stopAt(QWidget* w)
{
    w->setFocus();
    return false;
}

// Pass only combo boxes and line edits: whatever is not a combo box is cast to QLineEdit
// unchecked. The order of the list decides which empty box gets the focus.
bool AccountWindow::given(std::initializer_list<QWidget*> boxes)
{
    for (QWidget* w : boxes) {
        auto* list = qobject_cast<QComboBox*>(w);
        if ((list ? list->currentText() : static_cast<QLineEdit*>(w)->text()).isEmpty())
            return stopAt(w);
    }
    return true;
}

void AccountWindow::openEdit()
{
    setDefaultButton(cmdEdit);
    Buttons(2);
    // This comes after Buttons(2), which enables everything in inputs_ and would undo it if the
    // check box is among them.
    cekAutoCalc->setEnabled(false);
    // The name box can take the focus only now, because a disabled widget is refused it and
    // Buttons(2) has just enabled the inputs.
    txtName->setFocus();
}

bool AccountWindow::textsTaken()
{
    for (QWidget* w : inputs_)
        if (!textTaken(w))
            return false;
    return true;
}

// Checks installer, region and type in that order and stops at the first that fails, so the clerk
// sees one message at a time.
bool AccountWindow::listsAreEntries()
{
    const struct {
        QComboBox* list;
        QString refusal;
        Icon icon;
    } lists[] = {{cboAZRY, QStringLiteral("安装人员不在资料库中"), Icon::Exclamation},
                 {cboQiYi, QStringLiteral("区域不在资料库中"), Icon::Critical},
                 {cboLX, QStringLiteral("没有登记该类型!"), Icon::Critical}};
    for (const auto& l : lists) {
        if (l.list->count() == 0) {
            // Filling the list can change its edit text, so what was typed is kept and put back
            // before it is compared with the entries.
            const QString typed = l.list->currentText();
            try {
                readList(l.list);
            } catch (const std::exception& e) {
                ShowError(e);
                return stopAt(l.list);
            }
            setCombo(l.list, typed);
        }
        if (!SelectComboText(l.list)) {
            msgBox(l.refusal, tv::Buttons::OK, l.icon);
            return stopAt(l.list);
        }
    }
    return true;
}

// ---------------------------------------------------------------- states

void AccountWindow::ControlEnabeld(bool bEnabled)
{
    for (QWidget* w : inputs_)
        w->setEnabled(bEnabled);
    dtaUser->setEnabled(!bEnabled);
    bEditing = bEnabled;
}

void AccountWindow::ClearFieldTags()
{
    for (QObject* o : offered_)
        setTag(o, QString());
}

// The position is made one-based for the clerk: position 0 of 12 rows shows 12 and 1. Without a
// record set or a current row it shows 0.
void AccountWindow::refreshCaption()
{
    RecordSet* rs = recordset();
    const int count = rs ? rs->recordCount() : 0;
    const int pos = rs && rs->hasCurrent() ? rs->absolutePosition() + 1 : 0;
    dtaUser->setCaption(QStringLiteral("登记用户共:") + QString::number(count) + QStringLiteral("  第:") +
                        QString::number(pos));
}

// The only place that changes mode_. It can be called again in the same state, as deleteAccount()
// does to bring the buttons and the caption up to date after a row has gone.
void AccountWindow::Buttons(int iMode)
{
    mode_ = iMode;
    RecordSet* rs = recordset();
    const bool rows = rs && rs->recordCount() >= 1;
    auto enable = [](const std::vector<QPushButton*>& buttons, bool on) {
        for (QPushButton* b : buttons)
            b->setEnabled(on);
    };
    if (iMode == 0) {
        newButton_->setText(kNewCaption);
        newButton_->setEnabled(true);
        cmdEdit->setText(edition_.captions.edit);
        cmdCancel->setEnabled(false);
        // With no rows these buttons are switched off, so commands that need an account cannot be
        // started on an empty table.
        enable(states_.whenRows, rows);
        ControlEnabeld(false);
        refreshCaption();
        // Called last, so the edition's browsing() can adjust buttons and captions without being
        // overwritten by the steps above.
        if (rows)
            browsing();
    } else if (iMode == 1) {
        newButton_->setText(kConfirmNewCaption);
        newButton_->setEnabled(true);
        cmdCancel->setEnabled(true);
        // The disabling group goes first, so a button named in both groups ends up enabled.
        enable(states_.offAdding, false);
        enable(states_.onAdding, true);
        ControlEnabeld(true);
        dtaUser->setCaption(QStringLiteral("正在增加用户..."));
    } else {
        // Unlike adding, this state does not touch the cancel and new-account buttons itself; they
        // change only if the edition lists them in its editing groups.
        cmdEdit->setText(kConfirmEditCaption);
        cmdEdit->setEnabled(true);
        enable(states_.offEditing, false);
        enable(states_.onEditing, true);
        ControlEnabeld(true);
        dtaUser->setCaption(QStringLiteral("正在修改用户..."));
    }
}

// Clears the default mark on every other button of the window, so there is one at most. The
// pointer is kept as well, because keyPressEvent() clicks that button on Enter. A null pointer
// leaves the window without a default.
void AccountWindow::setDefaultButton(QPushButton* b)
{
    defaultButton_ = b;
    for (QPushButton* x : findChildren<QPushButton*>())
        x->setDefault(x == b);
}

// Stepping past either end comes back to the end row: Previous on the first row reaches bof and
// returns to the first, Next on the last reaches eof and returns to the last. A current row is
// thus kept as long as there are rows.
void AccountWindow::navigate(int how)
{
    trapped([&] {
        RecordSet* rs = recordset();
        if (!rs || rs->recordCount() == 0)
            return;
        switch (how) {
        case 0:
            rs->moveFirst();
            break;
        case 1:
            if (!rs->bof())
                rs->movePrevious();
            if (rs->bof())
                rs->moveFirst();
            break;
        case 2:
            if (!rs->eof())
                rs->moveNext();
            if (rs->eof())
                rs->moveLast();
            break;
        default:
            rs->moveLast();
            break;
        }
        // moved() runs before the row is shown, so the edition can react to the new position
        // first.
        moved();
        showRow();
        refreshCaption();
        if (mode_ == 0)
            browsing();
    });
}

// ---------------------------------------------------------------- opening, deleting and printing

void AccountWindow::newClicked()
{
    // The caption is the state here: Buttons(1) changes it to the confirming text and Buttons(0)
    // changes it back. Setting the caption anywhere else would change what a click does.
    if (newButton_->text() == kNewCaption)
        startNew();
    else
        confirmNew();
}

bool AccountWindow::DelRecordset() { return deleteAccount(QString()); }

// The right is checked before any question is asked. Then come the check that the named account is
// the one shown, the edition's question and the final question, and only then the removal.
bool AccountWindow::deleteAccount(const QString& named)
{
    if (!edition_.checkRight(QStringLiteral("修改数据")))
        return false;
    bool deleted = false;
    trapped([&] {
        const QString number = named.isEmpty() ? shownKey() : named;
        // The questions name the account shown, and what is deleted is the account named.
        if (shownKey() != number)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
        if (!deleteAgreed(number))
            return;
        if (msgBox(QStringLiteral("删除此用户将不可撤消操作， 确实要删除用户: '") + number + QStringLiteral("'"),
                   tv::Buttons::YesNo, Icon::Question, QString(), 2) != Answer::Yes)
            return;
        // The removal comes first, so that showRow() shows the row the record set now stands on
        // and Buttons(0) counts the rows that are left.
        removeShown(number);
        showRow();
        Buttons(0);
        // Reached only when every step above succeeded; a declined question returns earlier and
        // leaves the result false.
        deleted = true;
    });
    return deleted;
}

AccountWindow::Shown AccountWindow::showAccount(const QString& key, Purpose purpose)
{
    if (bEditing) {
        // An entry open here is finished or cancelled first; the window that asked changes nothing.
        showWindow();
        // Message box and focus changes can cause window activations; while this flag is set
        // onSubWindowActivated() ignores them, so the refusal does not set off another.
        refusing_ = true;
        bringToFront();
        msgBox(kLeaveRefused, tv::Buttons::OK, Icon::Critical);
        bringToFront();
        refusing_ = false;
        return Shown::EntryOpen;
    }
    // The search comes before showWindow(), so an unknown key does not bring the window up.
    if (key.isEmpty() || !FindUser(key))
        return Shown::NoSuchAccount;
    showWindow();
    // Being activated takes the window to the place it keeps, which is now this account; should
    // anything have moved the rows meanwhile, it goes back to it.
    QString shown;
    try {
        shown = shownKey();
    } catch (...) {
        // a probe: with no account shown it is searched for again below, and that search reports its failure
    }
    if (shown != key && !FindUser(key))
        return Shown::NoSuchAccount;
    bool done = true;
    switch (purpose) {
    case Purpose::Show:
        break;
    case Purpose::Edit:
    case Purpose::WorkOrderEdit:
        EditZiLiao(purpose == Purpose::WorkOrderEdit);
        // EditZiLiao() returns nothing, so the mode tells whether the edit was really opened:
        // Buttons(2) sets 2, and a refused edit leaves it otherwise.
        done = mode_ == 2;
        break;
    case Purpose::Delete:
        done = deleteAccount(key);
        break;
    }
    return done ? Shown::Done : Shown::NotDone;
}

// Both the preview (bSetup true) and the direct printout pass through here, and a failure of
// either ends in a message box and not in the caller.
void AccountWindow::PrintDengJi(bool bSetup)
{
    try {
        // Inside the try, so an error while collecting the values is reported in the same way as
        // one from the printing.
        printAccountJob(1, registrationValues(), bSetup);
    } catch (const AppError& e) {
        msgBox(e.description() + QStringLiteral(" 检查打印机是否安装或文件是否完整！"), tv::Buttons::OK, Icon::Critical);
    } catch (const std::exception& e) {
        msgBox(QString::fromUtf8(e.what()) + QStringLiteral(" 检查打印机是否安装或文件是否完整！"), tv::Buttons::OK,
               Icon::Critical);
    }
}

void AccountWindow::YJprint(int iNum)
{
    // For iNum 2 only the third and fourth values are filled. The address is handed over as the
    // box itself, so the layout reads its text when it draws. Nothing is caught here, so a failure
    // goes to the caller.
    printAccountJob(2, moveRecordValues(iNum, Clock::today(), liveText(txtAddress)), true);
}

// ---------------------------------------------------------------- leaving the window

bool AccountWindow::closeWindow()
{
    // Inside the main window the surrounding MDI frame has to be closed, or it would stay behind
    // empty. frame_ is set by showEvent(), so before that the widget itself is closed.
    QWidget* w = frame_ ? static_cast<QWidget*>(frame_.data()) : static_cast<QWidget*>(this);
    return w->close();
}

void AccountWindow::closeEvent(QCloseEvent* e)
{
    if (bEditing) {
        e->ignore();
        // This refusal is the one the clerk sees; a take-back still queued would repeat it.
        takeBackPending_ = false;
        refusing_ = true;
        bringToFront();
        msgBox(kLeaveRefused, tv::Buttons::OK, Icon::Critical);
        bringToFront();
        refusing_ = false;
        return;
    }
    QWidget::closeEvent(e);
}

void AccountWindow::keyPressEvent(QKeyEvent* e)
{
    // A child window has no dialog of its own to press the default button on Enter (or the
    // cancel button on Esc, where the edition has one).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && defaultButton_ && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return;
    }
    if (edition_.escCancels && e->key() == Qt::Key_Escape && cmdCancel->isEnabled()) {
        cmdCancel->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void AccountWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Once the frame is known, later shows stop here; otherwise each would connect the signal
    // again and one switch would be handled several times.
    if (frame_)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame_ = sub;
        if (QMdiArea* area = sub->mdiArea()) {
            // Starts from the real state: if the frame is already active, Form_Activate() does not
            // run until the window has been left and entered again.
            activeInArea_ = area->activeSubWindow() == sub;
            connect(area, &QMdiArea::subWindowActivated, this, &AccountWindow::onSubWindowActivated);
        }
    }
}

void AccountWindow::onSubWindowActivated(QMdiSubWindow* w)
{
    // No window at all: the whole program lost the focus (a message box, another program); that
    // is not the clerk switching windows.
    if (!w || refusing_)
        return;
    // Only a change counts. Going from this window to B and on to C calls Form_Deactivate() once,
    // for B; the step to C finds activeInArea_ already false.
    const bool mine = (w == frame_);
    if (mine && !activeInArea_) {
        activeInArea_ = true;
        Form_Activate();
    } else if (!mine && activeInArea_) {
        activeInArea_ = false;
        Form_Deactivate();
    }
}

void AccountWindow::Form_Deactivate()
{
    // With an entry open the edition is not told that the clerk left, because the window is about
    // to take the focus back.
    if (bEditing) {
        refuseLeaving();
        return;
    }
    leftWhileBrowsing();
}

void AccountWindow::refuseLeaving()
{
    // Once the window that took the activation is in (a list filling, the main window making it
    // active once more), the account window takes the focus back and says why, once.
    refuseSwitchOnce(this, takeBackPending_, refusing_, [this] { return bEditing; }, [this] { bringToFront(); },
                     kLeaveRefused);
}

void AccountWindow::bringToFront()
{
    if (bringFrameToFront(frame_, this))
        activeInArea_ = true;
    // focusWidget() is the control that last had the focus in this window, so the clerk returns to
    // the same box. If it is disabled or missing, the name box is used, and while browsing, when
    // that is disabled too, the window itself.
    QWidget* f = focusWidget();
    if (f && isAncestorOf(f) && f->isEnabled())
        f->setFocus(Qt::OtherFocusReason);
    else if (txtName->isEnabled())
        txtName->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool AccountWindow::isListOnly(QObject* watched) const
{
    for (QComboBox* c : listOnly_)
        if (watched == c || watched == c->lineEdit())
            return true;
    return false;
}

bool AccountWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Returning true ends the key event. A letter, Backspace or Delete is dropped, while arrow
        // keys carry no text and still move through the entries. Enter, Tab and Esc do carry text,
        // so they are let through by name to keep the default button, the tab order and cancelling
        // working.
        if (isListOnly(watched) &&
            (!k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) &&
            k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Tab &&
            k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Escape)
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        // A list opening its popup, or the whole program losing the focus, is not the clerk
        // leaving the control.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Reached for every control with this filter, the lists and date pickers; the plain text
        // boxes from makeLine() do not have it and report nothing here.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            focusLeft(watched);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tv
