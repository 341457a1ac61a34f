#include "fPay.h"

#include "AmountBox.h"
#include "AppError.h"
#include "WindowFit.h"
#include "Clock.h"
#include "DateBox.h"
#include "Db.h"
#include "FeeContext.h"
#include "NumberCounter.h"
#include "Receipt.h"
#include "Routines.h"
#include "TextNum.h"
#include "fPayFind.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::fees {

namespace {

fPay*& theInstance()
{
    static fPay* p = nullptr;
    return p;
}

const int kSearchCap = 10000;

// The prompt-once default: an empty, unmarked box is filled once, selected, focused and marked.
bool setDefaultText(QWidget* w, const QString& text)
{
    if (!tagOf(w).isEmpty())
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (!e->text().isEmpty())
            return false;
        e->setText(text);
        e->selectAll();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (!c->currentText().isEmpty())
            return false;
        if (c->isEditable())
            c->setEditText(text);
    } else {
        return false;
    }
    w->setFocus();
    setTag(w, QStringLiteral("T"));
    return true;
}

void setBack(QWidget* w, bool white)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, white ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
}

// A date typed by the clerk: "2003-12-31", "2003/12/31", "2003.12.31" or "20031231".
QDate parseTypedDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?\\s*$"));
    QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QString t = text.trimmed();
    if (t.size() == 8 && t.toInt() > 0)
        return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return QDate();
}

QString shortDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-M-d"));
}

