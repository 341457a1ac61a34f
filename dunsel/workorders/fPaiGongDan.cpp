/*
 * Drives the work-order form: looking up a subscriber, then storing, changing, cancelling or
 * printing an order. The text in the input box leads through findSubscriber to user_, the loaded
 * subscriber; saveNewOrder checks the boxes and sends them with user_ to a DeskOrderStore, and
 * afterStored reports the outcome and forgets the subscriber. current_ is the stored order on
 * display, while saving and printing take their values from the boxes. Other windows enter through
 * startForAccount and startForPayer, and replaceable functions supply the picker, the printer and
 * the account and payment windows.
 */
#include "fPaiGongDan.h"

#include "Clock.h"
#include "Db.h"
#include "MainFrame.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "TblPrint.h"
#include "PrintValue.h"
#include "TextNum.h"
#include "fPayFind.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::dunsel {


namespace {

// The payment window's pick list in its pick-only mode: a click marks the choice, nothing loads.
PickOutcome pickFromPayFind(const QList<DeskSubscriber>& rows)
{
    // The list window is one shared instance and may still hold entries, so it is emptied before
    // filling. Results are copied into out before unload(), because f and its items may not
    // outlive that call.
    fPayFind& f = fPayFind::instance();
    f.clearEntries();
    for (const DeskSubscriber& r : rows)
        f.addEntry(r.name, r.cableNo, r.address, r.serial);
    f.pickOnly();
    PickOutcome out;
    out.chosen = f.sName;
    // The tooltip of column 0 is read back as the serial. With nothing marked the first row stands
    // in, so cancelling at once still yields a subscriber to load.
    if (QTreeWidgetItem* current = f.lst->currentItem())
        out.lastClicked = current->toolTip(0);
    else if (!rows.isEmpty())
        out.lastClicked = rows.first().serial;
    fPayFind::unload();
    return out;
}

} // namespace

// An empty function means the payment window's list is used; assigning one replaces it for
// findSubscriber.
std::function<PickOutcome(const QList<DeskSubscriber>&)>& workOrderPicker()
{
    static std::function<PickOutcome(const QList<DeskSubscriber>&)> f;
    return f;
}

// When set, doPrint calls this instead of printJob; the bool is its bShowSetup.
std::function<void(const QVariantList&, bool)>& workOrderPrinter()
{
    static std::function<void(const QVariantList&, bool)> f;
    return f;
}

fPaiGongDan::fPaiGongDan(QWidget* parent)
    : OrderWindow(QStringLiteral("找到编号为 '"), parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    buildUi();
    Form_Load();
}

