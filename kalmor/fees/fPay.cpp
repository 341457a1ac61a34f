#include "fPay.h"

#include "AmountBox.h"
#include "AppError.h"
#include "ChargeSheet.h"
#include "Clock.h"
#include "DateBox.h"
#include "Db.h"
#include "FeeContext.h"
#include "NumberCounter.h"
#include "Receipt.h"
#include "Routines.h"
#include "TextNum.h"
#include "WindowFit.h"
#include "fPayFind.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::kalmor {

using namespace layout;

namespace {

fPay*& theInstance()
{
    static fPay* p = nullptr;
    return p;
}

const int kSearchCap = 10000;

PayWindow::Edition serverEdition()
{
    PayWindow::Edition e;
    e.valueWidth = 60;
    e.captions = {QStringLiteral("收费 &O"), QStringLiteral("打印 &R"), QStringLiteral("设置 &E"), QStringLiteral("派工 &G"),
                  QStringLiteral("档案 &A")};
    e.tips = {QStringLiteral("打印收费记录"), QStringLiteral("打印设置收费记录"), QStringLiteral("增加该用户的业务记录。"),
              QStringLiteral("用户的历史缴费档案。")};
    e.moneyEditDefault = false;
    e.payNumDefault = QStringLiteral("00001");
    e.confirmBreak = QStringLiteral("\r");
    return e;
}

} // namespace

fPay* fPay::instance()
{
    if (!theInstance())
        theInstance() = new fPay(mainWindow());
    return theInstance();
}

void fPay::destroyInstance()
{
    delete theInstance();
    theInstance() = nullptr;
}

fPay::fPay(QWidget* parent) : PayWindow(serverEdition(), parent)
{
    buildUi();
    loadWindow();
}

fPay::~fPay()
{
    if (theInstance() == this)
        theInstance() = nullptr;
}

QSize fPay::sizeHint() const
{
    const QSize s = QWidget::sizeHint();
    return {std::min(s.width(), std::max(760, minimumSizeHint().width())), s.height()};
}