PayWindow::Edition serverEdition()
{
    PayWindow::Edition e;
    e.valueWidth = 60;
    e.captions = {QStringLiteral("收费 &O"), QStringLiteral("打印 &P"), QStringLiteral("设置 &S"), QStringLiteral("派工 &G"),
                  QStringLiteral("档案 &D")};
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
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(4);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral(" 收 费 "));
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 3);
    tf.setBold(true);
    title->setFont(tf);
    top->addWidget(title);
    auto* hint = new QLabel(QStringLiteral("  输入户号名称或其它资料后回车或按选择以查找用户. "));
    hint->setObjectName(QStringLiteral("lblHint"));
    top->addWidget(hint, 1);
    root->addLayout(top);

    auto gridOf = [](QGroupBox* box) {
        auto* g = new QGridLayout(box);
        g->setContentsMargins(6, 2, 6, 4);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(3);
        // Captions keep their width; the boxes between them share what is left.
        for (int c : {1, 3, 5, 7})
            g->setColumnStretch(c, 1);
        return g;
    };

    // The subscriber; the first six are the search fields.
    auto* userBox = new QGroupBox(QStringLiteral("用户资料"));
    auto* ug = gridOf(userBox);
    txtHuHao = makeEdit(QStringLiteral("txtHuHao"));
    txtName = makeEdit(QStringLiteral("txtName"));
    cboQiYi = new QComboBox;
    cboQiYi->setObjectName(QStringLiteral("cboQiYi"));
    cboQiYi->setEditable(true);
    cboQiYi->setInsertPolicy(QComboBox::NoInsert);
    for (QComboBox* c : {cboQiYi, cboLei}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
    }
    txtDiZhi = makeEdit(QStringLiteral("txtDiZhi"));
    txtDianHua = makeEdit(QStringLiteral("txtDianHua"));
    lblAzRiQi = valueLabel(QStringLiteral("lblAzRiQi"));
    lblZhuJi = valueLabel(QStringLiteral("lblZhuJi"));
    lblFenJi = valueLabel(QStringLiteral("lblFenJi"));
    cmdSel = makeButton(QStringLiteral("cmdSel"), QStringLiteral("选择(&X)"));
    cmdClear = makeButton(QStringLiteral("cmdClear"), QStringLiteral("清除(&C)"));
    addRow(ug, 0, {{QStringLiteral("户 号:"), txtHuHao}, {QStringLiteral("名 称:"), txtName}, {QStringLiteral("区 域:"), cboQiYi},
                   {QStringLiteral("有线牌号:"), txtYouXian}});
    addRow(ug, 1, {{QStringLiteral("地 址:"), txtDiZhi, 3}, {QStringLiteral("电 话："), txtDianHua}, {QStringLiteral("报装日期:"), lblAzRiQi}});
    addRow(ug, 2, {{QStringLiteral("类 型:"), lblLeiXing}, {QStringLiteral("接通(是否报停):"), lblZT},
                   {QStringLiteral("使用中主机："), lblZhuJi}, {QStringLiteral("分 机："), lblFenJi}});
    ug->addWidget(cmdSel, 0, 8);
    ug->addWidget(cmdClear, 1, 8);
    root->addWidget(userBox);

    // The payment.
    auto* payBox = new QGroupBox(QStringLiteral("交费资料"));
    auto* pg = gridOf(payBox);
    dtpStart = new DateBox;
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lblYeWufei = valueLabel(QStringLiteral("lblYeWufei"));
    txtZhuJiFei = makeEdit(QStringLiteral("txtZhuJiFei"));
    txtFenJiFei = makeEdit(QStringLiteral("txtFenJiFei"));
    lblYingJiao = valueLabel(QStringLiteral("lblYingJiao"));
    QFont big = lblYingJiao->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    for (QWidget* w : std::initializer_list<QWidget*>{lblYingJiao, txtJiaoLai, lblZhaoShu})
        w->setFont(big);
    addRow(pg, 0, {{QStringLiteral("起:"), dtpStart}, {QStringLiteral("至:"), DtpEnd}, {QStringLiteral("缴费月数:"), txtMonth},
                   {QStringLiteral("收费编号:"), lblPayNum}});
    addRow(pg, 1, {{QStringLiteral("收费类型:"), cboLei}, {QStringLiteral("业务费:"), lblYeWufei}, {QStringLiteral("主机费:"), txtZhuJiFei},
                   {QStringLiteral("分机费:"), txtFenJiFei}});
    addRow(pg, 2, {{QStringLiteral("滞纳金："), txtXNJ}, {QStringLiteral("优惠金额:"), txtYouHui}, {QStringLiteral("优惠公式:"), lblYouHui},
                   {QStringLiteral("备 注:"), txtBeiZhu}});
    addRow(pg, 3, {{QStringLiteral("实 收"), lblYingJiao}, {QStringLiteral("交 来"), txtJiaoLai}, {QStringLiteral("找 赎"), lblZhaoShu}});
    root->addWidget(payBox);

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
    root->addWidget(Lvw);

    cmdDelete = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("删除 &D"), QStringLiteral("删除最近的历史收费记录记录"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdPay, cmdDelete, cmdDangAn, cmdPaiGong, cmdPrint, cmdPrintSetup})
        buttons->addWidget(b);
    root->addLayout(buttons);
    auto* help1 = new QLabel(QStringLiteral("  要批量收费,可以在查询用户界面中以一定条件查找用户，找到用户后点击‘增加收费’按扭将用户增加到批量收费窗口。要删除最近的收费记录，点删除按扭即可。"));
    auto* help2 = new QLabel(QStringLiteral("  可以设定用户的优惠额及滞纳金计算方式，也可以手动输入用户的优惠额及滞纳金，请在选项中设置参数。"));
    help1->setObjectName(QStringLiteral("lblHelp1"));
    help2->setObjectName(QStringLiteral("lblHelp2"));
    for (QLabel* h : {help1, help2}) {
        QFont hf = h->font();
        hf.setPointSizeF(hf.pointSizeF() * 0.9);
        h->setFont(hf);
        h->setWordWrap(true);
        root->addWidget(h);
    }

    // Display-only boxes: only the program writes them.
    for (QLineEdit* e : {txtMonth, txtZhuJiFei, txtFenJiFei}) {
        e->setEnabled(false);
        setBack(e, false);
    }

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
            chargeTypes_ = s->chargeTypes();
            cboQiYi->addItems(s->regions());
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    {
        const QSignalBlocker block(cboLei);
        cboLei->addItem(kOnlyMonthly);
        for (const auto& t : chargeTypes_)
            cboLei->addItem(t.first);
    }
    cboQiYi->setCurrentIndex(-1);
    cboQiYi->setEditText(QString());
    readSettings();
    try {
        lPayNum = readCounter(kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"), QStringLiteral("00001")) + 1;
    } catch (const std::exception& e) {
        // Every charge re-reads the setting and is refused until it is mended.
        showError(e);
    }
    fitToColumns();
    ClearText();
    setStatus(QStringLiteral("就绪"));
}

