/*
 * Date, amount and text arithmetic for a charge and its undo. The functions keep no state and read
 * no clock: the caller passes in today, the rates and the counter.
 */
#include "FeeRules.h"

#include "TextNum.h"

#include <cmath>

namespace tv::kalmor {

Span proposeSpan(const QDate& paidUpTo, const QDate& today)
{
    Span s;
    // A December end gives month 13, which dateSerial has to carry into January of the next year.
    s.start = dateSerial(paidUpTo.year(), paidUpTo.month() + 1, 1);
    s.end = QDate(paidUpTo.year() + 1, 12, 31);
    // Paid up to 2020-06-30 and seen on 2024-03-05, the end 2021-12-31 becomes 2024-12-31, while
    // the start stays 2020-07-01 so the unpaid months are included.
    if (s.end < today)
        s.end = QDate(today.year(), 12, 31);
    return s;
}

int monthsOf(const QDate& start, const QDate& end)
{
    return monthsInclusive(start, end);
}

Amounts computeAmounts(const Rates& rates, int mainSets, int extSets, int months, Money discount,
                       Money lateFee, Money businessFee)
{
    // Each amount is taken to the fen once, and the amount due is the sum of exactly those
    // amounts, so the stored row, the receipt's items and its total agree to the fen.
    Amounts a;
    // Rounding comes after the multiplication: 10.006 for one set over 12 months is 120.07, while
    // a rate rounded first would give 120.12.
    a.mainFee = (rates.mainPerMonth * mainSets * months).roundedToFen();
    a.extFee = (rates.extPerMonth * extSets * months).roundedToFen();
    a.discount = discount.roundedToFen();
    a.lateFee = lateFee.roundedToFen();
    a.businessFee = businessFee.roundedToFen();
    a.due = a.mainFee + a.extFee - a.discount + a.lateFee + a.businessFee;
    return a;
}

QString receiptNumber(const QDate& day, qint64 counter)
{
    QString n = QString::number(counter);
    // Counter 42 on 2024-03-05 gives 2024030500042; a counter of more than five digits is kept
    // whole and lengthens the number.
    if (counter >= 0 && n.size() < 5)
        n = n.rightJustified(5, u'0');
    return day.toString(QStringLiteral("yyyyMMdd")) + n;
}

QString monthText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy.MM"));
}

QString periodText(const QDate& start, const QDate& end)
{
    return monthText(start) + u'-' + monthText(end);
}

QDate endBeforePeriod(const QString& period)
{
    bool okY = false, okM = false;
    int y = period.mid(0, 4).toInt(&okY);
    int m = period.mid(5, 2).toInt(&okM);
    if (!okY || !okM || y < 100)
        return QDate();
    // Day 0 means the last day of the month before: "2024.03-2024.12" gives 2024-02-29.
    return dateSerial(y, m, 0);
}

Span spanAfterUndo(const QDate& restoredEnd, const QDate& today, bool* endMoved)
{
    Span s{QDate(restoredEnd.year() + 1, 1, 1), QDate(restoredEnd.year() + 1, 12, 31)};
    bool moved = s.end < today;
    if (moved)
        s.end = QDate(today.year(), 12, 31);
    if (endMoved)
        *endMoved = moved;
    return s;
}

QString chargeRemark(const QString& remark, const QString& chargeType, const QString& businessFeeCaption)
{
    if (Money::fromText(businessFeeCaption).isZero())
        return remark;
    return remark + QStringLiteral("合计含") + chargeType + businessFeeCaption + u'元';
}

qint64 counterAfterStored(const QString& stored)
{
    return qint64(std::llround(val(stored) + 1.0));
}

} // namespace tv::kalmor