void fPay::buildUi()
{
    // Compact: the whole window, its three newest charges included, fits the work area of the
    // main window on an 800 x 600 screen without scrolling.
    // The title and the amounts stand out, bold and three points above a label's size; the help
    // lines are a tenth smaller.
    QFont big = QLabel().font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    QFont small = QLabel().font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    auto withFont = [](QWidget* w, const QFont& f) { w->setFont(f); return w; };
    // Captions keep their width; the boxes between them share what is left.
    const GridStyle style{.margins = QMargins(6, 2, 6, 4), .hSpacing = 4, .vSpacing = 3, .stretchColumns = {1, 3, 5, 7}};

    cboQiYi = makeCombo(QStringLiteral("cboQiYi"));
    cboQiYi->setInsertPolicy(QComboBox::NoInsert);
    for (QComboBox* c : {cboQiYi, cboLei}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
    }
    // The subscriber; the first six are the search fields.
    QGroupBox* userBox = group(QStringLiteral("用户资料"),
        {{{QStringLiteral("户 号:"), txtHuHao = makeEdit(QStringLiteral("txtHuHao"))},
          {QStringLiteral("名 称:"), txtName = makeEdit(QStringLiteral("txtName"))}, {QStringLiteral("区 域:"), cboQiYi},
          {QStringLiteral("有线牌号:"), txtYouXian}},
         {{QStringLiteral("地 址:"), txtDiZhi = makeEdit(QStringLiteral("txtDiZhi")), 3},
          {QStringLiteral("电 话："), txtDianHua = makeEdit(QStringLiteral("txtDianHua"))},
          {QStringLiteral("报装日期:"), lblAzRiQi = valueLabel(QStringLiteral("lblAzRiQi"))}},
         {{QStringLiteral("类 型:"), lblLeiXing}, {QStringLiteral("接通(是否报停):"), lblZT},
          {QStringLiteral("使用中主机："), lblZhuJi = valueLabel(QStringLiteral("lblZhuJi"))},
          {QStringLiteral("分 机："), lblFenJi = valueLabel(QStringLiteral("lblFenJi"))}}},
        style,
        {{cmdSel = makeButton(QStringLiteral("cmdSel"), QStringLiteral("选择(&X)")), 0, 8},
         {cmdClear = makeButton(QStringLiteral("cmdClear"), QStringLiteral("清除(&C)")), 1, 8}});

    // The payment.
    dtpStart = new DateBox;
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    QGroupBox* payBox = group(QStringLiteral("交费资料"),
        {{{QStringLiteral("起:"), dtpStart}, {QStringLiteral("至:"), DtpEnd}, {QStringLiteral("缴费月数:"), txtMonth},
          {QStringLiteral("收费编号:"), lblPayNum}},
         {{QStringLiteral("收费类型:"), cboLei}, {QStringLiteral("业务费:"), lblYeWufei = valueLabel(QStringLiteral("lblYeWufei"))},
          {QStringLiteral("主机费:"), txtZhuJiFei = makeEdit(QStringLiteral("txtZhuJiFei"))},
          {QStringLiteral("分机费:"), txtFenJiFei = makeEdit(QStringLiteral("txtFenJiFei"))}},
         {{QStringLiteral("滞纳金："), txtXNJ}, {QStringLiteral("优惠金额:"), txtYouHui}, {QStringLiteral("优惠公式:"), lblYouHui},
          {QStringLiteral("备 注:"), txtBeiZhu}},
         {{QStringLiteral("实 收"), withFont(lblYingJiao = valueLabel(QStringLiteral("lblYingJiao")), big)},
          {QStringLiteral("交 来"), withFont(txtJiaoLai, big)}, {QStringLiteral("找 赎"), withFont(lblZhaoShu, big)}}},
        style);

    // At most three charges: the list is as high as they need, so it never scrolls up and down.
    Lvw = new QTreeWidget;
    Lvw->setObjectName(QStringLiteral("Lvw"));
    Lvw->setRootIsDecorated(false);
    Lvw->setUniformRowHeights(true);
    Lvw->setHeaderLabels({QStringLiteral("续费日期"), QStringLiteral("维护费起止日期"), QStringLiteral("主机费"),
                          QStringLiteral("分机费"), QStringLiteral("滞纳金"), QStringLiteral("合计"), QStringLiteral("备 注")});
    const int widths[] = {90, 120, 70, 70, 60, 80};
    for (int i = 0; i < 6; ++i)
        Lvw->setColumnWidth(i, widths[i]);
    Lvw->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        const int row = Lvw->fontMetrics().height() + 4;
        const int header = Lvw->header()->sizeHint().height();
        Lvw->setFixedHeight(header + 3 * row + 2 * Lvw->frameWidth() + 2);
    }

    cmdDelete = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("删除 &D"), QStringLiteral("删除最近的历史收费记录记录"));
    QBoxLayout* root = line(new QVBoxLayout(this),
        {line(new QHBoxLayout, {withFont(makeLabel(QStringLiteral("lblTitle"), QStringLiteral(" 收 费 ")), big),
                                {makeLabel(QStringLiteral("lblHint"), QStringLiteral("  输入户号名称或其它资料后回车或按选择以查找用户. ")), 1}}),
         userBox, payBox, Lvw, buttonLine(Qt::Horizontal, {cmdPay, cmdDelete, cmdDangAn, cmdPaiGong, cmdPrint, cmdPrintSetup}),
         withFont(noteLabel(QStringLiteral("lblHelp1"), QStringLiteral("  要批量收费,可以在查询用户界面中以一定条件查找用户，找到用户后点击‘增加收费’按扭将用户增加到批量收费窗口。要删除最近的收费记录，点删除按扭即可。")), small),
         withFont(noteLabel(QStringLiteral("lblHelp2"), QStringLiteral("  可以设定用户的优惠额及滞纳金计算方式，也可以手动输入用户的优惠额及滞纳金，请在选项中设置参数。")), small)});
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(4);

    // Display-only boxes: only the program writes them.
    for (QLineEdit* e : {txtMonth, txtZhuJiFei, txtFenJiFei}) {
        e->setEnabled(false);
        setBackground(e, false);
    }
    searchBoxes = {txtHuHao, txtName, cboQiYi, txtYouXian, txtDiZhi, txtDianHua};
    needSubscriber = {cmdDangAn, cmdPrint, cmdPrintSetup, cmdPaiGong, DtpEnd, dtpStart, cmdPay, cmdDelete};

    connect(cmdSel, &QPushButton::clicked, this, &fPay::cmdSel_Click);
    connect(cmdClear, &QPushButton::clicked, this, &fPay::ClearText);
    connect(cmdDelete, &QPushButton::clicked, this, &fPay::cmdDelete_Click);
    connect(dtpStart, &QDateEdit::dateChanged, this, [this] { recomputeFromPickers(); });
    connect(DtpEnd, &QDateEdit::dateChanged, this, [this] { recomputeFromPickers(); });
    connect(txtMonth, &QLineEdit::textChanged, this, [this] { txtMonth_Change(); });
    connect(cboLei, &QComboBox::currentTextChanged, this, [this] { cboLei_Change(); });
    for (QLineEdit* e : {txtXNJ, txtYouHui}) {
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            setTextColour(e, readAmount(e->text()).value < Money() ? QColor(Qt::red) : QColor(Qt::black));
            if (!clearing_ && bIsFind)
                CalcFeiYong();
        });
    }
    finishControls();
}

