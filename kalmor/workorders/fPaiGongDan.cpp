/*
 * The work-order window: it finds a subscriber, takes a new order of a business type, stores it
 * with its effect on the register, and then offers printing and passes the order on for charging.
 * The shared order controls and the new, edit and cancel cycle come from OrderWindow; this class
 * adds the boxes, checks and hand-offs. The state that ties it together is current_ (the order
 * shown), user_ and bFoundYongHu (the subscriber loaded for it) and iOldZhuJi (his stored set
 * count). A new order passes the entry checks, then prepareEffect, then the store's transaction;
 * prompts come before or after that transaction, not inside it.
 */
#include "fPaiGongDan.h"

#include "Clock.h"
#include "Db.h"
#include "NumberCounter.h"
#include "Routines.h"
#include "Settings.h"
#include "SubscriberNumber.h"
#include "TextNum.h"
#include "TypedText.h"
#include "WorkOrderContext.h"
#include "fPgdFind.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tv::kalmor {

using namespace workorders;


// The window is kept as a single instance, so closing it hides it and keeps its state instead of
// deleting it. The controls must exist before Form_Load, which paints and fills them.
fPaiGongDan::fPaiGongDan(QWidget* parent)
    : OrderWindow(QStringLiteral("已找到编号为 '"), parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildUi();
    Form_Load();
}

fPaiGongDan::~fPaiGongDan()
{
    // The search window deletes itself when closed, and its destroyed signal resets this pointer,
    // so here it is either a live window or null, and deleting null does nothing.
    delete find_;
}

