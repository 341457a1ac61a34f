#include "PaymentRules.h"

#include "CMoney.h"
#include "FeeFormula.h"
#include "TextNum.h"

#include <QRegularExpression>

namespace tv::dunsel {

Amounts computeAmounts(const AmountInputs& in) {
    Amounts a;
    a.due = in.rate * in.months + in.extra;
    // A one-off charge is paid beside the rent: the stored late fee waits for the next monthly
    // payment, which collects and clears it.
    a.extra = in.extra;
    if (in.monthly) {
        a.due += in.lateFee;
        a.lateFee = in.lateFee;
    }
    // What is due is whole fen, so 实收 is too and the stored row is what the receipt prints; only
    // a rent kept finer than the fen (from an older data file) needs the rounding.
    a.due = a.due.roundedToFen();
    if (in.typedDiscount) {
        a.discount = *in.typedDiscount;
    } else if (a.due > Money() && !in.discountFormula.trimmed().isEmpty()) {
        a.discount = tariffs::EvalDiscountExpr(a.due.toDouble(), in.discountFormula).roundedToFen();
    }
    a.collect = a.due - a.discount;
    return a;
}

QString dueText(Money due) {
    const Money fen = due.roundedToFen();
    const std::int64_t units = fen.units() < 0 ? -fen.units() : fen.units();
    const bool wholeDime = units % (Money::kScale / 10) == 0;
    QString two = fen.toString();
    return wholeDime ? two.left(two.size() - 1) : two;
}

std::optional<int> parseMonths(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^\\s*\\+?(\\d{1,4})\\s*$"));
    const auto m = whole.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int n = m.captured(1).toInt();
    if (n < 1)
        return std::nullopt;
    return n;
}

QDate newPaidUpDate(const QDate& oldEnd, int months) {
    // Day 0 of the month after: the last day of the month `months` after the old one.
    return dateSerial(oldEnd.year(), oldEnd.month() + months + 1, 0);
}

QString periodText(const QDate& oldEnd, int months) {
    const QString f = QStringLiteral("yyyy.MM.dd");
    const QDate from = dateSerial(oldEnd.year(), oldEnd.month() + 1, 1);
    return QStringLiteral("(") + from.toString(f) + QStringLiteral("-") +
           newPaidUpDate(oldEnd, months).toString(f) + QStringLiteral(")");
}

Money shareOf(Money item, Money total, Money amount) {
    if (total.isZero())
        return Money();
    // item x amount / total in fen, rounded half away from zero; wide enough for any amounts.
    const __int128 num = static_cast<__int128>(item.units()) * amount.units();
    const __int128 den = static_cast<__int128>(total.units()) * Money::kFen;
    const bool negative = (num < 0) != (den < 0);
    const __int128 an = num < 0 ? -num : num;
    const __int128 ad = den < 0 ? -den : den;
    __int128 fen = (an * 2 + ad) / (ad * 2);
    if (negative)
        fen = -fen;
    return Money::fen(static_cast<std::int64_t>(fen));
}

QVariantList receiptValues(const ReceiptInputs& in) {
    const Money collect = in.amounts.collect;
    QVariantList v{in.serial,          in.receiptNo, in.address,     in.levelName, CMoney::ToCapital(collect),
                   collect.toString(), in.remark,    in.operatorName};
    auto line = [&v](const QString& text, const QString& amount) { v << text << amount; };
    if (in.monthly) {
        // What the months came to: the amount collected less the late fee and the extra charge;
        // the discount, already inside it, is spread over the level's items.
        const Money base = collect - in.lateFee - in.extra;
        const QString period = periodText(in.oldEnd, in.months);
        const Level& l = in.level;
        auto share = [&](Money item) { return shareOf(item, l.total, base).toString(); };
        if (!l.viewing.isZero())
            line(QStringLiteral("收视费") + period, share(l.viewing));
        if (!l.teletext.isZero())
            line(QStringLiteral("图文台") + period, share(l.teletext));
        if (!l.broadbandPersonal.isZero())
            line(QStringLiteral("宽带个人月租") + period, share(l.broadbandPersonal));
        if (!l.broadbandCollective.isZero())
            line(QStringLiteral("宽带集体") + period, share(l.broadbandCollective));
        if (!in.lateFee.isZero())
            line(QStringLiteral("滞纳金"), in.lateFee.toString());
        if (!l.info.isZero())
            line(QStringLiteral("信息费") + period, share(l.info));
        if (!in.amounts.discount.isZero())
            line(QStringLiteral("优惠金额"), in.amounts.discount.toGeneralString());
        if (!in.extra.isZero())
            line(in.extraName, in.extra.toString());
    } else {
        // The one-off charge is what was collected less the extra charge paid beside it, which
        // has a line of its own under its type.
        line(in.chargeType, (collect - in.extra).toGeneralString());
        if (!in.amounts.discount.isZero())
            line(QStringLiteral("优惠金额"), in.amounts.discount.toGeneralString());
        if (!in.extra.isZero())
            line(in.extraName, in.extra.toString());
    }
    return v;
}

} // namespace tv::dunsel