void fPay::fitToColumns()
{
    Db* db = contextDb();
    if (!db)
        return;
    const QString users = QStringLiteral("用户资料");
    const struct {
        QLineEdit* box;
        QString table, column;
    } boxes[] = {
        {txtHuHao, users, QStringLiteral("户号")},
        {txtName, users, QStringLiteral("名称")},
        {txtYouXian, users, QStringLiteral("有线牌号")},
        {txtDiZhi, users, QStringLiteral("地址")},
        {txtDianHua, users, QStringLiteral("电话")},
        {cboQiYi->lineEdit(), users, QStringLiteral("区域")},
        {txtBeiZhu, QStringLiteral("收费资料"), QStringLiteral("备注")},
    };
    for (const auto& b : boxes) {
        if (!b.box)
            continue;
        if (int w = db->textWidth(b.table, b.column); w > 0)
            b.box->setMaxLength(w);
    }
}

void fPay::refreshCounter()
{
    qint64 next = lPayNum;
    try {
        next = deskReceiptCounter(lPayNum);
    } catch (const std::exception&) {
        return; // said when the window loaded, and again when a charge is stored
    }
    if (next == lPayNum)
        return;
    lPayNum = next;
    if (bIsFind && loaded_) {
        showPayNum(receiptNumber(Clock::today(), lPayNum));
    }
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
    if (!d)
        return nullptr;
    return std::make_unique<FeeStore>(*d);
}

bool fPay::checkRight(const QString& right)
{
    return fees::checkRight(right);
}

fPayFind* fPay::payFind()
{
    if (!find_)
        find_ = new fPayFind(mainWindow());
    return find_;
}

// ---- keys ----

bool fPay::editionKey(QObject* watched, QKeyEvent* ke)
{
    if (watched != txtJiaoLai || ke->text().isEmpty())
        return false;
    QChar c = ke->text().at(0);
    if (c == u'。') {
        txtJiaoLai->insert(QStringLiteral("."));
        return true;
    }
    return c.isPrint() && !QStringLiteral("0123456789.-").contains(c);
}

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
    for (QWidget* w : std::initializer_list<QWidget*>{txtHuHao, txtName, cboQiYi, txtYouXian, txtDiZhi, txtDianHua}) {
        if (setDefaultText(w, QString()))
            break;
    }
    QWidget* target = qobject_cast<QWidget*>(watched);
    if (target && target->parentWidget() == cboQiYi)
        target = cboQiYi;
    if (target == txtHuHao || target == txtName || target == cboQiYi || target == txtYouXian || target == txtDiZhi
        || target == txtDianHua)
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

std::optional<QString> fPay::searchText() const
{
    return txtHuHao->text();
}

QList<QWidget*> fPay::searchBoxes() const
{
    return {txtHuHao, txtName, cboQiYi, txtYouXian, txtDiZhi, txtDianHua};
}

bool fPay::loadNamed(const QString& huHao)
{
    std::optional<Subscriber> found;
    try {
        if (!huHao.isEmpty())
            found = store()->subscriber(huHao);
    } catch (const std::exception&) {
    }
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
    SearchResult result;
    try {
        result = s->search(f, kSearchCap);
    } catch (const std::exception&) {
        return true;
    }
    if (result.rows.isEmpty())
        return false;
    QString chosen;
    if (!chooseFromList(result, *s, &chosen))
        return true;
    txtHuHao->setText(chosen);
    std::optional<Subscriber> found;
    try {
        found = s->subscriber(chosen);
    } catch (const std::exception&) {
    }
    loadOrClear(found);
    return true;
}

