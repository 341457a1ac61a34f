// Times a batch charge of a whole register of 100,000 subscribers that holds 1,000,000 charges of
// earlier days (2,000 and 10,000 at the small size) beside plain SQL doing the same work on the
// same rows: the receipt numbers looked up as the program looks them up, then one set-based
// INSERT … SELECT of the charges (amounts worked out in the statement, exactly) and one UPDATE of
// the end dates, in one transaction. The two are taken in turn, each from the same rows: the day's
// charges deleted and every subscriber put back as the fill wrote him before each run. Prints the
// medians; fails only when the two store other rows.

#include "BenchSupport.h"
#include "FeeFixture.h"

#include "BatchCharge.h"
#include "MoneySql.h"
#include "NumberCounter.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <cstdio>

using namespace tv;
using namespace tv::kalmor;

namespace {

const QDate kToday(2004, 1, 5);
const int kSubscribers = tvtest::benchSize(100000, 2000);
// Charges of earlier days, a thousand a day from 2001-01-01 on, ten or so per subscriber.
const int kOldCharges = tvtest::benchSize(1000000, 10000);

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
        const QString charges = isLocal()
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1), "
                             "d(i, day) AS (SELECT i, date('2001-01-01', '+' || (i / 1000) || ' days') FROM n) "
                             "INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", "
                             "\"分机费\", \"滞纳金\", \"合计\", \"收费员\") "
                             "SELECT replace(day, '-', '') || printf('%05d', i % 1000 + 1), printf('%06d', i % %2 + 1), day, "
                             "'2003.01-2003.12', 186, 0, 0, 186, '收费员乙' FROM d")
            : QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", "
                             "\"分机费\", \"滞纳金\", \"合计\", \"收费员\") "
                             "SELECT to_char(day, 'YYYYMMDD') || lpad((i % 1000 + 1)::text, 5, '0'), lpad((i % %2 + 1)::text, 6, '0'), "
                             "day, '2003.01-2003.12', 186, 0, 0, 186, '收费员乙' "
                             "FROM (SELECT i, DATE '2001-01-01' + i / 1000 AS day FROM generate_series(0, %1 - 1) AS g(i)) AS d");
        db().execute(charges.arg(kOldCharges).arg(kSubscribers));
        if (!isLocal())
            db().execute(QStringLiteral("VACUUM ANALYZE \"用户资料\", \"收费资料\""));
    }
    // The rows every run starts from: no charge, every subscriber as the fill wrote him. The
    // server's dead rows of the last run are vacuumed away, so no run reads past them.
    void restore()
    {
        db().execute(QStringLiteral("DELETE FROM \"收费资料\" WHERE \"续费日期\" = ?"), {db().bindDate(kToday)});
        db().execute(isLocal() ? QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = '2003-12-31', "
                                                "\"滞纳金\" = (CAST(\"户号\" AS INTEGER) % 7) * 1.5")
                               : QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = DATE '2003-12-31', "
                                                "\"滞纳金\" = (CAST(\"户号\" AS integer) % 7) * 1.5"));
        if (!isLocal())
            db().execute(QStringLiteral("VACUUM ANALYZE \"用户资料\", \"收费资料\""));
    }

    // What a run stored: every charge row of the day, the number of charges, and the subscribers'
    // end dates and late fees, as text.
    QStringList stored()
    {
        QStringList out;
        out << db().scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toString();
        QSqlQuery c = db().exec(QStringLiteral("SELECT \"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", "
                                               "\"分机费\", \"滞纳金\", \"合计\", \"收费员\", \"备注\" FROM \"收费资料\" "
                                               "WHERE \"续费日期\" = ? ORDER BY \"收费编号\""),
                                {db().bindDate(kToday)});
        while (c.next())
            out << QStringList{c.value(0).toString(), c.value(1).toString(), Db::readDate(c.value(2)).toString(Qt::ISODate),
                               c.value(3).toString(), Db::readMoney(c.value(4)).toExactString(),
                               Db::readMoney(c.value(5)).toExactString(), Db::readMoney(c.value(6)).toExactString(),
                               Db::readMoney(c.value(7)).toExactString(), c.value(8).toString(), c.value(9).toString()}
                       .join(u'|');
        QSqlQuery u = db().exec(QStringLiteral("SELECT \"户号\", \"终止日期\", \"滞纳金\" FROM \"用户资料\" ORDER BY \"户号\""));
        while (u.next())
            out << QStringList{u.value(0).toString(), Db::readDate(u.value(1)).toString(Qt::ISODate),
                               Db::readMoney(u.value(2)).toExactString()}
                       .join(u'|');
        return out;
    }
};

