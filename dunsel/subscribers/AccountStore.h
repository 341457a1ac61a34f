#pragma once
// The desktop's accounts (用户资料) without windows: the opening rules (default end date, months
// and opening balance, the serial), the freed cable numbers, and the writes of opening, editing
// and deleting an account, each one transaction.

#include "Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tv {
class Db;
}

namespace tv::dunsel {

// One account as the account window edits it.
struct Account {
    QString serial;   // 用户流水号
    QString cableNo;  // 有线编号
    QString name, unit, phone, address, region, bbNo, bbIp, level;
    std::optional<Money> installFee; // 初装费 (empty box: Null)
    QDate installed, end;            // 安装日期, 终止日期
    bool billing = true;             // 计费状态
    QString installer;               // 安装人员
    QString remark;
    Money balance; // 当前余额
};

// ---- rules ----

// The setting CalcDate: the numeric value of its text rounded to a whole number (0 when the text
// does not begin with a number).
int calcDateOf(const QString& setting);
// The default 终止日期 of a new account. In use: the last day of this month once the day of the
// month is past CalcDate, else the last day of the month before. In the initial entry: 31
// December of this year.
QDate defaultEndDate(bool bStar, const QDate& today, int calcDate);
// Whole months from this month to the end date's month (0 or negative possible).
int openingMonths(const QDate& end, const QDate& today);
// The opening balance: the months left, at the level's monthly rent, credited only while the
// accounts are first entered; an account opened in use starts at 0 (its months are paid at the
// payment window).
Money openingBalance(bool bStar, const QDate& end, const QDate& today, Money monthlyRent);
// The initial entry's question before the balance is written.
QString openingBalanceQuestion(int months, Money monthlyRent);
// The date part of serials: two-digit year, month and day.
QString serialDatePrefix(const QDate& loaded);
// "Y", the date part when UseDate is on, the counter with at least six digits.
QString serialText(qint64 counter, bool useDate, const QString& datePrefix);
// The cable number offered for a new account: the prefix letter and width of the account with
// the largest number part ("A" and no padding when there is none) around `next`.
QString suggestedCableNumber(Db& db, qint64 next);

// ---- the data ----

struct AccountLevel {
    Money installFee; // 初装费
    Money rent;       // 月租合计
};

// The refusals of the writes: the clerk reads these texts.
inline const QString kNumberTaken = QStringLiteral("该有线编号已被其它用户使用!");
inline const QString kNumberInUse =
    QStringLiteral("此用户已有收费资料或派工单，有线编号只能通过派工单更改!");

class AccountStore {
public:
    explicit AccountStore(Db& db) : db_(db) {}

    std::optional<AccountLevel> level(const QString& name);
    // System.liushuihao.
    qint64 counter();
    QStringList freedNumbers();

    // Opens the account in one transaction: a freed number leaves delBanHao (fromFreedList: the
    // clerk chose it from the list, and when it is no longer there another account has taken it:
    // AppError with kNumberTaken), the counter advances, and the row is written with the serial
    // built from the counter before it advanced. Returns the serial. Nothing is kept on failure.
    QString open(Account a, bool fromFreedList, bool useDate, const QString& datePrefix);

    // Writes the edited fields of the account keyed `original` (its balance, late fees, billing
    // state and serial stay). A new cable number must not belong to another account; outside a
    // work order (byWorkOrder false) it cannot change while charges or work orders carry the old
    // one. A number taken from delBanHao leaves it. One transaction.
    void update(const QString& original, const Account& a, bool byWorkOrder);

    // Deletes the account and frees its number into delBanHao, together.
    void remove(const QString& cableNo);

    // Tests: called after each step of a write ("delBanHao", "liushuihao", "row"); a throw there
    // undoes the write.
    std::function<void(const char* step)> afterStep;

private:
    void stepDone(const char* step)
    {
        if (afterStep)
            afterStep(step);
    }
    Db& db_;
};

} // namespace tv::dunsel
