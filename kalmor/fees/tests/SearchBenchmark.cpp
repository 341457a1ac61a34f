// Times the counter's search on a register of 100,000 subscribers (3,000 at the small size): an
// exact number, part of a name, part of an address, and a search that fills the list to its cap,
// each beside the same statement written by hand (SQLite's trigram table for three characters or
// more, PostgreSQL's ILIKE), the two taken in turn from warm caches. Prints the medians and
// ratios; fails only when a search finds other rows than its statement, or than the register
// holds.

#include "BenchSupport.h"
#include "FeeFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace tv;
using namespace tv::fees;

namespace {

const int kSubscribers = tvtest::benchSize(100000, 3000);

class SearchBenchmark : public tvtest::DbTest {
protected:
    // Every column of every row the statement gives, as the search reads them: the number of rows.
    int readAll(const QString& sql, const QVariantList& binds)
    {
        QSqlQuery q = db().exec(sql, binds);
        return tvtest::readEveryValue(q);
    }

    // The register's rows whose text for number i contains `term`, counted here.
    static int countHere(const std::function<QString(int)>& text, const QString& term)
    {
        int n = 0;
        for (int i = 1; i <= kSubscribers; ++i)
            n += text(i).contains(term) ? 1 : 0;
        return n;
    }
};

TEST_P(SearchBenchmark, HundredThousandSubscribers)
{
    feetest::addType(db(), QStringLiteral("居民"), "15.5", "0");
    // Set-based fill: number 000001.., name 用户N, address 人民路N号, every tenth in 城西.
    const QString fill = isLocal()
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                         "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") "
                         "SELECT printf('%06d', i), '用户' || i, 'P' || i, CASE WHEN i % 10 = 0 THEN '城西' ELSE '城东' END, "
                         "'人民路' || i || '号', '555' || i, '居民', '2003-12-31', 1, 0, 0, 1 FROM n")
        : QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                         "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") "
                         "SELECT lpad(i::text, 6, '0'), '用户' || i, 'P' || i, CASE WHEN i % 10 = 0 THEN '城西' ELSE '城东' END, "
                         "'人民路' || i || '号', '555' || i, '居民', DATE '2003-12-31', 1, 0, 0, 1 "
                         "FROM generate_series(1, %1) AS g(i)");
    db().execute(fill.arg(kSubscribers));
    if (!isLocal())
        db().execute(QStringLiteral("ANALYZE \"用户资料\""));
    FeeStore s(db());
    const QString backend = QString::fromUtf8(tvtest::backendName(GetParam()));

    // The same places in the register at every size: 054321, 用户5432 and 路8888号 at 100,000.
    const int at = int(qint64(kSubscribers) * 54321 / 100000);
    const QString number = QStringLiteral("%1").arg(at, 6, 10, QLatin1Char('0'));
    int oursRows = 0, plainRows = 0;
    tvtest::compareInTurn("fees_search_benchmark", QStringLiteral("exact number %1, %2").arg(number, backend), kSubscribers,
                          {{QStringLiteral("FeeStore::subscriber"), [&] { oursRows = s.subscriber(number) ? 1 : 0; }},
                           {QStringLiteral("same statement by hand"),
                            [&] { plainRows = readAll(QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"户号\" = ?"), {number}); }}},
                          5);
    EXPECT_EQ(oursRows, 1);
    EXPECT_EQ(plainRows, 1);

    struct Case {
        QString label, term;
        bool address;
        int cap;
    };
    const QString name = QStringLiteral("用户%1").arg(qint64(kSubscribers) * 5432 / 100000);
    const QString road = QStringLiteral("路%1号").arg(qint64(kSubscribers) * 8888 / 100000);
    const QList<Case> cases = {
        {QStringLiteral("name contains ") + name, name, false, 10000},
        {QStringLiteral("address contains ") + road, road, true, 10000},
        {QStringLiteral("address contains 人民路1 (to the cap)"), QStringLiteral("人民路1"), true, kSubscribers / 10},
    };
    for (const Case& c : cases) {
        const QString column = c.address ? QStringLiteral("地址") : QStringLiteral("名称");
        const bool indexed = isLocal() && c.term.size() >= 3;
        const QString pattern = QLatin1Char('%') + c.term + QLatin1Char('%');
        const QString cond = indexed ? QStringLiteral("rowid IN (SELECT rowid FROM \"用户资料_trgm\" WHERE \"%1\" MATCH ?) AND "
                                                      "\"%1\" LIKE ? ESCAPE '\\'")
                                           .arg(column)
                                     : QStringLiteral("\"%1\" %2 ? ESCAPE '\\'").arg(column, isLocal() ? QStringLiteral("LIKE") : QStringLiteral("ILIKE"));
        QVariantList binds;
        if (indexed)
            binds << QLatin1Char('"') + c.term + QLatin1Char('"');
        binds << pattern << c.cap + 1;
        const QString sql = QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"用户类型\" IS NOT NULL AND \"用户类型\" <> '' AND %1 "
                                           "ORDER BY \"户号\" LIMIT ?")
                                .arg(cond);
        SearchFields fields{"", "", "", "", "", ""};
        (c.address ? fields.address : fields.name) = c.term;
        tvtest::compareInTurn("fees_search_benchmark", c.label + QStringLiteral(", ") + backend, kSubscribers,
                              {{QStringLiteral("FeeStore::search"), [&] { oursRows = int(s.search(fields, c.cap).rows.size()); }},
                               {QStringLiteral("same statement by hand"), [&] { plainRows = readAll(sql, binds); }}},
                              5);
        const int held = c.address ? countHere([](int i) { return QStringLiteral("人民路%1号").arg(i); }, c.term)
                                   : countHere([](int i) { return QStringLiteral("用户%1").arg(i); }, c.term);
        EXPECT_EQ(oursRows, std::min(held, c.cap)) << c.label.toStdString();
        EXPECT_EQ(plainRows, std::min(held, c.cap + 1)) << c.label.toStdString();
    }
}

TV_INSTANTIATE_DB_TEST(SearchBenchmark);

} // namespace