void fPay::loadWindow()
{
    setStatus(QStringLiteral("正在加载数据,请稍候...."));
    try {
        if (auto s = store()) {
            sheet_.chargeTypes = s->chargeTypes();
            cboQiYi->addItems(s->regions());
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    {
        const QSignalBlocker block(cboLei);
        cboLei->addItem(kOnlyMonthly);
        for (const auto& t : sheet_.chargeTypes)
            cboLei->addItem(t.first);
    }
    cboQiYi->setCurrentIndex(-1);
    cboQiYi->setEditText(QString());
    readSettings();
    try {
        sheet_.readCounter();
    } catch (const std::exception& e) {
        // Every charge re-reads the setting and is refused until it is mended.
        showError(e);
    }
    const QString users = QStringLiteral("用户资料");
    fitToColumns(contextDb(), {{txtHuHao, users, QStringLiteral("户号")},
                               {txtName, users, QStringLiteral("名称")},
                               {txtYouXian, users, QStringLiteral("有线牌号")},
                               {txtDiZhi, users, QStringLiteral("地址")},
                               {txtDianHua, users, QStringLiteral("电话")},
                               {cboQiYi->lineEdit(), users, QStringLiteral("区域")},
                               {txtBeiZhu, QStringLiteral("收费资料"), QStringLiteral("备注")}});
    ClearText();
    setStatus(QStringLiteral("就绪"));
}

void fPay::refreshCounter()
{
    if (sheet_.refreshCounter() && bIsFind && sheet_.loaded)
        showPayNum(sheet_.receiptNo(Clock::today()));
}

void fPay::takeReceiptCounter(qint64 next, const QDate& today)
{
    if (sheet_.takeCounter(next) && bIsFind)
        showPayNum(sheet_.receiptNo(today));
}

void fPay::takeOpeningFees(const OpeningFeeRequest& r)
{
    showInMain(this);
    raise();
    setFocus();
    txtHuHao->setText(r.huHao);
    bIsFind = false;
    cmdSel_Click();
    // Nobody loaded (not found, or not read, which was said): no fee is shown for nobody.
    if (!sheet_.loaded)
        return;
    sheet_.opening = ChargeSheet::OpeningFees{r.zhuJiCZF, r.fenJiCZF, r.zhuJiCLF, r.fenJiCLF};
    setChargeType(r.chargeType);
    lblYeWufei->setText(r.businessFee.toGeneralString());
    dtpStart->setDate(r.periodStart);
    DtpEnd->setDate(r.periodEnd);
    dtpStart_Click();
}

void fPay::takeWorkOrderCharge(const WorkOrderCharge& w)
{
    showInMain(this);
    setFocus();
    txtHuHao->setText(w.huHao);
    bIsFind = false;
    cmdSel_Click();
    if (!sheet_.loaded)
        return;
    if (!w.secondHuHao.isEmpty())
        sheet_.secondHuHao = w.secondHuHao;
    lblZhuJi->setText(QString::number(w.oldSets));
    CalcFeiYong();
    if (w.suspension) {
        lblZhuJi->setText(w.suspendedSets);
        dtpStart->setDate(Clock::today());
        DtpEnd->setDate(QDate(Clock::today().year(), 12, 31));
    }
    setChargeType(w.chargeType);
}

void fPay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Switching back to this window from another of the program's windows (not a message box
    // closing, which activates the main window too).
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &fPay::refreshCounter, Qt::UniqueConnection);
    refreshCounter();
}

Db* fPay::db() const
{
    return contextDb();
}

std::unique_ptr<FeeStore> fPay::store() const
{
    Db* d = db();
    return d ? std::make_unique<FeeStore>(*d) : nullptr;
}

