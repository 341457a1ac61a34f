// Times the counter's search on a register of 100,000 subscribers (3,000 at the small size): an
// exact number, part of a name, part of an address, and a search that fills the list to its cap,
// each beside the same statement written by hand (SQLite's trigram table for three characters or
// more, PostgreSQL's ILIKE), the two taken in turn from warm caches. Prints the medians and
// ratios; fails only when a search finds other rows than its statement (row by row, in order,
// every column the counter shows), or another number of rows than the register holds.

#include "BenchSupport.h"
#include "FeeFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace tv;
using namespace tv::kalmor;

namespace {

const int kSubscribers = tvtest::benchSize(100000, 3000);

// A row as the two sides give it, as text: number, name, region, plate, address, phone, type,
// end date, sets, late fee.
QString rowText(const Subscriber& s)
{
    return QStringList{s.huHao, s.name, s.region, s.plate, s.address, s.phone, s.type, s.endDate.toString(Qt::ISODate),
                       s.mainSets, s.extSets, s.lateFee.toExactString()}
        .join(u'|');
}

class SearchBenchmark : public tvtest::DbTest {
protected:
    // Every column of every row the statement gives, as the search reads them, kept as the
    // search keeps them.
    QList<QVariantList> readAll(const QString& sql, const QVariantList& binds)
    {
        QSqlQuery q = db().exec(sql, binds);
        const int columns = q.record().count();
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            rows << row;
        }
        return rows;
    }

    // The statement's rows in the form of rowText (the register's columns by their place).
    QStringList texts(const QList<QVariantList>& rows, int upTo)
    {
        QStringList out;
        for (int i = 0; i < rows.size() && i < upTo; ++i) {
            const QVariantList& r = rows[i];
            auto text = [&](int c) { return r[c].isNull() ? QString() : r[c].toString(); };
            // 户号 名称 区域 有线牌号 地址 电话 … 用户类型(9) … 终止日期(20) … 主机数(12) 分机数(13) … 滞纳金(22)
            out << QStringList{text(0), text(1), text(2), text(3), text(4), text(5), text(9),
                               Db::readDate(r[20]).toString(Qt::ISODate), text(12), text(13),
                               Db::readMoney(r[22]).toExactString()}
                       .join(u'|');
        }
        return out;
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
    std::optional<Subscriber> found;
    QList<QVariantList> plainRows;
    tvtest::compareInTurn("fees_search_benchmark", QStringLiteral("exact number %1, %2").arg(number, backend), kSubscribers,
                          {{QStringLiteral("FeeStore::subscriber"), [&] { found = s.subscriber(number); }},
                           {QStringLiteral("same statement by hand"),
                            [&] { plainRows = readAll(QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"户号\" = ?"), {number}); }}},
                          5);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(texts(plainRows, 2), QStringList{rowText(*found)});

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
        SearchResult ours;
        tvtest::compareInTurn("fees_search_benchmark", c.label + QStringLiteral(", ") + backend, kSubscribers,
                              {{QStringLiteral("FeeStore::search"), [&] { ours = s.search(fields, c.cap); }},
                               {QStringLiteral("same statement by hand"), [&] { plainRows = readAll(sql, binds); }}},
                              5);
        const int held = c.address ? countHere([](int i) { return QStringLiteral("人民路%1号").arg(i); }, c.term)
                                   : countHere([](int i) { return QStringLiteral("用户%1").arg(i); }, c.term);
        EXPECT_EQ(ours.rows.size(), std::min(held, c.cap)) << c.label.toStdString();
        EXPECT_EQ(plainRows.size(), std::min(held, c.cap + 1)) << c.label.toStdString();
        // Row by row: the search's rows are the statement's first rows, and it is capped exactly
        // when the statement found one more.
        QStringList oursText;
        for (const Subscriber& r : ours.rows)
            oursText << rowText(r);
        const QStringList plainText = texts(plainRows, c.cap);
        EXPECT_EQ(oursText.size(), plainText.size()) << c.label.toStdString();
        for (int i = 0; i < oursText.size() && i < plainText.size(); ++i) {
            if (oursText[i] != plainText[i]) {
                ADD_FAILURE() << c.label.toStdString() << ", row " << i << ": search " << oursText[i].toStdString()
                              << ", statement " << plainText[i].toStdString();
                break;
            }
        }
        EXPECT_EQ(ours.capped, plainRows.size() > c.cap) << c.label.toStdString();
    }
}

TV_INSTANTIATE_DB_TEST(SearchBenchmark);

} // namespace
