#pragma once
// Charging every subscriber of the found-subscribers list for the same whole months and the same
// extra late fee. The whole batch is one transaction: every charge row and every moved end date
// are stored together, or nothing is. The writes are set-based (a few statements per batch,
// however many subscribers), so a batch of thousands takes about as long as the bare inserts.

#include "FeeStore.h"
#include "Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tv::kalmor {

// A whole number the way the clerks' boxes round it: halves go to the even number.
int roundHalfEven(double value);

// The months box of the batch panel: a whole number from 1 to kMaxBatchMonths, nothing else
// (no sign, no decimals, no letters); nullopt otherwise.
inline constexpr int kMaxBatchMonths = 1200;
std::optional<int> batchMonths(const QString& monthsText);
// What the clerk is told when the months box does not hold such a number.
QString batchMonthsRefusal();

// The new end date of a batch charge: the last day of the month that lies `months` months after
// the month of the old end date (2003-12-31 + 2 gives 2004-02-29, 2003-12-15 + 12 gives 2004-12-31).
QDate batchNewEnd(const QDate& oldEnd, int months);
// The months paid, as the charge row's period: the month after the old end date's month to the
// new end date's month ("2004.01-2004.12").
QString batchPeriod(const QDate& oldEnd, const QDate& newEnd);

struct BatchInput {
    QStringList tags;        // 户号 of the list rows, in list order
    QList<Subscriber> users; // the rows behind the list: the end dates the clerk saw
    int months = 1;
    Money extraLateFee;      // x, taken from every subscriber on top of his stored late fee
    QString collector;
    QDate today;
    qint64 counter = 1;      // the first receipt counter to use (PayNumStart)
};

// Why the batch was refused before anything was stored.
enum class BatchRefusal { None, NoEndDate, NoType, BadLateFee };

// A listed subscriber the batch passed over, and why.
struct BatchSkip {
    int row = -1; // list position, from 0
    QString huHao, name, reason;
};

// A charge the batch stored.
struct BatchCharge {
    int row = -1;
    QString huHao, receiptNo;
    qint64 counter = 0;
    QDate newEnd;
    Money total;
};

struct BatchOutcome {
    BatchRefusal refusal = BatchRefusal::None;
    int refusedRow = -1;     // list position of the refused subscriber
    QString refusalText;     // the message the clerk is shown

    // A failure while storing: everything was rolled back. failedRow is the list position of the
    // subscriber whose row could not be stored (-1 when the failure belongs to none of them).
    bool failed = false;
    int failedRow = -1;
    QString failedHuHao, failedName, failure;

    QList<BatchCharge> charged; // in list order
    QList<BatchSkip> skipped;
    Money total;                // sum of the 合计 stored
    qint64 nextCounter = 1;     // the counter after the last number used
};

class BatchCharger {
public:
    explicit BatchCharger(Db& db) : db_(db) {}

    // Charges the listed subscribers in one transaction. Inside it every subscriber is read
    // afresh (and locked); one whose row is gone, or whose end date is no longer the one the list
    // showed (charged at another desk meanwhile), is skipped with the reason. A Null end date or
    // a type without tariff refuses the whole batch. Receipt numbers are the first free ones from
    // the counter on. Failures are reported in the outcome, never thrown.
    BatchOutcome run(const BatchInput& in);

    // Tests only: called inside the batch's transaction when its receipt numbers were refused as
    // taken ("duplicate"), before the free ones are looked up again.
    std::function<void(const QString& step)> stepHook;
    // Tests only: false keeps a local file to the set-based statements, as where the file's own
    // connection is not at hand, so the two ways can be compared.
    bool fileConnection = true;

private:
    Db& db_;
};

// The charge rows with these receipt numbers, and the newest charge of each of these subscribers
// (the first row of his history), each read with a few set-based queries.
QHash<QString, ChargeRow> chargesByNumber(Db& db, const QStringList& receiptNos);
QHash<QString, ChargeRow> newestCharges(Db& db, const QStringList& huHaos);

} // namespace tv::kalmor