bool fPay::checkRight(const QString& right)
{
    return kalmor::checkRight(right);
}

fPayFind* fPay::payFind()
{
    if (!find_)
        find_ = new fPayFind(mainWindow());
    return find_;
}

// ---- keys ----

bool fPay::enterTaken(QObject* watched)
{
    // Enter on another button presses that button.
    auto* b = qobject_cast<QPushButton*>(watched);
    if (!b || b == cmdPay)
        return false;
    if (b->isEnabled())
        b->click();
    return true;
}

void fPay::enterToSearch(QObject* watched)
{
    const QList<QWidget*> boxes = searchBoxes;
    for (QWidget* w : boxes) {
        if (SetDefaultText(w, QString()))
            break;
    }
    QWidget* target = qobject_cast<QWidget*>(watched);
    if (target && target->parentWidget() == cboQiYi)
        target = cboQiYi;
    if (boxes.contains(target))
        cmdSel_Click();
}

void fPay::enterWhileFound()
{
    if (txtMonth->text().isEmpty() && tagOf(txtMonth).isEmpty()) {
        txtMonth->setText(QStringLiteral("12"));
        setTag(txtMonth, QStringLiteral("T"));
    } else {
        CalcFeiYong();
    }
}

void fPay::typingSet(bool)
{
    for (QLineEdit* e : {txtBeiZhu, txtXNJ, txtYouHui})
        setBackground(e, e->isEnabled());
}

void fPay::closeEvent(QCloseEvent* event)
{
    // The close box only hides the window; its content stays for the next showing.
    event->ignore();
    if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
        parentWidget()->hide();
    else
        hide();
}

// ---- the search ----

bool fPay::loadNamed(const QString& huHao)
{
    const std::optional<Subscriber> found = ChargeSheet::byNumber(store().get(), huHao);
    if (found)
        loadFound(found->huHao);
    return found.has_value();
}

bool fPay::pickFound(const QString& huHao)
{
    SearchFields f{huHao, txtName->text(), cboQiYi->currentText(), txtYouXian->text(), txtDiZhi->text(), txtDianHua->text()};
    if (!f.any())
        return true;
    auto s = store();
    // A search the database fails is no search that found nobody: it reaches searchFailed.
    const SearchResult result = s->search(f, kSearchCap);
    if (result.rows.isEmpty())
        return false;
    QString chosen;
    if (!chooseFromList(result, *s, &chosen))
        return true;
    txtHuHao->setText(chosen);
    std::optional<Subscriber> found;
    try {
        found = ChargeSheet::byNumber(s.get(), chosen);
    } catch (const std::exception&) {
        // The search says why; the one a click in the list loaded is not left on view meanwhile.
        ClearText();
        throw;
    }
    loadOrClear(found);
    return true;
}

void fPay::searchFailed(const std::exception& e)
{
    // The clerk is told why nothing is shown, rather than left to think nobody matched.
    showError(e);
}

void fPay::foundNone(const QString& huHao)
{
    if (!huHao.isEmpty())
        loadOrClear(ChargeSheet::byPlate(store().get(), txtYouXian->text()));
}

void fPay::loadOrClear(const std::optional<Subscriber>& found)
{
    if (found)
        loadFound(found->huHao);
    else
        ClearText();
}

bool fPay::chooseFromList(const SearchResult& result, FeeStore& s, QString* chosen)
{
    fPayFind* list = payFind();
    QList<Subscriber> rows;
    for (Subscriber sub : result.rows) {
        try {
            if (sub.connected.isNull()) {
                s.setConnectedWhereNull(sub.huHao);
                sub.connected = 1;
            }
            if (sub.endDateNull()) {
                // He is shown while his end date is asked; one who cannot be read (said) is left out.
                if (!SetText(sub.huHao) && !sheet_.loaded)
                    continue;
                QDate entered;
                while (!entered.isValid()) {
                    std::optional<QString> a = inputBox(
                        QStringLiteral("由于无法确认用户终止日期，请输入原来的（未交费前的服务终止日期）："), QString(),
                        shortDate(QDate(Clock::today().year(), 12, 31)));
                    if (!a)
                        break; // cancelled: this subscriber is left out and stays unchargeable
                    entered = typedDate(*a);
                }
                if (!entered.isValid()) {
                    // The window behind the list shows nobody the list leaves out.
                    ClearText();
                    continue;
                }
                s.setEndDateWhereNull(sub.huHao, entered);
                sub.endDate = entered;
            }
        } catch (const std::exception& e) {
            // What was to be stored for him is not: said, and he is left out as a cancel leaves him.
            showError(e);
            if (sheet_.loaded && sheet_.loaded->huHao == sub.huHao)
                ClearText();
            continue;
        }
        rows << sub;
    }
    if (rows.isEmpty())
        return false;
    list->listForPayment(rows, result.capped);
    list->setPayWindow(this);
    list->lblCount->setText(QStringLiteral("共找到 ") + QString::number(rows.size()) + QStringLiteral(" 位用户。"));
    list->showModal();
    *chosen = list->chosen();
    if (chosen->isEmpty())
        return false;
    list->close();
    return true;
}

