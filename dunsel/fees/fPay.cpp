#include "fPay.h"

#include "AmountBox.h"
#include "AppError.h"
#include "Clock.h"
#include "DesktopLists.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "Routines.h"
#include "Shared.h"
#include "TblPrint.h"
#include "TextNum.h"
#include "TypedAmount.h"
#include "fPayFind.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

namespace tv::dunsel {

using namespace layout;

namespace {
const QString kPendingWarning = QStringLiteral("未确定交费，要么清除交费状态!");

const QString kMonthly = QStringLiteral("月租费");
constexpr int kSearchCap = 100;
const QString kCashLabel = QStringLiteral("交来:");

// A box's amount for the colours: what it holds when that is an amount (a refused negative keeps
// its sign, for the red), else 0.
Money shownAmount(const QLineEdit* box) {
    return readAmount(box->text()).value;
}

QPointer<fPay>& theInstance() {
    static QPointer<fPay> p;
    return p;
}

PayWindow::Edition desktopEdition() {
    PayWindow::Edition e;
    e.valueWidth = 70;
    e.captions = {QStringLiteral("收 费 &O"), QStringLiteral("打 印 &R"), QStringLiteral("设 置 &E"),
                  QStringLiteral("派 工 &G"), QStringLiteral("档 案 &A")};
    e.moneyEditDefault = true;
    e.payNumDefault = QStringLiteral("0000001");
    e.confirmBreak = QStringLiteral("\n");
    return e;
}

} // namespace

std::function<void(const QVariantList&, bool)>& receiptPrinter() {
    static std::function<void(const QVariantList&, bool)> p;
    return p;
}

namespace {

void printReceipt(const QVariantList& values, bool preview) {
    if (receiptPrinter())
        receiptPrinter()(values, preview);
    else
        printJob(3, values, preview);
}

} // namespace

fPay* fPay::current() {
    return theInstance();
}

fPay::fPay(QWidget* parent) : PayWindow(desktopEdition(), parent) {
    theInstance() = this;
    buildUi();
    loadWindow();
}

fPay::~fPay() {
    Shared::iOpenForms -= 1;
    if (fPayFind::loaded())
        fPayFind::unload();
}

void fPay::buildUi() {
    lstItems = new QListWidget;
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->addItems({QStringLiteral("名称"), QStringLiteral("地址"), QStringLiteral("单位")});
    lstItems->setToolTip(
        QStringLiteral("检索用户的检索顺序，选中项目，单击检索顺序按扭，可优先按此项目检索用户"));
    lstItems->setMaximumHeight(64);
    // The subscriber found from the search box, with the order of the keyword search beside.
    QGroupBox* user = group(
        QStringLiteral("用户资料(输入有线编号，或用户名称、用户编号、地址或单位的关键字以检索用户)"),
        {{{QStringLiteral("输 入: &I:"), txtYouXian},
          {QStringLiteral("名 称:"), lblName = valueLabel(QStringLiteral("lblName"))},
          {QStringLiteral("用户编号:"), lblYongHu = valueLabel(QStringLiteral("lblYongHu"))}},
         {{QStringLiteral("安装日期:"), lblDate = valueLabel(QStringLiteral("lblDate"))}, {QStringLiteral("类 型:"), lblLeiXing},
          {QStringLiteral("状态(是否报停):"), lblZT}},
         {{QString(), lblYiCiFeiYong = makeLabel(QStringLiteral("lblYiCiFeiYong"), QStringLiteral("月租合计:"))},
          {QString(), lblYueZu = valueLabel(QStringLiteral("lblYueZu"))},
          {QStringLiteral("地 址:"), lblAddress = valueLabel(QStringLiteral("lblAddress")), 3}}},
        {}, {{lstItems, 0, 6, 3, 1}, {cmdSorted = makeButton(QStringLiteral("cmdSorted"), QStringLiteral("检索顺序↑")), 3, 6}});
    lblYongHu->setMinimumWidth(120);

    // What is charged, and the cash handed over.
    QGridLayout* middle = grid(
        {{{QStringLiteral("收费类型:"), cboLei}, {QString(), lblCiShu = makeLabel(QStringLiteral("lblCiShu"), QStringLiteral("缴费月数:"))},
          {QString(), txtMonth}, {QStringLiteral("月租至(服务期限):"), DtpEnd}},
         {{QStringLiteral("交来:"), txtJiaoLai}, {QStringLiteral("找赎:"), lblZhaoShu}}});

    QGroupBox* pay = group(
        QStringLiteral("交费资料"),
        {{{QStringLiteral("交费前余额:"), lblYuE = valueLabel(QStringLiteral("lblYuE"))},
          {QStringLiteral("应交金额:"), txtYingJiao = makeEdit(QStringLiteral("txtYingJiao"))},
          {QStringLiteral("实收金额:"), lblShiJiao = valueLabel(QStringLiteral("lblShiJiao"))}},
         {{QStringLiteral("优惠方式:"), lblYouHui}, {kLateFeeLabel, txtXNJ}, {kDiscountLabel, txtYouHui}},
         {{QStringLiteral("收费方式："),
           cboPayModal = makeCombo(QStringLiteral("cboPayModal"), {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("其它")})},
          {QStringLiteral("收费编号:"), lblPayNum},
          {QStringLiteral("收费日期:"), lblJiaofeiDate = valueLabel(QStringLiteral("lblJiaofeiDate"))}},
         {{QStringLiteral("备 注:"), txtBeiZhu, 5}},
         {{kExtraLabel, cboAddFei = makeCombo(QStringLiteral("cboAddFei")), 2},
          {QString(), txtAddFei = makeEdit(QStringLiteral("txtAddFei"))}}});
    txtYingJiao->setEnabled(false);

    // The hint over the three parts, the buttons in a column on their right.
    line(new QVBoxLayout(this),
         {noteLabel(QString(),
                    QStringLiteral("    提示: 交费后余额=交费前余额+应交金额-滞纳金；应交金额=月租合计*缴费月数+滞纳金；"
                                   "实收金额＝应交金额－优惠金额 (要手工输入滞纳金和优惠额，请在系统设置选项中设定)")),
          {line(new QHBoxLayout,
                {{line(new QVBoxLayout, {user, middle, pay}), 1},
                 buttonLine(Qt::Vertical, {cmdPay, cmdPrint, cmdPrintSetup, cmdPaiGong, cmdDangAn}, true)}),
           1}});

    setTabOrder(txtYouXian, cboLei);
    setTabOrder(cboLei, txtMonth);
    setTabOrder(txtMonth, DtpEnd);
    setTabOrder(DtpEnd, txtJiaoLai);

    installKeyFilter(txtAddFei, QStringLiteral("0123456789.。-"), true);
    // A count box: a key that is no digit is not typed, and a pasted text that is no count of
    // months is refused whole, so the box never holds what the amounts cannot count.
    txtMonth->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), txtMonth));
    connect(txtMonth, &QLineEdit::inputRejected, this, [] { beep(); });
    searchBoxes = {txtYouXian};
    typedWhileLoaded = {cboPayModal, cboAddFei, txtAddFei};
    needSubscriber = {cmdDangAn};

    connect(cmdSorted, &QPushButton::clicked, this, &fPay::cmdSorted_Click);
    connect(cboLei, &QComboBox::currentIndexChanged, this, [this] { cboLei_Click(); });
    connect(cboAddFei, &QComboBox::currentTextChanged, this, [this] { cboAddFei_Change(); });
    connect(txtAddFei, &QLineEdit::textChanged, this, [this] {
        if (!loading_)
            JiaoFeiStatus();
    });
    connect(txtMonth, &QLineEdit::textChanged, this, [this] { txtMonth_Change(); });
    connect(txtJiaoLai, &QLineEdit::textEdited, this, [this] { sheet_.cashTyped(); });
    // The clerk changed what is paid, or searches anew: a stored payment may be taken again.
    auto changed = [this] { sheet_.mayTakeAgain(); };
    connect(cboLei, &QComboBox::activated, this, changed);
    connect(cboAddFei, &QComboBox::activated, this, changed);
    connect(cboAddFei->lineEdit(), &QLineEdit::textEdited, this, changed);
    connect(txtAddFei, &QLineEdit::textEdited, this, changed);
    connect(txtMonth, &QLineEdit::textEdited, this, changed);
    connect(txtYouXian, &QLineEdit::textEdited, this, changed);
    // The late fee and the discount, where the settings let the clerk type them.
    connect(txtXNJ, &QLineEdit::textEdited, this, [this] {
        sheet_.mayTakeAgain();
        if (PaymentSheet::changesAmounts(txtXNJ->text()))
            JiaoFeiStatus();
    });
    connect(txtYouHui, &QLineEdit::textEdited, this, [this] {
        sheet_.mayTakeAgain();
        sheet_.discountTyped(txtYouHui->text());
        if (PaymentSheet::changesAmounts(txtYouHui->text()))
            JiaoFeiStatus();
    });

    finishControls();
}