// makeControls has to come first: the layout below places controls it creates, such as
// txtLiuShuiHao, cboLeiXing and the buttons, next to the ones made here.
void fPaiGongDan::buildUi()
{
    // Laid out to the window's own size (637 by 449 pixels) so that it sits whole inside the main
    // window on an 800 by 600 screen: the buttons run down the right-hand side, the hints are set
    // small, and rows keep tight spacing.
    makeControls({.printCaption = QStringLiteral("打印 &R"),
                  .setupCaption = QStringLiteral("设置 &G"),
                  .newUserCaption = QStringLiteral("开户 &Y"),
                  .types = businessTypes(),
                  .height = 6735 / 15, // twips at 15 a pixel
                  .showFailure =
                      [](const std::exception& e) {
                          // An AppError goes to the program's own error display; any other
                          // exception goes through the order context's display. The handlers
                          // further down make the same distinction.
                          if (auto* a = dynamic_cast<const AppError*>(&e))
                              ShowError(*a);
                          else
                              orderShowError(e);
                      },
                  .operatorName = [] { return orderOperatorName(); },
                  .numberLookupOnEnter = true,
                  .offerForOrderShownBefore = true});
    cmdFind = button("cmdFind", QStringLiteral("查找 &Q"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    root->addLayout(left, 1);

    auto hint = [this](const QString& text) {
        auto* l = new QLabel(text);
        l->setWordWrap(true);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        l->setFont(f);
        return l;
    };

    auto* head = new QHBoxLayout;
    lbltitle = new QLabel(QStringLiteral(" 业 务 "));
    lbltitle->setObjectName(QStringLiteral("lbltitle"));
    QFont tf = lbltitle->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    lbltitle->setFont(tf);
    head->addWidget(lbltitle);
    head->addWidget(hint(QStringLiteral("     输入户号,名称或其它资料后回车以查找用户. 如果用户还未开户,那么请开户后再开派工单。查询工单请输入工单编号再回车。")),
                    1);
    left->addLayout(head);

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(4);
    top->setVerticalSpacing(3);
    txtLeiXing = edit("txtLeiXing");
    DtpEnd = picker("DtpEnd");
    auto pair = [&](int r, int c, const QString& caption, QWidget* w, int span = 1) {
        auto* label = new QLabel(caption);
        label->setBuddy(w); // a refused text names its box by this label
        top->addWidget(label, r, c);
        top->addWidget(w, r, c + 1, 1, span);
    };
    pair(0, 0, QStringLiteral("输入(户号):"), txtLiuShuiHao);
    pair(0, 2, QStringLiteral("工单编号:"), txtGongdanBanHao);
    pair(0, 4, QStringLiteral("业务类型:"), cboLeiXing);
    pair(1, 0, QStringLiteral("用户类型:"), txtLeiXing);
    pair(1, 2, QStringLiteral("受理日期:"), dtpStar);
    pair(1, 4, QStringLiteral("预 约:"), DtpEnd);
    pair(2, 0, QStringLiteral("备 注:"), txtBeiZhu, 5);
    for (int c : {1, 3, 5})
        top->setColumnStretch(c, 1);
    left->addLayout(top);

    // The frames' rows sit tight so that both fit beside each other at the window's size.
    auto tight = [](QGroupBox* box) {
        // The cast relies on the frame builders giving their group box a grid layout; a frame
        // built with another layout must not be passed here.
        auto* g = static_cast<QGridLayout*>(box->layout());
        g->setContentsMargins(6, 2, 6, 4);
        g->setHorizontalSpacing(4);
        g->setColumnStretch(1, 1);
        return box;
    };
    txtHuHao = edit("txtHuHao");
    txtYouXianPaiHao = edit("txtYouXianPaiHao");
    txtShenFenZhengHao = edit("txtShenFenZhengHao");
    txtZhuJi = edit("txtZhuJi");
    frmOld = tight(subscriberFrame("frmOld",
                                   {{QStringLiteral("户 号:"), txtHuHao}, {QStringLiteral("有线牌号:"), txtYouXianPaiHao}},
                                   {{QStringLiteral("身份证号:"), txtShenFenZhengHao}, {QStringLiteral("主机数:"), txtZhuJi}}));
    txtNewHuHao = edit("txtNewHuHao");
    txtnewBanHao = edit("txtnewBanHao");
    cboNewQiYi = new QComboBox;
    cboNewQiYi->setObjectName(QStringLiteral("cboNewQiYi"));
    cboNewQiYi->setEditable(true);
    txtnewName = edit("txtnewName");
    txtnewDanHua = edit("txtnewDanHua");
    txtnewAddress = edit("txtnewAddress");
    txtNewShenFenZhengHao = edit("txtNewShenFenZhengHao");
    txtNewZhuJi = edit("txtNewZhuJi");
    // The label pointers passed by address are the ones Form_Load and SetNewColor enable and
    // disable, so this frame has to be built before either of them runs.
    Fraold = tight(dataFrame("Fraold", QStringLiteral("新用户资料(更改后迁户或转户资料)"),
                             {{QStringLiteral("户 号:"), txtNewHuHao, &lNew0, "lNew0"},
                              {QStringLiteral("有线牌号:"), txtnewBanHao, &Lnew1, "Lnew1"},
                              {QStringLiteral("区 域:"), cboNewQiYi, &Lnew2, "Lnew2"},
                              {QStringLiteral("名 称:"), txtnewName, &Lnew3, "Lnew3"},
                              {QStringLiteral("电 话:"), txtnewDanHua, &Lnew4, "Lnew4"},
                              {QStringLiteral("住 址:"), txtnewAddress, &Lnew5, "Lnew5"},
                              {QStringLiteral("身份证号:"), txtNewShenFenZhengHao, &Lnew6, "Lnew6"},
                              {QStringLiteral("主机数:"), txtNewZhuJi, &Lnew7, "Lnew7"}}));
    QHBoxLayout* frames = sideBySide(frmOld, Fraold);
    frames->setSpacing(6);
    left->addLayout(frames);

    left->addWidget(hint(QStringLiteral("   更改用户资料将使该用户的资料变更。如果是迁户和转户，其资料在录入新用户资料后将可以改变，但其户号不变。")));
    left->addWidget(hint(QStringLiteral("    也可以在查询用户界面中查找用户，找到用户后在列表中选中该用户，然后点击‘增加业务’按扭。")));
    left->addStretch(1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    for (QPushButton* b : {cmdNew, cmdEdit, cmdDelete, cmdDeleteAll, cmdFind, cmdNewUser, cmdShouFei, cmdPrint, cmdSetup, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addLayout(buttons);

    connect(cmdFind, &QPushButton::clicked, this, &fPaiGongDan::cmdFind_Click);
    // This signal also comes when code changes the type, not only when the clerk does, so the set
    // and new-data boxes follow a type set by startForAccount as well.
    connect(cboLeiXing, &QComboBox::currentTextChanged, this, &fPaiGongDan::cboLeiXing_Change);
    watch(txtnewName, txtnewAddress, {txtLeiXing, txtName, txtAddress, txtDanHua}, {txtNewZhuJi});
}

void fPaiGongDan::Form_Load()
{
    // Initial look: both frames' boxes off and grey, the order boxes grey, the search box white.
    for (QWidget* w : std::initializer_list<QWidget*>{txtHuHao, txtYouXianPaiHao, txtName, txtDanHua, txtLianXiRen, txtAddress,
                                                      txtShenFenZhengHao, txtZhuJi, txtNewHuHao, txtnewBanHao, cboNewQiYi,
                                                      txtnewName, txtnewDanHua, txtnewAddress, txtNewShenFenZhengHao, txtNewZhuJi}) {
        w->setEnabled(false);
        paint(w, false);
    }
    for (QLabel* l : {lNew0, Lnew1, Lnew2, Lnew3, Lnew4, Lnew5, Lnew6, Lnew7})
        l->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{txtGongdanBanHao, txtLeiXing, txtBeiZhu})
        paint(w, false);
    paint(txtLiuShuiHao, true);
    cmdCancel->setEnabled(false);
    fitForm();
    // Worked out once, when the window loads, and then used for every number proposed and every
    // effect sent to the store while this window lives.
    loadStep([this] { sDateHead = huHaoDatePrefix(Clock::today()); });
    loadStep([this] { bUseDate = Settings::getBool(kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), false); });
    loadStep([this] { limitLengths(); });
    loadStep([this] { current_ = store()->firstOrder(); });
    loadStep([this] {
        // Adding items to an empty combo box selects the first one and puts it into the edit
        // field, so the text that stood there is saved and put back; otherwise a region nobody
        // chose would appear.
        const QString keep = cboNewQiYi->currentText();
        cboNewQiYi->clear();
        cboNewQiYi->addItems(store()->regions());
        cboNewQiYi->setEditText(keep);
    });
    loadStep([this] {
        dtpStar->setDate(Clock::today());
        DtpEnd->setDate(Clock::today());
    });
    // No order is shown yet (the first one is current, for a new order given up to come back to):
    // only what applies to no order is offered.
    offerOrderCommands(bHaveOrder);
    finishLoading();
}

void fPaiGongDan::limitLengths()
{
    // Without a database the boxes simply stay unlimited; this is no failure, so the later load
    // steps are not affected.
    Db* d = orderContextDb();
    if (!d)
        return;
    const QString orders = QStringLiteral("工程申请");
    const QString users = QStringLiteral("用户资料");
    // The narrowest of the text columns a box's text is written to (or, for the search box, the
    // widest it is matched against).
    auto width = [d](const QString& table, const char* column) { return d->textWidth(table, QString::fromUtf8(column)); };
    auto limit = [&](QLineEdit* box, std::initializer_list<std::pair<QString, const char*>> columns) {
        // Zero means that no width is known yet. With an order column of 50 and a register column
        // of 30 the box takes 30 characters; a column whose width comes back as 0 or less is
        // passed over, and if none is known the box keeps its default limit.
        int n = 0;
        for (const auto& [table, column] : columns) {
            const int w = width(table, column);
            if (w > 0)
                n = n == 0 ? w : std::min(n, w);
        }
        if (n > 0)
            box->setMaxLength(n);
    };
    limit(txtLiuShuiHao, {{users, "地址"}});
    limit(txtGongdanBanHao, {{orders, "工单编号"}});
    limit(txtLeiXing, {{orders, "用户类型"}});
    limit(txtBeiZhu, {{orders, "备注"}});
    limit(txtHuHao, {{users, "户号"}});
    limit(txtYouXianPaiHao, {{orders, "有线牌号"}});
    limit(txtName, {{orders, "名称"}});
    limit(txtDanHua, {{orders, "电话"}});
    limit(txtLianXiRen, {{orders, "联系人"}});
    limit(txtAddress, {{orders, "地址"}});
    limit(txtShenFenZhengHao, {{users, "身份证号"}});
    limit(txtNewHuHao, {{users, "户号"}});
    // The new-data boxes are written twice, to the order row and to the register, so a text has to
    // fit both columns. The boxes above are measured against one column each.
    limit(txtnewBanHao, {{orders, "新有线牌号"}, {users, "有线牌号"}});
    limit(cboNewQiYi->lineEdit(), {{orders, "新区域"}, {users, "区域"}});
    limit(txtnewName, {{orders, "新名称"}, {users, "名称"}});
    limit(txtnewDanHua, {{orders, "新电话"}, {users, "电话"}});
    limit(txtnewAddress, {{orders, "新地址"}, {users, "地址"}});
    limit(txtNewShenFenZhengHao, {{users, "身份证号"}});
}

std::unique_ptr<WorkOrderStore> fPaiGongDan::store() const
{
    // Every call builds a fresh store on the connection open at that moment, so none is kept
    // across a change of connection. The result is never null: with no database this throws, and
    // callers must run where a failure is caught.
    Db* d = orderContextDb();
    if (!d)
        throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
    return std::make_unique<WorkOrderStore>(*d);
}

// ---- the entry boxes ----

void fPaiGongDan::SetNewColor(bool flag)
{
    // The frame itself is switched as well because Qt keeps a child disabled while its parent is,
    // whatever the child's own setting; enabling the boxes alone would leave them dead after the
    // frame had been closed.
    Fraold->setEnabled(flag);
    for (QWidget* w : std::initializer_list<QWidget*>{txtNewHuHao, txtnewAddress, txtnewBanHao, txtnewDanHua, cboNewQiYi,
                                                      txtnewName, txtNewShenFenZhengHao, txtNewZhuJi}) {
        w->setEnabled(flag);
        paint(w, flag);
    }
    for (QLabel* l : {lNew0, Lnew1, Lnew2, Lnew3, Lnew4, Lnew5, Lnew6, Lnew7})
        l->setEnabled(flag);
}

void fPaiGongDan::ControlsEnabled(bool flag)
{
    // The number box goes the opposite way to the others: it takes the number of an order to look
    // up while the entry boxes are closed, and is locked while they are open, so the number cannot
    // be retyped during an entry.
    txtGongdanBanHao->setEnabled(!flag);
    dtpStar->setEnabled(flag);
    DtpEnd->setEnabled(flag);
    for (QWidget* w : std::initializer_list<QWidget*>{txtLianXiRen, txtLeiXing, txtBeiZhu}) {
        w->setEnabled(flag);
        paint(w, flag);
    }
    for (QDateEdit* d : {dtpStar, DtpEnd})
        if (d->calendarWidget())
            paint(d->calendarWidget(), flag);
}

void fPaiGongDan::cboLeiXing_Change()
{
    // A reconnection, extra sets or a suspension need a set count, so txtZhuJi opens (once a
    // subscriber is found) and the new-data frame closes. A move or transfer needs the new data,
    // and its remaining sets are worked out from the moving ones, so txtZhuJi closes. Any other
    // type leaves both as they were.
    const QString t = cboLeiXing->currentText();
    if (t == QStringLiteral("复机") || t == QStringLiteral("增机") || t == QStringLiteral("报停")) {
        SetNewColor(false);
        txtZhuJi->setEnabled(bFoundYongHu);
        paint(txtZhuJi, true);
    } else if (t == QStringLiteral("迁户") || t == QStringLiteral("转户")) {
        SetNewColor(true);
        txtZhuJi->setEnabled(false);
        paint(txtZhuJi, false);
    }
}

void fPaiGongDan::statusShown()
{
    cmdFind->setEnabled(!bEditing);
}

void fPaiGongDan::doSplash(bool bClear)
{
    // Clearing leaves the order number, the search box and user_ alone; a caller that wants those
    // gone too, such as showRemaining, resets them itself.
    if (bClear) {
        // Keeps cboLeiXing_Change and other listeners from reacting while the type is emptied; the
        // boxes' enabled state is left to the caller.
        const QSignalBlocker b(cboLeiXing);
        cboLeiXing->setCurrentIndex(-1);
        for (QLineEdit* e : {txtHuHao, txtName, txtLeiXing, txtAddress, txtYouXianPaiHao, txtDanHua, txtShenFenZhengHao, txtZhuJi,
                             txtNewHuHao, txtnewName, txtnewAddress, txtnewBanHao, txtnewDanHua, txtNewShenFenZhengHao, txtNewZhuJi})
            e->clear();
        DtpEnd->setDate(Clock::today());
        dtpStar->setDate(DtpEnd->date());
        txtLianXiRen->clear();
        txtBeiZhu->clear();
        return;
    }
    if (!current_)
        return;
    const WorkOrder& o = *current_;
    showOrderFields(o, DtpEnd);
    txtLiuShuiHao->setText(o.huHao);
    const int i = cboLeiXing->findText(o.type);
    cboLeiXing->setCurrentIndex(i);
    if (i < 0)
        cboLeiXing->setCurrentText(o.type);
    // Called directly because the combo box sends no signal when this order has the same type as
    // the one shown before, and the boxes must still be set for it.
    cboLeiXing_Change();
    txtLeiXing->setText(o.userType);
    txtYouXianPaiHao->setText(o.plate);
    txtnewName->setText(o.newName);
    cboNewQiYi->setEditText(o.newRegion);
    txtnewAddress->setText(o.newAddress);
    txtnewBanHao->setText(o.newPlate);
    txtnewDanHua->setText(o.newPhone);
    // The order does not hold its subscriber's 户号 box, ID card and sets: shown from the
    // subscriber loaded before, they would put another subscriber beside this order, and 收费 or
    // an edit would act on him. They follow the order's subscriber as he is stored now.
    if (txtHuHao->text() != o.huHao || !user_ || user_->huHao != o.huHao) {
        std::optional<OrderSubscriber> u;
        // When he cannot be read the order is shown without him (his boxes empty rather than
        // wrong) and the clerk is told, once for the press that showed the order.
        try {
            u = store()->subscriberByHuHao(o.huHao);
        } catch (const std::exception& e) {
            u.reset();
            if (!unreadTold_) {
                unreadTold_ = true;
                if (const auto* app = dynamic_cast<const AppError*>(&e))
                    ShowError(*app);
                else
                    orderShowError(e);
                // The flag drops once control is back in the event loop. If doSplash runs again
                // within the same press, the second failure stays silent, while the next press
                // reports again.
                QTimer::singleShot(0, this, [this] { unreadTold_ = false; });
            }
        }
        user_ = u;
        txtHuHao->setText(o.huHao);
        txtShenFenZhengHao->setText(u ? u->idCard : QString());
        // The count is kept as a number for the split arithmetic. An order whose subscriber is
        // gone or unread gets 0 here but an empty box, so it does not look as if he had no sets.
        iOldZhuJi = u ? static_cast<int>(val(u->mainSets)) : 0;
        txtZhuJi->setText(u ? QString::number(iOldZhuJi) : QString());
    }
}

void fPaiGongDan::ClearFieldTags()
{
    // A tag marks a box whose default was already offered or at which the check already stopped.
    // Without clearing them after a save or a cancel, the next order would run past those boxes
    // without showing them to the clerk.
    clearTags({txtNewHuHao, txtnewName, cboNewQiYi, txtnewAddress, txtAddress, txtDanHua, txtnewDanHua, txtName, txtLeiXing,
               txtnewBanHao, txtZhuJi, txtShenFenZhengHao, txtNewZhuJi, txtNewShenFenZhengHao, DtpEnd, dtpStar});
}

// ---- entry checks ----

bool fPaiGongDan::bCheckEnabled()
{
    // Walks the clerk through the entry one box per press: an untagged box is tagged and focused
    // and the check returns false, and the next press goes on past it. True comes only when every
    // stop has been passed, so an ordinary save takes several presses.
    if (!typeChecked(txtLeiXing))
        return false;
    const QString type = cboLeiXing->currentText();
    // A subscriber whose flag is already off is handed to suspendedAlready, which decides whether
    // the order may go on. With no subscriber loaded the test is passed over.
    if (check([&] { return user_ && suspendedAlready(!user_->isConnected()); }))
        return false;
    // Skipped for a move or transfer, where the box is disabled because its value is derived from
    // the moving sets.
    if (txtZhuJi->isEnabled() && tagOf(txtZhuJi).isEmpty()) {
        setTag(txtZhuJi, QStringLiteral("T"));
        txtZhuJi->setSelection(0, 1);
        txtZhuJi->setFocus();
        return false;
    }
    if (type == QStringLiteral("迁户") || type == QStringLiteral("转户")) {
        check([&] {
            // A subscriber with one set can only move as a whole and keeps his number. With more
            // sets the next free number is shown, but only as a proposal: nothing is reserved, and
            // the number really given comes back from saveNew.
            sNewHuHao = iOldZhuJi == 1 ? txtHuHao->text() : store()->proposedHuHao(bUseDate, sDateHead);
            return false;
        });
        if (check([&] { return SetDefaultText(txtNewHuHao, sNewHuHao); }))
            return false;
        // The number is worked out, not typed; SetNewColor opened this box along with the rest of
        // the frame, so it is closed again here.
        txtNewHuHao->setEnabled(false);
        const QString region = user_ ? user_->region : QString();
        // The old subscriber's details are offered as the new ones, in this order, and the check
        // stops at the first box that SetDefaultText reports. The ID card gets no default, since
        // copying the old one could put it on another person.
        const QList<QPair<QWidget*, QString>> defaults = {
            {txtnewBanHao, txtYouXianPaiHao->text()}, {txtnewName, txtName->text()},  {txtnewDanHua, txtDanHua->text()},
            {txtnewAddress, txtAddress->text()},      {cboNewQiYi, region},           {txtNewShenFenZhengHao, QString()}};
        for (const auto& d : defaults)
            if (check([&] { return SetDefaultText(d.first, d.second); }))
                return false;
        if (check([&] { return SetDefaultText(txtNewZhuJi, QStringLiteral("1")); })) {
            // One set moves by default. With 3 sets, 1 moves and 2 stay; with a single set nothing
            // would stay, so the box shows 1, the whole subscriber.
            const int stay = iOldZhuJi - 1;
            txtZhuJi->setText(stay > 0 ? QString::number(stay) : QStringLiteral("1"));
            return false;
        }
    }
    // Each date gets one more look after the blank ones are set.
    return datesAndRemarkChecked(DtpEnd, [this] {
        // Runs as the last step of the date and remark check: first dtpStar and then DtpEnd get
        // the focus once each, so two more presses pass before this returns true.
        for (QDateEdit* d : {dtpStar, DtpEnd}) {
            if (tagOf(d).isEmpty()) {
                setTag(d, QStringLiteral("T"));
                d->setFocus();
                return false;
            }
        }
        return true;
    });
}

void fPaiGongDan::txtNewZhuJi_KeyUp()
{
    // Keeps the remaining sets and the new number in step with the moving count. With 3 sets,
    // typing 1 leaves 2 and shows the proposed number; typing 3 moves the whole subscriber, so his
    // own number is shown; typing 5 is refused and set back to 3, which again means a whole move.
    const int typed = static_cast<int>(val(txtNewZhuJi->text()));
    int n = typed;
    if (typed > iOldZhuJi) {
        msgBox(QStringLiteral("新资料中主机数错误!"), Buttons::OK, Icon::Critical);
        txtNewZhuJi->setText(QString::number(iOldZhuJi));
        n = iOldZhuJi;
    }
    // With one set there is nothing to split, so the box is put back to 1 whatever was typed, and
    // the number shown is left as it is.
    if (iOldZhuJi == 1) {
        txtNewZhuJi->setText(QStringLiteral("1"));
    } else if (n != iOldZhuJi) {
        txtZhuJi->setText(QString::number(iOldZhuJi - n));
        txtNewHuHao->setText(sNewHuHao);
    } else {
        txtNewHuHao->setText(txtHuHao->text());
    }
}

// ---- orders by number, cancel, leaving ----

void fPaiGongDan::cmdCancel_Click()
{
    // When cancelEdit has dealt with the press, nothing below runs. The rest gives up a new order
    // and goes back to the one numbered in vBookmark, read again from the database because another
    // desk may have changed it. With an empty vBookmark current_ is kept as it stands.
    if (cancelEdit())
        return;
    try {
        if (!vBookmark.isEmpty())
            current_ = store()->order(vBookmark);
    } catch (const std::exception& e) {
        // The order to go back to cannot be read: the clerk is told, and the window is emptied
        // rather than showing that order as it was read before, or the number of the one given up.
        current_.reset();
        reportFailure(e);
        showRemaining();
    }
    // The order the new one started from is gone (another desk deleted it): none is offered.
    if (!current_)
        bHaveOrder = false;
    // Only fills the boxes from the order read above; its subscriber's read handles its own failure.
    skipOnFailure([&] {
        if (current_)
            doSplash(false);
    });
    skipOnFailure([&] { DoStatus(Status::Browse); }); // only boxes and buttons
    setWindowTitle(QStringLiteral("已取消新增!"));
    ClearFieldTags();
}

void fPaiGongDan::Form_Activate()
{
    // Coming back because a switch was refused is no new activation: the subscriber stays loaded.
    if (refusingSwitch_)
        return;
    // The register may have changed while another window was in front, so the subscriber counts as
    // not found. The next save of a new order then runs doFind before anything is checked or
    // stored.
    bFoundYongHu = false;
}

void fPaiGongDan::keyReleased(QObject* watched, int)
{
    // Handled on release because by then the box already holds the typed digit; on key press the
    // count would still be the old one.
    if (watched == txtNewZhuJi)
        txtNewZhuJi_KeyUp();
}

// ---- the order's subscriber ----

std::optional<OrderSubscriber> fPaiGongDan::findSubscriber(const QString& typed)
{
    // Goes from exact to loose: the number, then the plate, then the contains-search with a list
    // to pick from. An exact hit therefore never opens the list. The result is empty when nothing
    // matches or the clerk picks nobody.
    auto s = store();
    std::optional<OrderSubscriber> found = s->subscriberByHuHao(typed);
    if (!found)
        found = s->subscriberByPlate(typed);
    if (!found) {
        bool capped = false;
        const QList<OrderSubscriber> rows = s->searchSubscribers(typed, WorkOrderStore::kSubscriberCap, &capped);
        if (!rows.isEmpty()) {
            const QString chosen = orderContext().pickSubscriber ? orderContext().pickSubscriber(rows, capped) : QString();
            if (!chosen.isEmpty()) {
                // The search box takes the chosen number, and he is read again by it, so a
                // subscriber deleted while the list was open is not loaded from the stale row.
                txtLiuShuiHao->setText(chosen);
                found = s->subscriberByHuHao(chosen);
            }
        }
    }
    return found;
}

std::optional<OrderSubscriber> fPaiGongDan::reloaded(const OrderSubscriber& loaded) const
{
    return store()->subscriberByHuHao(loaded.huHao);
}

void fPaiGongDan::SplashYongHu(bool bClear)
{
    // Empties only boxes and the found flag; user_ keeps the last subscriber, so bFoundYongHu and
    // not user_ tells whether an order may be stored for him.
    if (bClear) {
        txtDanHua->clear();
        txtLeiXing->clear();
        txtAddress->clear();
        bFoundYongHu = false;
        txtYouXianPaiHao->clear();
        return;
    }
    if (!user_)
        return;
    const OrderSubscriber& u = *user_;
    showSubscriberFields(u);
    txtLeiXing->setText(u.type);
    txtShenFenZhengHao->setText(u.idCard);
    // The count as stored now is the base of all later set arithmetic: the default split, the
    // limit in txtNewZhuJi_KeyUp and oldSets in the effect. It must be loaded before any of these
    // run.
    iOldZhuJi = static_cast<int>(val(u.mainSets));
    txtZhuJi->setText(QString::number(iOldZhuJi));
    txtLiuShuiHao->setText(u.huHao);
    // Both boxes get the same number. The order row and the effect's key read txtLiuShuiHao, while
    // the effect's subscriber and the charge read txtHuHao, so they must name the same person.
    txtHuHao->setText(txtLiuShuiHao->text());
    txtYouXianPaiHao->setText(u.plate);
    try {
        auto s = store();
        // With no user types at all the window closes and returns before the found flag is raised.
        // A type that is merely missing from the table only warns, and the subscriber stays
        // loaded.
        if (!s->hasUserTypes()) {
            msgBox(QStringLiteral("请添加用户类型!"), Buttons::OK, Icon::Exclamation);
            close();
            msgBox(QStringLiteral("找不到该用户的用户类型（类型），无法计算月租!"), Buttons::OK, Icon::Exclamation);
            return;
        }
        if (!s->userTypeExists(u.type))
            msgBox(QStringLiteral("找不到该用户的用户类型（类型），无法计算月租!"), Buttons::OK, Icon::Exclamation);
    } catch (const std::exception& e) {
        // His type could not be looked at: the clerk is told so, not left to take silence for a
        // type found. He was read, and stays loaded.
        showFailure(e);
    }
    cmdNew->setFocus();
    // Raised last, after his fields are in the boxes: this flag is what lets saveNewOrder go on to
    // the checks instead of searching again.
    bFoundYongHu = true;
}

void fPaiGongDan::startForPayer(const QString& plate, const QString& name, const QString& phone, const QString& type,
                                const QString& address)
{
    // The new order is started before the boxes are filled, so that starting it cannot wipe the
    // payer's values. They are only shown here; no subscriber is loaded and the type of business
    // is left to the clerk.
    CmdNew_Click();
    txtYouXianPaiHao->setText(plate);
    txtLeiXing->setText(type);
    showPayer(name, phone, address);
}

bool fPaiGongDan::CalcStatus(bool bStop, const QString& sFind)
{
    try {
        // bStop is the reverse of the stored flag, hence the negation: stopping writes "not
        // connected". A missing subscriber and a failed write are both told to the clerk here, so
        // a caller needs only the false result.
        if (store()->switchConnection(sFind, !bStop))
            return true;
        beep();
        msgBox(QStringLiteral("没有找到户号为'") + sFind + QStringLiteral("'的用户，不能更新其接通状态!"), Buttons::OK, Icon::Critical);
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        orderShowError(e);
    }
    return false;
}

// ---- records ----

void fPaiGongDan::UpdateField(WorkOrder& o) const
{
    // Fills everything but the fields shared by all order windows, which readOrderFields takes.
    // The set counts, the ID card and the new number are not part of the order row; they reach the
    // register through effectFromBoxes.
    readOrderFields(o, DtpEnd);
    o.huHao = txtLiuShuiHao->text();
    o.userType = txtLeiXing->text();
    o.plate = txtYouXianPaiHao->text();
    o.newName = txtnewName->text();
    o.newRegion = cboNewQiYi->currentText();
    o.newAddress = txtnewAddress->text();
    o.newPlate = txtnewBanHao->text();
    o.newPhone = txtnewDanHua->text();
}

OrderEffect fPaiGongDan::effectFromBoxes() const
{
    OrderEffect e;
    e.type = cboLeiXing->currentText();
    e.huHao = txtHuHao->text();
    e.key = txtLiuShuiHao->text();
    // The key finds the subscriber whose connection flag is switched. If the search box is empty
    // or begins with a blank it cannot serve as one, and the new plate is used instead; the store
    // tries a key as number first and as plate second.
    if (e.key.isEmpty() || e.key.startsWith(u' '))
        e.key = txtnewBanHao->text();
    e.oldSets = iOldZhuJi;
    e.setsText = txtZhuJi->text();
    e.movingText = txtNewZhuJi->text();
    e.name = txtName->text();
    e.userType = txtLeiXing->text();
    e.newPlate = txtnewBanHao->text();
    e.newName = txtnewName->text();
    e.newPhone = txtnewDanHua->text();
    e.newRegion = cboNewQiYi->currentText();
    e.newAddress = txtnewAddress->text();
    e.newIdCard = txtNewShenFenZhengHao->text();
    e.useDate = bUseDate;
    e.dateHead = sDateHead;
    return e;
}

void fPaiGongDan::startForAccount(const QString& huHao, bool lookUp)
{
    // Starts the order first, then fills in the number and picks the first business type in the
    // list. With lookUp the new button's handler runs a second time, now with the number in place.
    CmdNew_Click();
    setFocus();
    txtLiuShuiHao->setText(huHao);
    cboLeiXing->setCurrentIndex(0);
    if (lookUp)
        CmdNew_Click();
}

void fPaiGongDan::saveNewOrder()
{
    SaveResult r;
    OrderEffect effect;
    bool stored = false;
    // Every early return in here leaves stored false, so the counter does not move, nothing is
    // printed or charged, and the clerk's entry stays in the boxes.
    saveUnlessChanged([&] {
        // Without a loaded subscriber the press only searches for one; the clerk presses again to
        // go on with the checks.
        if (!bFoundYongHu) {
            doFind();
            return;
        }
        if (!bCheckEnabled() || !textsTaken())
            return;
        if (!entryAcceptable())
            return;
        // The boxes are read only after entryAcceptable, because for a split it rewrites txtZhuJi
        // to the sets that stay. Read earlier, the effect would carry the count from before.
        WorkOrder order;
        UpdateField(order);
        effect = effectFromBoxes();
        auto s = store();
        // Looks up the target row and asks for the end date before the transaction starts, so no
        // transaction stays open while the clerk thinks.
        const PreparedEffect prepared = prepareEffect(*s, effect, Clock::today());
        if (prepared.cancelled) {
            setWindowTitle(QStringLiteral("未录入终止日期,单据未保存!"));
            return;
        }
        counterReadable();
        r = s->saveNew(order, lGongDanNum, sGongDanNumSet, effect, prepared);
        stored = true;
    });
    if (!stored)
        return;
    // Stored: only now does the counter move on.
    numberStored(r.number, r.counter);
    // Another desk may have taken the proposed number meanwhile, so the box is corrected to the
    // one really given. The charge below reads this box, so this has to come first.
    if (!r.newHuHao.isEmpty())
        txtNewHuHao->setText(r.newHuHao);
    try {
        current_ = store()->order(r.number);
    } catch (const std::exception& e) {
        // Stored but not read back: the clerk is told, and no order read before is shown in its
        // place; the boxes keep the order as it was stored from them, and what it did follows.
        current_.reset();
        showFailure(e);
    }
    try {
        // The order is already stored at this point: a failure from here on is told but undoes
        // nothing. Charging follows whether or not the clerk wants the order printed.
        DoStatus(Status::Browse);
        announceEffect(r);
        if (msgBox(QStringLiteral("已成功保存工程申请单,打印派工单吗？(稍候将转到为用户收取相关费用界面)"), Buttons::YesNo,
                   Icon::Question) == Answer::Yes)
            doPrint(false);
        cmdShouFei_Click();
    } catch (const std::exception& e) {
        reportFailure(e);
        skipOnFailure([&] { DoStatus(Status::Browse); }); // only boxes and buttons, after the failure told
    }
    ClearFieldTags();
    // The next new order must load its subscriber afresh, since this one may just have changed his
    // flag, sets or address.
    bFoundYongHu = false;
}

bool fPaiGongDan::entryAcceptable()
{
    // Runs after the step-by-step check and looks at the values themselves. The counts come first
    // because the split below relies on a moving count that has already been accepted.
    const OrderEffect e = effectFromBoxes();
    if (const auto problem = checkSetCounts(e)) {
        msgBox(problem->message, Buttons::OK, Icon::Exclamation);
        doTxtSel(problem->box == SetCountProblem::Moving ? txtNewZhuJi : txtZhuJi);
        return false;
    }
    if (e.type != QStringLiteral("迁户") && e.type != QStringLiteral("转户"))
        return true;
    const bool split = isSplit(e);
    // The moving count can be dereferenced because checkSetCounts has accepted it. With 3 sets and
    // 1 moving, the box is set to 2, even if txtNewZhuJi_KeyUp has not run since the last change.
    if (split) // the sets that stay are what the moving ones leave
        txtZhuJi->setText(QString::number(iOldZhuJi - *setCount(e.movingText)));
    // A split-off subscriber is a new row: even his old plate is taken (by himself). A whole move
    // keeps his row, so only someone else's plate clashes.
    const QString plate = txtnewBanHao->text();
    // For a split nobody is excepted, so keeping the old plate is refused; for a whole move his
    // own number is excepted, so he may keep it. An empty plate has no owner and passes.
    const auto owner = store()->plateOwner(plate, split ? QString() : txtHuHao->text());
    if (owner) {
        msgBox(QStringLiteral("有线牌号 '") + plate + QStringLiteral("' 已被户号为 '") + *owner +
                   QStringLiteral("' 的用户使用,请输入其它有线牌号!"),
               Buttons::OK, Icon::Exclamation);
        doTxtSel(txtnewBanHao);
        return false;
    }
    return true;
}

void fPaiGongDan::saveEdit()
{
    WorkOrder o;
    UpdateField(o);
    // The number comes from the order that was read, not from the box, so the edit cannot land on
    // another order. current_ must therefore hold an order when this is called.
    o.number = current_->number;
    const QString type = cboLeiXing->currentText();
    QString setsFor;
    // The set count is written to the register only for these two types, and only while the
    // subscriber box still shows the order's own subscriber; otherwise setsFor stays empty and
    // just the order row changes.
    if ((type == QStringLiteral("报停") || type == QStringLiteral("增机")) && txtHuHao->text() == current_->huHao)
        setsFor = current_->huHao;
    if (!setsFor.isEmpty() && !setCount(txtZhuJi->text())) {
        msgBox(QStringLiteral("主机数必须是大于或等于0的整数!"), Buttons::OK, Icon::Exclamation);
        doTxtSel(txtZhuJi);
        return;
    }
    auto s = store();
    // The order as it was read goes along so that the store can compare it with the row as it is
    // now. If another desk changed it, this throws and neither the order nor the set count is
    // written.
    s->updateOrder(*current_, o, setsFor, txtZhuJi->text());
    editStored(*s, o.number);
}

void fPaiGongDan::afterDeleteAll(WorkOrderStore& s)
{
    // The table is read again rather than taken as empty, since another desk may have added an
    // order meanwhile. That order is then shown, and the title reports success only when none is
    // left.
    current_ = s.firstOrder();
    if (!current_)
        setWindowTitle(QStringLiteral("成功删除单据!"));
    showRemaining();
}

void fPaiGongDan::showRemaining()
{
    // Also used by cmdCancel_Click when the order to go back to cannot be read; current_ must be
    // set or reset before the call, as it alone decides between showing an order and emptying the
    // window.
    if (current_) {
        doSplash(false);
    } else {
        // No order left: the window is empty (the gone order's number and subscriber go too),
        // and only what applies to an empty list is offered.
        bHaveOrder = false;
        skipOnFailure([&] { doSplash(true); }); // only empties the boxes
        txtGongdanBanHao->clear();
        txtLiuShuiHao->clear();
        user_.reset();
        bFoundYongHu = false;
        // Both frames as the window loads: nothing to type in until an order is started.
        skipOnFailure([&] { SetNewColor(false); });
        txtZhuJi->setEnabled(false);
        paint(txtZhuJi, false);
    }
    skipOnFailure([&] { DoStatus(Status::Browse); }); // only boxes and buttons
}

// ---- search, print, hand-offs ----

void fPaiGongDan::cmdFind_Click()
{
    const QString typed = inputBox(QStringLiteral("请输入要查找的 名称，区域，地址,户号，工单编号,:")).value_or(QString());
    // The text becomes part of a search condition, so it is checked for that use before the store
    // sees it, and a refusal ends the search with the reason shown.
    if (const auto refused = textRefusal(QStringLiteral("查找"), typed, TextUse::Condition)) {
        msgBox(*refused, Buttons::OK, Icon::Exclamation);
        return;
    }
    try {
        bool capped = false;
        const QList<WorkOrder> rows = store()->searchOrders(typed, WorkOrderStore::kOrderCap, &capped);
        // One search window serves repeated searches. It deletes itself on closing, and the
        // destroyed handler clears the pointer, so the next search makes a new window instead of
        // using a dead one.
        if (!find_) {
            find_ = new fPgdFind(orderMainWindow());
            find_->setAttribute(Qt::WA_DeleteOnClose);
            connect(find_, &QObject::destroyed, this, [this] { find_ = nullptr; });
        }
        // When nothing is found the list is not refilled, but the window still comes to the front.
        if (!rows.isEmpty())
            find_->fill(rows, capped);
        find_->show();
        find_->raise();
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

void fPaiGongDan::doPrint(bool bShowSetup)
{
    if (!orderCheckRight(QStringLiteral("打印权限")))
        return;
    try {
        // The values come from the boxes and not from current_, so a just-stored order can be
        // printed even when reading it back failed. Failures while building or printing are
        // reported here and go no further, so saveNewOrder still continues to the charge.
        PrintInput in;
        in.type = cboLeiXing->currentText();
        in.number = txtGongdanBanHao->text();
        in.huHao = txtLiuShuiHao->text();
        in.userType = txtLeiXing->text();
        in.name = txtName->text();
        in.plate = txtYouXianPaiHao->text();
        in.contact = txtLianXiRen->text();
        in.phone = txtDanHua->text();
        in.remark = txtBeiZhu->text();
        in.address = txtAddress->text();
        in.newAddress = txtnewAddress->text();
        in.accepted = dtpStar->date();
        in.appointed = DtpEnd->date();
        const QVariantList values = printValues(in, Clock::today());
        printOrder(values, bShowSetup);
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        orderShowError(e);
    }
}

void fPaiGongDan::cmdShouFei_Click()
{
    const bool granted = orderCheckRight(QStringLiteral("收费管理"));
    if (granted && orderContext().collectCharge) {
        ChargeHandoff h;
        // After a split the count box holds the sets that stay, while oldSets is the count from
        // before the order; the new number box holds the number corrected by saveNewOrder.
        h.huHao = txtHuHao->text();
        h.type = cboLeiXing->currentText();
        h.oldSets = iOldZhuJi;
        h.setsText = txtZhuJi->text();
        h.newHuHao = txtNewHuHao->text();
        // While saving, a failure here goes to the save's own failure path.
        if (bEditing || sender() != cmdShouFei) {
            // Qt's sender names the button whose signal is being handled, so a call made from
            // within a save is told apart from the clerk pressing this button. An exception then
            // travels up to saveNewOrder's handler.
            orderContext().collectCharge(h);
        } else {
            // Pressed directly there is no caller to catch a failure, and an exception must not
            // leave a Qt slot, so it is shown here.
            try {
                orderContext().collectCharge(h);
            } catch (const AppError& e) {
                ShowError(e);
            } catch (const std::exception& e) {
                orderShowError(e);
            }
        }
    }
    orderWriteLog(QStringLiteral("收费管理"), true);
}

void fPaiGongDan::cmdNewUser_Click()
{
    // Without the right, or without an account window registered in the context, nothing opens;
    // the log entry below is written in each case.
    const bool granted = orderCheckRight(QStringLiteral("用户管理"));
    if (granted && orderContext().openAccountWindow) {
        try {
            orderContext().openAccountWindow();
        } catch (const AppError& e) {
            ShowError(e);
        } catch (const std::exception& e) {
            orderShowError(e);
        }
    }
    orderWriteLog(QStringLiteral("登记用户"), true);
}

PreparedEffect prepareEffect(const WorkOrderStore& store, const OrderEffect& effect, const QDate& today)
{
    // Has three outcomes: it throws when the key matches nobody, returns with cancelled set when
    // the clerk gives up the date prompt, or returns the target row, with an end date for a
    // reconnection. Only the last may go on to saveNew.
    const EffectTarget t = effectTarget(store, effect);
    if (!t.notFound.isEmpty()) {
        beep();
        // The clerk reads every message before the exception ends the save, so the later error is
        // not the first thing he sees.
        for (const QString& text : t.notFound)
            msgBox(text, Buttons::OK, Icon::Critical);
        // The set count has no subscriber to go to: the order is not stored either.
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
    }
    PreparedEffect p;
    p.target = t.target;
    if (!needsReconnectEnd(effect))
        return p;
    const QString proposal = proposedReconnectEnd(today);
    // Asks until the text is a real date or the prompt is cancelled. 2024-02-30, for example,
    // gives an invalid date and brings the prompt back with the same proposal; an emptied box is
    // no date either and is asked again.
    for (;;) {
        const std::optional<QString> answer = inputBox(QStringLiteral("录入终止日期:"), QString(), proposal);
        if (!answer) {
            p.cancelled = true; // the clerk would rather not reconnect now
            return p;
        }
        p.reconnectEnd = reconnectEndFromText(*answer);
        if (p.reconnectEnd.isValid())
            return p;
    }
}

void announceEffect(const SaveResult& stored)
{
    // Shown in the order the store gave them, one box each, and only after the transaction has
    // ended, so no message reports an effect that was then rolled back.
    for (const QString& text : stored.notices)
        msgBox(text, Buttons::OK, Icon::Information);
}

} // namespace tv::kalmor