// ---- loading a subscriber ----

void fPay::loadFound(const QString& huHao)
{
    if (!SetText(huHao))
        return;
    cmdDangAn->setEnabled(true);
    cmdPay->setEnabled(true);
    cmdPay->setFocus();
    proposeYear();
    bIsFind = true;
}

void fPay::proposeYear()
{
    // Twelve months from his end date (from today while it is unknown).
    if (sheet_.loaded->endDateNull())
        DtpEnd->setDate(Clock::today());
    else
        SetDateStartEnd();
    txtMonth->setText(QStringLiteral("12"));
    CalcFeiYong();
}

void fPay::loadFromList(const QString& huHao)
{
    bIsFind = false;
    if (!SetText(huHao))
        return;
    proposeYear();
}

bool fPay::SetText(const QString& huHao, const QString& stored)
{
    auto tellStored = [&] {
        if (!stored.isEmpty())
            msgBox(stored, Buttons::OK, Icon::Information);
    };
    bIsFind = true;
    sheet_.secondHuHao.clear();
    sheet_.opening.reset();
    txtHuHao->setText(huHao);
    auto s = store();
    // He, his charges and his type's rates are read before anything of him is shown: a read that
    // fails is told as itself, and the window shows nothing it could not read.
    bool found = false, typeFound = false;
    try {
        found = sheet_.load(s.get(), huHao);
        typeFound = found && sheet_.readRates(s.get());
    } catch (const std::exception& e) {
        tellStored();
        showError(e);
        bIsFind = false;
        ClearText();
        return false;
    }
    if (!found) {
        tellStored();
        msgBox(notFound(huHao), Buttons::OK, Icon::Critical);
        bIsFind = false;
        ClearText();
        return false;
    }
    const Subscriber& sub = *sheet_.loaded;
    // The late fee is charged in whole fen, as the box can hold it (an older record may keep a
    // finer fee).
    setTexts({{txtName, sub.name}, {lblAzRiQi, sub.installed.isValid() ? isoDate(sub.installed) : QString()},
              {txtYouXian, sub.plate}, {lblLeiXing, sub.type}, {txtXNJ, sub.lateFee.roundedToFen().toGeneralString()},
              {lblZT, sub.isConnected() ? QStringLiteral("接通中") : QStringLiteral("已报停")}, {txtDiZhi, sub.address},
              {cboQiYi, sub.region}, {txtDianHua, sub.phone}, {lblZhuJi, sub.mainSets}, {lblFenJi, sub.extSets}});
    setTextColour(lblZT, sub.isConnected() ? QColor(Qt::black) : QColor(Qt::red));
    // What the clerk typed for the one before does not carry over.
    txtYouHui->clear();
    txtJiaoLai->clear();
    lblZhaoShu->clear();
    cboLei->setCurrentIndex(0);
    cboLei_Change();
    Lvw->clear();
    for (const QStringList& row : sheet_.historyRows())
        new QTreeWidgetItem(Lvw, row);
    fitColumns(Lvw);
    if (!typeFound) {
        lblYouHui->clear();
        // He cannot be charged: no amount of the one loaded before stays on view.
        clearing_ = true;
        for (QLineEdit* e : {txtMonth, txtZhuJiFei, txtFenJiFei, txtJiaoLai})
            e->clear();
        for (QLabel* l : {lblYingJiao, lblZhaoShu, lblYeWufei})
            l->clear();
        clearing_ = false;
        tellStored();
        msgBox(QStringLiteral("找不到该用户的用户类型: ") + sub.type + QStringLiteral("，无法计算费用！请设定此类型收费标准！"),
               Buttons::OK, Icon::Exclamation);
        bIsFind = false;
    }
    setTag(txtJiaoLai, QString());
    showPayNum(sheet_.receiptNo(Clock::today()));
    SetEdit(true);
    return bIsFind;
}

