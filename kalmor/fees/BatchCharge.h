#pragma once
// Charging every subscriber of the found-subscribers list for the same months and the same extra
// late fee. Each subscriber's charge is its own transaction (the charge row, his new end date and
// his cleared late fee together), so a failure with one leaves the others stored.

#include "FeeStore.h"
#include "Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tv::fees {

// A whole number the way the clerks' boxes round it: halves go to the even number.
int roundHalfEven(double value);

// The months box of the batch panel: its leading number, rounded as above.
int batchMonths(const QString& monthsText);

// The first day of the span a batch receipt shows: the day after the end date of `months`
// months earlier (months and days run on across month and year ends).
QDate batchReceiptStart(const QDate& paidUpTo, int months);

struct BatchInput {
    QStringList tags;          // 户号 of the list rows, in list order
    QList<Subscriber> users;   // the rows behind the list
    int months = 0;
    Money extraLateFee;        // x, taken from every subscriber
    QString collector;
    QDate today;
    qint64 counter = 1;        // the first receipt counter to try
};

// Why the batch was refused before anything was stored.
enum class BatchRefusal { None, NoEndDate, NoType };

struct BatchFailure {
    int row = -1;     // list position, from 0
    QString huHao;
    QString reason;
};

struct BatchOutcome {
    BatchRefusal refusal = BatchRefusal::None;
    int refusedRow = -1;        // list position of the refused subscriber
    QString refusalText;        // the message the clerk is shown
    int charged = 0;
    Money total;                // sum of the 合计 stored
    QList<BatchFailure> failures;
    QHash<QString, QDate> newEnds; // 户号 -> the end date now stored
    qint64 nextCounter = 1;     // the counter after the last number used
};

class BatchCharger {
public:
    explicit BatchCharger(FeeStore& store) : store_(store) {}

    // Checks every listed subscriber first (end date present, type known) and refuses the whole
    // batch, storing nothing, when one fails. Then charges them one by one; `counterUsed` is
    // called with the next counter after each stored charge.
    BatchOutcome run(const BatchInput& in, const std::function<void(qint64 next)>& counterUsed = {});

private:
    FeeStore& store_;
};

} // namespace tv::fees
