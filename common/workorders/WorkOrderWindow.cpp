/*
 * Builds and runs what both editions' order windows share: the boxes and buttons, the switch
 * between browsing, adding and editing, the key and mouse rules, and the refusal to leave an open
 * order. An edition calls makeControls first, because the frames, watch and DoStatus all use the
 * boxes it creates. Input arrives as button clicks or through eventFilter, which turns Enter and
 * Esc into clicks; the edition's virtual methods do the reading and storing, and DoStatus then
 * sets the window's state. bEditing is the flag everything turns on: while it is set, closing and
 * switching away are refused. The flags about the main window's frame tell a real switch by the
 * clerk from activations the refusal itself causes.
 */
#include "WorkOrderWindow.h"

#include "SwitchRefusal.h"

#include "Clock.h"
#include "DateBox.h"
#include "NumberCounter.h"
#include "Routines.h"
#include "Settings.h"
#include "TextBox.h"
#include "WindowFit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace tv::workorders {

WorkOrderWindow* WorkOrderWindow::s_instance = nullptr;

// These captions are also state: CmdNew_Click, cmdEdit_Click and cancelEdit compare the button's
// text with them to tell the first press from the second. A button given any other wording would
// take the wrong branch.
const QString WorkOrderWindow::kBrowseNew = QStringLiteral("新增 &N");
const QString WorkOrderWindow::kBrowseEdit = QStringLiteral("修改 &E");
const QString WorkOrderWindow::kConfirm = QStringLiteral("确定 &O");
const QString WorkOrderWindow::kLeaveRefused = QStringLiteral(
    "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");

namespace {
const QString kSection = QStringLiteral("System");
const QString kCounterKey = QStringLiteral("PaiGongDanNum");
// The length matters as well as the value: startNewOrder pads to the width of the setting's text,
// so this default leads to seven-digit numbers.
const QString kCounterDefault = QStringLiteral("0000001");
} // namespace

// Stands for "no date" in the date boxes, so an order really dated on this day counts as undated
// in datesAndRemarkChecked.
const QDate WorkOrderWindow::kBlankDate(2000, 1, 1);

WorkOrderWindow::WorkOrderWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fPaiGongDan"));
    // The control the clerk was typing in, for the keyboard to come back to after a refused
    // switch. A frame going from maximised to normal and back while another window comes in is
    // hidden for a moment, and Qt passes the keyboard on to the next control meanwhile: that is
    // not the clerk's.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now) && now->isVisible())
            keyboard_ = now;
    });
}

WorkOrderWindow::~WorkOrderWindow()
{
    // The window may also be destroyed by its parent. Clearing the pointer makes instanceOf create
    // a new window then, instead of handing out a dead one.
    if (s_instance == this)
        s_instance = nullptr;
}

void WorkOrderWindow::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

QLineEdit* WorkOrderWindow::edit(const char* name)
{
    // Created without a parent: the box belongs to nobody until the edition puts it in a layout of
    // the window.
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromUtf8(name));
    return e;
}