void fPay::ClearText()
{
    clearing_ = true;
    bIsFind = false;
    for (QLineEdit* e : {txtYouXian, txtName, txtDianHua, txtDiZhi, txtHuHao, txtMonth, txtJiaoLai})
        e->clear();
    cboQiYi->setEditText(QString());
    for (QLabel* l : {lblAzRiQi, lblLeiXing, lblZhuJi, lblFenJi, lblZT, lblPayNum, lblYouHui, lblYingJiao, lblZhaoShu})
        l->clear();
    Lvw->clear();
    int next = Clock::today().year() + 1;
    dtpStart->setDate(QDate(next, 1, 1));
    DtpEnd->setDate(QDate(next, 12, 31));
    for (QLineEdit* e : {txtZhuJiFei, txtFenJiFei, txtYouHui, txtXNJ})
        e->clear();
    lblYeWufei->clear();
    sheet_.clear();
    ClearTag();
    SetEdit(false);
    clearing_ = false;
}

void fPay::ClearTag()
{
    for (QWidget* w : searchBoxes)
        setTag(w, QString());
}

// ---- span, months, amounts ----

void fPay::SetDateStartEnd()
{
    if (!sheet_.loaded || sheet_.loaded->endDateNull())
        return;
    Span s = proposeSpan(sheet_.loaded->endDate, Clock::today());
    const QSignalBlocker b1(dtpStart), b2(DtpEnd);
    dtpStart->setDate(s.start);
    DtpEnd->setDate(s.end);
    recomputeFromPickers();
}

void fPay::recomputeFromPickers()
{
    if (!clearing_)
        dtpStart_Click();
}

void fPay::dtpStart_Click()
{
    deriving_ = true;
    txtMonth->setText(QString::number(monthsOf(dtpStart->date(), DtpEnd->date())));
    deriving_ = false;
    CalcFeiYong();
}

void fPay::txtMonth_Change()
{
    // Whatever is put into the month box, it ends up with the count the two pickers give.
    if (!clearing_ && !deriving_)
        dtpStart_Click();
}

void fPay::CalcFeiYong()
{
    const Amounts a = currentAmounts();
    txtZhuJiFei->setText(a.mainFee.toGeneralString());
    txtFenJiFei->setText(a.extFee.toGeneralString());
    lblYingJiao->setText(a.due.toGeneralString());
    // The change follows the amount due once money has been tendered.
    if (txtJiaoLai->text().isEmpty())
        lblZhaoShu->clear();
    else
        txtJiaoLai_Change();
}

Amounts fPay::currentAmounts() const
{
    return sheet_.amounts({lblZhuJi->text(), lblFenJi->text(), txtMonth->text(), txtYouHui->text(), txtXNJ->text(),
                           lblYeWufei->text()});
}

void fPay::cboLei_Change()
{
    if (sheet_.opening || clearing_)
        return;
    if (valInt(txtMonth->text()) == 0 && bIsFind)
        txtMonth->setText(QStringLiteral("12"));
    const QString t = cboLei->currentText();
    if (t == kOnlyMonthly || t.isEmpty()) {
        lblYeWufei->clear();
    } else if (const std::optional<Money> fee = sheet_.businessFee(t)) {
        lblYeWufei->setText(fee->toGeneralString());
    } else {
        msgBox(QStringLiteral("不能找到业务收费类型'") + t + QStringLiteral("'不能交业务费用!"), Buttons::OK, Icon::Exclamation);
        cboLei->setCurrentIndex(0);
        return;
    }
    txtJiaoLai->clear();
    CalcFeiYong();
}

void fPay::setChargeType(const QString& text)
{
    int i = cboLei->findText(text);
    if (i < 0) {
        const QSignalBlocker b(cboLei);
        cboLei->addItem(text);
        i = cboLei->count() - 1;
    }
    cboLei->setCurrentIndex(i);
}

Money fPay::toCollect() const
{
    return Money::fromText(lblYingJiao->text());
}

// ---- the charge ----

