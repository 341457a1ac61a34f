// Times the charge statistics over 1,000,000 charges (3,000 at the small size) beside the best
// plain GROUP BY doing the same work on the same database (the quickest of the ways the statement
// can be written for the database's planner), for a whole span of years and for one month, all
// taken in turn from warm caches. Prints the medians and the ratio to the quickest statement;
// fails only when a collector's row (count and the four sums) differs from that of any plain
// statement, which sums exactly (on SQLite in whole ten-thousandths of a yuan), or the total row
// is not the sum of the rows.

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
using namespace tv::kalmor;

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
    const QString sums = QStringLiteral("COUNT(*), %1, %2, %3, %4").arg(sum("主机费"), sum("分机费"), sum("滞纳金"), sum("合计"));
    // The plain statements the reference is the best of. SQLite's planner groups by walking the
    // collector's index and reads the date's index over a span of years; a unary + keeps it off
    // either, so the statement is also timed written that way. PostgreSQL plans well as it is.
    struct Plain {
        QString name, sql;
    };
    QList<Plain> plains{{QStringLiteral("one GROUP BY"),
                         QStringLiteral("SELECT \"收费员\", %1 FROM \"收费资料\" WHERE \"续费日期\" BETWEEN ? AND ? "
                                        "GROUP BY \"收费员\"")
                             .arg(sums)}};
    if (isLocal()) {
        plains << Plain{QStringLiteral("one GROUP BY, not by the collector's index"),
                        QStringLiteral("SELECT \"收费员\", %1 FROM \"收费资料\" WHERE \"续费日期\" BETWEEN ? AND ? "
                                       "GROUP BY +\"收费员\"")
                            .arg(sums)};
        plains << Plain{QStringLiteral("one GROUP BY, by a scan"),
                        QStringLiteral("SELECT \"收费员\", %1 FROM \"收费资料\" WHERE +\"续费日期\" BETWEEN ? AND ? "
                                       "GROUP BY +\"收费员\"")
                            .arg(sums)};
    }
    auto money = [&](const QVariant& v) {
        return isLocal() ? Money::fromUnits(v.toLongLong()) : Db::readMoney(v);
    };
    // A collector's row as text: name, count, the four sums. Charges naming none are the row
    // with an empty name, as the statistics show them.
    auto rowText = [](const QString& name, qlonglong count, const QList<Money>& sums) {
        QStringList t{name, QString::number(count)};
        for (const Money& m : sums)
            t << m.toExactString();
        return t.join(u'|');
    };

    auto compare = [&](const char* what, const QDate& from, const QDate& to) {
        const Period p{QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59))};
        QList<StatsRow> rows;
        std::vector<QStringList> plainRows(size_t(plains.size()));
        std::vector<tvtest::Side> sides{{QStringLiteral("charge statistics"), [&] { rows = stats.byCollector(p, collectors); }}};
        for (int k = 0; k < plains.size(); ++k) {
            sides.push_back({plains[k].name, [&, k] {
                                 QSqlQuery q = db().exec(plains[k].sql, {db().bindDate(from), db().bindDate(to)});
                                 QStringList out;
                                 while (q.next())
                                     out << rowText(q.value(0).isNull() ? QString() : q.value(0).toString(), q.value(1).toLongLong(),
                                                    {money(q.value(2)), money(q.value(3)), money(q.value(4)), money(q.value(5))});
                                 plainRows[size_t(k)] = out;
                             }});
        }
        std::vector<tvtest::SideTimes> times = tvtest::timeInTurn(sides, 5);
        // The reference is the quickest of the plain statements.
        size_t best = 1;
        for (size_t k = 2; k < times.size(); ++k) {
            if (times[k].median < times[best].median)
                best = k;
        }
        const QString label = QStringLiteral("%1, %2").arg(QString::fromUtf8(what), QString::fromUtf8(tvtest::backendName(GetParam())));
        for (size_t k = 1; k < times.size(); ++k) {
            if (k != best)
                std::printf("    (also timed: %s %.2f ms)\n", qPrintable(times[k].name), times[k].median);
        }
        tvtest::reportInTurn("fees_stats_benchmark", label, kCharges, {times[0], times[best]});

        // Every collector's row with charges is a row of each plain statement, and no plain row
        // is missing from the statistics; the last row adds them all up.
        QStringList ours;
        Money allMain, allExt, allLate, allTotal;
        qlonglong allCount = 0;
        for (int i = 0; i + 1 < rows.size(); ++i) {
            const StatsRow& r = rows[i];
            if (r.count > 0)
                ours << rowText(r.collector, r.count, {r.mainFee, r.extFee, r.lateFee, r.total});
            allCount += r.count;
            allMain += r.mainFee;
            allExt += r.extFee;
            allLate += r.lateFee;
            allTotal += r.total;
        }
        ours.sort();
        const StatsRow& all = rows.last();
        EXPECT_EQ(rowText(all.collector, all.count, {all.mainFee, all.extFee, all.lateFee, all.total}),
                  rowText(kAllCollectors, allCount, {allMain, allExt, allLate, allTotal}))
            << what;
        for (size_t k = 0; k < plainRows.size(); ++k) {
            QStringList theirs = plainRows[k];
            theirs.sort();
            EXPECT_EQ(ours, theirs) << what << ", " << plains[int(k)].name.toStdString();
        }
        std::printf("    (%d charges in %lld collectors' rows, total %s)\n", all.count, qlonglong(ours.size()),
                    all.total.toString().toUtf8().constData());
    };
    compare("all charges 2003..2024", QDate(2003, 1, 1), QDate(2024, 12, 31));
    // The small size spans 2003..2011: its month lies inside it.
    compare("one month 2010-06", QDate(2010, 6, 1), QDate(2010, 6, 30));
}

TV_INSTANTIATE_DB_TEST(ChargeStatsBenchmark);

} // namespace
