/*
 * Holds the state of one charge at the desk: the loaded subscriber, his history, his rates, the
 * next receipt counter and the last stored receipt. load() comes first and readRates() after it,
 * since the rates depend on the loaded type; amounts() then prices the texts on display. A charge
 * passes through spanRefusal() and request(), and its result ends in refusal() or stored(). These
 * four read or change the loaded subscriber without testing for him, so they need a load() that
 * succeeded.
 */
#include "ChargeSheet.h"

#include "FeeStore.h"
#include "NumberCounter.h"
#include "PaymentTexts.h"
#include "TextNum.h"
#include "TypedAmount.h"

namespace tv::kalmor {

std::optional<Subscriber> ChargeSheet::byNumber(FeeStore* store, const QString& huHao)
{
    if (!store || huHao.isEmpty())
        return std::nullopt;
    return store->subscriber(huHao);
}

std::optional<Subscriber> ChargeSheet::byPlate(FeeStore* store, const QString& plate)
{
    if (!store || plate.isEmpty())
        return std::nullopt;
    return store->subscriberByPlate(plate);
}

// Empties the sheet before the lookup, so an unknown number leaves no trace of the previous
// subscriber or his rates. byNumber() also rejects a null store, which is why the store can be
// used unchecked further down.
bool ChargeSheet::load(FeeStore* store, const QString& huHao)
{
    clear();
    rates = Rates{};
    std::optional<Subscriber> found = byNumber(store, huHao);
    if (!found)
        return false;
    // Read before anything is assigned: if this throws, the sheet stays empty instead of showing a
    // subscriber without his history.
    QList<ChargeRow> charges = store->history(huHao);
    loaded = std::move(found);
    history = std::move(charges);
    return true;
}

// On false the rates keep the values they had, which right after load() are the defaults.
bool ChargeSheet::readRates(FeeStore* store)
{
    if (!store || !loaded || loaded->type.isEmpty())
        return false;
    const std::optional<Rates> r = store->rates(loaded->type);
    if (r)
        rates = *r;
    return r.has_value();
}

// Leaves the rates and the receipt counter alone; load() resets the rates itself.
void ChargeSheet::clear()
{
    loaded.reset();
    history.clear();
}

Amounts ChargeSheet::amounts(const Shown& shown) const
{
    auto amountOf = [](const QString& text) {
        // A discount or late fee that cannot be read counts as a default Money, so pricing goes on
        // while the clerk is still typing.
        const TypedAmount a = readAmount(text);
        return a.ok() ? a.value : Money();
    };
    return computeAmounts(rates, valInt(shown.mainSets), valInt(shown.extSets), valInt(shown.months),
                          amountOf(shown.discount), amountOf(shown.lateFee), Money::fromText(shown.businessFee));
}

std::optional<Money> ChargeSheet::businessFee(const QString& type) const
{
    for (const auto& ct : chargeTypes)
        if (ct.first == type)
            return ct.second;
    return std::nullopt;
}

// Returns an empty text when the span may be charged. The bool parameter hides the member of the
// same name, which fillReceipt() uses for the opening fees.
QString ChargeSheet::spanRefusal(const QDate& start, const QDate& end, bool opening) const
{
    // Installed after the cut-off day of his end date's month, a new account owes no month yet:
    // its first charge is the opening fees alone, up to its own end date. Any other charge moves
    // the end date on.
    const int months = monthsOf(start, end);
    const bool atOwnEnd = openingCharge(opening) && end == loaded->endDate;
    if (months < 0 || (months == 0 && !atOwnEnd))
        return QStringLiteral("缴费月数必须大于0，请重新选择缴费起止日期!");
    // With a stored end of 2004-01-31, an ordinary charge ending that day is refused and one
    // ending 2004-02-29 passes. A Null stored end has nothing to compare with, so only the month
    // count decides.
    if (!loaded->endDateNull() && end <= loaded->endDate && !atOwnEnd)
        return notLater(loaded->endDate);
    return QString();
}

QString ChargeSheet::notLater(const QDate& storedEnd)
{
    return QStringLiteral("新的终止日期早于用户原来的终止日期(") + shortDate(storedEnd) + QStringLiteral(")，不能收费!");
}

ChargeRequest ChargeSheet::request(const Charge& c, const QDate& today) const
{
    ChargeRequest req;
    req.counter = c.counter;
    req.huHao = loaded->huHao;
    // The end date as the sheet loaded it, kept apart from newEnd so that the request carries
    // both.
    req.shownEnd = loaded->endDate;
    req.newEnd = c.end;
    req.day = today;
    req.period = periodText(c.start, c.end);
    // The amounts as the receipt prints them: each to the fen, the total their sum.
    req.mainFee = c.amounts.mainFee;
    req.extFee = c.amounts.extFee;
    req.lateFee = c.amounts.lateFee;
    req.total = c.amounts.due;
    req.collector = c.collector;
    req.remark = chargeRemark(c.remark, c.chargeType, c.businessFee);
    req.secondHuHao = c.secondHuHao;
    req.mustExtend = true;
    req.opening = openingCharge(c.opening);
    return req;
}

ChargeSheet::Refusal ChargeSheet::refusal(const ChargeRequest& req, const ChargeResult& res) const
{
    switch (res.status) {
    case ChargeStatus::EndDateChanged:
        // Shown as he now is; the span is proposed again from the new end date.
        return {changedElsewhere(req.huHao, QStringLiteral("终止日期"))};
    case ChargeStatus::NotLater:
        // Charged meanwhile (a batch, another desk): shown as he now is.
        return {notLater(res.storedEnd), false,
                res.storedEnd != loaded->endDate ? Refusal::Then::Reload : Refusal::Then::Nothing};
    case ChargeStatus::SubscriberGone:
        return {notFound(req.huHao), true, Refusal::Then::Clear};
    default:
        return {};
    }
}

void ChargeSheet::readCounter()
{
    // The tv:: prefix is needed: without it the name would find this member function, which takes
    // no arguments.
    receiptCounter = tv::readCounter(kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"), QStringLiteral("00001")) + 1;
}

// Returns true only when the counter changed, so the caller knows whether to show it anew. A
// failed lookup leaves it as it was.
bool ChargeSheet::refreshCounter()
{
    qint64 next = receiptCounter;
    try {
        next = deskReceiptCounter(receiptCounter);
    } catch (const std::exception&) {
        return false; // said when the window loaded, and again when a charge is stored
    }
    if (next == receiptCounter)
        return false;
    receiptCounter = next;
    return true;
}

// Moves the counter only forwards: at 120 an offer of 118 or 120 is ignored, while 125 is taken.
bool ChargeSheet::takeCounter(qint64 next)
{
    if (receiptCounter >= next)
        return false;
    receiptCounter = next;
    return true;
}

// Unlike refreshCounter(), keeps nothing in the sheet and lets a failed lookup reach the caller.
qint64 ChargeSheet::counterToTry() const
{
    return deskReceiptCounter(receiptCounter);
}

// Brings the sheet in line with a charge already stored. The history is not touched, so
// historyRows() and undo() go on using the earlier rows until it is read again.
void ChargeSheet::stored(const Charge& c, const ChargeRequest& req, const ChargeResult& res)
{
    // Counts on from the number the result reports, not from the one requested.
    receiptCounter = res.counter + 1;
    loaded->endDate = req.newEnd;
    loaded->lateFee = Money();
    // What was stored, with the texts the clerk saw beside it: the remark as typed (the stored
    // one carries the charge type too) and the sets.
    printed_ = ReceiptInput{.receiptNo = res.receiptNo, .mainSets = c.mainSets, .extSets = c.extSets,
                            .total = req.total, .remark = c.remark, .issuer = req.collector,
                            .start = c.start, .end = req.newEnd,
                            .mainFee = req.mainFee.toGeneralString(), .extFee = req.extFee.toGeneralString(),
                            .lateFee = req.lateFee.toGeneralString(), .discount = c.amounts.discount.toGeneralString(),
                            .chargeType = c.chargeType, .businessFee = c.businessFee, .opening = c.opening};
    fillReceipt(printed_);
    // Kept last: the charge is stored and the sheet follows it even when the store does not take
    // the counter (AppError to the caller).
    saveReceiptCounter(receiptCounter);
}

// The boxes supply every value first, then fillReceipt() overwrites region, plate, name, number
// and address from the loaded subscriber. What the boxes say for those five therefore counts only
// when nobody is loaded.
ReceiptInput ChargeSheet::shownReceipt(const ReceiptBoxes& b, const QString& issuer) const
{
    ReceiptInput in{.sequence = b.sequence, .receiptNo = b.receiptNo, .region = b.region, .plate = b.plate,
                    .name = b.name, .mainSets = b.mainSets, .huHao = b.huHao, .address = b.address,
                    .extSets = b.extSets, .total = Money::fromText(b.total), .remark = b.remark, .issuer = issuer,
                    .start = b.start, .end = b.end, .mainFee = b.mainFee, .extFee = b.extFee, .lateFee = b.lateFee,
                    .discount = b.discount, .chargeType = b.chargeType, .businessFee = b.businessFee,
                    .opening = b.opening};
    fillReceipt(in);
    return in;
}

void ChargeSheet::fillReceipt(ReceiptInput& in) const
{
    if (opening) {
        in.openInstallMain = opening->installMain.toGeneralString();
        in.openInstallExt = opening->installExt.toGeneralString();
        in.openMaterialMain = opening->materialMain.toGeneralString();
        in.openMaterialExt = opening->materialExt.toGeneralString();
    }
    // The opening fees above are filled in even without a subscriber; only his own details depend
    // on one.
    if (!loaded)
        return;
    in.region = loaded->region;
    in.plate = loaded->plate;
    in.name = loaded->name;
    in.huHao = loaded->huHao;
    in.address = loaded->address;
}

QList<QStringList> ChargeSheet::historyRows() const
{
    QList<QStringList> rows;
    // At most three rows, taken from the front, where the newest charges stand.
    for (int i = 0; i < history.size() && i < 3; ++i) {
        const ChargeRow& c = history[i];
        rows << QStringList{c.day.isValid() ? isoDate(c.day) : QString(), c.period, c.mainFee.toGeneralString(),
                            c.extFee.toGeneralString(), c.lateFee.toGeneralString(), c.total.toGeneralString(), c.remark};
    }
    return rows;
}

// Offers the newest charge for deletion with the end date that would apply again. That date is
// worked out from the row's period text, so a period that yields no valid date rules the undo out.
std::optional<ChargeSheet::Undo> ChargeSheet::undo() const
{
    if (!loaded || history.isEmpty())
        return std::nullopt;
    const QDate e = endBeforePeriod(history.first().period);
    if (!e.isValid())
        return std::nullopt;
    return Undo{history.first(), e};
}

QString ChargeSheet::undoQuestion(const Undo& u)
{
    return QStringLiteral("是否删除当前用户最近的收费记录? 提示：删除最近的收费记录后，此用户的期限至") + shortDate(u.restoredEnd);
}

// Takes the number from the charge row, not from the loaded subscriber, so the message can be
// built even after the sheet was cleared.
QString ChargeSheet::undoRefused(const Undo& u)
{
    return changedElsewhere(u.newest.huHao, QStringLiteral("收费记录"));
}

} // namespace tv::kalmor
