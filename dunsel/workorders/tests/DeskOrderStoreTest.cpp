// The desktop's work orders on a small data file: each type's effect on the subscriber, the
// refusals, the reconnection's new paid-up date and one transaction.
#include "AppError.h"
#include "Db.h"
#include "DeskOrderStore.h"
#include "TestDb.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::dunsel;

namespace {

// Runs DeskOrderStore against a small test database. The fixture seeds two fee levels and seven
// subscribers. The tests pass saveNew a typed order, a counter and the subscriber as read earlier,
// then read the order and the subscriber back from the database to see what was written. Typed
// orders carry a wrong cable number on purpose, so a result can only be right if the store works
// from the loaded subscriber. The last tests call the month arithmetic and the list of print
// values directly, without a database.
const QDate kToday(2024, 3, 15);
// The last day of the month before kToday. Each seeded subscriber starts with this end date, so
// comparing with it shows that an order left the date alone.
const QDate kOldEnd(2024, 2, 29);

class DeskOrders : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Db& db = file.db();
        // Two levels exist: 标准 at 30 a month and 免费 at 0. The level named for A006 gets no row
        // here, which makes its rent impossible to find.
        db.execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\") VALUES ('标准', ?), ('免费', ?)"),
                   {Db::bindMoney(Money::yuan(30)), Db::bindMoney(Money())});
        //           cable   serial     billing balance  level
        add("A001", "Y000001", true, "45", "标准");
        // A002 to A007 are suspended so that they can be reconnected; the balance and the level
        // decide what happens to the end date.
        add("A002", "Y000002", false, "45", "标准");   // 1.5 months
        add("A003", "Y000003", false, "15", "标准");   // 0.5 months
        add("A004", "Y000004", false, "75", "标准");   // 2.5 months
        add("A005", "Y000005", false, "-30", "标准");
        add("A006", "Y000006", false, "90", "无此级别");
        add("A007", "Y000007", false, "90", "免费");
    }
    // The name is built from the cable number alone, so adding the same number again with another
    // serial gives a namesake. Every row gets kOldEnd as its end date.
    void add(const char* cable, const char* serial, bool billing, const char* balance, const char* level)
    {
        Db& db = file.db();
        db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"收费级别\", "
                                  "\"计费状态\", \"当前余额\", \"终止日期\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(cable), QString::fromLatin1(serial), QStringLiteral("用户") + QString::fromLatin1(cable),
                    QStringLiteral("北街1号"), QString::fromUtf8(level), db.bindBool(billing),
                    Db::bindMoney(*Money::parse(QString::fromLatin1(balance))), db.bindDate(kOldEnd)});
    }
    // The default key is a name rather than a serial, as a clerk may type it. An order stored with
    // 张三 as its serial would show that the store had copied the box.
    DeskOrder order(const QString& type, const QString& typedKey = QStringLiteral("张三"))
    {
        DeskOrder o;
        o.serial = typedKey;
        o.type = type;
        o.name = QStringLiteral("张三");
        o.cableNo = QStringLiteral("B999"); // what a box holds: never the subscriber acted on
        o.accepted = kToday;
        o.appointed = kToday.addDays(1);
        return o;
    }
    // Reads the row anew at each call, so a call after saveNew sees the stored state. The result
    // is dereferenced unchecked: the cable number must exist.
    DeskSubscriber user(const char* cable) { return *DeskOrderStore(file.db()).byCableNo(QString::fromLatin1(cable)); }
    int orders() { return file.db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"工程申请\"")).toInt(); }

    tvtest::DesktopDb file;
};

TEST_F(DeskOrders, SuspensionTurnsTheLoadedSubscribersBillingOff)
{
    DeskOrderStore s(file.db());
    // Counter 2 becomes the number 0000002, with seven digits like the text passed beside it.
    const StoredOrder r = s.saveNew(order(QStringLiteral("报停")), 2, QStringLiteral("0000001"), user("A001"), kToday);
    EXPECT_EQ(r.number, QStringLiteral("0000002"));
    EXPECT_FALSE(user("A001").billing);
    // A suspension changes the billing flag alone; the paid-up date stays at 29 February.
    EXPECT_EQ(user("A001").endDate, kOldEnd);
    const DeskOrder stored = *s.order(r.number);
    // The order names the subscriber it acted on, whatever the input box held.
    EXPECT_EQ(stored.serial, QStringLiteral("Y000001"));
    EXPECT_EQ(stored.type, QStringLiteral("报停"));
    EXPECT_EQ(stored.accepted, kToday);
    EXPECT_EQ(stored.appointed, kToday.addDays(1));
}