void fPay::loadWindow() {
    setStatus(QStringLiteral("正在加载数据..."));
    Shared::iOpenForms += 1;
    resize(743, 451); // 11140 x 6765 twips
    try {
        auto s = store();
        if (!s)
            throw AppError(ErrNo::Generic, QStringLiteral("数据文件没有打开!"));
        const QList<ChargeType> types = s->chargeTypes();
        {
            const QSignalBlocker b1(cboLei), b2(cboAddFei);
            cboLei->clear();
            cboAddFei->clear();
            cboLei->addItem(kMonthly);
            for (const ChargeType& t : types) {
                cboLei->addItem(t.name);
                cboAddFei->addItem(t.name);
            }
            cboAddFei->setCurrentIndex(-1);
            cboAddFei->setEditText(QString());
        }
        readSettings();
        sheet_.readCounter();
    } catch (const std::exception& e) {
        ShowError(e);
        ClearText();
        return;
    }
    ClearText();
    bIsFind = false;
    setStatus(QStringLiteral("就绪"));
}

std::unique_ptr<PaymentStore> fPay::store() const {
    if (!Shared::cnn)
        return nullptr;
    return std::make_unique<PaymentStore>(*Shared::cnn);
}

Db* fPay::db() const {
    return Shared::cnn.get();
}

