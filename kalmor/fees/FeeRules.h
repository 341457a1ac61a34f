#pragma once
// The fee rules of the counter: the proposed span, its month count, the amounts, receipt numbers,
// the period text of a charge row and the end date an undo gives back. No widgets, no database.

#include "Money.h"

#include <QDate>
#include <QString>

namespace tv::kalmor {

inline const QString kOnlyMonthly = QStringLiteral("仅月租费");

struct Span {
    QDate start;
    QDate end;
};

// From the first month after the paid-up end date to 31 December of the year after it, or of the
// current year when that day is already past.
Span proposeSpan(const QDate& paidUpTo, const QDate& today);
// Calendar months from the start month to the end month, both counted; days are ignored.
int monthsOf(const QDate& start, const QDate& end);

struct Rates {
    Money mainPerMonth;
    Money extPerMonth;
};

struct Amounts {
    Money mainFee;
    Money extFee;
    Money discount, lateFee, businessFee; // as taken into the amount due
    Money due;
};

// Main-set fee = rate x main sets x months, extension fee likewise; the amount due is both fees
// less the discount plus the late fee and the business fee. Every amount is rounded to the fen
// once (half away from zero), and the amount due is the sum of the rounded amounts.
Amounts computeAmounts(const Rates& rates, int mainSets, int extSets, int months, Money discount,
                       Money lateFee, Money businessFee);

// "yyyymmdd" followed by the counter with at least five digits.
QString receiptNumber(const QDate& day, qint64 counter);
// What a charge or a batch gives up with when its receipt numbers keep being refused as taken
// though the look-up finds them free (NumberTries); %1 is the number refused last.
inline const QString kReceiptNumberFailure = QStringLiteral("不能为收费记录取得收费编号（%1一再被当作重复编号），收费没有保存。");
// "yyyy.mm-yyyy.mm": the first and the last month of a paid span.
QString periodText(const QDate& start, const QDate& end);
// A month of a span as the receipt shows it: "yyyy.mm".
QString monthText(const QDate& d);

// The end date an undo restores: the last day of the month before the period's first month.
// An unreadable period gives an invalid date.
QDate endBeforePeriod(const QString& period);
// The span the window proposes after an undo: 1 January to 31 December of the year after the
// restored end date, the end moved to 31 December of this year when already past.
Span spanAfterUndo(const QDate& restoredEnd, const QDate& today, bool* endMoved = nullptr);

// Remark of a charge row: the typed remark, naming a non-zero business fee.
QString chargeRemark(const QString& remark, const QString& chargeType, const QString& businessFeeCaption);

// The receipt counter the window starts from: the stored counter plus one, rounded.
qint64 counterAfterStored(const QString& stored);

} // namespace tv::kalmor