bool fPay::readyToRecord()
{
    if (!sheet_.loaded || sheet_.loaded->huHao != txtHuHao->text()) {
        bIsFind = false;
        cmdSel_Click();
        return false;
    }
    if (cboLei->currentText() == kOnlyMonthly)
        CalcFeiYong();
    if (tagOf(cboLei).isEmpty()) {
        setTag(cboLei, QStringLiteral("T"));
        cboLei->setFocus();
        return false;
    }
    if (SetDefaultText(txtMonth, QStringLiteral("12")) || SetDefaultText(txtJiaoLai, lblYingJiao->text()))
        return false;
    if (typedAmountsRefused() || !checkRight(QStringLiteral("收费管理")))
        return false;
    // What is stored is computed afresh from the pickers and the boxes, never left over.
    dtpStart_Click();
    const QString refused = sheet_.spanRefusal(dtpStart->date(), DtpEnd->date(), opening());
    if (refused.isEmpty())
        return true;
    msgBox(refused, Buttons::OK, Icon::Exclamation);
    return false;
}

QString fPay::confirmation() const
{
    return txtJiaoLai->text() + QStringLiteral(" 应交金额：") + lblYingJiao->text();
}

bool fPay::record()
{
    auto s = store();
    if (!s)
        return false;
    ChargeSheet::Charge c{.start = dtpStart->date(), .end = DtpEnd->date(), .amounts = currentAmounts(),
                          .collector = operatorName(), .remark = txtBeiZhu->text(), .chargeType = cboLei->currentText(),
                          .businessFee = lblYeWufei->text(), .secondHuHao = sheet_.secondHuHao, .opening = opening(),
                          .mainSets = lblZhuJi->text(), .extSets = lblFenJi->text()};
    ChargeRequest req;
    ChargeResult res;
    try {
        c.counter = sheet_.counterToTry();
        req = sheet_.request(c, Clock::today());
        res = s->charge(req);
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    if (res.status != ChargeStatus::Stored) {
        const ChargeSheet::Refusal r = sheet_.refusal(req, res);
        if (!sayRefusal(r.text, r.critical ? Icon::Critical : Icon::Exclamation))
            return false;
        if (r.then == ChargeSheet::Refusal::Then::Reload)
            loadFound(req.huHao);
        else if (r.then == ChargeSheet::Refusal::Then::Clear)
            ClearText();
        return false;
    }
    showPayNum(res.receiptNo);
    // The charge is stored; a receipt counter the store does not keep is told.
    try {
        sheet_.stored(c, req, res);
    } catch (const std::exception& e) {
        showError(e);
    }
    if (res.secondRenewed)
        msgBox(QStringLiteral("成功为两位用户续费:") + txtHuHao->text() + QStringLiteral(", ") + sheet_.secondHuHao, Buttons::OK,
               Icon::Information);
    return true;
}

void fPay::recorded()
{
    cmdPay->setEnabled(false);
    SetEdit(false);
    clearPrompts();
}

bool fPay::typedAmountsRefused()
{
    // Each money box holds an amount to the fen, none below 0; the first that does not is named.
    for (QLineEdit* box : {txtXNJ, txtYouHui, txtJiaoLai})
        if (!takeAmount(box))
            return true;
    // Nobody pays less than nothing: a business charge kept below 0, or a discount beyond what
    // is due, is refused before anything is stored.
    const Amounts a = currentAmounts();
    return refusedBelowZero({{a.businessFee, QStringLiteral("业务费小于0，不能收费!")},
                             {a.due, QStringLiteral("实收金额小于0(优惠金额大于应交金额)，不能收费!")}},
                            false);
}

void fPay::cmdDelete_Click()
{
    // Asked at every press: the operator may have changed at the shift hand-over since the
    // window was opened.
    if (!checkRight(QStringLiteral("收费管理")))
        return;
    auto s = store();
    // The charge asked about is the newest the window shows: one another desk stored or left
    // newest since is none the clerk has seen.
    const std::optional<ChargeSheet::Undo> undo = sheet_.undo();
    if (!s || !undo) {
        msgBox(QStringLiteral("无法删除记录！"), Buttons::OK, Icon::Critical);
        return;
    }
    // The question yields to the event loop: no second undo or charge may start meanwhile.
    const bool payWasEnabled = cmdPay->isEnabled();
    cmdDelete->setEnabled(false);
    cmdPay->setEnabled(false);
    QPointer<fPay> self(this);
    const Answer asked = msgBox(ChargeSheet::undoQuestion(*undo), Buttons::YesNo, Icon::Exclamation, QString(), 1);
    if (!self)
        return;
    cmdDelete->setEnabled(bIsFind);
    cmdPay->setEnabled(payWasEnabled && bIsFind);
    const ChargeRow& newest = undo->newest;
    if (asked != Answer::Yes || !sheet_.loaded || sheet_.loaded->huHao != newest.huHao)
        return;
    UndoStatus undone = UndoStatus::Changed;
    try {
        // Checked again inside the undo's transaction: the charge must still be his newest and
        // his end date still the one it set.
        undone = s->undoCharge(newest, undo->restoredEnd);
    } catch (const std::exception&) {
        msgBox(QStringLiteral("无法删除记录！"), Buttons::OK, Icon::Critical);
        return;
    }
    if (undone != UndoStatus::Undone) {
        // Nothing was deleted: the clerk is told, and sees his charges as they now are.
        if (sayRefusal(ChargeSheet::undoRefused(*undo)))
            loadFound(newest.huHao);
        return;
    }
    writeLog(QStringLiteral("删除收费记录 ") + newest.receiptNo, true);
    // He is read again as the undo left him: the late fee it gave back is shown and charged with
    // his next charge, and his list holds the charges that remain. When he cannot be, the clerk is
    // still told first that the undo was stored.
    const QString done = QStringLiteral("成功删除上一次收费!");
    if (!SetText(newest.huHao, done))
        return;
    Span sp = spanAfterUndo(undo->restoredEnd, Clock::today());
    {
        const QSignalBlocker b1(dtpStart), b2(DtpEnd);
        dtpStart->setDate(sp.start);
        DtpEnd->setDate(sp.end);
    }
    dtpStart_Click();
    if (sheet_.history.isEmpty())
        cmdDelete->setEnabled(false);
    msgBox(done, Buttons::OK, Icon::Information);
}

// ---- hand-offs ----

std::optional<QString> fPay::historyKey() const
{
    // The charges of the subscriber on view, whatever has been typed into the box since.
    if (!context().showQuery || !sheet_.loaded)
        return std::nullopt;
    return sheet_.loaded->huHao;
}

void fPay::showHistoryQuery(const QString& key, const QString& title)
{
    try {
        context().showQuery(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(qid(QStringLiteral("收费资料")), qid(QStringLiteral("户号"))),
                            {key}, title);
    } catch (const std::exception& e) {
        showError(e);
    }
}

std::optional<PayWindow::LoadedRow> fPay::loadedRow() const
{
    if (!sheet_.loaded)
        return std::nullopt;
    return LoadedRow{sheet_.loaded->phone, sheet_.loaded->type, sheet_.loaded->address};
}

void fPay::startWorkOrder(const WorkOrderFields& f)
{
    if (!context().startWorkOrder)
        return;
    // A work-order window that could not be opened or begun says why; the payment window stays
    // as it is.
    try {
        context().startWorkOrder(WorkOrderStart{f.no, f.name, f.phone, f.kind, f.address});
    } catch (const std::exception& e) {
        showError(e);
    }
}

void fPay::printStored()
{
    if (!checkRight(QStringLiteral("打印权限")))
        return;
    try {
        printReceipt(receiptValues(sheet_.storedReceipt()), false);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void fPay::printShown(bool bShowSetup)
{
    // A receipt never shows a late fee or a discount that is no amount.
    for (QLineEdit* box : {txtXNJ, txtYouHui})
        if (!takeAmount(box))
            return;
    try {
        if (bIsFind)
            dtpStart_Click(); // the receipt shows what is due now, never a stale figure
        const ChargeSheet::ReceiptBoxes shown{
            .sequence = XiHao, .receiptNo = lblPayNum->text(), .region = cboQiYi->currentText(),
            .plate = txtYouXian->text(), .name = txtName->text(), .huHao = txtHuHao->text(), .address = txtDiZhi->text(),
            .mainSets = lblZhuJi->text(), .extSets = lblFenJi->text(), .total = lblYingJiao->text(),
            .remark = txtBeiZhu->text(), .start = dtpStart->date(), .end = DtpEnd->date(), .mainFee = txtZhuJiFei->text(),
            .extFee = txtFenJiFei->text(), .lateFee = txtXNJ->text(), .discount = txtYouHui->text(),
            .chargeType = cboLei->currentText(), .businessFee = lblYeWufei->text(), .opening = opening()};
        printReceipt(receiptValues(sheet_.shownReceipt(shown, operatorName())), bShowSetup);
    } catch (const std::exception& e) {
        showError(e);
    }
}

} // namespace tv::kalmor
