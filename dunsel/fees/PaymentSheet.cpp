#include "PaymentSheet.h"

#include "NumberCounter.h"
#include "PaymentTexts.h"
#include "TypedAmount.h"

namespace tv::dunsel {

namespace {

// The months a payment of these boxes pays: those typed for monthly rent, one for a one-off charge.
int monthsPaid(const PaymentBoxes& b) {
    return b.monthly ? parseMonths(b.months).value_or(0) : 1;
}

} // namespace

// ---- the subscriber ----

void PaymentSheet::load(const Payer& p, const QDate& today) {
    loaded_ = p;
    typedDiscount_.reset();
    cashTyped_ = false;
    if (p.cableNo != paidCable_)
        rearmNeeded_ = false;
    oldEnd_ = p.endDate.isValid() ? p.endDate : today;
    level_ = Level{};
    rate_ = Money();
}

bool PaymentSheet::readLevel(const PaymentStore& store) {
    const std::optional<Level> l = loaded_ ? store.level(loaded_->level) : std::nullopt;
    if (!l)
        return false;
    level_ = *l;
    rate_ = level_.total;
    return true;
}

void PaymentSheet::clear() {
    loaded_.reset();
    typedDiscount_.reset();
    cashTyped_ = false;
    amounts_ = Amounts{};
    amountsValid_ = false;
}

std::optional<Payer> PaymentSheet::reloaded(const PaymentStore& store, const PaymentResult& r) const {
    if (!loaded_)
        return std::nullopt;
    std::optional<Payer> now;
    if (r.status == PaymentStatus::NumberReissued && !loaded_->serial.isEmpty())
        now = store.bySerial(loaded_->serial);
    if (!now)
        now = store.byCableNo(loaded_->cableNo);
    return now;
}

// ---- what is paid ----

QString PaymentSheet::chooseMonthly() {
    rate_ = level_.total;
    return loaded_ ? rateText() : QString();
}

QString PaymentSheet::chooseOneOff(Money amount) {
    rate_ = amount;
    return rateText();
}

QDate PaymentSheet::endAfter(const QString& months) const {
    const std::optional<int> n = parseMonths(months);
    return n && oldEnd_.isValid() ? newPaidUpDate(oldEnd_, *n) : QDate();
}

bool PaymentSheet::changesAmounts(const QString& text) {
    const TypedAmount a = readAmount(text);
    return a.fault != AmountFault::Empty && (!a.ok() || a.value > Money());
}

PaymentSheet::Shown PaymentSheet::workOut(const PaymentBoxes& b, bool handAmounts) {
    const std::optional<int> months = b.monthly ? parseMonths(b.months) : std::optional<int>(1);
    // Each money box holds an amount to the fen, or the amounts wait until it does; the first box
    // that refuses its text is the one a press names.
    boxFault_.reset();
    auto amountOf = [this](const QString& text, Box box, const QString& label) {
        const TypedAmount a = readAmount(text);
        if (a.ok() || a.fault == AmountFault::Empty)
            return a.value;
        if (!boxFault_)
            boxFault_ = Refusal{box, amountRefusal(label, a.fault)};
        return Money();
    };
    AmountInputs in;
    in.monthly = b.monthly;
    in.rate = rate_;
    in.months = months.value_or(0);
    // A one-off charge leaves the late fee for the next monthly payment.
    in.lateFee = b.monthly ? amountOf(b.lateFee, Box::LateFee, kLateFeeLabel) : Money();
    in.extra = amountOf(b.extra, Box::Extra, kExtraLabel);
    in.discountFormula = level_.discountFormula;
    // A discount the clerk typed stands while the amount due is the one he typed it for; when
    // that amount changes the formula works the discount out again.
    if (typedDiscount_ && months) {
        if (!handAmounts && computeAmounts(in).due == typedForDue_)
            in.typedDiscount = amountOf(b.discount, Box::Discount, kDiscountLabel);
        else
            typedDiscount_.reset();
    }
    amountsValid_ = months && !boxFault_ && loaded_;
    Shown s;
    if (!amountsValid_) {
        amounts_ = Amounts{};
        cashTyped_ = false;
        // A discount being typed stays to be mended.
        if (!boxFault_ || boxFault_->box != Box::Discount)
            s.discount = QString();
        s.cash = QString();
        return s;
    }
    amounts_ = computeAmounts(in);
    s.ok = true;
    s.due = dueText(amounts_.due);
    s.any = !amounts_.due.isZero();
    if (!s.any)
        s.discount = QString();
    else if (!in.typedDiscount)
        s.discount = amounts_.discount.toGeneralString();
    if (s.any)
        s.collect = amounts_.collect.toGeneralString();
    // The cash box is preset with the amount to collect; what the clerk typed there stays as long
    // as that amount stays the same.
    if (!cashTyped_ || amounts_.collect != presetFor_) {
        cashTyped_ = false;
        presetFor_ = amounts_.collect;
        s.cash = amounts_.collect.toString();
    }
    return s;
}

void PaymentSheet::discountTyped(const QString& text) {
    // Kept through the press and stored, until the amount it was typed for changes; the text
    // itself is read again each time the amounts are worked out.
    typedDiscount_ = readAmount(text).value;
    if (amountsValid_)
        typedForDue_ = amounts_.due;
}

std::optional<PaymentSheet::Refusal> PaymentSheet::whyNoAmounts(const PaymentBoxes& b) const {
    if (loaded_ && b.monthly && !parseMonths(b.months))
        return Refusal{Box::Months, kMonthsRefused};
    return boxFault_;
}

std::optional<PaymentSheet::Refusal> PaymentSheet::unnamedExtra(const PaymentBoxes& b) {
    const TypedAmount a = readAmount(b.extra);
    if (a.ok() && !a.value.isZero() && b.extraName.trimmed().isEmpty())
        return Refusal{Box::ExtraType, kExtraUnnamed};
    return std::nullopt;
}

// ---- the receipt number ----

void PaymentSheet::skipTakenNumbers(Db& db) {
    counter_.next = nextFreeNumber(db, QStringLiteral("收费资料"), QStringLiteral("收费编号"), counter_.width,
                                   counter_.next);
}

QString PaymentSheet::receiptNo() const {
    return paddedNumber(counter_.next, counter_.width);
}

// ---- taking it ----

QString PaymentSheet::confirmation(const PaymentBoxes& b) const {
    const Money credit = b.monthly ? rate_ * monthsPaid(b) : Money();
    const Money balance = loaded_ ? loaded_->balance : Money();
    return dueText(amounts_.due) + QStringLiteral(" 实收金额：") + amounts_.collect.toGeneralString() +
           QStringLiteral(" 交费后余额：") + (balance + credit).toGeneralString();
}

PaymentRequest PaymentSheet::request(const PaymentBoxes& b, const QString& operatorName, const QDate& today) const {
    PaymentRequest req;
    if (loaded_) {
        req.cableNo = loaded_->cableNo;
        req.serial = loaded_->serial;
        req.endShown = loaded_->endDate;
        req.lateFeeShown = loaded_->lateFee;
        req.balanceShown = loaded_->balance;
    }
    req.monthly = b.monthly;
    req.months = monthsPaid(b);
    req.rent = rate_;
    // A paid-up date other than the one the months reach was set by hand.
    if (b.monthly && b.end != newPaidUpDate(oldEnd_, req.months))
        req.handEnd = b.end;
    req.day = today;
    req.collected = amounts_.collect;
    req.discount = amounts_.discount;
    req.lateFee = amounts_.lateFee;
    req.extra = amounts_.extra;
    req.extraName = b.extraName.trimmed();
    req.way = b.way;
    req.operatorName = operatorName;
    req.remark = b.remark;
    req.counter = counter_.next;
    req.width = counter_.width;
    return req;
}

bool PaymentSheet::stored(const PaymentBoxes& b, const PaymentResult& r, const QString& operatorName,
                          const QDate& today) {
    printed_ = shownReceipt(b, operatorName);
    paidCable_ = loaded_ ? loaded_->cableNo : r.payer.cableNo;
    rearmNeeded_ = true;
    // Held as stored: a further payment is checked against this.
    loaded_ = r.payer;
    if (b.monthly) {
        counter_.next = r.counter + 1;
        oldEnd_ = r.payer.endDate.isValid() ? r.payer.endDate : today;
    } else {
        counter_.next = r.counter;
    }
    printed_.receiptNo = r.receiptNo;
    printed_.serial = r.payer.serial;
    printed_.address = r.payer.address;
    printed_.levelName = r.payer.level;
    printed_.monthly = b.monthly;
    if (b.monthly) {
        printed_.months = r.months;
        printed_.oldEnd = r.paidFrom;
    }
    // The parts of the amount collected that are not rent, as the store took them.
    printed_.lateFee = r.lateFeePaid;
    printed_.extra = r.extraPaid;
    printed_.extraName = r.extraName;
    printed_.amounts.discount = r.discount;
    printed_.amounts.collect = r.collected;
    printed_.amounts.due = r.collected + r.discount;
    return b.monthly || r.advanced;
}

QString PaymentSheet::refusal(const PaymentResult& r) const {
    const Payer was = loaded_.value_or(Payer{});
    const QString& no = was.cableNo;
    switch (r.status) {
    case PaymentStatus::Stored:
        return QString();
    case PaymentStatus::SubscriberGone:
        return notFound(no) + QStringLiteral("，收费没有保存!");
    case PaymentStatus::NumberReissued:
        return QStringLiteral("有线编号'") + no + QStringLiteral("'已不属于用户'") + was.name + QStringLiteral("'(") +
               was.serial + QStringLiteral(")，现属于'") + r.payer.name + QStringLiteral("'(") + r.payer.serial +
               QStringLiteral(")，收费没有保存!");
    case PaymentStatus::EndDateChanged:
        return changedElsewhere(no, QStringLiteral("终止日期"));
    case PaymentStatus::LateFeeChanged:
        return changedElsewhere(no, QStringLiteral("滞纳金"));
    case PaymentStatus::BalanceChanged:
        break;
    }
    return changedElsewhere(no, QStringLiteral("当前余额"));
}

// ---- receipts ----

ReceiptInputs PaymentSheet::shownReceipt(const PaymentBoxes& b, const QString& operatorName) const {
    ReceiptInputs in;
    in.serial = b.serial;
    in.receiptNo = b.receiptNo;
    in.address = b.address;
    in.levelName = b.levelName;
    in.remark = b.remark;
    in.operatorName = operatorName;
    in.monthly = b.monthly;
    in.chargeType = b.chargeType;
    in.level = level_;
    in.oldEnd = oldEnd_;
    in.months = monthsPaid(b);
    in.lateFee = b.monthly ? readAmount(b.lateFee).value : Money();
    in.extraName = b.extraName.trimmed();
    in.extra = readAmount(b.extra).value;
    in.amounts = amounts_;
    return in;
}

} // namespace tv::dunsel