void fPay::foundNone(const QString& huHao)
{
    if (huHao.isEmpty())
        return;
    std::optional<Subscriber> found;
    try {
        if (!txtYouXian->text().isEmpty())
            found = store()->subscriberByPlate(txtYouXian->text());
    } catch (const std::exception&) {
    }
    loadOrClear(found);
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
                SetText(sub.huHao);
                QDate entered;
                while (!entered.isValid()) {
                    std::optional<QString> a = inputBox(
                        QStringLiteral("由于无法确认用户终止日期，请输入原来的（未交费前的服务终止日期）："), QString(),
                        shortDate(QDate(Clock::today().year(), 12, 31)));
                    if (!a)
                        break; // cancelled: this subscriber is left out and stays unchargeable
                    entered = parseTypedDate(*a);
                }
                if (!entered.isValid())
                    continue;
                s.setEndDateWhereNull(sub.huHao, entered);
                sub.endDate = entered;
            }
        } catch (const std::exception&) {
        }
        rows << sub;
    }
    if (rows.isEmpty())
        return false;
    list->fill(rows, true, result.capped);
    list->rUser = rows;
    list->bTagPaiGong = false;
    list->setPayWindow(this);
    list->lblCount->setText(QStringLiteral("共找到 ") + QString::number(rows.size()) + QStringLiteral(" 位用户。"));
    list->showModal();
    *chosen = list->sName;
    if (chosen->isEmpty())
        return false;
    list->close();
    return true;
}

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
    if (loaded_->endDateNull())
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
    sSameYongH.clear();
    bIsKaiHu = false;
    txtHuHao->setText(huHao);
    auto s = store();
    std::optional<Subscriber> sub;
    try {
        if (s)
            sub = s->subscriber(huHao);
    } catch (const std::exception&) {
    }
    if (!sub) {
        tellStored();
        msgBox(notFound(huHao), Buttons::OK, Icon::Critical);
        bIsFind = false;
        ClearText();
        return false;
    }
    loaded_ = sub;
    // Nothing is computed with the rates of the one loaded before: until his own are found the
    // amounts are nought, and stay so when his type is missing.
    rates_ = Rates{};
    // The late fee is charged in whole fen, as the box can hold it (an older record may keep a
    // finer fee).
    setTexts({{txtName, sub->name}, {lblAzRiQi, sub->installed.isValid() ? isoDate(sub->installed) : QString()},
              {txtYouXian, sub->plate}, {lblLeiXing, sub->type}, {txtXNJ, sub->lateFee.roundedToFen().toGeneralString()},
              {lblZT, sub->isConnected() ? QStringLiteral("接通中") : QStringLiteral("已报停")}, {txtDiZhi, sub->address},
              {cboQiYi, sub->region}, {txtDianHua, sub->phone}, {lblZhuJi, sub->mainSets}, {lblFenJi, sub->extSets}});
    setTextColour(lblZT, sub->isConnected() ? QColor(Qt::black) : QColor(Qt::red));
    // What the clerk typed for the one before does not carry over.
    txtYouHui->clear();
    txtJiaoLai->clear();
    lblZhaoShu->clear();
    cboLei->setCurrentIndex(0);
    cboLei_Change();

    try {
        history_ = s->history(huHao);
    } catch (const std::exception&) {
        history_.clear();
    }
    showHistory(history_);

    std::optional<Rates> r;
    try {
        if (!sub->type.isEmpty())
            r = s->rates(sub->type);
    } catch (const std::exception&) {
    }
    if (!r) {
        lblYouHui->clear();
        // He cannot be charged: no amount of the one loaded before stays on view.
        clearing_ = true;
        for (QLineEdit* e : {txtMonth, txtZhuJiFei, txtFenJiFei, txtJiaoLai})
            e->clear();
        for (QLabel* l : {lblYingJiao, lblZhaoShu, lblYeWufei})
            l->clear();
        clearing_ = false;
        tellStored();
        msgBox(QStringLiteral("找不到该用户的用户类型: ") + sub->type + QStringLiteral("，无法计算费用！请设定此类型收费标准！"),
               Buttons::OK, Icon::Exclamation);
        bIsFind = false;
    } else {
        rates_ = *r;
    }
    setTag(txtJiaoLai, QString());
    showPayNum(receiptNumber(Clock::today(), lPayNum));
    SetEdit(true);
    return bIsFind;
}

