// The list viewer's fill of 100 and 5,000 rows beside a bare list widget filled with the same rows,
// and the first page of a result of 1,000,000 rows (5,000 at the small size) beside plain SQL
// reading the same count and first page. Each pair is taken in turn from warm caches. Prints the
// medians and ratios; fails only when the two show other rows.
#include "BenchSupport.h"
#include "ListViewTestSupport.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include "TestDb.h"
#include <QPushButton>
#include <cstdio>

using namespace listtest;

namespace {

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The texts of the list's column headed `name`, top to bottom.
QStringList columnNamed(const QTreeWidget* l, const QString& name)
{
    for (int c = 0; c < l->columnCount(); ++c)
        if (l->headerItem()->text(c) == name)
            return column(l, c);
    return {};
}

} // namespace

TEST_F(ViewerTest, FillTime)
{
    tvtest::dialogs().type(QStringLiteral("5000"));
    viewer().cmdListCount->click();
    QTreeWidget bare;
    bare.resize(viewer().Lvw->size());
    bare.show();
    for (int rows : {100, 5000}) {
        const tv::ListTable t = subscribers(rows);
        QStringList shown, bareShown;
        tvtest::compareInTurn(
            "ListViewerBenchmark", QStringLiteral("list viewer fill"), rows,
            {{QStringLiteral("fPView::doFill"), [&] { viewer().doFill(true, t); },
              {}, [&] { shown = columnNamed(viewer().Lvw, QStringLiteral("户号")); }},
             {QStringLiteral("bare list widget, same rows"),
              [&] {
                  QStringList headers;
                  for (const tv::ListField& f : t.fields)
                      headers << f.name;
                  bare.clear();
                  bare.setColumnCount(int(headers.size()));
                  bare.setHeaderLabels(headers);
                  QList<QTreeWidgetItem*> items;
                  for (const QList<QVariant>& row : t.rows) {
                      QStringList texts;
                      for (const QVariant& v : row)
                          texts << v.toString();
                      items << new QTreeWidgetItem(texts);
                  }
                  bare.addTopLevelItems(items);
              },
              {}, [&] { bareShown = columnNamed(&bare, QStringLiteral("户号")); }}},
            5);
        EXPECT_EQ(shown.size(), rows);
        EXPECT_EQ(shown, bareShown);
    }
}

// The first page of a large result, beside plain SQL reading the same count and first page.
class ViewerQueryBenchmark : public tvtest::DbTest {};

TEST_P(ViewerQueryBenchmark, FirstPageOfAMillionRows)
{
    auto main = std::make_unique<tv::MainFrame>();
    const int rows = tvtest::benchSize(1000000, 5000);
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
    qint64 sum = 0;
    for (int i = 1; i <= rows; ++i)
        sum += i % 500;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(\"合计\") FROM \"收费资料\"")).toDouble(), double(sum));
    const QString sql = QStringLiteral("SELECT * FROM \"收费资料\" ORDER BY \"收费编号\"");

    tv::fPView& v = tv::fPView::instance();
    v.setStitle(QStringLiteral("收费资料"));
    int viewerCount = 0, plainCount = 0;
    QStringList viewerPage, plainPage;
    // Plain SQL doing what the viewer does: the count of the result (the rows, without sorting
    // them first) and its first page.
    auto plain = [&] {
        plainCount = db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt();
        QSqlQuery q = db().exec(sql + QStringLiteral(" LIMIT 100"));
        plainPage.clear();
        while (q.next())
            plainPage << q.value(0).toString();
    };
    const auto times = tvtest::compareInTurn(
        "ListViewerBenchmark", QStringLiteral("count and first page, %1").arg(QString::fromUtf8(tvtest::backendName(GetParam()))),
        rows,
        {{QStringLiteral("list viewer"), [&] { v.doFill(tv::querySource(db(), sql)); },
          {}, [&] {
              viewerCount = v.rFill.rowCount();
              viewerPage = columnNamed(v.Lvw, QStringLiteral("收费编号"));
          }},
         {QStringLiteral("plain count + first 100 rows"), plain}},
        5);
    EXPECT_EQ(viewerCount, rows);
    EXPECT_EQ(plainCount, rows);
    EXPECT_EQ(viewerPage.size(), 100);
    EXPECT_EQ(viewerPage, plainPage);

    // The next page and what the viewer holds of the result, once more from the first page.
    const long before = tvtest::rssKb();
    v.doFill(tv::querySource(db(), sql));
    QElapsedTimer t;
    t.start();
    v.cmdNext->click();
    const double next = msSince(t);
    const long grown = tvtest::rssKb() - before;
    std::printf("    next page %.1f ms; memory grew %ld kB over the first two pages\n", next, grown);
    RecordProperty("viewer_first_page_ms", std::to_string(times[0].median));
    RecordProperty("plain_first_page_ms", std::to_string(times[1].median));
    main.reset();
}

TV_INSTANTIATE_DB_TEST(ViewerQueryBenchmark);
