#pragma once
// What the desktop payment reads and writes in the data file: the subscriber looked up by cable
// number or serial, the contains-search over one field, the charge level and the one-off charge
// types, and the payment itself. Every typed value reaches SQL as a bound parameter.

#include "Money.h"
#include "PaymentRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tv {
class Db;
}

namespace tv::dunsel {

// One row of 用户资料 as the payment window shows it.
struct Payer {
    QString cableNo; // 有线编号, the key
    QString serial;  // 用户流水号
    QString name, unit, phone, address, level;
    QDate installed; // invalid when empty
    QDate endDate;   // invalid when empty
    bool billing = false;
    Money balance;
    Money lateFee;
};

struct ChargeType {
    QString name;
    Money amount;
};

struct PayerSearch {
    QList<Payer> rows;
    bool capped = false; // more rows matched than were listed
};

struct PaymentRequest {
    QString cableNo;     // the subscriber loaded (his key, held from the load)
    QString serial;      // his 用户流水号 as loaded: the number may since have gone to another account
    // The subscriber as the window loaded him, which its amounts and its question were worked out
    // from: the store refuses when the file no longer holds these.
    QDate endShown;      // 终止日期 (invalid: empty)
    Money lateFeeShown;  // 滞纳金: a monthly payment collects and clears this much
    Money balanceShown;  // 当前余额
    bool monthly = true; // false: a one-off charge, which changes nothing of the subscriber
    int months = 0;
    Money rent;         // the level's monthly rent: the balance rises by months x rent
    // The paid-up date the clerk set by hand; invalid: the stored one moved on by the months.
    QDate handEnd;
    QDate day;       // the payment day
    Money collected; // 实缴合计
    Money discount;  // 优惠金额
    // What of the amount collected is not rent: the late fee collected (as typed or as loaded; a
    // one-off charge collects none) and 增加收费 with its type. The receipt splits the rest over
    // the level's items.
    Money lateFee;
    Money extra;
    QString extraName;
    QString way, operatorName, remark;
    qint64 counter = 1; // the receipt number tried first
    int width = 7;      // its digits
};

enum class PaymentStatus {
    Stored,
    SubscriberGone, // no account holds the cable number any more; nothing stored
    NumberReissued, // the cable number now belongs to another account; nothing stored
    EndDateChanged, // another desk or a run changed what was loaded; nothing stored
    LateFeeChanged,
    BalanceChanged,
};

// What was stored, read back from the file: the receipt prints these.
struct PaymentResult {
    PaymentStatus status = PaymentStatus::Stored;
    QString receiptNo;
    qint64 counter = 0;    // the number stored
    bool advanced = false; // numbers were taken: the counter moved past the one asked for
    Money collected;       // the row's 实缴合计 and 优惠金额
    Money discount;
    int months = 0;        // months paid (0 for a one-off charge)
    QDate paidFrom;        // the paid-up date the months were counted from (the payment day when empty)
    Money lateFeePaid;     // the late fee collected with this payment (inside `collected`)
    Money extraPaid;       // 增加收费 collected with it (inside `collected`) and its type
    QString extraName;
    Payer payer;           // the subscriber after the payment (as found, when nothing was stored)
};

class PaymentStore {
public:
    explicit PaymentStore(Db& db);
    Db& db() const { return db_; }

    // A text no search criterion takes is refused (AppError ErrNo::Refused naming the column).
    std::optional<Payer> byCableNo(const QString& cableNo) const;
    std::optional<Payer> bySerial(const QString& serial) const;
    // Subscribers whose `field` (名称, 地址 or 单位) contains the typed text, matched literally,
    // in cable-number order; at most `cap`.
    PayerSearch containing(const QString& field, const QString& typed, int cap) const;
    std::optional<Level> level(const QString& name) const;
    QList<ChargeType> chargeTypes() const;
    std::optional<Money> chargeTypeAmount(const QString& name) const;

    // Stores a payment in one transaction, which holds the data file's write lock from its first
    // read: the subscriber is read by his cable number and must still be the account loaded (his
    // serial) with the paid-up date, late fee and balance loaded; otherwise nothing is stored and
    // the status says why. Then the charge row under the first receipt number not yet taken from
    // request.counter on, and for monthly rent the subscriber's balance, paid-up date and late
    // fee worked out from what the file holds. Throws AppError (nothing stored) on a failure.
    PaymentResult record(const PaymentRequest& request);

    // Tests only: called after each step of a payment ("row", "subscriber").
    std::function<void(const QString& step)> stepHook;

private:
    Db& db_;
};

// The payment history's statement, the cable number bound.
QString historySql();

// The receipt counter kept in the setting PayNumStart (the last number used, its length the
// width): the number to try next and the width. Throws AppError naming the setting when it is
// not a plain number.
struct ReceiptCounter {
    qint64 next = 2;
    int width = 7;
};
ReceiptCounter readReceiptCounter();
// Stores the number used last, written to the width.
void saveReceiptCounter(qint64 used, int width);

} // namespace tv::dunsel