bool fPay::checkRight(const QString& right) {
    return CheckRight(right);
}

fPay& fPay::showIn(MainFrame& main) {
    fPay* w = current();
    if (!w)
        w = new fPay;
    main.showChild(w, true);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    w->txtYouXian->setFocus();
    return *w;
}

void fPay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    holdPendingPayment();
}

void fPay::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- keys ----

bool fPay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == txtBeiZhu)
        QTimer::singleShot(0, txtBeiZhu, [e = txtBeiZhu] { e->selectAll(); });
    return PayWindow::eventFilter(watched, event);
}

void fPay::escape() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool fPay::editionKey(QObject* watched, QKeyEvent* ke) {
    const int key = ke->key();
    if (key == Qt::Key_F5) {
        ClearText();
        sheet_.mayTakeAgain();
        txtYouXian->setFocus();
        return true;
    }
    if (watched == txtYouXian) {
        if (key == Qt::Key_Space) {
            // Not typed: the next Enter searches the box's text again.
            bIsFind = false;
            const int from = txtYouXian->cursorPosition();
            txtYouXian->setSelection(from, txtYouXian->text().size());
            return true;
        }
        const bool typing = !ke->text().isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete;
        if (typing && !lblName->text().isEmpty() &&
            !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            ClearText();
    }
    return false;
}

void fPay::enterToSearch(QObject* watched) {
    txtYouXian->setFocus();
    if (watched == txtYouXian)
        search();
}

void fPay::enterWhileFound() {
    if (cboLei->currentText().isEmpty() && tagOf(cboLei).isEmpty()) {
        setTag(cboLei, QStringLiteral("T"));
        cboLei->setFocus();
        return;
    }
    if (txtMonth->isEnabled() && Money::fromText(txtMonth->text()).isZero()) {
        txtMonth->setText(QStringLiteral("6"));
        txtMonth->selectAll();
        txtMonth->setFocus();
        return;
    }
    if (!JiaoFeiStatus()) {
        tellWhyNoAmounts();
        return;
    }
    if (refuseUnnamedExtra())
        return;
    if (sheet_.rearmNeeded()) {
        beep();
        setStatus(QStringLiteral("此笔收费已保存。要再收费，请重新检索用户或修改收费内容。"));
        return;
    }
    if (amounts().due.isZero() || refuseNegative())
        return;
    cmdPay->setEnabled(true);
    cmdPay->setFocus();
}

// ---- the search ----

QStringList fPay::searchOrder() const {
    QStringList out;
    for (int i = 0; i < lstItems->count(); ++i)
        out << lstItems->item(i)->text();
    return out;
}

std::optional<QString> fPay::searchText() const {
    const QString typed = txtYouXian->text();
    if (typed.isEmpty())
        return std::nullopt;
    return typed;
}

bool fPay::loadNamed(const QString& typed) {
    const std::optional<Payer> p = store()->byCableNo(typed);
    if (!p)
        return false;
    SetText(*p);
    txtYouXian->end(false);
    return true;
}

bool fPay::pickFound(const QString& typed) {
    ClearText();
    bIsFind = false;
    auto s = store();
    for (const QString& field : searchOrder()) {
        PayerSearch found = s->containing(field, typed, kSearchCap);
        if (found.rows.isEmpty())
            continue;
        showPickList(found);
        return true;
    }
    return false;
}

void fPay::foundNone(const QString& typed) {
    if (std::optional<Payer> p = store()->bySerial(typed))
        SetText(*p);
    else
        ClearText();
}

void fPay::searchFailed(const std::exception& e) {
    ShowError(e);
}

void fPay::searchEnded() {
    txtYouXian->setFocus();
}

bool fPay::showPickList(const PayerSearch& found) {
    fPayFind& list = fPayFind::instance();
    list.clearEntries();
    for (const Payer& p : found.rows) {
        list.addEntry(p.name, p.cableNo, p.address, p.cableNo);
        if (list.entryCount() == kSearchCap) {
            msgBox(QStringLiteral("查找到的用户数量太多！已列出一部分！"), Buttons::OK, Icon::Exclamation);
            break;
        }
    }
    QPointer<fPay> self(this);
    list.rUser = [self](const QString& cableNo) {
        if (!self)
            return false;
        self->picked_.reset();
        self->pickFailed_ = false;
        try {
            if (auto s = self->store())
                self->picked_ = s->byCableNo(cableNo);
        } catch (const std::exception& e) {
            // Told as it is, over the list, which stays up for another try; the subscriber
            // loaded before stays as he was.
            self->pickFailed_ = true;
            ShowError(e);
        }
        return self->picked_.has_value();
    };
    list.SetText = [self] {
        if (self && self->picked_)
            self->SetText(*self->picked_);
    };
    list.selectFirst();
    list.bTagPaiGong = false;
    // Nothing of this window may start another search while the list is up. The focus is let go
    // first: a window disabled with the focus in it hands the focus on, and with it the front of
    // the main window, to the next child window (开户, say), which would stay in front after the
    // list.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    setEnabled(false);
    pickFailed_ = false;
    // 确定 on a pick that could not be read does not close the list: it comes up again and
    // tries the entry once more.
    do
        list.showModal();
    while (self && pickFailed_ && fPayFind::loaded() && list.result() == QDialog::Accepted);
    if (!self)
        return false;
    setEnabled(true);
    const QString chosen = fPayFind::loaded() ? fPayFind::instance().sName : QString();
    if (!chosen.isEmpty()) {
        txtYouXian->setText(chosen);
        txtYouXian->end(false);
        fPayFind::unload();
    }
    // Chosen or cancelled, the clerk goes on here with the subscriber loaded.
    comeToFront();
    return !chosen.isEmpty();
}

void fPay::comeToFront() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    txtYouXian->setFocus();
}

