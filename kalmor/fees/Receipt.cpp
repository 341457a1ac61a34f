/*
 * Turns the texts of the payment window into the flat value list that the receipt layout reads by
 * position. The first twelve entries are written even when empty, so the pairs start at index 12.
 * A pair with nothing to show is left out and the later ones move up.
 */
#include "Receipt.h"

#include "CMoney.h"
#include "FeeRules.h"
#include "TextNum.h"

namespace tv::kalmor {

QString format00(const QString& text)
{
    // Trimming serves the parsing only: an empty or unreadable text goes back with its spaces.
    QString t = text.trimmed();
    if (t.isEmpty())
        return text;
    std::optional<Money> m = Money::parse(t);
    if (!m) {
        bool ok = false;
        double d = t.toDouble(&ok);
        if (!ok)
            return text;
        m = Money::fromDouble(d);
        if (!m)
            return text;
    }
    return m->toString();
}

QVariantList receiptValues(const ReceiptInput& in)
{
    QVariantList v;
    v << in.sequence;
    v << QStringLiteral("NO.") + in.receiptNo;
    v << in.region + in.plate;
    v << in.name;
    v << in.mainSets;
    v << in.huHao;
    v << in.address;
    v << in.extSets;
    v << CMoney::ToCapital(in.total);
    v << in.total.toString();
    v << in.remark;
    v << in.issuer;

    auto pair = [&](const QString& item, const QString& amount) { v << item << amount; };
    // An amount is printed when it is not 0 to the fen, as it was taken into the total.
    auto nonZero = [](const QString& text) { return !Money::fromText(text).roundedToFen().isZero(); };
    if (nonZero(in.mainFee))
        pair(QStringLiteral("有线电视维护费(") + monthText(in.start) + QStringLiteral(" - ") + monthText(in.end) + u')',
             format00(in.mainFee));
    if (nonZero(in.extFee))
        pair(QStringLiteral("分机维护费"), format00(in.extFee));
    if (nonZero(in.lateFee))
        pair(QStringLiteral("滞纳金"), format00(in.lateFee));
    // Opening fees are itemised below as installation and material, so the business fee gets no
    // pair of its own then.
    if (in.chargeType != kOnlyMonthly && !in.opening)
        pair(in.chargeType, format00(in.businessFee));
    if (nonZero(in.discount))
        pair(QStringLiteral("优惠金额"), format00(in.discount));
    if (in.opening) {
        // Main and extension sets share one line: 200 and 50 print as a single 250.
        Money install = Money::fromText(in.openInstallMain) + Money::fromText(in.openInstallExt);
        if (!install.isZero())
            pair(QStringLiteral("主分机初装费"), install.toString());
        Money material = Money::fromText(in.openMaterialMain) + Money::fromText(in.openMaterialExt);
        if (!material.isZero())
            pair(QStringLiteral("主分机材料费"), material.toString());
    }
    return v;
}

} // namespace tv::kalmor