QDateEdit* WorkOrderWindow::picker(const char* name)
{
    auto* d = new DateBox;
    d->setObjectName(QString::fromUtf8(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The minimum must stay before kBlankDate, because QDateEdit does not hold a date below its
    // minimum and the blank date would no longer compare equal.
    d->setMinimumDate(QDate(1900, 1, 1));
    return d;
}

QPushButton* WorkOrderWindow::button(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

QGroupBox* WorkOrderWindow::dataFrame(const char* name, const QString& title, const QList<FrameRow>& rows)
{
    auto* frame = new QGroupBox(title);
    frame->setObjectName(QString::fromUtf8(name));
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(3);
    int row = 0;
    for (const FrameRow& r : rows) {
        auto* label = new QLabel(r.caption);
        if (r.labelName)
            label->setObjectName(QString::fromUtf8(r.labelName));
        // The buddy link is more than a keyboard shortcut: textsTaken finds the boxes to check
        // through it and names them by the label's text.
        label->setBuddy(r.box);
        if (r.label)
            *r.label = label;
        grid->addWidget(label, row, 0);
        grid->addWidget(r.box, row, 1);
        ++row;
    }
    return frame;
}

QGroupBox* WorkOrderWindow::subscriberFrame(const char* name, const QList<FrameRow>& before, const QList<FrameRow>& after)
{
    // The pointers are copied here, so makeControls must have run; before it they are still null.
    const QList<FrameRow> shared = {{QStringLiteral("名 称:"), txtName},
                                    {QStringLiteral("电 话:"), txtDanHua},
                                    {QStringLiteral("联系人:"), txtLianXiRen},
                                    {QStringLiteral("住 址:"), txtAddress}};
    return dataFrame(name, QStringLiteral("用户资料"), before + shared + after);
}

QHBoxLayout* WorkOrderWindow::sideBySide(QGroupBox* left, QGroupBox* right)
{
    auto* frames = new QHBoxLayout;
    frames->addWidget(left, 1);
    frames->addWidget(right, 1);
    return frames;
}

void WorkOrderWindow::makeControls(Edition edition)
{
    edition_ = std::move(edition);
    setWindowTitle(QStringLiteral("派 工 单"));
    txtLiuShuiHao = edit("txtLiuShuiHao");
    txtGongdanBanHao = edit("txtGongdanBanHao");
    cboLeiXing = new QComboBox;
    cboLeiXing->setObjectName(QStringLiteral("cboLeiXing"));
    cboLeiXing->addItems(edition_.types);
    // Starts with no type chosen, which typeChecked recognises by the negative index and stops on.
    cboLeiXing->setCurrentIndex(-1);
    dtpStar = picker("dtpStar");
    txtBeiZhu = edit("txtBeiZhu");
    txtName = edit("txtName");
    txtDanHua = edit("txtDanHua");
    txtLianXiRen = edit("txtLianXiRen");
    txtAddress = edit("txtAddress");
    cmdNew = button("cmdNew", kBrowseNew);
    cmdEdit = button("cmdEdit", kBrowseEdit);
    cmdDelete = button("cmdDelete", QStringLiteral("删除 &D"));
    cmdDeleteAll = button("cmdDeleteAll", QStringLiteral("删除全部"));
    cmdPrint = button("cmdPrint", edition_.printCaption);
    cmdSetup = button("cmdSetup", edition_.setupCaption);
    cmdNewUser = button("cmdNewUser", edition_.newUserCaption);
    cmdShouFei = button("cmdShouFei", QStringLiteral("收费 &F"));
    cmdCancel = button("cmdCancel", QStringLiteral("取消 &C"));
    connect(cmdNew, &QPushButton::clicked, this, &WorkOrderWindow::CmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &WorkOrderWindow::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &WorkOrderWindow::cmdDelete_Click);
    connect(cmdDeleteAll, &QPushButton::clicked, this, &WorkOrderWindow::cmdDeleteAll_Click);
    connect(cmdNewUser, &QPushButton::clicked, this, &WorkOrderWindow::cmdNewUser_Click);
    connect(cmdShouFei, &QPushButton::clicked, this, &WorkOrderWindow::cmdShouFei_Click);
    // The lambda drops the checked flag that clicked carries, which would otherwise arrive as
    // doPrint's bShowSetup.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { doPrint(false); });
    connect(cmdSetup, &QPushButton::clicked, this, [this] { doPrint(true); });
    connect(cmdCancel, &QPushButton::clicked, this, &WorkOrderWindow::cmdCancel_Click);
}

void WorkOrderWindow::watch(QLineEdit* payerNameBox, QLineEdit* payerAddressBox, std::initializer_list<QWidget*> selectOnClick,
                            std::initializer_list<QWidget*> others)
{
    payerNameBox_ = payerNameBox;
    payerAddressBox_ = payerAddressBox;
    // Both payer boxes must exist, as they are used without a null test. A box that appears in
    // more than one of the lists is still filtered once, because Qt moves a filter already
    // installed instead of adding it again.
    for (QWidget* w : std::initializer_list<QWidget*>{txtGongdanBanHao, txtLiuShuiHao, cboLeiXing, payerNameBox, payerAddressBox})
        w->installEventFilter(this);
    for (QWidget* w : selectOnClick) {
        w->installEventFilter(this);
        w->setProperty("selectOnClick", true);
    }
    for (QWidget* w : others)
        w->installEventFilter(this);
    // Keys that a box leaves unhandled travel up to the window, so Enter and Esc also work from
    // boxes without a filter of their own. It also means keyReleased can be given the window
    // itself as `watched`.
    installEventFilter(this);
    setTabOrderByLayout(this);
}

void WorkOrderWindow::paint(QWidget* w, bool white)
{
    QPalette p = w->palette();
    // A box that is not white takes the window's own background colour, so it blends in with the
    // form.
    p.setColor(QPalette::Base, white ? QColor(Qt::white) : palette().color(QPalette::Window));
    w->setPalette(p);
}

void WorkOrderWindow::loadStep(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        setWindowTitle(QString::fromUtf8(e.what()));
    }
}

void WorkOrderWindow::finishLoading()
{
    loadStep([this] {
        // The text is kept before the counter is parsed, since readCounter throws on a setting
        // that is no plain number. With "0000041" the counter becomes 42, and the next new order
        // is numbered "0000042".
        counterText_ = Settings::get(kAppName, kSection, kCounterKey, kCounterDefault).trimmed();
        counter_ = readCounter(kAppName, kSection, kCounterKey, kCounterDefault) + 1;
    });
    setWindowTitle(QStringLiteral("完成数据加载"));
}

void WorkOrderWindow::frame(QMdiSubWindow* sub)
{
    if (!edition_.frameMaximizable)
        sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // The width comes to 9555 / 15 = 637 pixels; an edition with a frameExtra width of 16 would
    // get a frame 653 wide.
    sub->resize(kFormWidth + edition_.frameExtra.width(), edition_.height + edition_.frameExtra.height());
    if (edition_.framePlace)
        sub->move(*edition_.framePlace);
}

void WorkOrderWindow::numberStored(const QString& number, qint64 counter)
{
    // The members move on before the setting is written. After order 42 is stored the next one
    // gets 43 in this session, even when saving the setting fails.
    counterText_ = number;
    counter_ = counter + 1;
    txtGongdanBanHao->setText(number);
    bookmark_ = number;
    // A counter the store does not keep is told; the order stays stored.
    trapped([&] { Settings::save(kAppName, kSection, kCounterKey, number); });
    setWindowTitle(QStringLiteral("已保存单据!"));
}

void WorkOrderWindow::counterReadable()
{
    // The value is dropped on purpose; only the exception for an unreadable setting matters to the
    // caller.
    readCounter(kAppName, kSection, kCounterKey, kCounterDefault);
}

void WorkOrderWindow::showPayer(const QString& name, const QString& phone, const QString& address)
{
    txtName->setText(name);
    txtDanHua->setText(phone);
    txtAddress->setText(address);
    // Kept apart from the boxes, so that a later click into an empty payer box can still fill them
    // in after the clerk has changed the name or address shown.
    payerAddress_ = address;
    payerName_ = name;
}

void WorkOrderWindow::clearTags(std::initializer_list<QObject*> boxes)
{
    for (QObject* o : boxes)
        setTag(o, QString());
}

void WorkOrderWindow::doTxtSel(QLineEdit* txt)
{
    txt->setSelection(0, int(txt->text().size()));
    txt->setFocus();
}

void WorkOrderWindow::doFind()
{
    const QString typed = txtLiuShuiHao->text();
    if (typed.isEmpty() || !textTaken(txtLiuShuiHao, TextUse::Condition))
        return;
    lookUp(typed);
    // The length is read again instead of taken from `typed`, since the lookup can put another
    // text in the box.
    txtLiuShuiHao->setCursorPosition(int(txtLiuShuiHao->text().size()));
    txtLiuShuiHao->setFocus();
}

bool WorkOrderWindow::typeChecked(QWidget* firstBox)
{
    // The senses are opposite: check returns true for a stop, while this method returns true to go
    // on. A failure inside the check is shown and counts as no stop.
    if (check([&] { return SetDefaultText(firstBox, QString()); }))
        return false;
    if (cboLeiXing->currentIndex() < 0) {
        cboLeiXing->setFocus();
        return false;
    }
    return true;
}

bool WorkOrderWindow::suspendedAlready(bool suspended)
{
    if (!suspended || cboLeiXing->currentText() != QStringLiteral("报停"))
        return false;
    msgBox(QStringLiteral("该用户已经为报停状态！"), Buttons::OK, Icon::Exclamation);
    cboLeiXing->setFocus();
    return true;
}

bool WorkOrderWindow::datesAndRemarkChecked(QDateEdit* appointed, const std::function<bool()>& datesVisited)
{
    // Filling in a date also stops the save, so the clerk sees the proposed value before it is
    // stored. With both dates blank, the first press proposes today, the second tomorrow, and the
    // third gets as far as the remark.
    if (dtpStar->date() == kBlankDate) {
        dtpStar->setDate(Clock::today());
        dtpStar->setFocus();
        return false;
    }
    if (appointed->date() == kBlankDate) {
        appointed->setDate(Clock::today().addDays(1));
        appointed->setFocus();
        return false;
    }
    if (datesVisited && !datesVisited())
        return false;
    // Starts as true so that a failure counts as a stop: if SetDefaultText throws, check shows the
    // error and returns false, `stopped` keeps its value, and the order is not saved.
    bool stopped = true;
    check([&] {
        stopped = SetDefaultText(txtBeiZhu, QString());
        return false;
    });
    return !stopped;
}

bool WorkOrderWindow::textsTaken()
{
    // The search goes down into the frames too. Boxes without a label, disabled ones and read-only
    // line edits are passed over, so a new box is checked only when some label has it as buddy.
    for (QLabel* label : findChildren<QLabel*>()) {
        QWidget* box = label->buddy();
        if (!box || !box->isEnabled())
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(box); line && line->isReadOnly())
            continue;
        if (!textTaken(box, label->text()))
            return false;
    }
    return true;
}

void WorkOrderWindow::reportFailure(const std::exception& e)
{
    setWindowTitle(QString::fromUtf8(e.what()));
    showFailure(e);
}

void WorkOrderWindow::offerOrderCommands(bool haveOrder)
{
    for (QPushButton* b : {cmdEdit, cmdDelete, cmdDeleteAll, cmdPrint})
        b->setEnabled(haveOrder);
}

void WorkOrderWindow::DoStatus(Status status)
{
    bEditing = status != Status::Browse;
    skipOnFailure([&] { ControlsEnabled(bEditing); }); // only enables and colours boxes
    // The number box works the other way round from the order's boxes: it is a search box while
    // browsing and locked while an order is open, so the number cannot change under the order.
    txtGongdanBanHao->setEnabled(!bEditing);
    if (status == Status::Browse) {
        cmdNew->setText(kBrowseNew);
        cmdNew->setEnabled(true);
        cmdCancel->setEnabled(false);
        cmdEdit->setText(kBrowseEdit);
        const bool current = orderCurrent();
        // The order of the two steps is the difference. Here the buttons follow the old
        // haveOrder_: if it was false and an order is now current, they stay off this time and
        // come on at the next return to browsing, unless the caller set haveOrder_ first, as
        // txtGongdanBanHao_KeyUp does. Once true, it is not cleared here. The other branch updates
        // first, so the buttons match the current order at once.
        if (edition_.offerForOrderShownBefore) {
            offerOrderCommands(haveOrder_);
            haveOrder_ = haveOrder_ || current;
        } else {
            haveOrder_ = current;
            offerOrderCommands(haveOrder_);
        }
        cmdNewUser->setEnabled(true);
        cmdShouFei->setEnabled(true);
        if (current) {
            // Only fills the boxes from the order read before (the server's read of its
            // subscriber beside it handles its own failure).
            skipOnFailure([&] { doSplash(false); });
        }
    } else {
        const bool adding = status == Status::Add;
        if (adding || edition_.confirmOnNewWhileEditing)
            cmdNew->setText(kConfirm);
        cmdNew->setEnabled(adding);
        // Cancel is offered only while adding. For an edit it stays off until a store has failed,
        // when cmdEdit_Click enables it.
        cmdCancel->setEnabled(adding);
        cmdEdit->setText(adding ? kBrowseEdit : kConfirm);
        cmdEdit->setEnabled(!adding);
        for (QPushButton* b : {cmdDelete, cmdDeleteAll, cmdPrint, cmdNewUser, cmdShouFei})
            b->setEnabled(false);
    }
    // Comes last, so the edition can adjust what was set above.
    statusShown();
}

void WorkOrderWindow::Form_Deactivate()
{
    if (bEditing)
        refuseLeaving();
}

void WorkOrderWindow::onSubWindowActivated(QMdiSubWindow* active)
{
    // No window at all: the whole program lost the activation (a message box, another program);
    // that is not the clerk switching windows.
    if (!active || refusingSwitch_)
        return;
    // Only a change of side acts. Moving between two other windows while this one is inactive
    // calls neither Form_Activate nor Form_Deactivate.
    const bool mine = active == frame_;
    if (mine && !activeInArea_) {
        activeInArea_ = true;
        if (!takeBackPending_)
            Form_Activate();
    } else if (!mine && activeInArea_) {
        activeInArea_ = false;
        Form_Deactivate();
    }
}

void WorkOrderWindow::refuseLeaving()
{
    // bEditing is passed as a function so that it is read when asked for, not fixed at its value
    // now.
    refuseSwitchOnce(this, takeBackPending_, refusingSwitch_, [this] { return bEditing; }, [this] { bringToFront(); },
                     kLeaveRefused);
}

void WorkOrderWindow::bringToFront()
{
    // Taken before the frame is activated, which gives the keyboard to the control the frame
    // remembers.
    const QPointer<QWidget> typing = keyboard_ ? keyboard_.data() : focusWidget();
    // Set by hand, because onSubWindowActivated ignores activations while refusingSwitch_ is set
    // and would leave the flag false.
    if (bringFrameToFront(frame_, this))
        activeInArea_ = true;
    if (typing && isAncestorOf(typing) && typing->isEnabled())
        typing->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void WorkOrderWindow::closeEvent(QCloseEvent* event)
{
    if (bEditing) {
        event->ignore();
        // This refusal is the one the clerk sees; one still waiting would repeat it.
        takeBackPending_ = false;
        // Keeps the activations caused by the message box and by raising the frame from being
        // taken for another switch. The second bringToFront returns the keyboard to the clerk's
        // box after the message.
        refusingSwitch_ = true;
        bringToFront();
        msgBox(kLeaveRefused, Buttons::OK, Icon::Critical);
        bringToFront();
        refusingSwitch_ = false;
        return;
    }
    // Otherwise the window only goes out of sight: its frame stays the main window's, which a
    // closed frame no longer is (shown again it would take no activation, nor be asked when the
    // program closes).
    event->ignore();
    // Makes the next activation of the frame count as a new one, so Form_Activate runs when the
    // window is shown again.
    activeInArea_ = false;
    if (frame_)
        frame_->hide();
    else
        hide();
}

void WorkOrderWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The first time it is framed inside the main window the frame takes the window's own size:
    // the size it has when not maximised. Opened while the window in front is maximised, it comes
    // maximised as well and fills the area.
    if (!framed_ && sub) {
        // Set before the frame is touched, so a show event caused by showNormal or showMaximized
        // does not enter this block again. The size is applied in the normal state because it is
        // the one the frame returns to from maximised.
        framed_ = true;
        const bool maximized = sub->isMaximized();
        if (maximized)
            sub->showNormal();
        frame(sub);
        if (maximized)
            sub->showMaximized();
    }
    if (sub && sub != frame_) {
        frame_ = sub;
        if (QMdiArea* area = sub->mdiArea()) {
            // The signal reports only later changes, so the present state has to be asked for
            // once. The unique connection keeps a second frame in the same area from doubling the
            // calls.
            activeInArea_ = area->activeSubWindow() == sub;
            connect(area, &QMdiArea::subWindowActivated, this, &WorkOrderWindow::onSubWindowActivated,
                    Qt::UniqueConnection);
        }
    }
}

bool WorkOrderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Arrow keys carry no text and still move through the list; Enter's text is not printable,
        // so it goes on to the test below.
        if (watched == cboLeiXing && !k->text().isEmpty() && k->text().at(0).isPrint())
            return true; // the type comes from the list only
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!qobject_cast<QPushButton*>(focusWidget())) {
                // While an order is edited cmdNew is disabled, so Enter is swallowed without
                // storing anything; the edit is stored through cmdEdit.
                if (cmdNew->isEnabled())
                    cmdNew->click();
                return true;
            }
        } else if (k->key() == Qt::Key_Escape) {
            if (cmdCancel->isEnabled())
                cmdCancel->click();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == txtGongdanBanHao && txtGongdanBanHao->isEnabled()) {
            // Every other key release searches with the text typed so far, so the order shown
            // follows the typing.
            if (!enter || edition_.numberLookupOnEnter)
                txtGongdanBanHao_KeyUp();
        } else if (watched == txtLiuShuiHao) {
            // The Enter that ran the lookup is not typing: the subscriber it loaded stays loaded;
            // any other key makes the next press search again.
            if (!enter)
                found_ = false;
        } else {
            keyReleased(watched, key);
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        QLineEdit* name = payerNameBox_;
        QLineEdit* address = payerAddressBox_;
        if (watched == name || watched == address) {
            auto* box = static_cast<QLineEdit*>(watched);
            // An empty box gets the payer's value; a filled one is only selected, so a click does
            // not overwrite what the clerk typed.
            if (box->text().isEmpty())
                box->setText(watched == name ? payerName_ : payerAddress_);
            else
                doTxtSel(box);
        } else if (watched->property("selectOnClick").toBool()) {
            // The cast is unchecked: although watch accepts any QWidget in selectOnClick, each
            // must be a QLineEdit.
            doTxtSel(static_cast<QLineEdit*>(watched));
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tv::workorders