TEST_F(DeskOrders, RefusesASuspensionOfASuspendedAndAReconnectionOfABilledSubscriber)
{
    DeskOrderStore s(file.db());
    const struct { const char* type; const char* cable; const char16_t* message; } cases[] = {
        {"报停", "A002", u"该用户已经为报停状态！"},
        {"复机", "A001", u"该用户已经为计费(非报停)状态！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Taken before the attempt, so that the check after it proves the flag unchanged for both
        // the billed and the suspended subscriber.
        const bool before = user(c.cable).billing;
        try {
            // Reaching the next line means nothing was thrown, and the test fails there. The catch
            // then compares the exact text shown to the clerk.
            s.saveNew(order(QString::fromUtf8(c.type)), 2, QStringLiteral("0000001"), user(c.cable), kToday);
            ADD_FAILURE() << "stored";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), QString::fromUtf16(c.message));
        }
        EXPECT_EQ(orders(), 0);
        EXPECT_EQ(user(c.cable).billing, before);
    }
}

TEST_F(DeskOrders, ReconnectionTurnsBillingOnAndSetsTheEndFromTheBalance)
{
    // The new end is the last day of the month that lies the rounded number of months after
    // today's: 2 months from March 2024 give 31 May. With zero or fewer months the date is left as
    // it was, though the result still counts as recomputed.
    const struct { const char* cable; bool recomputed; qint64 months; QDate end; } cases[] = {
        {"A002", true, 2, QDate(2024, 5, 31)}, // 45 / 30 = 1.5 -> 2
        {"A003", true, 0, kOldEnd},            // 15 / 30 = 0.5 -> 0: the end stays
        {"A004", true, 2, QDate(2024, 5, 31)}, // 75 / 30 = 2.5 -> 2
        {"A005", true, -1, kOldEnd},           // in arrears: the end stays
        {"A006", false, 0, kOldEnd},           // no such level
        {"A007", false, 0, kOldEnd},           // a rent of 0
    };
    DeskOrderStore s(file.db());
    qint64 counter = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cable);
        // The counter rises with each case, since all six orders stay in the same table and each
        // is read back by its number.
        const StoredOrder r = s.saveNew(order(QStringLiteral("复机")), counter++, QStringLiteral("0000001"),
                                        user(c.cable), kToday);
        EXPECT_EQ(r.endRecomputed, c.recomputed);
        // Months and rent are compared only where a rent above zero was found; the table's 0 for
        // A006 and A007 is a filler.
        if (c.recomputed) {
            EXPECT_EQ(r.months, c.months);
            EXPECT_EQ(r.rent, Money::yuan(30));
        }
        // Billing comes on in all six cases, even in arrears or without a usable rent.
        EXPECT_TRUE(user(c.cable).billing);
        EXPECT_EQ(user(c.cable).endDate, c.end);
        EXPECT_TRUE(s.order(r.number).has_value());
    }
}

TEST_F(DeskOrders, OtherTypesStoreTheOrderAlone)
{
    DeskOrderStore s(file.db());
    qint64 counter = 2;
    // A002 is a telling choice: suspended with 1.5 months of balance, he would be billed again and
    // get a new end date if one of these types were handled as a reconnection.
    for (const QString& type : {QStringLiteral("开户"), QStringLiteral("迁户"), QStringLiteral("转户")}) {
        const StoredOrder r = s.saveNew(order(type), counter++, QStringLiteral("0000001"), user("A002"), kToday);
        EXPECT_EQ(s.order(r.number)->serial, QStringLiteral("Y000002"));
        EXPECT_FALSE(user("A002").billing);
        EXPECT_EQ(user("A002").endDate, kOldEnd);
    }
    EXPECT_EQ(orders(), 3);
}

TEST_F(DeskOrders, AFailureAfterTheOrderRowStoresNeither)
{
    DeskOrderStore s(file.db());
    // The hook throws once the order row is written, so the row must be rolled back together with
    // any change to the subscriber.
    s.afterOrderRow = [] { throw AppError(ErrNo::Generic, QStringLiteral("断电")); };
    for (const char* c : {"A001", "A002"}) {
        // The type follows the current billing state, because the opposite choice would be refused
        // before the hook is reached. A001 is suspended and A002 reconnected, so both kinds of
        // subscriber update are covered.
        const QString type = user(c).billing ? QStringLiteral("报停") : QStringLiteral("复机");
        EXPECT_THROW(s.saveNew(order(type), 2, QStringLiteral("0000001"), user(c), kToday), AppError);
    }
    EXPECT_EQ(orders(), 0);
    EXPECT_TRUE(user("A001").billing);
    EXPECT_FALSE(user("A002").billing);
    EXPECT_EQ(user("A002").endDate, kOldEnd);
}

