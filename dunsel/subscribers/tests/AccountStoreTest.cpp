// The account rules and writes on a desktop data file: the opening balance, the serial, the save
// as one transaction, freed numbers, and when a cable number may change.

#include "AccountStore.h"

#include "AppError.h"
#include "Db.h"
#include "TestDb.h"
#include "TestSupport.h"

#include <functional>

using namespace tv;
using namespace tv::dunsel;

namespace {

struct BalanceCase {
    const char* what;
    bool bStar;
    QDate today;
    int calcDate;
    QDate defaultEnd;  // SetNewDefaults
    QDate endAfterWalk; // the end date once the walk's step on today's date has run
    int months;
    Money balance; // at 18.50 a month
};

// The walk's step: only in the initial entry an end date on today moves to 31 December.
QDate afterWalk(bool bStar, const QDate& end, const QDate& today)
{
    return !bStar && end == today ? QDate(today.year(), 12, 31) : end;
}

} // namespace

TEST(AccountRules, OpeningBalanceTable)
{
    const Money rent = Money::fen(1850);
    const BalanceCase cases[] = {
        {"in use, 15th, CalcDate 15: last month's end, this month owed", true, QDate(2026, 6, 15), 15,
         QDate(2026, 5, 31), QDate(2026, 5, 31), -1, -rent},
        {"in use, 10th, CalcDate 15: this month owed", true, QDate(2026, 6, 10), 15, QDate(2026, 5, 31),
         QDate(2026, 5, 31), -1, -rent},
        {"in use, 16th, CalcDate 15: this month's end, nothing owed", true, QDate(2026, 6, 16), 15,
         QDate(2026, 6, 30), QDate(2026, 6, 30), 0, Money()},
        {"in use, last day of the month: the end date stays, nothing owed", true, QDate(2026, 6, 30), 15,
         QDate(2026, 6, 30), QDate(2026, 6, 30), 0, Money()},
        {"in use, 1 January, CalcDate 15: last December owed", true, QDate(2027, 1, 1), 15, QDate(2026, 12, 31),
         QDate(2026, 12, 31), -1, -rent},
        {"in use, November", true, QDate(2026, 11, 20), 15, QDate(2026, 11, 30), QDate(2026, 11, 30), 0, Money()},
        {"initial entry, November: one month", false, QDate(2026, 11, 20), 15, QDate(2026, 12, 31),
         QDate(2026, 12, 31), 1, Money::fen(1850)},
        {"initial entry, December: none", false, QDate(2026, 12, 10), 15, QDate(2026, 12, 31), QDate(2026, 12, 31),
         0, Money()},
        {"initial entry, 31 December itself", false, QDate(2026, 12, 31), 15, QDate(2026, 12, 31),
         QDate(2026, 12, 31), 0, Money()},
        {"initial entry, June 15th", false, QDate(2026, 6, 15), 15, QDate(2026, 12, 31), QDate(2026, 12, 31), 6,
         Money::fen(1850 * 6)},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QDate def = defaultEndDate(c.bStar, c.today, c.calcDate);
        EXPECT_EQ(def, c.defaultEnd);
        const QDate end = afterWalk(c.bStar, def, c.today);
        EXPECT_EQ(end, c.endAfterWalk);
        EXPECT_EQ(openingMonths(end, c.today), c.months);
        EXPECT_EQ(openingBalance(end, c.today, rent), c.balance);
    }
    // An end date the clerk set counts its months exactly, in either mode, into next year.
    EXPECT_EQ(openingBalance(QDate(2027, 3, 31), QDate(2026, 11, 20), rent), Money::fen(1850 * 4));
    EXPECT_EQ(openingBalance(QDate(2026, 2, 28), QDate(2026, 6, 20), rent), Money::fen(-1850 * 4));
    EXPECT_EQ(openingBalanceQuestion(1, rent),
              QStringLiteral("系统已计算出此用户还剩下: 1 个月服务，按每月月租: 18.5 计算，折换成余额相当于:18.5"));
}

TEST(AccountRules, CalcDateSetting)
{
    EXPECT_EQ(calcDateOf(QStringLiteral("15")), 15);
    EXPECT_EQ(calcDateOf(QStringLiteral("15.6")), 16);
    EXPECT_EQ(calcDateOf(QStringLiteral("20日")), 20);
    EXPECT_EQ(calcDateOf(QStringLiteral("abc")), 0);
    EXPECT_EQ(calcDateOf(QString()), 0);
    // CalcDate 0: every account in use starts with the end of the current month.
    EXPECT_EQ(defaultEndDate(true, QDate(2026, 3, 1), 0), QDate(2026, 3, 31));
}