void fPay::showHistory(const QList<ChargeRow>& rows)
{
    Lvw->clear();
    for (int i = 0; i < rows.size() && i < 3; ++i) {
        const ChargeRow& c = rows[i];
        auto* it = new QTreeWidgetItem(Lvw);
        it->setText(0, c.day.isValid() ? isoDate(c.day) : QString());
        it->setText(1, c.period);
        it->setText(2, c.mainFee.toGeneralString());
        it->setText(3, c.extFee.toGeneralString());
        it->setText(4, c.lateFee.toGeneralString());
        it->setText(5, c.total.toGeneralString());
        it->setText(6, c.remark);
    }
    fitColumns(Lvw);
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
    loaded_.reset();
    history_.clear();
    ClearTag();
    SetEdit(false);
    clearing_ = false;
}

void fPay::ClearTag()
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtHuHao, txtName, cboQiYi, txtYouXian, txtDiZhi, txtDianHua})
        setTag(w, QString());
}

void fPay::openToTyping()
{
    setBack(txtBeiZhu, true);
    if (!bMoneyEdit) {
        for (QLineEdit* e : {txtXNJ, txtYouHui}) {
            e->setEnabled(true);
            setBack(e, true);
        }
    }
}

void fPay::closeToTyping()
{
    for (QLineEdit* e : {txtBeiZhu, txtXNJ, txtYouHui}) {
        e->setEnabled(false);
        setBack(e, false);
    }
}

void fPay::followFound()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdDangAn, cmdPrint, cmdPrintSetup, cmdPaiGong, DtpEnd, dtpStart, cmdPay, cmdDelete})
        w->setEnabled(bIsFind);
}

// ---- span, months, amounts ----

void fPay::SetDateStartEnd()
{
    if (!loaded_ || loaded_->endDateNull())
        return;
    Span s = proposeSpan(loaded_->endDate, Clock::today());
    const QSignalBlocker b1(dtpStart), b2(DtpEnd);
    dtpStart->setDate(s.start);
    DtpEnd->setDate(s.end);
    recomputeFromPickers();
}

void fPay::recomputeFromPickers()
{
    if (clearing_)
        return;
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
    if (clearing_ || deriving_)
        return;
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
    // A box whose text is no amount (or one below 0) counts as 0 until 收费 refuses it
    // (typedAmountsRefused).
    auto amountOf = [](const QLineEdit* box) {
        const TypedAmount a = readAmount(box->text());
        return a.ok() ? a.value : Money();
    };
    return computeAmounts(rates_, valInt(lblZhuJi->text()), valInt(lblFenJi->text()), valInt(txtMonth->text()),
                          amountOf(txtYouHui), amountOf(txtXNJ), Money::fromText(lblYeWufei->text()));
}

