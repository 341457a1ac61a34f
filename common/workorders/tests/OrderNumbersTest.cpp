// The numbers new work orders are stored under, as both editions' order stores draw them from the
// shared order book: the server edition on SQLite and PostgreSQL, the desktop edition on its data
// file.

#include "AppError.h"
#include "DeskOrderStore.h"
#include "Editions.h"
#include "NumberCounter.h"
#include "TestSupport.h"
#include "WorkOrderStore.h"

#include <QSet>

using namespace tv;
using namespace tv::workorders;
using namespace tv::kalmor;

namespace {

const QDate kToday(2026, 5, 14);

// The edition's data with one subscriber, and the edition's order store.
class OrderNumbersTest : public tvtest::EditionTest {
protected:
    void setUpEdition() override {
        if (desktop()) {
            db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", "
                                        "\"计费状态\", \"当前余额\") VALUES ('A001', 'Y000001', '张三', '北街1号', ?, 0)"),
                         {db().bindBool(true)});
            return;
        }
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"主机数\", \"分机数\", \"接通状态\") "
                                    "VALUES ('000001', '张三', 1, 0, 1)"));
    }

    bool local() const { return desktop() || GetParam().backend == Backend::SQLite; }
    int orders() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"工程申请\"")).toInt(); }

    // Stores an order that leaves the subscriber as he is (an opening), from the counter and in
    // the width of `widthOf`.
    OrderNumber store(qint64 counter, const QString& widthOf) { return store(db(), counter, widthOf); }
    // The same through another connection (another desk).
    OrderNumber store(Db& on, qint64 counter, const QString& widthOf) {
        return store(on, QStringLiteral("开户"), counter, widthOf);
    }
    // Stores an order that changes the subscriber: a set added on the server, billing stopped on
    // the desktop.
    OrderNumber storeWithEffect(qint64 counter, const QString& widthOf) {
        return store(db(), desktop() ? QStringLiteral("报停") : QStringLiteral("增机"), counter, widthOf);
    }
    // Whether the subscriber shows what storeWithEffect() does to him.
    bool effectStored() {
        if (desktop())
            return !dunsel::DeskOrderStore(db()).byCableNo(QStringLiteral("A001"))->billing;
        return db().scalar(QStringLiteral("SELECT \"主机数\" FROM \"用户资料\" WHERE \"户号\" = '000001'")).toInt() == 2;
    }

private:
    OrderNumber store(Db& on, const QString& type, qint64 counter, const QString& widthOf) {
        if (desktop()) {
            dunsel::DeskOrderStore s(on);
            dunsel::DeskOrder o;
            o.type = type;
            o.name = QStringLiteral("张三");
            o.accepted = kToday;
            const dunsel::StoredOrder r = s.saveNew(o, counter, widthOf, *s.byCableNo(QStringLiteral("A001")), kToday);
            return {r.number, r.counter};
        }
        WorkOrderStore s(on);
        WorkOrder o;
        o.huHao = QStringLiteral("000001");
        o.type = type;
        o.name = QStringLiteral("张三");
        o.accepted = kToday;
        OrderEffect e;
        e.type = type;
        e.huHao = o.huHao;
        e.key = o.huHao;
        e.oldSets = 1;
        e.setsText = QStringLiteral("2");
        const SaveResult r = s.saveNew(o, counter, widthOf, e, {o.huHao, {}});
        return {r.number, r.counter};
    }
};

TEST_P(OrderNumbersTest, ATakenNumberMovesOnToTheNextFreeOneAndTheWidthGrowsPastAllNines) {
    for (const char* n : {"0000002", "0000003", "0000005"})
        db().execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\") VALUES (?)"), {QString::fromLatin1(n)});
    OrderNumber r = storeWithEffect(2, QStringLiteral("0000001"));
    EXPECT_EQ(r.number, QStringLiteral("0000004"));
    EXPECT_EQ(r.counter, 4);
    // Nothing is left of the tries on taken numbers; the effect went with the order.
    EXPECT_EQ(orders(), 4);
    EXPECT_TRUE(effectStored());
    r = store(5, QStringLiteral("0000004"));
    EXPECT_EQ(r.number, QStringLiteral("0000006"));
    // Past seven nines the numbers take eight digits.
    r = store(10000000, QStringLiteral("9999999"));
    EXPECT_EQ(r.number, QStringLiteral("10000000"));
    db().execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\") VALUES ('99')"));
    r = store(99, QStringLiteral("98"));
    EXPECT_EQ(r.number, QStringLiteral("100"));
    EXPECT_EQ(orders(), 8);
}

TEST_P(OrderNumbersTest, ANumberRefusedAsTakenThoughFreeEndsWithAMessageOfOurOwn) {
    // The database refuses every order as a duplicate, yet no order holds the number (it is given
    // back as soon as it is looked for): a few tries that get nowhere, then our own words, and
    // what the order does to the subscriber is not stored either.
    if (local()) {
        db().execute(QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON \"工程申请\" "
                                    "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: 工程申请.工单编号'); END"));
    } else {
        db().execute(QStringLiteral("CREATE FUNCTION refuse_all() RETURNS trigger AS $$ BEGIN "
                                    "RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint'; "
                                    "END $$ LANGUAGE plpgsql"));
        db().execute(QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON \"工程申请\" FOR EACH ROW EXECUTE FUNCTION refuse_all()"));
    }
    try {
        storeWithEffect(2, QStringLiteral("0000001"));
        FAIL() << "an order was stored through the refusal";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Generic);
        EXPECT_EQ(e.description(), QStringLiteral("不能为工程申请单取得工单编号（0000002一再被当作重复编号），单据没有保存。"));
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(orders(), 0);
    EXPECT_FALSE(effectStored());
}

TEST_P(OrderNumbersTest, EightDesksFromOneCounterStoreEveryOrderUnderItsOwnNumber) {
    // Eight desks, each with its own connection and all starting from the counter setting
    // "0000001", store orders at the same time for a while, each keeping its counter as the window
    // does: a desk's counter lags behind the orders the others stored, it loses the race for a
    // number again and again, and every save goes on at the first free number.
    constexpr int kDesks = 8;
    std::vector<qint64> counters(kDesks, 2);
    std::vector<QString> widths(kDesks, QStringLiteral("0000001"));
    std::vector<QStringList> numbers(kDesks);
    const tvtest::TimedDeskRun run = tvtest::runDesksFor(
        [this] { return openAnother(); }, kDesks, 1500, [&](int d, int, Db& mine, const QString&) {
            const OrderNumber r = store(mine, counters[size_t(d)], widths[size_t(d)]);
            counters[size_t(d)] = r.counter + 1;
            widths[size_t(d)] = r.number;
            numbers[size_t(d)] << r.number;
        });
    QStringList all;
    for (int d = 0; d < kDesks; ++d) {
        EXPECT_TRUE(run.errors[size_t(d)].isEmpty()) << "desk " << d << ": " << run.errors[size_t(d)].join(QStringLiteral("; "));
        EXPECT_FALSE(numbers[size_t(d)].isEmpty()) << "desk " << d;
        all += numbers[size_t(d)];
    }
    ASSERT_GT(all.size(), kDesks);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    for (const QString& n : all)
        EXPECT_EQ(n.size(), 7) << n.toStdString();
    EXPECT_EQ(orders(), all.size());
    // Numbered without gaps from 0000002 on.
    all.sort();
    EXPECT_EQ(all.first(), QStringLiteral("0000002"));
    EXPECT_EQ(all.last(), paddedNumber(1 + all.size(), 7));
}

TV_INSTANTIATE_EDITION_TEST(OrderNumbersTest);

} // namespace