TEST(AccountRules, SerialWithAndWithoutDate)
{
    const QString prefix = serialDatePrefix(QDate(2003, 11, 14));
    EXPECT_EQ(prefix, QStringLiteral("031114"));
    EXPECT_EQ(serialText(123, true, prefix), QStringLiteral("Y031114000123"));
    EXPECT_EQ(serialText(123, false, prefix), QStringLiteral("Y000123"));
    EXPECT_EQ(serialText(999999, false, prefix), QStringLiteral("Y999999"));
    EXPECT_EQ(serialText(1000000, false, prefix), QStringLiteral("Y1000000"));
    EXPECT_EQ(serialText(1000000, true, prefix), QStringLiteral("Y0311141000000"));
}

class AccountStoreTest : public tvtest::DialogTest {
protected:
    tvtest::DesktopDb file;
    Db& db() { return file.db(); }

    Account account(const QString& no)
    {
        Account a;
        a.cableNo = no;
        a.name = QStringLiteral("张三");
        a.address = QStringLiteral("城东路 1 号");
        a.region = QStringLiteral("城东");
        a.level = QStringLiteral("普通");
        a.installer = QStringLiteral("王师傅");
        a.installed = QDate(2026, 11, 20);
        a.end = QDate(2026, 12, 31);
        a.balance = Money::fen(1850);
        return a;
    }
    void setCounter(qint64 n) { db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = ?"), {qlonglong(n)}); }
    qint64 counter() { return db().scalar(QStringLiteral("SELECT \"liushuihao\" FROM \"System\"")).toLongLong(); }
    int rows(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }
    int accounts() { return rows(QStringLiteral("SELECT count(*) FROM \"用户资料\"")); }
    QStringList freed() { return AccountStore(db()).freedNumbers(); }
};

TEST_F(AccountStoreTest, OpenWritesRowSerialAndCounterTogether)
{
    setCounter(999999);
    AccountStore s(db());
    const QString serial = s.open(account(QStringLiteral("A0001")), false, true, QStringLiteral("261120"));
    EXPECT_EQ(serial, QStringLiteral("Y261120999999"));
    EXPECT_EQ(counter(), 1000000);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"用户流水号\" FROM \"用户资料\" WHERE \"有线编号\" = 'A0001'")).toString(),
              serial);
    EXPECT_EQ(Db::readMoney(db().scalar(QStringLiteral("SELECT \"当前余额\" FROM \"用户资料\""))), Money::fen(1850));
    // Past six digits the serial grows a digit.
    EXPECT_EQ(s.open(account(QStringLiteral("A0002")), false, false, QString()), QStringLiteral("Y1000000"));
}

TEST_F(AccountStoreTest, AFailureBetweenTheStepsLeavesNothing)
{
    setCounter(41);
    db().execute(QStringLiteral("INSERT INTO \"delBanHao\" VALUES ('A0009')"));
    for (const char* failAt : {"delBanHao", "liushuihao", "row"}) {
        SCOPED_TRACE(failAt);
        AccountStore s(db());
        s.afterStep = [failAt](const char* step) {
            if (QByteArray(step) == failAt)
                throw AppError(ErrNo::Generic, QStringLiteral("disk full"));
        };
        EXPECT_THROW(s.open(account(QStringLiteral("A0009")), true, false, QString()), AppError);
        EXPECT_EQ(freed(), QStringList{QStringLiteral("A0009")});
        EXPECT_EQ(counter(), 41);
        EXPECT_EQ(accounts(), 0);
    }
    // A duplicate number is refused by the data file, with the same effect.
    AccountStore s(db());
    s.open(account(QStringLiteral("A0001")), false, false, QString());
    try {
        s.open(account(QStringLiteral("A0001")), false, false, QString());
        FAIL() << "duplicate accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::DuplicateKey);
    }
    EXPECT_EQ(counter(), 42);
    EXPECT_EQ(accounts(), 1);
}