void fPay::cboLei_Change()
{
    if (bIsKaiHu || clearing_)
        return;
    if (valInt(txtMonth->text()) == 0 && bIsFind)
        txtMonth->setText(QStringLiteral("12"));
    QString t = cboLei->currentText();
    if (t == kOnlyMonthly || t.isEmpty()) {
        lblYeWufei->clear();
    } else {
        bool found = false;
        for (const auto& ct : chargeTypes_) {
            if (ct.first == t) {
                lblYeWufei->setText(ct.second.toGeneralString());
                found = true;
                break;
            }
        }
        if (!found) {
            msgBox(QStringLiteral("不能找到业务收费类型'") + t + QStringLiteral("'不能交业务费用!"), Buttons::OK, Icon::Exclamation);
            cboLei->setCurrentIndex(0);
            return;
        }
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
    if (!loaded_ || loaded_->huHao != txtHuHao->text()) {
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
    if (setDefaultText(txtMonth, QStringLiteral("12")))
        return false;
    if (setDefaultText(txtJiaoLai, lblYingJiao->text()))
        return false;
    if (typedAmountsRefused())
        return false;
    if (!checkRight(QStringLiteral("收费管理")))
        return false;

    // What is stored is computed afresh from the pickers and the boxes, never left over.
    dtpStart_Click();
    int months = monthsOf(dtpStart->date(), DtpEnd->date());
    // A new account's opening fees pay up to the end date it was opened with: its first charge
    // may end there. Any other charge moves the end date on. Installed after the cut-off day of
    // his end date's month, he owes no month yet: the charge is the opening fees alone.
    const bool openingCharge = bIsKaiHu && history_.isEmpty();
    const bool atOwnEnd = openingCharge && DtpEnd->date() == loaded_->endDate;
    if (months < 0 || (months == 0 && !atOwnEnd)) {
        msgBox(QStringLiteral("缴费月数必须大于0，请重新选择缴费起止日期!"), Buttons::OK, Icon::Exclamation);
        return false;
    }
    if (!loaded_->endDateNull() && DtpEnd->date() <= loaded_->endDate && !atOwnEnd) {
        msgBox(QStringLiteral("新的终止日期早于用户原来的终止日期(") + shortDate(loaded_->endDate)
                   + QStringLiteral(")，不能收费!"),
               Buttons::OK, Icon::Exclamation);
        return false;
    }
    return true;
}

QString fPay::confirmation() const
{
    return txtJiaoLai->text() + QStringLiteral(" 应交金额：") + lblYingJiao->text();
}

bool fPay::record()
{
    const bool openingCharge = bIsKaiHu && history_.isEmpty();
    auto s = store();
    if (!s)
        return false;
    ChargeRequest req;
    try {
        // A batch charged from this desk since the window loaded has moved the setting on.
        req.counter = deskReceiptCounter(lPayNum);
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    const Amounts a = currentAmounts();
    req.huHao = loaded_->huHao;
    req.shownEnd = loaded_->endDate;
    req.newEnd = DtpEnd->date();
    req.day = Clock::today();
    req.period = periodText(dtpStart->date(), DtpEnd->date());
    // The amounts as the receipt prints them: each to the fen, the total their sum.
    req.mainFee = a.mainFee;
    req.extFee = a.extFee;
    req.lateFee = a.lateFee;
    req.total = a.due;
    req.collector = operatorName();
    req.remark = chargeRemark(txtBeiZhu->text(), cboLei->currentText(), lblYeWufei->text());
    req.secondHuHao = sSameYongH;
    req.mustExtend = true;
    req.opening = openingCharge;
    ChargeResult res;
    try {
        res = s->charge(req);
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    if (res.status == ChargeStatus::EndDateChanged) {
        // Show him as he now is; the span is proposed again from the new end date.
        if (sayRefusal(changedElsewhere(txtHuHao->text(), QStringLiteral("终止日期"))))
            loadFound(req.huHao);
        return false;
    }
    if (res.status == ChargeStatus::NotLater) {
        msgBox(QStringLiteral("新的终止日期早于用户原来的终止日期(") + shortDate(res.storedEnd)
                   + QStringLiteral(")，不能收费!"),
               Buttons::OK, Icon::Exclamation);
        // Charged meanwhile (a batch, another desk): show him as he now is.
        if (res.storedEnd != loaded_->endDate)
            loadFound(req.huHao);
        return false;
    }
    if (res.status == ChargeStatus::SubscriberGone) {
        msgBox(notFound(req.huHao), Buttons::OK, Icon::Critical);
        ClearText();
        return false;
    }
    showPayNum(res.receiptNo);
    lPayNum = res.counter + 1;
    saveReceiptCounter(lPayNum);
    loaded_->endDate = req.newEnd;
    loaded_->lateFee = Money();
    if (res.secondRenewed)
        msgBox(QStringLiteral("成功为两位用户续费:") + txtHuHao->text() + QStringLiteral(", ") + sSameYongH, Buttons::OK,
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
    QList<ChargeRow> rows;
    try {
        if (s && loaded_)
            rows = s->history(loaded_->huHao, 1);
    } catch (const std::exception&) {
    }
    if (rows.isEmpty()) {
        msgBox(QStringLiteral("无法删除记录！"), Buttons::OK, Icon::Critical);
        return;
    }
    const ChargeRow newest = rows.first();
    QDate e = endBeforePeriod(newest.period);
    if (!e.isValid()) {
        msgBox(QStringLiteral("无法删除记录！"), Buttons::OK, Icon::Critical);
        return;
    }
    // The question yields to the event loop: no second undo or charge may start meanwhile.
    const bool payWasEnabled = cmdPay->isEnabled();
    cmdDelete->setEnabled(false);
    cmdPay->setEnabled(false);
    QPointer<fPay> self(this);
    const Answer asked = msgBox(QStringLiteral("是否删除当前用户最近的收费记录? 提示：删除最近的收费记录后，此用户的期限至") + shortDate(e),
                                Buttons::YesNo, Icon::Exclamation, QString(), 1);
    if (!self)
        return;
    cmdDelete->setEnabled(bIsFind);
    cmdPay->setEnabled(payWasEnabled && bIsFind);
    if (asked != Answer::Yes || !loaded_ || loaded_->huHao != newest.huHao)
        return;
    UndoStatus undone = UndoStatus::Changed;
    try {
        // Checked again inside the undo's transaction: the charge must still be his newest and
        // his end date still the one it set.
        undone = s->undoCharge(newest, e);
    } catch (const std::exception&) {
        msgBox(QStringLiteral("无法删除记录！"), Buttons::OK, Icon::Critical);
        return;
    }
    if (undone != UndoStatus::Undone) {
        msgBox(QStringLiteral("用户'") + newest.huHao
                   + QStringLiteral("'的收费记录或终止日期已在其他工作站被更改，没有删除任何记录！请重新查看此用户。"),
               Buttons::OK, Icon::Critical);
        // Show him as he now is.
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
    Span sp = spanAfterUndo(e, Clock::today());
    {
        const QSignalBlocker b1(dtpStart), b2(DtpEnd);
        dtpStart->setDate(sp.start);
        DtpEnd->setDate(sp.end);
    }
    dtpStart_Click();
    if (history_.isEmpty())
        cmdDelete->setEnabled(false);
    msgBox(done, Buttons::OK, Icon::Information);
}

std::optional<QString> fPay::historyKey() const
{
    if (!context().showQuery)
        return std::nullopt;
    return txtHuHao->text();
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
    if (!loaded_)
        return std::nullopt;
    return LoadedRow{loaded_->phone, loaded_->type, loaded_->address};
}

QString fPay::shownName() const
{
    return txtName->text();
}

void fPay::startWorkOrder(const WorkOrderFields& f)
{
    if (!context().startWorkOrder)
        return;
    try {
        context().startWorkOrder(WorkOrderStart{f.no, f.name, f.phone, f.kind, f.address});
    } catch (...) {
    }
}

// ---- the receipt ----

void fPay::printShown(bool bShowSetup)
{
    // A receipt never shows a late fee or a discount that is no amount.
    for (QLineEdit* box : {txtXNJ, txtYouHui})
        if (!takeAmount(box))
            return;
    try {
        if (bIsFind)
            dtpStart_Click(); // the receipt shows what is due now, never a stale figure
        ReceiptInput in;
        in.sequence = XiHao;
        in.receiptNo = lblPayNum->text();
        // The subscriber's own data come from his row as loaded: the search boxes that show them
        // stay open to typing, and a name typed over his is no part of the charge stored for him.
        in.region = loaded_ ? loaded_->region : cboQiYi->currentText();
        in.plate = loaded_ ? loaded_->plate : txtYouXian->text();
        in.name = loaded_ ? loaded_->name : txtName->text();
        in.mainSets = lblZhuJi->text();
        in.huHao = loaded_ ? loaded_->huHao : txtHuHao->text();
        in.address = loaded_ ? loaded_->address : txtDiZhi->text();
        in.extSets = lblFenJi->text();
        in.total = Money::fromText(lblYingJiao->text());
        in.remark = txtBeiZhu->text();
        in.issuer = operatorName();
        in.start = dtpStart->date();
        in.end = DtpEnd->date();
        in.mainFee = txtZhuJiFei->text();
        in.extFee = txtFenJiFei->text();
        in.lateFee = txtXNJ->text();
        in.discount = txtYouHui->text();
        in.chargeType = cboLei->currentText();
        in.businessFee = lblYeWufei->text();
        in.opening = bIsKaiHu;
        in.openInstallMain = openInstallMain.toGeneralString();
        in.openInstallExt = openInstallExt.toGeneralString();
        in.openMaterialMain = openMaterialMain.toGeneralString();
        in.openMaterialExt = openMaterialExt.toGeneralString();
        QVariantList values = receiptValues(in);
        printReceipt(values, bShowSetup);
    } catch (const std::exception& e) {
        showError(e);
    }
}

} // namespace tv::fees