void fPaiGongDan::buildUi()
{
    // Controls used below but not created here, such as txtLiuShuiHao and cboLeiXing, have to
    // exist before the layouts take them, so this call comes first.
    makeControls({.printCaption = QStringLiteral("打印 &R"),
                  .setupCaption = QStringLiteral("设置 &G"),
                  .newUserCaption = QStringLiteral("开户 &K"),
                  .types = orderTypes(),
                  .height = 6045 / 15, // twips at 15 a pixel
                  .frameExtra = {20, 40},
                  .frameMaximizable = false,
                  .framePlace = QPoint(200 / 15, 0),
                  .showFailure = [](const std::exception& e) { ShowError(e); },
                  .operatorName = [] { return Shared::sCZYName; },
                  .confirmOnNewWhileEditing = true});
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(3);
    lblHint = new QLabel(QStringLiteral("输入用户编号,有线编号,或名称.如果用户还未开户,那么请开户后再开派工单。查询工单请输入工单编号再回车。"));
    lblHint->setWordWrap(true);
    root->addWidget(lblHint);

    auto* top = new QGridLayout;
    top->setVerticalSpacing(3);
    txtDanWei = edit("txtDanWei");
    auto* inputLabel = new QLabel(QStringLiteral("输 入:"));
    inputLabel->setBuddy(txtLiuShuiHao); // a refused text names its box by this label
    top->addWidget(inputLabel, 0, 0);
    top->addWidget(txtLiuShuiHao, 0, 1);
    auto* unitLabel = new QLabel(QStringLiteral("单 位:"));
    unitLabel->setBuddy(txtDanWei);
    top->addWidget(unitLabel, 0, 2);
    top->addWidget(txtDanWei, 0, 3);
    auto* numberLabel = new QLabel(QStringLiteral("工单编号:"));
    numberLabel->setBuddy(txtGongdanBanHao);
    top->addWidget(numberLabel, 1, 0);
    top->addWidget(txtGongdanBanHao, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("类 型:")), 1, 2);
    top->addWidget(cboLeiXing, 1, 3);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    root->addLayout(top);

    txtYouXianBanHao = edit("txtYouXianBanHao");
    Frame1 = subscriberFrame("Frame1", {{QStringLiteral("有线编号:"), txtYouXianBanHao}});
    txtoldBanHao = edit("txtoldBanHao");
    txtoldDanWei = edit("txtoldDanWei");
    txtoldName = edit("txtoldName");
    txtoldDanHua = edit("txtoldDanHua");
    txtoldAddress = edit("txtoldAddress");
    // The label pointers are handed over to be filled in, so that cboLeiXing_Change can grey the
    // labels with their boxes.
    Fraold = dataFrame("Fraold", QStringLiteral("原用户资料"),
                       {{QStringLiteral("编 号:"), txtoldBanHao, &Lold1, "Lold1"},
                        {QStringLiteral("单 位:"), txtoldDanWei, &Lold2, "Lold2"},
                        {QStringLiteral("姓 名:"), txtoldName, &Lold3, "Lold3"},
                        {QStringLiteral("电 话："), txtoldDanHua, &Lold4, "Lold4"},
                        {QStringLiteral("住 址:"), txtoldAddress, &Lold5, "Lold5"}});
    root->addLayout(sideBySide(Frame1, Fraold));

    auto* dates = new QGridLayout;
    dtpEnd = picker("dtpEnd");
    dates->addWidget(new QLabel(QStringLiteral("受理日期:")), 0, 0);
    dates->addWidget(dtpStar, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("预 约:")), 0, 2);
    dates->addWidget(dtpEnd, 0, 3);
    auto* remarkLabel = new QLabel(QStringLiteral("备 注:"));
    remarkLabel->setBuddy(txtBeiZhu);
    dates->addWidget(remarkLabel, 1, 0);
    dates->addWidget(txtBeiZhu, 1, 1, 1, 3);
    dates->setColumnStretch(1, 1);
    dates->setColumnStretch(3, 1);
    root->addLayout(dates);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(3);
    int n = 0;
    for (QPushButton* b : {cmdNew, cmdCancel, cmdEdit, cmdDelete, cmdDeleteAll, cmdPrint, cmdSetup, cmdNewUser, cmdShouFei}) {
        // Five buttons to a row: cmdPrint is the sixth, n = 5, and lands in row 1, column 0.
        buttons->addWidget(b, n / 5, n % 5);
        ++n;
    }
    root->addLayout(buttons);
    root->addStretch(1);

    connect(cboLeiXing, &QComboBox::currentIndexChanged, this, &fPaiGongDan::cboLeiXing_Change);
    watch(txtoldName, txtoldAddress, {txtDanHua, txtDanWei, txtName, txtAddress});
}

void fPaiGongDan::Form_Load()
{
    fitForm();
    loadStep([this] { dtpStar->setDate(Clock::today()); });
    finishLoading();
    DoStatus(Status::Browse);
    cboLeiXing_Change();
}

std::unique_ptr<DeskOrderStore> fPaiGongDan::store() const
{
    // A store keeps a reference to the Db, and the data file can be closed and reopened while the
    // program runs, so a store is built on the current connection for each use and not kept. With
    // no file open this throws, and the caller has to deal with it.
    if (!Shared::cnn)
        throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据文件"));
    return std::make_unique<DeskOrderStore>(*Shared::cnn);
}

// ---- states ----

void fPaiGongDan::ControlsEnabled(bool flag)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtYouXianBanHao, txtName, txtDanHua, txtLianXiRen, txtAddress,
                                                      txtDanWei, txtBeiZhu, cboLeiXing, dtpStar, dtpEnd}) {
        w->setEnabled(flag);
        paint(w, flag);
    }
    Frame1->setEnabled(flag);
    // The old-data frame takes input only for a move or a transfer.
    const bool move = flag && isMoveType(cboLeiXing->currentText());
    for (QWidget* w : std::initializer_list<QWidget*>{txtoldBanHao, txtoldDanWei, txtoldName, txtoldDanHua, txtoldAddress}) {
        w->setEnabled(move);
        paint(w, move);
    }
}