// A delete takes the account as it was shown and asked about: not another account that has its
// number since, nor the account after a charge changed its balance.
TEST_F(AccountStoreTest, ADeleteTakesOnlyTheAccountAskedAbout)
{
    AccountStore s(db());
    s.open(account(QStringLiteral("A0001")), false, false, QString());
    const Account shown = *s.read(QStringLiteral("A0001"));
    const struct {
        const char* what;
        std::function<Account()> asked;
    } cases[] = {
        {"another account has the number now",
         [&] {
             Account other = shown;
             other.serial = QStringLiteral("Y999999");
             return other;
         }},
        {"charged since",
         [&] {
             Account before = shown;
             before.balance = shown.balance + Money::yuan(1);
             return before;
         }},
        {"no account with the number",
         [&] {
             Account gone = shown;
             gone.cableNo = QStringLiteral("A0404");
             return gone;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            s.remove(c.asked());
            ADD_FAILURE() << "deleted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), kDeleteChanged);
        }
        EXPECT_EQ(accounts(), 1);
        EXPECT_TRUE(freed().isEmpty());
    }
    s.remove(shown);
    EXPECT_EQ(accounts(), 0);
}

TEST_F(AccountStoreTest, FreedNumbersAreReused)
{
    AccountStore s(db());
    s.open(account(QStringLiteral("A0001")), false, false, QString());
    s.remove(*s.read(QStringLiteral("A0001")));
    EXPECT_EQ(accounts(), 0);
    EXPECT_EQ(freed(), QStringList{QStringLiteral("A0001")});
    // Taken from the list: it leaves delBanHao with the new account.
    s.open(account(QStringLiteral("A0001")), true, false, QString());
    EXPECT_TRUE(freed().isEmpty());
    EXPECT_EQ(accounts(), 1);
    // Chosen from a list that another desk has already used: refused, nothing written.
    const qint64 before = counter();
    try {
        s.open(account(QStringLiteral("A0001")), true, false, QString());
        FAIL() << "taken number accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), kNumberTaken);
    }
    EXPECT_EQ(counter(), before);
    // A freed number typed by hand leaves the list too.
    s.remove(*s.read(QStringLiteral("A0001")));
    s.open(account(QStringLiteral("A0001")), false, false, QString());
    EXPECT_TRUE(freed().isEmpty());
}

TEST_F(AccountStoreTest, CableNumberChangeRules)
{
    AccountStore s(db());
    s.open(account(QStringLiteral("A0001")), false, false, QString());
    s.open(account(QStringLiteral("A0002")), false, false, QString());

    // Another account's number: refused, in a work order too.
    Account a = account(QStringLiteral("A0002"));
    for (bool byOrder : {false, true}) {
        try {
            s.update(*s.read(QStringLiteral("A0001")), a, byOrder);
            FAIL() << "took another account's number";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), kNumberTaken);
        }
    }
    // No charges and no orders yet: the number may be corrected; the other fields are written
    // and the balance stays.
    a = account(QStringLiteral("A0003"));
    a.phone = QStringLiteral("5551234");
    a.balance = Money::yuan(999);
    s.update(*s.read(QStringLiteral("A0001")), a, false);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM \"用户资料\" WHERE \"有线编号\" = 'A0003' AND \"电话\" = '5551234'")), 1);
    EXPECT_EQ(Db::readMoney(db().scalar(QStringLiteral("SELECT \"当前余额\" FROM \"用户资料\" WHERE \"有线编号\" = 'A0003'"))),
              Money::fen(1850));

    // Charges carry it: only a work order changes it.
    db().execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\") VALUES ('0000001', 'A0003')"));
    try {
        s.update(*s.read(QStringLiteral("A0003")), account(QStringLiteral("A0004")), false);
        FAIL() << "changed under its charges";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), kNumberInUse);
    }
    s.update(*s.read(QStringLiteral("A0003")), account(QStringLiteral("A0004")), true);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM \"用户资料\" WHERE \"有线编号\" = 'A0004'")), 1);

    // Work orders carry it the same way; a freed number taken by the change leaves delBanHao.
    db().execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"有线编号\") VALUES ('P1', 'A0002')"));
    db().execute(QStringLiteral("INSERT INTO \"delBanHao\" VALUES ('A0050')"));
    EXPECT_THROW(s.update(*s.read(QStringLiteral("A0002")), account(QStringLiteral("A0050")), false), AppError);
    EXPECT_EQ(freed(), QStringList{QStringLiteral("A0050")});
    s.update(*s.read(QStringLiteral("A0002")), account(QStringLiteral("A0050")), true);
    EXPECT_TRUE(freed().isEmpty());

    // Unchanged number with charges: the other fields still save.
    Account same = account(QStringLiteral("A0004"));
    same.remark = QStringLiteral("备注");
    s.update(*s.read(QStringLiteral("A0004")), same, false);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM \"用户资料\" WHERE \"备注\" = '备注'")), 1);
}

TEST_F(AccountStoreTest, DeleteFreesTheNumberTogether)
{
    AccountStore s(db());
    s.open(account(QStringLiteral("A0001")), false, false, QString());
    s.afterStep = [](const char* step) {
        if (QByteArray(step) == "row")
            throw AppError(ErrNo::Generic, QStringLiteral("disk full"));
    };
    EXPECT_THROW(s.remove(*s.read(QStringLiteral("A0001"))), AppError);
    EXPECT_EQ(accounts(), 1);
    EXPECT_TRUE(freed().isEmpty());
}

TEST_F(AccountStoreTest, SuggestedNumberKeepsPrefixAndWidth)
{
    EXPECT_EQ(suggestedCableNumber(db(), 1), QStringLiteral("A1"));
    AccountStore s(db());
    s.open(account(QStringLiteral("A0107")), false, false, QString());
    s.open(account(QStringLiteral("B0020")), false, false, QString());
    EXPECT_EQ(suggestedCableNumber(db(), 108), QStringLiteral("A0108"));
}
