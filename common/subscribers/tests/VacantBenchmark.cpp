// Times the vacant-number finder on a range of 100,000 numbers in a register of 100,000 and of
// 1,000,000 subscribers (a range of 1,000 in 2,000 and 5,000 at the small size) beside the plain
// statement that does the same work on the same database (the range's numbers anti-joined with
// the stored plates), and beside every plate of the register read and filtered here. The three
// are taken in turn from warm caches. Prints the medians and ratios; fails only when they
// disagree.

#include "BenchSupport.h"
#include "TestDb.h"
#include "VacantNumbers.h"

#include <QSqlQuery>
#include <cstdio>

using namespace tv;

namespace {

const int kRange = tvtest::benchSize(100000, 1000);

class VacantBenchmark : public tvtest::DbTest {
protected:
    // Subscribers from+1 .. to; plate P + seven digits, every tenth number left vacant.
    void addSubscribers(int from, int to)
    {
        if (isLocal())
            db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\") "
                                        "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                        "SELECT printf('%07d', i), '用户' || i, CASE WHEN i % 10 = 0 THEN NULL "
                                        "ELSE printf('P%07d', i) END FROM n"),
                         {from + 1, to});
        else
            db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\") "
                                        "SELECT lpad(i::text, 7, '0'), '用户' || i, CASE WHEN i % 10 = 0 THEN NULL "
                                        "ELSE 'P' || lpad(i::text, 7, '0') END FROM generate_series(?::int, ?::int) g(i)"),
                         {from + 1, to});
        db().execute(QStringLiteral("ANALYZE"));
    }

    int finder(const QString& from, const QString& to)
    {
        VacantNumbers v;
        v.readRange(from, to);
        v.newCollection();
        v.DoAddTabledField(db(), QStringLiteral("用户资料"), QStringLiteral("有线牌号"));
        v.Get00(from);
        return int(v.vacant().size());
    }

    // Every plate of the register read and filtered here.
    int readingEveryPlate(const QString& from, const QString& to)
    {
        VacantNumbers v;
        v.readRange(from, to);
        v.newCollection();
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"有线牌号\" FROM \"用户资料\""));
        while (q.next()) {
            if (q.value(0).isNull())
                continue;
            const QString p = q.value(0).toString();
            const qint64 n = plateNumberAfter(p, int(v.prefix().size()));
            if (n >= v.start() && n <= v.end())
                v.DoAdd(p);
        }
        v.Get00(from);
        return int(v.vacant().size());
    }

    // The plain statement: the range's numbers, written as the finder writes them, without a plate.
    int antiJoin(int first, int last)
    {
        const QString sql = isLocal()
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "SELECT printf('P%07d', i) FROM n WHERE NOT EXISTS (SELECT 1 FROM \"用户资料\" u "
                             "WHERE u.\"有线牌号\" = printf('P%07d', n.i))")
            : QStringLiteral("SELECT 'P' || lpad(i::text, 7, '0') FROM generate_series(?::int, ?::int) g(i) "
                             "WHERE NOT EXISTS (SELECT 1 FROM \"用户资料\" u WHERE u.\"有线牌号\" = 'P' || lpad(g.i::text, 7, '0'))");
        QSqlQuery q = db().exec(sql, {first, last});
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }
};

TEST_P(VacantBenchmark, RangeOfAHundredThousandNumbers)
{
    int have = 0;
    for (int size : {tvtest::benchSize(100000, 2000), tvtest::benchSize(1000000, 5000)}) {
        addSubscribers(have, size);
        have = size;
        const int first = size / 2 - kRange / 2 + 1, last = first + kRange - 1;
        const QString from = QStringLiteral("P%1").arg(first, 7, 10, QLatin1Char('0'));
        const QString to = QStringLiteral("P%1").arg(last, 7, 10, QLatin1Char('0'));
        int ours = 0, plain = 0, everyPlate = 0;
        tvtest::compareInTurn("subscribers_vacant_benchmark",
                              QStringLiteral("vacant numbers %1..%2, %3").arg(from, to, QString::fromUtf8(tvtest::backendName(GetParam()))),
                              size,
                              {{QStringLiteral("VacantNumbers finder"), [&] { ours = finder(from, to); }},
                               {QStringLiteral("anti-join"), [&] { plain = antiJoin(first, last); }},
                               {QStringLiteral("every plate read and filtered"), [&] { everyPlate = readingEveryPlate(from, to); }}},
                              5);
        EXPECT_EQ(ours, plain);
        EXPECT_EQ(ours, everyPlate);
        EXPECT_EQ(ours, kRange / 10);
    }
}

TV_INSTANTIATE_DB_TEST(VacantBenchmark);

} // namespace