void fPaiGongDan::cboLeiXing_Change()
{
    // Enabling follows the type alone, while the editing colour also needs bEditing. The labels go
    // through the same loop but are not line edits, so they are not painted.
    const bool move = isMoveType(cboLeiXing->currentText());
    Fraold->setEnabled(move);
    for (QWidget* w : std::initializer_list<QWidget*>{txtoldBanHao, txtoldDanWei, txtoldName, txtoldDanHua, txtoldAddress,
                                                      Lold1, Lold2, Lold3, Lold4, Lold5}) {
        w->setEnabled(move);
        if (qobject_cast<QLineEdit*>(w))
            paint(w, move && bEditing);
    }
}

void fPaiGongDan::statusShown()
{
    cboLeiXing_Change();
}

void fPaiGongDan::doSplash(bool bClear)
{
    // Clearing leaves txtLiuShuiHao and txtGongdanBanHao alone; a caller that wants the number
    // gone clears it too, as showRemaining does.
    if (bClear) {
        cboLeiXing->setCurrentIndex(-1);
        // The old-data unit box keeps its text: it is never stored.
        for (QLineEdit* e : {txtName, txtDanWei, txtAddress, txtYouXianBanHao, txtDanHua, txtLianXiRen, txtBeiZhu,
                             txtoldBanHao, txtoldName, txtoldDanHua, txtoldAddress})
            e->clear();
        dtpStar->setDate(kBlankDate);
        dtpEnd->setDate(kBlankDate);
        cboLeiXing_Change();
        return;
    }
    if (!current_)
        return;
    const DeskOrder& o = *current_;
    showOrderFields(o, dtpEnd);
    txtLiuShuiHao->setText(o.serial);
    // A stored type that is not in the list gives -1, which leaves the box without a selection.
    cboLeiXing->setCurrentIndex(cboLeiXing->findText(o.type));
    txtDanWei->setText(o.unit);
    txtYouXianBanHao->setText(o.cableNo);
    txtoldName->setText(o.oldName);
    txtoldAddress->setText(o.oldAddress);
    txtoldBanHao->setText(o.oldCableNo);
    txtoldDanHua->setText(o.oldPhone);
    // Called directly because setting the index that is already current emits no signal.
    cboLeiXing_Change();
}

void fPaiGongDan::ClearFieldTags()
{
    clearTags({txtDanWei, txtName, txtDanHua, txtAddress, txtYouXianBanHao, txtLianXiRen, txtBeiZhu, txtoldBanHao,
               txtoldDanWei, txtoldName, txtoldDanHua, txtoldAddress});
}

// ---- the subscriber ----

std::optional<DeskSubscriber> fPaiGongDan::findSubscriber(const QString& typed)
{
    // The searches go from exact to loose and stop at the first hit: serial, cable number, full
    // name, part of a name. A text that is one subscriber's serial and another's cable number
    // therefore finds the first of them.
    auto s = store();
    std::optional<DeskSubscriber> found = s->bySerial(typed);
    if (!found)
        found = s->byCableNo(typed);
    if (!found)
        found = s->byExactName(typed);
    if (!found) {
        const QList<DeskSubscriber> rows = s->byNamePart(typed, DeskOrderStore::kPickCap);
        if (rows.isEmpty()) {
            found = s->bySerial(typed);
        } else {
            // The query stops at kPickCap, so 100 rows may be all there are or just the first
            // ones; the notice appears in both cases.
            if (rows.size() >= DeskOrderStore::kPickCap)
                msgBox(QStringLiteral("查找到的用户数量太多！已列出一部分！"), Buttons::OK, Icon::Exclamation);
            const PickOutcome pick = workOrderPicker() ? workOrderPicker()(rows) : pickFromPayFind(rows);
            // A confirmed choice overwrites the typed text with the serial, so the input box names
            // the account being loaded.
            if (!pick.chosen.isEmpty()) {
                txtLiuShuiHao->setText(pick.chosen);
                found = s->bySerial(pick.chosen);
            } else if (!pick.lastClicked.isEmpty()) {
                // Cancelled: the typed text stays, the subscriber last clicked is the one loaded.
                found = s->bySerial(pick.lastClicked);
            }
        }
    }
    return found;
}

