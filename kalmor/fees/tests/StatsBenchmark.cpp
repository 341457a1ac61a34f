// Times the charge statistics over 1,000,000 charges (3,000 at the small size) beside one plain
// GROUP BY doing the same work on the same database, for a whole span of years and for one month,
// the two taken in turn from warm caches. Prints the medians and ratios; fails only when the
// statistics count other charges, or sum other amounts, than the plain statement (which sums
// exactly: on SQLite in whole ten-thousandths of a yuan).

#include "BenchSupport.h"
#include "ChargeStats.h"
#include "Db.h"
#include "MoneySql.h"
#include "TestDb.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tv;
using namespace tv::fees;

namespace {

const int kCharges = tvtest::benchSize(1000000, 3000);
constexpr int kCollectors = 10;

class ChargeStatsBenchmark : public tvtest::DbTest {};

TEST_P(ChargeStatsBenchmark, MillionCharges) {
    // Charge i: day 2003-01-01 + i % 8000, collector 收费员(i % 10) (every 97th none), months
    // 1..12 at 15.5, extension sets 0..2 at 12.3, a late fee of 0.0125 on every seventh.
    const QString values = QStringLiteral(
        "%1, %2, %3, '2004.01-2004.12', (i % 12 + 1) * 15.5, (i % 3) * 12.3, CASE WHEN i % 7 = 0 THEN 0.0125 ELSE 0 END, "
        "(i % 12 + 1) * 15.5 + (i % 3) * 12.3 + CASE WHEN i % 7 = 0 THEN 0.0125 ELSE 0 END, "
        "CASE WHEN i % 97 = 0 THEN NULL ELSE '收费员' || (i % %4) END");
    const QString insert = QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", "
                                          "\"主机费\", \"分机费\", \"滞纳金\", \"合计\", \"收费员\") ");
    QElapsedTimer fill;
    fill.start();
    if (isLocal())
        db().execute(insert + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                             "SELECT ")
                                  .arg(kCharges) +
                     values.arg(QStringLiteral("'R' || i"), QStringLiteral("substr('000000' || (i % 100000), -6, 6)"),
                                QStringLiteral("date('2003-01-01', '+' || (i % 8000) || ' days')"))
                         .arg(kCollectors) +
                     QStringLiteral(" FROM n"));
    else
        db().execute(insert + QStringLiteral("SELECT ") +
                     values.arg(QStringLiteral("'R' || i"), QStringLiteral("lpad((i % 100000)::text, 6, '0')"),
                                QStringLiteral("DATE '2003-01-01' + (i % 8000)::int"))
                         .arg(kCollectors) +
                     QStringLiteral(" FROM generate_series(1, %1) AS g(i)").arg(kCharges));
    if (!isLocal())
        db().execute(QStringLiteral("ANALYZE"));
    std::printf("%s: %d charges written in %.1f s\n", tvtest::backendName(GetParam()), kCharges,
                double(fill.elapsed()) / 1000.0);

    QStringList collectors;
    for (int i = 0; i < kCollectors; ++i)
        collectors << QStringLiteral("收费员%1").arg(i);
    ChargeStats stats(db());
    // Each sum exact, as the statistics sum: SQLite's files hold amounts as doubles.
    auto sum = [&](const char* column) {
        const QString c = qid(QString::fromUtf8(column));
        return isLocal() ? QStringLiteral("SUM(%1)").arg(sqliteMoneyUnits(c)) : QStringLiteral("SUM(%1)").arg(c);
    };
    const QString plain = QStringLiteral("SELECT \"收费员\", COUNT(*), %1, %2, %3, %4 "
                                         "FROM \"收费资料\" WHERE \"续费日期\" BETWEEN ? AND ? GROUP BY \"收费员\"")
                              .arg(sum("主机费"), sum("分机费"), sum("滞纳金"), sum("合计"));
    auto money = [&](const QVariant& v) {
        return isLocal() ? Money::fromUnits(v.toLongLong()) : Db::readMoney(v);
    };

    auto compare = [&](const char* what, const QDate& from, const QDate& to) {
        const Period p{QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59))};
        QList<StatsRow> rows;
        qlonglong plainCount = 0;
        Money plainMain, plainExt, plainLate, plainTotal;
        auto statistics = [&] { rows = stats.byCollector(p, collectors); };
        auto byHand = [&] {
            QSqlQuery q = db().exec(plain, {db().bindDate(from), db().bindDate(to)});
            plainCount = 0;
            plainMain = plainExt = plainLate = plainTotal = Money();
            while (q.next()) {
                plainCount += q.value(1).toLongLong();
                plainMain += money(q.value(2));
                plainExt += money(q.value(3));
                plainLate += money(q.value(4));
                plainTotal += money(q.value(5));
            }
        };
        tvtest::compareInTurn("fees_stats_benchmark",
                              QStringLiteral("%1, %2").arg(QString::fromUtf8(what), QString::fromUtf8(tvtest::backendName(GetParam()))),
                              kCharges, {{QStringLiteral("charge statistics"), statistics}, {QStringLiteral("one GROUP BY"), byHand}}, 5);
        // The statistics' last row sums every collector's.
        const StatsRow& all = rows.last();
        EXPECT_EQ(all.count, plainCount) << what;
        EXPECT_EQ(all.mainFee, plainMain) << what;
        EXPECT_EQ(all.extFee, plainExt) << what;
        EXPECT_EQ(all.lateFee, plainLate) << what;
        EXPECT_EQ(all.total, plainTotal) << what;
        std::printf("    (%d charges, total %s)\n", all.count, all.total.toString().toUtf8().constData());
    };
    compare("all charges 2003..2024", QDate(2003, 1, 1), QDate(2024, 12, 31));
    // The small size spans 2003..2011: its month lies inside it.
    compare("one month 2010-06", QDate(2010, 6, 1), QDate(2010, 6, 30));
}

TV_INSTANTIATE_DB_TEST(ChargeStatsBenchmark);

} // namespace