void fPay::searchFor(const QString& cableNo) {
    if (pending()) {
        msgBox(kPendingWarning, Buttons::OK, Icon::Exclamation);
        return;
    }
    ClearText();
    sheet_.mayTakeAgain();
    txtYouXian->setText(cableNo);
    txtYouXian->setFocus();
    search();
}

// ---- loading a subscriber ----

void fPay::SetText(const Payer& p) {
    loading_ = true;
    sheet_.load(p, Clock::today());
    bIsFind = true;
    cmdDangAn->setEnabled(true);
    DtpEnd->setDate(sheet_.oldEnd());
    setTexts({{lblName, p.name}, {lblDate, isoDate(p.installed)}, {txtYouXian, p.cableNo}, {lblYongHu, p.serial},
              {lblLeiXing, p.level}, {lblYuE, p.balance.toString()}, {txtXNJ, p.lateFee.toString()},
              {lblZT, p.billing ? QStringLiteral("计费中") : QStringLiteral("未计费(报停)")}, {lblAddress, p.address}});
    txtYouXian->end(false);
    {
        const QSignalBlocker b(cboLei);
        cboLei->setCurrentIndex(0);
    }
    loading_ = false;
    cboLei_Click();

    bool levelFound = false;
    try {
        if (auto s = store())
            levelFound = sheet_.readLevel(*s);
    } catch (const std::exception& e) {
        ShowError(e);
        bIsFind = false;
        return;
    }
    if (!levelFound) {
        lblYouHui->clear();
        msgBox(QStringLiteral("找不到该用户的用户类型（收费级别），无法计算月租!"), Buttons::OK,
               Icon::Exclamation);
        bIsFind = false;
        SetEdit(false);
        return;
    }
    lblYouHui->setText(sheet_.level().discountFormula);
    lblYueZu->setText(sheet_.rateText());

    setTag(txtJiaoLai, QString());
    // The number shown (and printed by a receipt before the payment) is the one the payment
    // will try first.
    skipOnFailure([&] {
        if (Shared::cnn)
            sheet_.skipTakenNumbers(*Shared::cnn);
    });
    showPayNum(sheet_.receiptNo());
    lblJiaofeiDate->setText(isoDate(Clock::today()));
    cboPayModal->setCurrentIndex(0);
    SetEdit(true);
    JiaoFeiStatus();
}