std::optional<DeskSubscriber> fPaiGongDan::reloaded(const DeskSubscriber& loaded) const
{
    // Under his serial when he moved to another number; else whoever has the number now.
    std::optional<DeskSubscriber> now;
    // Both searches can come back empty, and the second can return a different account; comparing
    // serials tells which.
    if (!loaded.serial.isEmpty())
        now = store()->bySerial(loaded.serial);
    if (!now)
        now = store()->byCableNo(loaded.cableNo);
    return now;
}

void fPaiGongDan::SplashYongHu(bool bClear)
{
    // Forgets the loaded subscriber and empties four of his boxes; txtName is left as it is.
    if (bClear) {
        for (QLineEdit* e : {txtDanHua, txtDanWei, txtAddress, txtYouXianBanHao})
            e->clear();
        bUserFound = false;
        user_.reset();
        return;
    }
    if (!user_)
        return;
    const DeskSubscriber& u = *user_;
    showSubscriberFields(u);
    txtDanWei->setText(u.unit);
    txtYouXianBanHao->setText(u.cableNo);
    try {
        const std::optional<Money> rent = store()->levelRent(u.level);
        // A missing level or a failed read is only reported: the subscriber still counts as found
        // and an order can be stored for him. For a 复机 the store reads the rent again.
        if (!rent)
            msgBox(QStringLiteral("找不到该用户的用户类型（收费级别），无法计算月租!"), Buttons::OK, Icon::Exclamation);
        else
            sngYueZu = rent;
    } catch (const std::exception& e) {
        ShowError(e);
    }
    cmdNew->setFocus();
    bUserFound = true;
}

// ---- validation ----

bool fPaiGongDan::bCheckEnabled()
{
    // Stops at the first failed check. The billing tests use the copy in user_ for a quick answer;
    // saveNew repeats them on the row read inside its transaction, and that result decides.
    if (!typeChecked(txtDanWei))
        return false;
    const QString type = cboLeiXing->currentText();
    if (user_ && suspendedAlready(!user_->billing))
        return false;
    if (user_ && type == QStringLiteral("复机") && user_->billing) {
        msgBox(QStringLiteral("该用户已经为计费(非报停)状态！"), Buttons::OK, Icon::Exclamation);
        cboLeiXing->setFocus();
        return false;
    }
    for (QLineEdit* e : {txtYouXianBanHao, txtName, txtDanHua, txtLianXiRen, txtAddress})
        if (check([&] { return SetDefaultText(e, QString()); }))
            return false;
    if (isMoveType(type)) {
        // Each old-data box is paired with the current box that supplies its default, for instance
        // txtoldAddress with txtAddress.
        const QList<QPair<QLineEdit*, QLineEdit*>> olds = {{txtoldBanHao, txtYouXianBanHao},
                                                          {txtoldDanWei, txtDanWei},
                                                          {txtoldName, txtName},
                                                          {txtoldDanHua, txtDanHua},
                                                          {txtoldAddress, txtAddress}};
        for (const auto& [box, from] : olds)
            if (check([&] { return SetDefaultText(box, from->text()); }))
                return false;
    }
    return datesAndRemarkChecked(dtpEnd, {});
}

// ---- storing ----

DeskOrder fPaiGongDan::UpdateField() const
{
    // Takes the boxes as they stand, for new and edited orders and for printing. The serial is the
    // raw text of the input box; for a new order the store replaces it with the subscriber's own.
    DeskOrder o;
    readOrderFields(o, dtpEnd);
    o.serial = txtLiuShuiHao->text();
    o.unit = txtDanWei->text();
    o.cableNo = txtYouXianBanHao->text();
    o.oldName = txtoldName->text();
    o.oldAddress = txtoldAddress->text();
    o.oldCableNo = txtoldBanHao->text();
    o.oldPhone = txtoldDanHua->text();
    return o;
}

