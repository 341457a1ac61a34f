/*
 * Builds the values of a blank receipt for one sequence number: blankReceiptValues() takes the
 * number from blankReceiptNumber() and each item's text from blankItemText(), and relies on the
 * order of its appends.
 */
#include "BlankReceipt.h"

#include "FeeRules.h"

#include <cmath>

namespace tv::kalmor {

namespace {
const QString kBlankPeriod = QStringLiteral("(    年   月--   年    月) ");
}

QString blankReceiptNumber(const QDate& today, double base, int sequence)
{
    // Under the default rounding mode halves go to the even number: base 11.5 with sequence 1
    // gives 12, printed as "0012".
    double v = std::nearbyint(base + sequence);
    qint64 n = std::isfinite(v) ? qint64(v) : 0;
    // Padding the magnitude keeps the sign outside the zeros: -5 becomes "-0005".
    QString digits = QString::number(n < 0 ? -n : n).rightJustified(4, u'0');
    return QStringLiteral("NO.") + today.toString(QStringLiteral("yyyyMMdd")) + (n < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString blankItemText(const QString& item, bool printPeriod, const QDate& start, const QDate& end)
{
    if (item == kMaintenanceItem && printPeriod)
        return item + QStringLiteral("(") + monthText(start) + QStringLiteral("-") + monthText(end) + QStringLiteral(")");
    return item + kBlankPeriod;
}

QVariantList blankReceiptValues(const BlankReceiptInput& in, int sequence)
{
    QVariantList v;
    v << sequence << blankReceiptNumber(in.today, in.base, sequence);
    for (int i = 0; i < 8; ++i)
        v << QString();
    v << in.remark << in.issuer;
    for (const QString& item : in.items)
        v << blankItemText(item, in.printPeriod, in.start, in.end) << QString();
    return v;
}

} // namespace tv::kalmor