TEST_P(BatchBenchmark, WholeRegisterAmongAMillionCharges)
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
    in.today = kToday;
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
                                 : QStringLiteral("CAST(? AS varchar) || replace(format('%5s', CAST(? AS bigint) + row_number() OVER (ORDER BY u.\"户号\") - 1), "
                                                  "' ', '0')");
    const QString insert =
        QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", \"分机费\", "
                       "\"滞纳金\", \"合计\", \"收费员\", \"备注\") "
                       "SELECT %1, u.\"户号\", %2, '2004.01-2004.12', %3, %4, %5, %6, %7, '批量收费' "
                       "FROM \"用户资料\" u JOIN \"用户类型\" t ON t.\"类型名称\" = u.\"用户类型\" WHERE u.\"终止日期\" = %8")
            .arg(number, local ? QStringLiteral("?") : QStringLiteral("CAST(? AS date)"), amount(mainFee), amount(extFee),
                 amount(lateFee), amount(QStringLiteral("%1 + %2 + %3").arg(mainFee, extFee, lateFee)),
                 local ? QStringLiteral("?") : QStringLiteral("CAST(? AS varchar)"),
                 local ? QStringLiteral("?") : QStringLiteral("CAST(? AS date)"));
    const QString prefix = in.today.toString(QStringLiteral("yyyyMMdd"));
    auto byHand = [&] {
        Transaction tx(db());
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
    };
    BatchOutcome out;
    auto batch = [&] { out = BatchCharger(db()).run(in); };
    QStringList plainRows, batchRows;
    const auto fresh = [this] { restore(); };
    tvtest::compareInTurn("fees_batch_benchmark", QStringLiteral("batch charge, %1").arg(QString::fromUtf8(tvtest::backendName(GetParam()))),
                          kSubscribers,
                          {{QStringLiteral("batch charge"), batch, fresh, [&] { batchRows = stored(); }},
                           {QStringLiteral("plain SQL, INSERT … SELECT + one UPDATE"), byHand, fresh, [&] { plainRows = stored(); }}},
                          3);

    ASSERT_FALSE(out.failed) << out.failure;
    EXPECT_EQ(out.charged.size(), kSubscribers);
    EXPECT_EQ(out.nextCounter, kSubscribers + 1);
    ASSERT_EQ(batchRows.size(), 1 + 2 * kSubscribers);
    EXPECT_EQ(batchRows.first().toInt(), kOldCharges + kSubscribers);
    ASSERT_EQ(plainRows.size(), batchRows.size());
    int differ = 0;
    for (int i = 0; i < batchRows.size(); ++i) {
        if (batchRows[i] != plainRows[i] && ++differ <= 5)
            ADD_FAILURE() << "row " << i << ": batch " << batchRows[i].toStdString() << ", plain " << plainRows[i].toStdString();
    }
    EXPECT_EQ(differ, 0);
    // Each charge: 12 months of the main set, of the extension sets, the stored late fee and the extra one.
    Money expected;
    for (int i = 1; i <= kSubscribers; ++i)
        expected += *Money::parse("186") + *Money::parse("147.6") * (i % 3) + Money::fen(150) * (i % 7) + in.extraLateFee;
    EXPECT_EQ(out.total, expected);
    EXPECT_EQ(Db::readMoney(db().scalar(QStringLiteral("SELECT SUM(\"合计\") FROM \"收费资料\" WHERE \"续费日期\" = ?"),
                                        {db().bindDate(kToday)})),
              expected);
}

TV_INSTANTIATE_DB_TEST(BatchBenchmark);

} // namespace
