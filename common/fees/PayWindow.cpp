/*
 * Runs the shared steps of taking a payment and leaves finding, storing and printing to virtual
 * methods of the derived window. An event filter turns Enter into the next step: payment when its
 * button is enabled, a search while nobody is loaded, otherwise the derived window's own step. The
 * flag bIsFind, the enabled state of cmdPay and recording_ decide together which steps are open. A
 * derived window fills its widget lists and lays out the controls before it calls finishControls.
 * Message boxes can outlast the window, so the payment steps hold a guarded pointer to it and
 * check that before going on.
 */
#include "PayWindow.h"

#include "DateBox.h"
#include "Db.h"
#include "Routines.h"
#include "Settings.h"
#include "TextBox.h"
#include "TypedAmount.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace tv {

namespace {
const QString kSystem = QStringLiteral("System");
}

PayWindow::PayWindow(Edition edition, QWidget* parent) : QWidget(parent), edition_(std::move(edition))
{
    setObjectName(QStringLiteral("fPay"));
    setWindowTitle(QStringLiteral("用户交费--回车确认 F5 清空 ESC 退出"));
    // This default holds until readSettings replaces it with the stored choice.
    bMoneyEdit = edition_.moneyEditDefault;
    // Taken from the member, because the constructor's parameter has already been moved from.
    const Edition::Captions& c = edition_.captions;
    const Edition::Tips& t = edition_.tips;
    txtYouXian = makeEdit(QStringLiteral("txtYouXian"));
    lblLeiXing = valueLabel(QStringLiteral("lblLeiXing"));
    lblZT = valueLabel(QStringLiteral("lblZT"));
    cboLei = new QComboBox;
    cboLei->setObjectName(QStringLiteral("cboLei"));
    txtMonth = makeEdit(QStringLiteral("txtMonth"));
    DtpEnd = new DateBox;
    DtpEnd->setObjectName(QStringLiteral("DtpEnd"));
    DtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DtpEnd->setCalendarPopup(true);
    txtXNJ = makeEdit(QStringLiteral("txtXNJ"));
    txtYouHui = makeEdit(QStringLiteral("txtYouHui"));
    lblYouHui = valueLabel(QStringLiteral("lblYouHui"));
    txtBeiZhu = makeEdit(QStringLiteral("txtBeiZhu"));
    lblPayNum = valueLabel(QStringLiteral("lblPayNum"));
    txtJiaoLai = makeEdit(QStringLiteral("txtJiaoLai"));
    lblZhaoShu = valueLabel(QStringLiteral("lblZhaoShu"));
    cmdPay = makeButton(QStringLiteral("cmdPay"), c.pay);
    cmdPrint = makeButton(QStringLiteral("cmdPrint"), c.print, t.print);
    cmdPrintSetup = makeButton(QStringLiteral("cmdPrintSetup"), c.printSetup, t.printSetup);
    cmdPaiGong = makeButton(QStringLiteral("cmdPaiGong"), c.paiGong, t.paiGong);
    cmdDangAn = makeButton(QStringLiteral("cmdDangAn"), c.dangAn, t.dangAn);
}

PayWindow::~PayWindow() = default;

// ---- controls ----

QLabel* PayWindow::valueLabel(const QString& name) const
{
    // Made without a parent, like the other controls here; the window owns it once the derived
    // class lays it out.
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(edition_.valueWidth);
    return l;
}

QLineEdit* PayWindow::makeEdit(const QString& name)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