TEST_F(DeskOrders, AnOrderForANumberGivenToAnotherAccountStoresNothing)
{
    DeskOrderStore s(file.db());
    // A copy from before the change, standing for what a window still holds while the database
    // moves on.
    const DeskSubscriber loaded = user("A001");
    // 用户A001 is deleted and his number given to a new account before the order is stored.
    file.db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"有线编号\" = 'A001'"));
    // Same cable number and same name, but another serial: only the serial can tell the two
    // accounts apart, as the expected message shows.
    add("A001", "Y000099", true, "0", "标准");
    // 开户 and 迁户 leave the subscriber's row alone, yet they are refused too: the serial is checked
    // for these types as well as for the suspension.
    for (const QString& type : {QStringLiteral("报停"), QStringLiteral("开户"), QStringLiteral("迁户")}) {
        SCOPED_TRACE(type.toStdString());
        try {
            s.saveNew(order(type), 2, QStringLiteral("0000001"), loaded, kToday);
            ADD_FAILURE() << "stored";
        } catch (const SubscriberReplaced& e) {
            EXPECT_EQ(e.description(),
                      QStringLiteral("有线编号'A001'已不属于用户'用户A001'(Y000001)，现属于'用户A001'(Y000099)，工单没有保存!"));
        }
    }
    EXPECT_EQ(orders(), 0);
    // The new holder of the number must not be suspended by an order meant for the former one.
    EXPECT_TRUE(user("A001").billing);
}

TEST(DeskOrderMonths, RoundHalfToEvenAndTheLastDayOfTheMonth)
{
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, 0.5 gives 0, 3.5 gives 4 and -1.5
    // gives -2. Other fractions go to the nearest whole number, so 10 / 30 gives 0.
    const struct { const char* balance; const char* rent; qint64 months; } cases[] = {
        {"45", "30", 2}, {"75", "30", 2}, {"10", "30", 0}, {"15", "30", 0}, {"105", "30", 4},
        {"27.5", "27.5", 1}, {"-45", "30", -2}, {"0", "25", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monthsPaid(*Money::parse(QString::fromLatin1(c.balance)), *Money::parse(QString::fromLatin1(c.rent))),
                  c.months)
            << c.balance << " / " << c.rent;
    // The day within the starting month has no effect. The second case crosses the year and ends
    // on the 29th, because February 2024 is in a leap year.
    EXPECT_EQ(paidUpEnd(QDate(2024, 3, 15), 2), QDate(2024, 5, 31));
    EXPECT_EQ(paidUpEnd(QDate(2023, 11, 20), 3), QDate(2024, 2, 29));
    // A rent of 0 cannot be divided by, so callers must rule it out first; saveNew reports such a
    // level as not recomputed instead of failing.
    EXPECT_THROW(monthsPaid(Money::yuan(10), Money()), AppError);
}

TEST(DeskOrderValues, MovesPrintBothAddresses)
{
    DeskOrder o;
    o.type = QStringLiteral("迁户");
    o.address = QStringLiteral("新街2号");
    o.oldAddress = QStringLiteral("老街1号");
    QVariantList v = workOrderValues(o, QDate(2024, 3, 15));
    // An assertion that ends the test, since the indexes below would run past a shorter list.
    ASSERT_EQ(v.size(), 19);
    EXPECT_EQ(v[12].toString(), QStringLiteral("原终端地址:老街1号"));
    EXPECT_EQ(v[13].toString(), QStringLiteral("新终端地址:新街2号"));
    EXPECT_EQ(v[16].toDate(), QDate(2024, 3, 15));
    o.type = QStringLiteral("报停");
    v = workOrderValues(o, QDate(2024, 3, 15));
    // Places 12 and 13 change their meaning with the type. For a suspension the first holds the
    // installation address and the second the number of terminals, and the old address is not
    // printed there although the order still carries it.
    EXPECT_EQ(v[12].toString(), QStringLiteral("安装地址:新街2号"));
    EXPECT_EQ(v[13].toString(), QStringLiteral("终端数量: 1"));
    EXPECT_EQ(v[1].toString(), QStringLiteral("有线电视"));
    EXPECT_EQ(v[10].toString(), QStringLiteral("住宅有线"));
}

} // namespace
