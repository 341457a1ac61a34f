// Fill time of the list viewer for 100 and 5,000 rows (run with: ctest -L benchmark).
#include "BenchSupport.h"
#include "ListViewTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include "TestDb.h"
#include <QPushButton>
#include <cstdio>

using namespace listtest;

TEST_F(ViewerTest, FillTime)
{
    tvtest::dialogs().type(QStringLiteral("5000"));
    viewer().cmdListCount->click();
    for (int rows : {100, 5000}) {
        const tv::ListTable t = subscribers(rows);
        QElapsedTimer timer;
        timer.start();
        viewer().doFill(true, t);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        EXPECT_EQ(viewer().Lvw->topLevelItemCount(), rows);
        std::printf("list viewer fill of %d rows: %.1f ms\n", rows, ms);
        RecordProperty(("fill_ms_" + std::to_string(rows)).c_str(), std::to_string(ms));
    }
}

namespace {

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

// The first page of a 1,000,000-row result, beside plain SQL reading the same first page.
class ViewerQueryBenchmark : public tvtest::DbTest {};

TEST_P(ViewerQueryBenchmark, FirstPageOfAMillionRows)
{
    auto main = std::make_unique<tv::MainFrame>();
    const int rows = 1000000;
    if (isLocal())
        db().execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"合计\", \"收费员\") "
            "SELECT printf('%08d', i), printf('%06d', i % 100000), date('2020-01-01', '+' || (i % 2000) || ' days'), "
            "(i % 500), '管理员' FROM n").arg(rows));
    else
        db().execute(QStringLiteral(
            "INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"合计\", \"收费员\") "
            "SELECT lpad(i::text, 8, '0'), lpad((i % 100000)::text, 6, '0'), date '2020-01-01' + (i % 2000), "
            "(i % 500), '管理员' FROM generate_series(1, %1) AS i").arg(rows));
    db().execute(isLocal() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE \"收费资料\""));

    // The same rows on both databases: amounts in yuan (SQLite's files hold them as numbers).
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(\"合计\") FROM \"收费资料\"")).toDouble(), 249500000.0);
    const QString sql = QStringLiteral("SELECT * FROM \"收费资料\" ORDER BY \"收费编号\"");
    // Plain SQL doing what the viewer does: the count of the result and its first page.
    QElapsedTimer t;
    t.start();
    {
        // Counted as the viewer counts: the rows, without sorting them first.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), rows);
        QSqlQuery q = db().exec(sql + QStringLiteral(" LIMIT 100"));
        int n = 0;
        while (q.next())
            ++n;
        EXPECT_EQ(n, 100);
    }
    const double plain = msSince(t);

    const long before = tvtest::rssKb();
    t.restart();
    tv::fPView& v = tv::fPView::instance();
    v.setStitle(QStringLiteral("收费资料"));
    v.doFill(tv::querySource(db(), sql));
    const double first = msSince(t);
    EXPECT_EQ(v.rFill.rowCount(), rows);
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 100);
    t.restart();
    v.cmdNext->click();
    const double next = msSince(t);
    const long grown = tvtest::rssKb() - before;
    std::printf("%s: plain count + first 100 rows %.1f ms; viewer count + first page %.1f ms (ratio %.2f); "
                "next page %.1f ms; memory grew %ld kB\n",
                tvtest::backendName(GetParam()), plain, first, first / plain, next, grown);
    RecordProperty("viewer_first_page_ms", std::to_string(first));
    RecordProperty("plain_first_page_ms", std::to_string(plain));
    main.reset();
}

TV_INSTANTIATE_DB_TEST(ViewerQueryBenchmark);