// ---- what is paid ----

void fPay::cboLei_Click() {
    if (loading_)
        return;
    if (cboLei->currentIndex() <= 0) {
        lblCiShu->setText(QStringLiteral("交费月数"));
        txtMonth->setEnabled(true);
        lblCiShu->setEnabled(true);
        lblYiCiFeiYong->setText(QStringLiteral("月租合计"));
        lblYueZu->setText(sheet_.chooseMonthly());
        txtMonth->clear();
        txtMonth->setText(QStringLiteral("6"));
        JiaoFeiStatus();
        return;
    }
    const QString type = cboLei->currentText();
    lblCiShu->setText(QStringLiteral("交费次数"));
    lblCiShu->setEnabled(false);
    txtMonth->setText(QStringLiteral("1"));
    txtMonth->setEnabled(false);
    lblYiCiFeiYong->setText(QStringLiteral("一次费用"));
    std::optional<Money> amount;
    try {
        if (auto s = store())
            amount = s->chargeTypeAmount(type);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    if (!amount) {
        msgBox(QStringLiteral("不能找到一次收费类型'") + type + QStringLiteral("'不能交一次性费用!"),
               Buttons::OK, Icon::Exclamation);
        cboLei->setCurrentIndex(0); // back to monthly rent, which works the amounts out
        return;
    }
    lblYueZu->setText(sheet_.chooseOneOff(*amount));
    DtpEnd->setDate(sheet_.oldEnd().isValid() ? sheet_.oldEnd() : Clock::today());
    JiaoFeiStatus();
}

void fPay::cboAddFei_Change() {
    if (loading_)
        return;
    const QString type = cboAddFei->currentText();
    if (!type.isEmpty()) {
        try {
            if (auto s = store()) {
                if (std::optional<Money> a = s->chargeTypeAmount(type))
                    txtAddFei->setText(a->toGeneralString());
            }
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    JiaoFeiStatus();
}

void fPay::txtMonth_Change() {
    if (loading_)
        return;
    JiaoFeiStatus();
    if (cboLei->currentIndex() <= 0) {
        if (const QDate d = sheet_.endAfter(txtMonth->text()); d.isValid())
            DtpEnd->setDate(d);
    }
}

PaymentBoxes fPay::boxes() const {
    return {.monthly = cboLei->currentIndex() <= 0,
            .chargeType = cboLei->currentText(),
            .months = txtMonth->text(),
            .lateFee = txtXNJ->text(),
            .discount = txtYouHui->text(),
            .extraName = cboAddFei->currentText(),
            .extra = txtAddFei->text(),
            .end = DtpEnd->date(),
            .way = cboPayModal->currentText(),
            .remark = txtBeiZhu->text(),
            .serial = lblYongHu->text(),
            .receiptNo = lblPayNum->text(),
            .address = lblAddress->text(),
            .levelName = lblLeiXing->text()};
}

bool fPay::JiaoFeiStatus() {
    const PaymentSheet::Shown s = sheet_.workOut(boxes(), bMoneyEdit);
    txtYingJiao->setText(s.due);
    cmdPrint->setEnabled(s.any);
    cmdPrintSetup->setEnabled(s.any);
    if (!s.any)
        cmdPay->setEnabled(false);
    if (s.discount)
        txtYouHui->setText(*s.discount);
    lblShiJiao->setText(s.collect);
    if (s.cash)
        txtJiaoLai->setText(*s.cash);
    else
        txtJiaoLai_Change();
    colour();
    return s.ok;
}

bool fPay::countsChange() {
    if (lblShiJiao->text().isEmpty() && txtJiaoLai->text().isEmpty()) {
        lblZhaoShu->clear();
        return false;
    }
    return true;
}

void fPay::tellWhyNoAmounts() {
    const std::optional<PaymentSheet::Refusal> why = sheet_.whyNoAmounts(boxes());
    if (!why)
        return;
    msgBox(why->text, Buttons::OK, Icon::Exclamation);
    using Box = PaymentSheet::Box;
    const std::map<Box, QLineEdit*> box{
        {Box::Months, txtMonth}, {Box::LateFee, txtXNJ}, {Box::Discount, txtYouHui}, {Box::Extra, txtAddFei}};
    if (QLineEdit* wrong = box.at(why->box); wrong->isEnabled()) {
        wrong->selectAll();
        wrong->setFocus();
    }
}

bool fPay::refuseNegative() {
    // Nobody pays less than nothing: a negative amount due (a one-off type or a late fee stored
    // below 0) or a discount larger than the amount due is refused before anything is stored.
    const Amounts& a = amounts();
    return refusedBelowZero({{a.due, QStringLiteral("应交金额小于0，不能收费!")},
                             {a.collect, QStringLiteral("实收金额小于0(优惠金额大于应交金额)，不能收费!")},
                             {a.discount, QStringLiteral("优惠金额小于0，不能收费!")}},
                            true);
}

bool fPay::refuseUnnamedExtra() {
    const std::optional<PaymentSheet::Refusal> why = PaymentSheet::unnamedExtra(boxes());
    if (!why)
        return false;
    msgBox(why->text, Buttons::OK, Icon::Exclamation);
    if (cboAddFei->isEnabled())
        cboAddFei->setFocus();
    return true;
}

void fPay::colour() {
    auto red = [](QWidget* w, bool isRed, const QColor& otherwise = Qt::black) {
        setTextColour(w, isRed ? QColor(Qt::red) : otherwise);
    };
    red(lblShiJiao, Money::fromText(lblShiJiao->text()) < Money(), Qt::blue);
    red(lblYuE, Money::fromText(lblYuE->text()) < Money());
    red(txtXNJ, shownAmount(txtXNJ) < Money());
    red(txtYouHui, shownAmount(txtYouHui) < Money());
    red(txtYingJiao, amounts().due < Money());
    red(lblZT, !lblZT->text().isEmpty() && lblZT->text() != QStringLiteral("计费中"));
}

// ---- edit mode ----

bool fPay::pending() const {
    return cmdPay->isEnabled();
}

void fPay::typingSet(bool open) {
    // Closed: the months, the cash and the change of the last payment go with it.
    if (open)
        return;
    const bool was = loading_;
    loading_ = true;
    txtMonth->clear();
    loading_ = was;
    txtJiaoLai->clear();
    lblZhaoShu->clear();
    cmdPrint->setEnabled(false);
    cmdPrintSetup->setEnabled(false);
}

void fPay::ClearText() {
    bIsFind = false;
    sheet_.clear();
    const bool was = loading_;
    loading_ = true;
    for (QLabel* l : {lblName, lblDate, lblLeiXing, lblPayNum, lblYongHu, lblYouHui, lblShiJiao, lblYuE,
                      lblZT, lblYueZu, lblAddress, lblJiaofeiDate})
        l->clear();
    for (QLineEdit* e : {txtYingJiao, txtYouHui, txtXNJ, txtAddFei})
        e->clear();
    cboPayModal->setEditText(QString());
    cboAddFei->setCurrentIndex(-1);
    cboAddFei->setEditText(QString());
    DtpEnd->setDate(QDate(2000, 1, 1));
    loading_ = was;
    SetEdit(false);
    colour();
}

void fPay::cmdSorted_Click() {
    const int row = lstItems->currentRow();
    if (row <= 0)
        return;
    QListWidgetItem* it = lstItems->takeItem(row);
    lstItems->insertItem(row - 1, it);
    lstItems->setCurrentRow(row - 1);
}

// ---- recording ----

bool fPay::readyToRecord() {
    if (!loaded() || !bIsFind)
        return false;
    // The press that records comes after the cash handed over was typed: it is not stored, but a
    // text that is no amount gives no change to count out.
    if (!tagOf(txtJiaoLai).isEmpty() && !takeAmount(txtJiaoLai, kCashLabel))
        return false;
    if (!JiaoFeiStatus()) {
        cmdPay->setEnabled(false);
        tellWhyNoAmounts();
        return false;
    }
    if (sheet_.rearmNeeded() || amounts().due.isZero()) {
        cmdPay->setEnabled(false);
        return false;
    }
    if (refuseNegative() || refuseUnnamedExtra()) {
        cmdPay->setEnabled(false);
        return false;
    }
    if (tagOf(txtJiaoLai).isEmpty()) {
        // The first press: the cash handed over is typed next, and Enter records.
        JiaoFeiStatus();
        txtJiaoLai->selectAll();
        txtJiaoLai->setFocus();
        setTag(txtJiaoLai, QStringLiteral("T"));
        return false;
    }
    return true;
}

QString fPay::confirmation() const {
    return sheet_.confirmation(boxes());
}

bool fPay::record() {
    const PaymentBoxes b = boxes();
    PaymentResult r;
    try {
        auto s = store();
        if (!s)
            return false;
        r = s->record(sheet_.request(b, Shared::sCZYName, Clock::today()));
    } catch (const std::exception& e) {
        // Nothing is stored; the payment stays pending for another press or F5.
        ShowError(e);
        return false;
    }
    if (r.status != PaymentStatus::Stored) {
        reloadAfterRefusal(r);
        return false;
    }
    showPayNum(r.receiptNo);
    const bool keepCounter = sheet_.stored(b, r, Shared::sCZYName, Clock::today());
    if (b.monthly) {
        lblYuE->setText(r.payer.balance.toString());
        txtXNJ->setText(r.payer.lateFee.toString());
        // Drawn at once in the colour of the new balance: the print question comes up over it.
        colour();
    }
    if (keepCounter)
        // A counter the store does not keep is told; the payment stays stored.
        trapped([&] { saveReceiptCounter(r.counter, sheet_.counter().width); });
    cmdPay->setEnabled(false);
    return true;
}

void fPay::printStored() {
    if (checkRight(QStringLiteral("打印权限")))
        // the print job shows its own failures (打印机错误 and the like); the payment is stored
        skipOnFailure([&] { printReceipt(receiptValues(sheet_.storedReceipt()), false); });
}

void fPay::recorded() {
    // The extra charge is paid: a search of the same subscriber does not offer it again.
    {
        const bool was = loading_;
        loading_ = true;
        cboAddFei->setCurrentIndex(-1);
        cboAddFei->setEditText(QString());
        txtAddFei->clear();
        loading_ = was;
    }
    // The cash handed over and the change stay on screen while the clerk counts the money out.
    const QString cash = txtJiaoLai->text();
    const QString change = lblZhaoShu->text();
    SetEdit(false);
    {
        const QSignalBlocker b(txtJiaoLai);
        txtJiaoLai->setText(cash);
    }
    lblZhaoShu->setText(change);
    sheet_.forgetTypedCash();
    clearPrompts();
    txtYingJiao->clear();
    colour();
    txtYouXian->selectAll();
    txtYouXian->setFocus();
}

void fPay::reloadAfterRefusal(const PaymentResult& r) {
    cmdPay->setEnabled(false);
    if (!sayRefusal(sheet_.refusal(r)))
        return;
    // Shown as the file now holds him, so the next press proposes the months and the late fee
    // anew.
    std::optional<Payer> now;
    try {
        if (auto s = store())
            now = sheet_.reloaded(*s, r);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    clearPrompts();
    if (now)
        SetText(*now);
    else
        ClearText();
    txtYouXian->setFocus();
}

void fPay::printShown(bool bShowSetup) {
    if (refuseUnnamedExtra())
        return;
    // the print job shows its own failures (打印机错误 and the like)
    skipOnFailure([&] { printReceipt(receiptValues(sheet_.shownReceipt(boxes(), Shared::sCZYName)), bShowSetup); });
}

// ---- history and work order ----

std::optional<QString> fPay::historyKey() const {
    if (!loaded() || !Shared::cnn)
        return std::nullopt;
    return loaded()->cableNo;
}

void fPay::showHistoryQuery(const QString& key, const QString& title) {
    ShowQueryResult(*Shared::cnn, historySql(), title, {key});
}

std::optional<PayWindow::LoadedRow> fPay::loadedRow() const {
    const std::optional<Payer>& p = loaded();
    if (!p)
        return std::nullopt;
    return LoadedRow{p->phone, p->unit, p->address};
}

QString fPay::shownName() const {
    return lblName->text();
}

void fPay::startWorkOrder(const WorkOrderFields& f) {
    const PayerDetails d{f.no, f.name, f.phone, f.kind, f.address};
    // Only a program without the work-order window hears that it is missing; a window that
    // could not be opened or begun says why.
    trapped([&] {
        WorkOrderHandoff* w = workOrderWindow() ? workOrderWindow()() : nullptr;
        if (!w) {
            msgBox(QStringLiteral("派工单窗口尚未提供，现在还不能从这里派工。"), Buttons::OK, Icon::Information);
            return;
        }
        w->startForPayer(d);
    });
}

// ---- registration ----

void registerPaymentWindow(MainFrame& main) {
    MainFrame* m = &main;
    main.registerCommand(QStringLiteral("mnuSFLR"), [m] {
        if (!CheckRight(QStringLiteral("收费管理")))
            return;
        fPay::showIn(*m);
        WriteLog(QStringLiteral("收费管理"), true);
    });
    paymentWindow() = [m]() -> PaymentHandoff* { return &fPay::showIn(*m); };
}

// ---- guards while a payment is pending ----

void fPay::holdPendingPayment()
{
    if (auto* main = MainFrame::instance(); main && main->mdiArea)
        connect(main->mdiArea, &QMdiArea::subWindowActivated, this, &fPay::subWindowActivated, Qt::UniqueConnection);
}

void fPay::subWindowActivated(QMdiSubWindow* w)
{
    auto* mine = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!mine)
        return;
    if (w == mine) {
        txtYouXian->setFocus();
        return;
    }
    if (!w || !pending() || warning_)
        return;
    // Another of the program's windows came to the front while a payment waits for its press.
    warning_ = true;
    QPointer<fPay> self(this);
    QPointer<QMdiSubWindow> frame(mine);
    QTimer::singleShot(0, this, [self, frame] {
        if (!self || !frame || !self->pending()) {
            if (self)
                self->warning_ = false;
            return;
        }
        QMdiSubWindow* mine = frame;
        if (auto* main = MainFrame::instance(); main && main->mdiArea)
            main->mdiArea->setActiveSubWindow(mine);
        msgBox(kPendingWarning, Buttons::OK, Icon::Exclamation);
        if (self)
            self->warning_ = false;
    });
}

bool fPay::mayClose()
{
    if (pending() || recording_) {
        if (recording_
            || msgBox(QStringLiteral("未确定交费，退出此操作吗"), Buttons::YesNo, Icon::Exclamation, QString(), 2) != Answer::Yes)
            return false;
    }
    // Going: no longer pending, and no longer watching which window is in front.
    cmdPay->setEnabled(false);
    if (auto* main = MainFrame::instance(); main && main->mdiArea)
        disconnect(main->mdiArea, nullptr, this, nullptr);
    return true;
}

} // namespace tv::dunsel