void fPaiGongDan::saveNewOrder()
{
    // These outlive the guarded block, because afterStored runs after it and opens message boxes.
    // user is a copy, so resetting user_ there does not touch it.
    DeskOrder typed;
    StoredOrder r;
    DeskSubscriber user;
    bool stored = false;
    saveUnlessChanged([&] {
        // Without a loaded subscriber this press only looks him up; the order is stored by a later
        // press.
        if (!bUserFound || !user_) {
            doFind();
            return;
        }
        if (!bCheckEnabled() || !textsTaken())
            return;
        typed = UpdateField();
        user = *user_;
        counterReadable();
        r = store()->saveNew(typed, lPaiGongDanNum, sPaiGongDanNum, user, Clock::today());
        // Stays false when a check ends the block early, so nothing is announced that was not
        // stored.
        stored = true;
    });
    if (stored)
        afterStored(typed, r, user);
}

void fPaiGongDan::afterStored(const DeskOrder& typed, const StoredOrder& r, const DeskSubscriber& user)
{
    numberStored(r.number, r.counter);
    txtLiuShuiHao->setText(user.serial);
    try {
        current_ = store()->order(r.number);
    } catch (const std::exception& e) {
        // Stored but not read back: the clerk is told, and no order read before is shown in its
        // place; the boxes keep the order as it was stored from them, and what it did follows.
        current_.reset();
        ShowError(e);
    }
    DoStatus(Status::Browse);
    if (msgBox(QStringLiteral("已成功保存工程申请单,打印派工单吗？"), Buttons::YesNo, Icon::Question) == Answer::Yes)
        doPrint(false);
    const QString key = user.cableNo;
    if (isMoveType(typed.type)) {
        if (msgBox(QStringLiteral("立刻修改用户资料吗？"), Buttons::YesNo, Icon::Question) == Answer::Yes) {
            AccountHandoff* account = accountWindow() ? accountWindow()() : nullptr;
            if (!account) {
                msgBox(QStringLiteral("用户资料窗口尚未提供!"), Buttons::OK, Icon::Exclamation);
            } else {
                try {
                    if (!account->editForWorkOrder(key))
                        msgBox(QStringLiteral("找不到有线用户'") + key + QStringLiteral("'"), Buttons::OK, Icon::Critical);
                } catch (const std::exception& e) {
                    ShowError(e);
                }
            }
        }
    } else if (typed.type == QStringLiteral("复机")) {
        msgBox(QStringLiteral("用户'") + key + QStringLiteral("' 已经启用计费状态! 并且将依据其当前余额重新计算其服务期限！ "),
               Buttons::OK, Icon::Information);
        // Three outcomes: no usable rent, at least one month paid with a new end date, or less
        // than a month, where nothing more is said because the date was left unchanged.
        if (!r.endRecomputed) {
            msgBox(QStringLiteral("用户'") + key +
                       QStringLiteral("'的收费级别找不到或月租为0,无法计算其服务期限,服务期限未重新计算!"),
                   Buttons::OK, Icon::Exclamation);
        } else if (r.months >= 1) {
            msgBox(QStringLiteral("由于用户'") + key + QStringLiteral(" 仍有当前余额，其服务期限从下月起按每月'") +
                       r.rent.toGeneralString() + QStringLiteral("'元计算,服务期限至 '") + shortDate(r.newEnd),
                   Buttons::OK);
        }
    } else if (typed.type == QStringLiteral("报停")) {
        msgBox(QStringLiteral("用户'") + key + QStringLiteral(" ' 已经为报停状态!"), Buttons::OK, Icon::Information);
    }
    ClearFieldTags();
    // The next order needs its own lookup: with these reset, saveNewOrder goes to doFind first.
    bUserFound = false;
    user_.reset();
}

void fPaiGongDan::saveEdit()
{
    // current_ must hold the order being edited. It is passed along with the new values so the
    // store can notice a change made by another desk; the number is copied because current_ may be
    // replaced afterwards.
    const DeskOrder o = UpdateField();
    auto s = store();
    const QString number = current_->number;
    s->updateOrder(*current_, o);
    editStored(*s, number);
}

void fPaiGongDan::cmdCancel_Click()
{
    if (cancelEdit())
        return;
    // sBookmark names the order to return to. When it is empty, or that order no longer exists,
    // current_ stays empty and the boxes are cleared below.
    current_.reset();
    try {
        if (!sBookmark.isEmpty())
            current_ = store()->order(sBookmark);
    } catch (const std::exception& e) {
        // The order to go back to cannot be read: the clerk is told, and the window shows no order,
        // nor the number of the one given up.
        reportFailure(e);
        txtGongdanBanHao->clear();
    }
    // Each step is guarded on its own, so the subscriber is forgotten even when one of them fails.
    skipOnFailure([&] { DoStatus(Status::Browse); }); // only boxes and buttons
    if (!current_) // only empties the boxes
        skipOnFailure([&] { doSplash(true); });
    setWindowTitle(QStringLiteral("已取消新增!"));
    ClearFieldTags();
    bUserFound = false;
    user_.reset();
}