QPushButton* PayWindow::makeButton(const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

void PayWindow::setTextColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    // Line edits draw with Text and labels with WindowText, so setting both lets one call serve
    // either kind.
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

void PayWindow::setBackground(QWidget* w, bool white)
{
    QPalette p = w->palette();
    // The grey comes from the application's palette, not the widget's own, so earlier changes to
    // the box do not affect it.
    p.setColor(QPalette::Base, white ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
}

void PayWindow::fitToColumns(Db* db, std::initializer_list<ColumnBox> boxes)
{
    if (!db)
        return;
    for (const ColumnBox& b : boxes) {
        // A width of 0 or less sets no limit, and the box keeps the length it had; a width of 50
        // stops typing at 50 characters.
        if (int w = db->textWidth(b.table, b.column); b.box && w > 0)
            b.box->setMaxLength(w);
    }
}

void PayWindow::finishControls()
{
    connect(cmdPay, &QPushButton::clicked, this, [this] { cmdPay_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintPay(false); });
    connect(cmdPrintSetup, &QPushButton::clicked, this, [this] { PrintPay(true); });
    connect(cmdPaiGong, &QPushButton::clicked, this, [this] { cmdPaiGong_Click(); });
    connect(cmdDangAn, &QPushButton::clicked, this, &PayWindow::cmdDangAn_Click);
    connect(txtJiaoLai, &QLineEdit::textChanged, this, [this] { txtJiaoLai_Change(); });
    // The cash handed over is typed in figures; the full-width "。" is taken as the point.
    installKeyFilter(txtJiaoLai, QStringLiteral("0123456789.。-"), true);
    // findChildren sees only widgets already placed under the window, so a control laid out later
    // would miss the filter. Qt runs the filter installed last first, which puts this one ahead of
    // filters set earlier on the same widget.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
}

void PayWindow::readSettings()
{
    sBeiZhu = Settings::get(kAppName, kSystem, QStringLiteral("BeiZhu"), QString());
    bReReadMony = Settings::getBool(kAppName, kSystem, QStringLiteral("ReReadMony"), true);
    // The new value reaches the late fee and discount boxes at the next SetEdit(true), not at
    // once.
    bMoneyEdit = Settings::getBool(kAppName, kSystem, QStringLiteral("MoneyEdit"), edition_.moneyEditDefault);
    sPayNum = Settings::get(kAppName, kSystem, QStringLiteral("PayNumStart"), edition_.payNumDefault).trimmed();
}

// ---- keys ----

bool PayWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and Esc are swallowed even when the step behind them does nothing, so no control acts
    // on them by itself. A key that a control ignores travels up to its parents, so editionKey can
    // see one press again with another watched object.
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterKey(watched);
            return true;
        }
        if (key == Qt::Key_Escape) {
            escape();
            return true;
        }
        if (editionKey(watched, ke))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PayWindow::enterKey(QObject* watched)
{
    // The recording check comes first, so an Enter during a running payment does not even reach
    // enterTaken.
    if (recording_ || enterTaken(watched))
        return;
    if (cmdPay->isEnabled()) {
        cmdPay->click();
        return;
    }
    if (!bIsFind)
        enterToSearch(watched);
    else
        enterWhileFound();
}

// ---- the search ----

void PayWindow::search()
{
    // A loaded subscriber blocks a new search until SetEdit(false) resets bIsFind.
    if (bIsFind)
        return;
    const std::optional<QString> text = searchText();
    if (!text)
        return;
    // A text the shared check refuses is told, naming its box, and nothing is searched.
    for (QWidget* box : searchBoxes)
        if (!textTaken(box, TextUse::Condition))
            return;
    if (!db())
        return;
    clearPrompts();
    try {
        // pickFound is tried only when loadNamed finds nobody. Success in either returns at once
        // and skips searchEnded; a failure in any of the three calls goes to searchFailed and then
        // still reaches searchEnded.
        if (loadNamed(*text) || pickFound(*text))
            return;
        foundNone(*text);
    } catch (const std::exception& e) {
        searchFailed(e);
    }
    searchEnded();
}

void PayWindow::clearPrompts()
{
    setTag(txtMonth, QString());
    setTag(cboLei, QString());
}

void PayWindow::SetEdit(bool bEdit)
{
    // Opening does not set bIsFind: the caller must set it before SetEdit(true), or the controls
    // in needSubscriber stay disabled. Opening does not enable cmdPay either, while closing resets
    // both.
    for (QWidget* w : typedWhileLoaded)
        w->setEnabled(bEdit);
    if (bEdit) {
        txtBeiZhu->setEnabled(true);
        txtBeiZhu->setText(sBeiZhu);
        // With bMoneyEdit true these two boxes stay closed even while the payment is open.
        for (QLineEdit* e : {txtXNJ, txtYouHui})
            e->setEnabled(!bMoneyEdit);
    } else {
        for (QLineEdit* e : {txtBeiZhu, txtXNJ, txtYouHui})
            e->setEnabled(false);
        cmdPay->setEnabled(false);
        bIsFind = false;
    }
    for (QWidget* w : needSubscriber)
        w->setEnabled(bIsFind);
    typingSet(bEdit);
}

// ---- 交来 and 找赎 ----

void PayWindow::txtJiaoLai_Change()
{
    if (!countsChange())
        return;
    // No change is counted out from a text that is no amount.
    const TypedAmount cash = readAmount(txtJiaoLai->text());
    // An empty box is let through and counted, while other unreadable text clears the change.
    if (!cash.ok() && cash.fault != AmountFault::Empty) {
        lblZhaoShu->clear();
        return;
    }
    // The difference may be negative: 100 handed over against 85.50 gives 14.50, but 50 gives
    // -35.50, the sum still lacking.
    lblZhaoShu->setText((cash.value - toCollect()).toString());
}

// ---- the payment ----

void PayWindow::cmdPay_Click()
{
    // The remark is stored with the payment: a text the shared check refuses is told, naming
    // the box, and the payment waits until it is mended.
    if (recording_ || !readyToRecord() || !textTaken(txtBeiZhu, QStringLiteral("备 注:")))
        return;
    QPointer<PayWindow> self(this);
    // Resets recording_ on every way out, including an exception, and its own guarded pointer
    // keeps it from writing to a destroyed window.
    const Recording recording(this);
    // The order matters: record runs only after a yes, and a false from either ends the payment
    // before the print question.
    if (!amountsConfirmed(confirmation()) || !record())
        return;
    if (printWanted())
        printStored();
    // Reached whether or not a receipt was printed, so a No to printing still finishes the
    // payment; only a destroyed window skips it.
    if (self)
        recorded();
}

bool PayWindow::refusedBelowZero(std::initializer_list<BelowZero> checks, bool disarm)
{
    for (const BelowZero& c : checks) {
        // Zero passes. With amounts 0, -5 and -3 the refusal of -5 is said and -3 is never looked
        // at, so the order of the list picks the message.
        if (c.amount < Money()) {
            // Disabled before the message opens, so the button is already off while the clerk
            // reads it.
            if (disarm)
                cmdPay->setEnabled(false);
            msgBox(c.refusal, Buttons::OK, Icon::Exclamation);
            return true;
        }
    }
    return false;
}

bool PayWindow::amountsConfirmed(const QString& amounts)
{
    if (!bReReadMony)
        return true;
    QPointer<PayWindow> self(this);
    const Answer a = msgBox(QStringLiteral("请确认您输入的收费金额:") + edition_.confirmBreak + amounts, Buttons::YesNo,
                            Icon::Exclamation, QString(), 2);
    // A window destroyed while the question was open counts as a no, which keeps the caller from
    // calling record on it.
    return a == Answer::Yes && self;
}

bool PayWindow::printWanted()
{
    QPointer<PayWindow> self(this);
    const Answer a = msgBox(QStringLiteral("收费记录已被系统保存!打印收费记录吗?"), Buttons::YesNo, Icon::Question, QString(), 2);
    return a == Answer::Yes && self;
}

bool PayWindow::sayRefusal(const QString& text, Icon icon)
{
    QPointer<PayWindow> self(this);
    msgBox(text, Buttons::OK, icon);
    return bool(self);
}

void PayWindow::PrintPay(bool bShowSetup)
{
    // The right is needed for the print setup as well as for the receipt itself.
    if (!checkRight(QStringLiteral("打印权限")))
        return;
    printShown(bShowSetup);
}

// ---- hand-offs ----

void PayWindow::cmdDangAn_Click()
{
    const std::optional<QString> key = historyKey();
    // Without a key nothing opens; a key of 1024 gives the title "1024 缴费档案".
    if (key)
        showHistoryQuery(*key, *key + QStringLiteral(" 缴费档案"));
}

void PayWindow::cmdPaiGong_Click()
{
    WorkOrderFields w;
    w.no = txtYouXian->text();
    w.name = shownName();
    // With no row loaded the order is still started, with phone, kind and address left empty.
    if (const std::optional<LoadedRow> row = loadedRow()) {
        w.phone = row->phone;
        w.kind = row->kind;
        w.address = row->address;
    }
    startWorkOrder(w);
}

} // namespace tv
