#pragma once
// The desktop's accounts (用户资料) without windows: the opening rules (default end date, months
// and opening balance, the serial), the freed cable numbers, and the writes of opening, editing
// and deleting an account, each one transaction.

#include "AppError.h"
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
    Money lateFee; // 滞纳金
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
// The opening balance: the months from this month to the end date's month at the level's monthly
// rent, in both modes. In use the default end date makes it 0 (opened after CalcDate) or minus one
// month's rent (opened on or before it: this month is owed and the monthly run takes it next
// month); in the initial entry it turns the months already paid into a balance.
Money openingBalance(const QDate& end, const QDate& today, Money monthlyRent);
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
inline const QString kAccountChanged = QStringLiteral(
    "此用户资料在您修改期间已被更改(收费、月扣、滞纳金或其它工作站)，修改没有保存!\n已重新读取此用户资料，请重新修改。");
inline const QString kAccountGone = QStringLiteral("此用户已被删除，修改没有保存!");
// A delete whose account is gone, renumbered or changed since the clerk was asked about it.
inline const QString kDeleteChanged = QStringLiteral("找不到要删除的行，它已被其他用户修改或删除。");
// The cable number now belongs to another account: %1 the number.
inline const QString kAccountReplaced =
    QStringLiteral("有线编号'%1'已属于另一用户(原用户已删除或已更换编号)，修改没有保存!");

// An edit the store refused because the account is no longer what the window read: its
// description is the clerk's message.
class AccountEditRefused : public AppError {
public:
    explicit AccountEditRefused(const QString& text) : AppError(ErrNo::Generic, text) {}
};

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

    // The account with this cable number as the file holds it now.
    std::optional<Account> read(const QString& cableNo);

    // Writes an edit of the account `loaded` (as the window read it when the edit started): only
    // the fields the clerk changed from it, never its balance, late fee, billing state or serial.
    // Inside the transaction the row is read by the loaded cable number and must still be that
    // account (its serial) and unchanged (a payment, a run or another desk changed nothing), or
    // the edit is refused (AccountEditRefused: kAccountReplaced, kAccountChanged, kAccountGone). A new
    // cable number must not belong to another account; outside a work order (byWorkOrder false)
    // it cannot change while charges or work orders carry the old one. A number taken from
    // delBanHao leaves it.
    void update(const Account& loaded, const Account& a, bool byWorkOrder);

    // Deletes the account `shown` (as the window showed it and asked about it) and frees its
    // number into delBanHao, together. Inside the transaction the row with its cable number must
    // still be that account (its serial) with the balance the question was asked about, or
    // nothing is deleted (AppError with kDeleteChanged).
    void remove(const Account& shown);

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
