#pragma once
// What the counter reads and writes in the database: subscribers, their charges, the tariffs, the
// search, the charge itself and its undo. Every typed value reaches SQL as a bound parameter.

#include "FeeRules.h"
#include "Money.h"
#include "Settings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace tv {
class Db;
}

namespace tv::kalmor {

// One row of 用户资料 as the counter shows it.
struct Subscriber {
    QString huHao, name, region, plate, address, phone, type, remark;
    QDate installed;          // invalid when Null
    QDate endDate;            // invalid when Null
    QVariant connected;       // Null, or the stored flag
    QString mainSets, extSets; // as text, "" for Null
    Money lateFee;
    bool isConnected() const;
    bool endDateNull() const { return !endDate.isValid(); }
};

// One row of 收费资料.
struct ChargeRow {
    QString receiptNo, huHao;
    QDate day;
    QString period;
    Money mainFee, extFee, lateFee, total;
    QString collector, remark;
    bool operator==(const ChargeRow&) const = default;
};

struct SearchFields {
    QString huHao, name, region, plate, address, phone;
    bool any() const;
};

struct SearchResult {
    QList<Subscriber> rows;
    bool capped = false; // more rows matched than the cap allowed
};

struct ChargeRequest {
    QString huHao;
    QDate shownEnd;  // the end date the clerk saw (invalid: it was Null)
    QDate newEnd;
    QDate day;       // the charge date
    QString period;  // "yyyy.mm-yyyy.mm"
    Money mainFee, extFee, lateFee, total;
    QString collector, remark;
    QString secondHuHao; // a second account renewed with the same charge, or ""
    qint64 counter = 1;  // receipt counter to try first
    // Refuse (NotLater) unless the new end date is after the stored one. The payment window
    // always asks; a batch of no months, charging only late fees, keeps the end date.
    bool mustExtend = false;
    // The opening fees of a new account: its first charge pays up to the end date the account was
    // opened with, so that end may stay as it is, but only while the account has no charge yet.
    bool opening = false;
};

enum class ChargeStatus {
    Stored,
    EndDateChanged, // another workstation moved the end date since it was shown; nothing stored
    SubscriberGone, // the subscriber's row is no longer there; nothing stored
    // The new end date is not after the stored one (those months are paid), and the charge is not
    // a new account's first one up to its own end date; nothing stored.
    NotLater,
};

struct ChargeResult {
    ChargeStatus status = ChargeStatus::Stored;
    qint64 counter = 0;   // the counter of the number finally stored
    QString receiptNo;
    bool secondRenewed = false;
    QDate storedEnd;      // the subscriber's end date as the database held it before the charge
};

enum class UndoStatus {
    Undone,
    // The charge is no longer the subscriber's newest, or his end date is no longer the one it
    // set (another workstation charged or undid meanwhile); nothing changed.
    Changed,
};

class FeeStore {
public:
    explicit FeeStore(Db& db);
    Db& db() const { return db_; }

    // The subscriber of that number or plate. A text no search criterion takes is refused
    // (AppError ErrNo::Refused naming the column).
    std::optional<Subscriber> subscriber(const QString& huHao) const;
    std::optional<Subscriber> subscriberByPlate(const QString& plate) const;
    // The subscriber's charges, newest first; limit < 0: all of them.
    QList<ChargeRow> history(const QString& huHao, int limit = -1) const;
    // Monthly rates of a subscriber type; nullopt when the type is not in 用户类型.
    std::optional<Rates> rates(const QString& typeName) const;
    // Charge types in table order with their amounts.
    QList<QPair<QString, Money>> chargeTypes() const;
    QStringList regions() const;

    // Subscribers with a type, one contains-condition per filled field (the region compared
    // exactly), in number order; at most `cap` rows. A criterion no search takes is refused naming
    // its column.
    SearchResult search(const SearchFields& fields, int cap) const;

    // The search's repairs of empty fields, each stored by itself.
    void setConnectedWhereNull(const QString& huHao);
    void setEndDateWhereNull(const QString& huHao, const QDate& end);

    // Stores a charge in one transaction: the subscriber's end date moves (only when it still is
    // the one shown and the new one is after it) and his late fee is cleared, the charge row is
    // added under the first free receipt number from `counter` on, and the second account, if
    // any, is renewed too. The subscribers' rows are locked in the order of their numbers, so two
    // workstations renewing the same pair in opposite roles wait for each other instead of
    // deadlocking.
    // A receipt number taken by another workstation in that very moment is tried again with the
    // first number not yet taken, however often that happens: each such try is further on.
    ChargeResult charge(const ChargeRequest& request);

    // Undoes a charge in one transaction: deletes the row, sets the end date back and gives back
    // the late fee the charge had cleared, but only while the subscriber's newest charge is still
    // this very row, field for field (a charge stored meanwhile under the number an undo gave back
    // is another charge), and his end date still lies in the last month of its period.
    UndoStatus undoCharge(const ChargeRow& row, const QDate& restoredEnd);

    // Tests only: called after each step of a charge ("subscriber", "duplicate", "row", "second").
    std::function<void(const QString& step)> stepHook;

private:
    Db& db_;
};

// The receipt counter a workstation uses for its next charge: its own, or the setting
// PayNumStart when another window (a batch charge) has moved that further. Throws AppError naming
// the setting when it is not a plain number.
qint64 deskReceiptCounter(qint64 own, const QString& app = kAppName);
// Saves the counter of the next charge to PayNumStart.
void saveReceiptCounter(qint64 next, const QString& app = kAppName);

} // namespace tv::kalmor
