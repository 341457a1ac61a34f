// Times a batch charge of 10,000 subscribers beside plain SQL doing the same work on the same rows:
// the receipt numbers looked up as the program looks them up, then one set-based INSERT … SELECT
// of the charges (amounts worked out in the statement, exactly) and one UPDATE of the end dates,
// in one transaction. Prints the figures; fails only when either stores the wrong rows.

#include "FeeFixture.h"

#include "BatchCharge.h"
#include "MoneySql.h"
#include "NumberCounter.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

using namespace tv;
using namespace tv::fees;

namespace {

constexpr int kSubscribers = 10000;

class BatchBenchmark : public tvtest::DbTest {
protected:
    void fill()
    {
        feetest::addType(db(), QStringLiteral("居民"), "15.5", "12.3");
        const QString sql = isLocal()
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"用户类型\", \"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") "
                             "SELECT printf('%06d', i), '用户' || i, '居民', '2003-12-31', 1, i % 3, (i % 7) * 1.5, 1 FROM n")
            : QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"用户类型\", \"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") "
                             "SELECT lpad(i::text, 6, '0'), '用户' || i, '居民', DATE '2003-12-31', 1, i % 3, (i % 7) * 1.5, 1 "
                             "FROM generate_series(1, %1) AS g(i)");
        db().execute(sql.arg(kSubscribers));
        if (!isLocal())
            db().execute(QStringLiteral("ANALYZE \"用户资料\""));
    }
    void reset()
    {
        db().execute(QStringLiteral("DELETE FROM \"收费资料\""));
        db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = ?, \"滞纳金\" = 1.5"), {db().bindDate({2003, 12, 31})});
    }
};

TEST_P(BatchBenchmark, TenThousandSubscribers)
{
    fill();
    BatchInput in;
    for (int i = 1; i <= kSubscribers; ++i) {
        Subscriber s;
        s.huHao = QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'));
        s.endDate = QDate(2003, 12, 31);
        in.tags << s.huHao;
        in.users << s;
    }
    in.months = 12;
    in.extraLateFee = Money::yuan(2);
    in.collector = QStringLiteral("收费员甲");
    in.today = QDate(2004, 1, 5);
    in.counter = 1;

    // Plain SQL: the numbers looked up, one INSERT … SELECT and one UPDATE.
    const bool local = isLocal();
    auto units = [&](const QString& e) { return local ? sqliteMoneyUnits(e) : e; };
    auto amount = [&](const QString& e) { return local ? sqliteMoneyFromUnits(e) : e; };
    const QString mainFee = units(QStringLiteral("t.\"主机维护费\"")) + QStringLiteral(" * 12 * u.\"主机数\"");
    const QString extFee = units(QStringLiteral("t.\"分机维护费\"")) + QStringLiteral(" * 12 * u.\"分机数\"");
    // The extra late fee is the program's own constant here, written into the statement exactly.
    const QString extra = local ? QString::number(in.extraLateFee.units()) : in.extraLateFee.toExactString();
    const QString lateFee = QStringLiteral("(%1 + %2)").arg(units(QStringLiteral("u.\"滞纳金\"")), extra);
    const QString number = local ? QStringLiteral("? || printf('%05d', ? + row_number() OVER (ORDER BY u.\"户号\") - 1)")
                                 : QStringLiteral("CAST(? AS varchar) || lpad((CAST(? AS bigint) + row_number() OVER (ORDER BY u.\"户号\") - 1)::text, 5, '0')");
    const QString insert =
        QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", \"分机费\", "
                       "\"滞纳金\", \"合计\", \"收费员\", \"备注\") "
                       "SELECT %1, u.\"户号\", %2, '2004.01-2004.12', %3, %4, %5, %6, %7, '批量收费' "
                       "FROM \"用户资料\" u JOIN \"用户类型\" t ON t.\"类型名称\" = u.\"用户类型\" WHERE u.\"终止日期\" = %8")
            .arg(number, local ? QStringLiteral("?") : QStringLiteral("CAST(? AS date)"), amount(mainFee), amount(extFee),
                 amount(lateFee), amount(QStringLiteral("%1 + %2 + %3").arg(mainFee, extFee, lateFee)),
                 local ? QStringLiteral("?") : QStringLiteral("CAST(? AS varchar)"),
                 local ? QStringLiteral("?") : QStringLiteral("CAST(? AS date)"));
    QElapsedTimer t;
    t.start();
    {
        Transaction tx(db());
        const QString prefix = in.today.toString(QStringLiteral("yyyyMMdd"));
        const QList<qint64> free = freePrefixedNumbers(db(), QStringLiteral("收费资料"), QStringLiteral("收费编号"), prefix, 5,
                                                       in.counter, kSubscribers);
        ASSERT_EQ(free.size(), kSubscribers);
        ASSERT_EQ(free.last() - free.first(), kSubscribers - 1); // one run of numbers on an empty day
        EXPECT_EQ(db().execute(insert, {prefix, free.first(), db().bindDate(in.today), in.collector,
                                        db().bindDate({2003, 12, 31})}),
                  kSubscribers);
        EXPECT_EQ(db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = ?, \"滞纳金\" = 0 WHERE \"终止日期\" = ?"),
                               {db().bindDate({2004, 12, 31}), db().bindDate({2003, 12, 31})}),
                  kSubscribers);
        tx.commit();
    }
    const double plainMs = double(t.nsecsElapsed()) / 1e6;
    const Money plainSum = Db::readMoney(db().scalar(QStringLiteral("SELECT SUM(\"合计\") FROM \"收费资料\"")));
    {
        Money expected;
        for (int i = 1; i <= kSubscribers; ++i)
            expected += *Money::parse("186") + *Money::parse("147.6") * (i % 3) + Money::fen(150) * (i % 7) + in.extraLateFee;
        EXPECT_EQ(plainSum, expected);
    }

    reset();
    t.restart();
    BatchOutcome out = BatchCharger(db()).run(in);
    const double batchMs = double(t.nsecsElapsed()) / 1e6;
    ASSERT_FALSE(out.failed) << out.failure;
    EXPECT_EQ(out.charged.size(), kSubscribers);
    EXPECT_EQ(out.nextCounter, kSubscribers + 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), kSubscribers);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"终止日期\" = ?"), {db().bindDate({2004, 12, 31})}).toInt(),
              kSubscribers);
    // reset() left every stored late fee at 1.5: the totals differ from the plain run by exactly that.
    const Money batchSum = Db::readMoney(db().scalar(QStringLiteral("SELECT SUM(\"合计\") FROM \"收费资料\"")));
    Money storedBefore;
    for (int i = 1; i <= kSubscribers; ++i)
        storedBefore += Money::fen(150) * (i % 7);
    EXPECT_EQ(batchSum - Money::fen(150) * kSubscribers, plainSum - storedBefore);
    EXPECT_EQ(out.total, batchSum);

    std::printf("batch charge of %d subscribers, %s:\n", kSubscribers, tvtest::backendName(GetParam()));
    std::printf("  %-40s %9.1f ms\n", "plain SQL, INSERT … SELECT + one UPDATE", plainMs);
    std::printf("  %-40s %9.1f ms  (%.2fx)\n", "batch charge", batchMs, batchMs / plainMs);
}

TV_INSTANTIATE_DB_TEST(BatchBenchmark);

} // namespace