void fPaiGongDan::showRemaining()
{
    if (!current_) {
        // No order left: the window is empty, the gone order's number included.
        doSplash(true);
        txtGongdanBanHao->clear();
    }
    DoStatus(Status::Browse);
}

void fPaiGongDan::afterDeleteAll(DeskOrderStore&)
{
    current_.reset();
    showRemaining();
}

// ---- printing and hand-offs ----

void fPaiGongDan::doPrint(bool bShowSetup)
{
    if (!CheckRight(QStringLiteral("打印权限")))
        return;
    try {
        const QVariantList values = workOrderValues(UpdateField(), Clock::today());
        // Printing needs one of the listed types and quietly does nothing otherwise, for instance
        // with no type selected; a setup request goes ahead regardless.
        if (!bShowSetup && !orderTypes().contains(cboLeiXing->currentText()))
            return;
        if (workOrderPrinter())
            workOrderPrinter()(values, bShowSetup);
        else
            printJob(4, values, bShowSetup);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fPaiGongDan::cmdNewUser_Click()
{
    if (CheckRight(QStringLiteral("用户管理"))) {
        // There are two ways to have no window: no function was registered, or it returned null.
        AccountHandoff* account = accountWindow() ? accountWindow()() : nullptr;
        if (!account)
            msgBox(QStringLiteral("用户资料窗口尚未提供!"), Buttons::OK, Icon::Exclamation);
        else
            trapped([&] { account->showWindow(); });
    }
    // Logged whether or not the window opened, even when the right was refused.
    WriteLog(QStringLiteral("登记用户"), true);
}

void fPaiGongDan::cmdShouFei_Click()
{
    if (CheckRight(QStringLiteral("收费管理"))) {
        PaymentHandoff* pay = paymentWindow() ? paymentWindow()() : nullptr;
        if (!pay) {
            msgBox(QStringLiteral("收费窗口尚未提供!"), Buttons::OK, Icon::Exclamation);
        } else {
            try {
                pay->searchFor(txtLiuShuiHao->text());
            } catch (const std::exception& e) {
                ShowError(e);
            }
        }
    }
    WriteLog(QStringLiteral("收费管理"), true);
}

void fPaiGongDan::startForAccount(const QString& serial)
{
    // The new order is begun before the boxes are filled. Index 0 is 开户. No lookup is made here,
    // so the subscriber still has to be loaded before the order can be stored.
    CmdNew_Click();
    txtLiuShuiHao->setText(serial);
    cboLeiXing->setCurrentIndex(0);
}

void fPaiGongDan::startForPayer(const PayerDetails& payer)
{
    // The payer's boxes are filled even when the new order could not be begun, as the payment
    // window always did.
    skipOnFailure([&] { CmdNew_Click(); });
    txtYouXianBanHao->setText(payer.cableNo);
    txtDanWei->setText(payer.unit);
    showPayer(payer.name, payer.phone, payer.address);
    // The order acts on a loaded subscriber: the payer is looked up by his cable number at once.
    txtLiuShuiHao->setText(payer.cableNo);
    try {
        doFind();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ---- the window's place in the program ----

void registerWorkOrderWindow(MainFrame& main)
{
    // The pointer and show are captured by value because both registrations outlive this function;
    // the main window has to outlive them.
    MainFrame* m = &main;
    auto show = [m]() -> fPaiGongDan* {
        fPaiGongDan* w = fPaiGongDan::instance();
        m->showChild(w, false);
        w->setFocus();
        return w;
    };
    // Failures are trapped here for the menu; through the hand-off function below they go to the
    // calling window.
    main.registerCommand(QStringLiteral("mnuPaiGongDan"), [show] {
        trapped([show] {
            if (CheckRight(QStringLiteral("用户管理")))
                show();
        });
    });
    workOrderWindow() = [show]() -> WorkOrderHandoff* { return show(); };
}

} // namespace tv::dunsel
