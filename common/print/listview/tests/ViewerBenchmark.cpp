// The list viewer's fill of 100 and 5,000 rows (500 at the small size) beside a bare list widget
// given the same texts, and the first page of a result of 1,000,000 rows (5,000 at the small
// size) beside plain SQL reading the same count and every value of the first page. Each pair is taken in turn from warm caches. Prints the
// medians and ratios; fails only when the two show other rows.
#include "BenchSupport.h"
#include "ListViewTestSupport.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include "TestDb.h"
#include <QPushButton>
#include <cstdio>

using namespace listtest;

namespace {

// Each side takes a few milliseconds: enough rounds that a moment of a busy machine does not
// decide the median.
constexpr int kRounds = 15;

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Every row of the list, its cells' texts left to right.
QList<QStringList> everyRow(const QTreeWidget* l)
{
    QList<QStringList> out;
    for (int r = 0; r < l->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < l->columnCount(); ++c)
            cells << l->topLevelItem(r)->text(c);
        out << cells;
    }
    return out;
}

// The texts a list shows for a row of `fields`: the first field in its default form, the others
// by the viewer's rules (words for coded yes/no fields, 是/否, money and dates in their forms).
QStringList shownTexts(const QList<tv::ListField>& fields, const QList<QVariant>& row)
{
    QStringList texts;
    for (int f = 0; f < fields.size(); ++f)
        texts << (f == 0 ? tv::defaultText(row.value(f), fields[f].kind)
                         : tv::cellText(row.value(f), fields[f], tv::editionWords().viewer));
    return texts;
}

} // namespace

// The viewer's page fill beside a list widget given the same texts and nothing else: no count,
// no progress, no window around it.
TEST_F(ViewerTest, FillTime)
{
    tvtest::dialogs().type(QStringLiteral("5000"));
    viewer().cmdListCount->click();
    QTreeWidget bare;
    bare.resize(viewer().Lvw->size());
    bare.show();
    for (int rows : {100, tvtest::benchSize(5000, 500)}) {
        const tv::ListTable t = subscribers(rows);
        QList<QStringList> shown, bareShown;
        tvtest::compareInTurn(
            "ListViewerBenchmark", QStringLiteral("list viewer fill"), rows,
            {{QStringLiteral("fPView::doFill"), [&] { viewer().doFill(true, t); },
              {}, [&] { shown = everyRow(viewer().Lvw); }},
             {QStringLiteral("bare list widget, same texts"),
              [&] {
                  bare.clear();
                  bare.setColumnCount(int(t.fields.size()));
                  bare.setHeaderLabels(t.fieldNames());
                  QList<QTreeWidgetItem*> items;
                  items.reserve(t.rowCount());
                  for (const QList<QVariant>& row : t.rows)
                      items << new QTreeWidgetItem(shownTexts(t.fields, row));
                  bare.addTopLevelItems(items);
              },
              {}, [&] { bareShown = everyRow(&bare); }}},
            kRounds);
        EXPECT_EQ(shown.size(), rows);
        EXPECT_EQ(shown, bareShown);
        EXPECT_EQ(headers(viewer().Lvw), t.fieldNames());
    }
}

// The first page of a large result, beside plain SQL reading the same count and first page.
class ViewerQueryBenchmark : public tvtest::DbTest {};

TEST_P(ViewerQueryBenchmark, FirstPageOfAMillionRows)
{
    // The viewer inside a main window on the screen, as the clerk has it.
    auto main = std::make_unique<tv::MainFrame>();
    main->show();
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
    QList<QStringList> viewerPage, plainPage;
    QSqlRecord plainRecord;
    QList<QList<QVariant>> plainRows;
    QList<tv::ListField> plainFields;
    // Plain SQL doing what the viewer does: the count of the result (the rows, without sorting
    // them first) and its first page.
    auto plain = [&] {
        plainCount = db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt();
        QSqlQuery q = db().exec(sql + QStringLiteral(" LIMIT 100"));
        plainRecord = q.record();
        plainRows.clear();
        const int columns = plainRecord.count();
        while (q.next()) {
            QList<QVariant> row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            plainRows << std::move(row);
        }
    };
    const auto times = tvtest::compareInTurn(
        "ListViewerBenchmark", QStringLiteral("count and first page, %1").arg(QString::fromUtf8(tvtest::backendName(GetParam()))),
        rows,
        {{QStringLiteral("list viewer"), [&] { v.doFill(tv::querySource(db(), sql)); },
          {}, [&] {
              viewerCount = v.rFill.rowCount();
              viewerPage = everyRow(v.Lvw);
          }},
         {QStringLiteral("plain count + first 100 rows"), plain, {}, [&] {
              // Shown with the kinds the schema declares, as the viewer shows them.
              plainFields.clear();
              for (int c = 0; c < plainRecord.count(); ++c)
                  plainFields << tv::ListField{plainRecord.fieldName(c), db().resultKind(plainRecord.field(c))};
              plainPage.clear();
              for (const QList<QVariant>& row : plainRows)
                  plainPage << shownTexts(plainFields, row);
          }}},
        kRounds);
    EXPECT_EQ(viewerCount, rows);
    EXPECT_EQ(plainCount, rows);
    EXPECT_EQ(viewerPage.size(), 100);
    EXPECT_EQ(viewerPage, plainPage);
    QStringList plainNames;
    for (const tv::ListField& f : plainFields)
        plainNames << f.name;
    EXPECT_EQ(headers(v.Lvw), plainNames);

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
