// Times the register's searches on a city-sized register (1,000,000 subscribers; 5,000 at the
// small size) beside the same statement run alone on the same database: name and address
// contains-searches of one, two, three and five characters, and the search window's statement
// with its default installation span. The search code builds its statement each time, as the
// window does, and runs it through the database; the statement alone is run with a bare query
// (see Alone). Each pair is taken in turn from warm caches. Prints the medians and ratios; fails
// when a search finds other rows than the statement alone, or takes more than 1.5 times as long.

#include "BenchSupport.h"
#include "SubscriberSearch.h"
#include "TestDb.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tv;
using namespace tv::kalmor;

namespace {

const int kSubscribers = tvtest::benchSize(1000000, 5000);

// Surnames, given-name characters and districts the names and addresses are made of.
const QString kSurnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
const QString kGiven = QStringLiteral(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红娥玲芬燕彩春菊凤洁梅琳素云莲真环雪荣爱妹香月莺媛瑞凡佳嘉琼勤珍贞"
    "莉桂娣叶璧璐娅琦晶妍茜秋珊莎锦黛青倩婷姣婉娴瑾颖露瑶怡婵雁蓓纨仪荷丹蓉眉君琴蕊薇菁梦岚苑婕馨瑗琰韵融园艺咏卿聪澜纯毓悦昭冰"
    "爽琬茗羽希宁欣飘育滢馥筠柔竹霭凝晓欢霄枫芸菲寒伊亚宜可姬舒影荔枝思丽秀飞彬富顺信子杰涛昌成康星光天达安岩中茂进林有坚和彪博诚先"
    "敬震振壮会思群豪心邦承乐绍功松善厚庆磊民友裕河哲江超浩亮政谦亨奇固之轮翰朗伯宏言若鸣朋斌梁栋维启克伦翔旭鹏泽晨辰士以建家致树炎德行时泰盛雄琛钧冠策腾楠榕风航弘");
const QString kDistricts = QStringLiteral("海淀朝阳东城西城丰台石景通州顺义大兴昌平");

// name: surname + two given characters; every tenth a shop: district + two characters + 超市.
// address: district + 区 + two characters + 路 + number + 号 + room + 室.
QString fillSql(bool local) {
    // PostgreSQL wants whole-number positions as integer (i is bigint there).
    auto pos = [local](const QString& e) { return local ? e : QStringLiteral("(%1)::int").arg(e); };
    const int g = kGiven.size();
    const QString s = QStringLiteral("substr('%1', %2, 1)").arg(kSurnames, pos(QStringLiteral("(i % 100) + 1")));
    auto given = [&](const QString& e) {
        return QStringLiteral("substr('%1', %2, 1)").arg(kGiven, pos(QStringLiteral("(%1) % %2 + 1").arg(e).arg(g)));
    };
    const QString g1 = given(QStringLiteral("i / 100")), g2 = given(QStringLiteral("i * 7919"));
    const QString r1 = given(QStringLiteral("i / 1000")), r2 = given(QStringLiteral("i * 31"));
    const QString d = QStringLiteral("substr('%1', %2, 2)").arg(kDistricts, pos(QStringLiteral("(i % 10) * 2 + 1")));
    QString name = QStringLiteral("CASE WHEN i %% 10 = 0 THEN %1 || %2 || %3 || '超市' ELSE %4 || %5 || %6 END")
                       .arg(d, r1, g2, s, g1, g2);
    QString address = QStringLiteral("%1 || '区' || %2 || %3 || '路' || (i %% 300) || '号' || (i %% 50 + 1) || '0' || (i %% 9 + 1) || '室'")
                          .arg(d, r1, r2);
    const QString cols = QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", \"地址\", \"电话\", "
                                        "\"用户类型\", \"报装日期\", \"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") ");
    // Installed from 1995 on, a day apart round the years; every 30th in region 郊区.
    if (local)
        return cols + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "SELECT substr('000000' || i, -7, 7), %2, CASE WHEN i % 30 = 0 THEN '郊区' ELSE '城区' END, "
                                     "'P' || i, %3, '139' || i, '居民', date('1995-01-01', '+' || (i % 10000) || ' days'), "
                                     "'2024-12-31', 1, 0, 0, 1 FROM n")
                                 .arg(kSubscribers)
                                 .arg(name.replace(QStringLiteral("%%"), QStringLiteral("%")),
                                      address.replace(QStringLiteral("%%"), QStringLiteral("%")));
    return cols + QStringLiteral("SELECT lpad(i::text, 7, '0'), %2, CASE WHEN i % 30 = 0 THEN '郊区' ELSE '城区' END, "
                                 "'P' || i, %3, '139' || i, '居民', DATE '1995-01-01' + (i % 10000)::int, DATE '2024-12-31', "
                                 "1, 0, 0, 1 FROM generate_series(1::bigint, %1) AS g(i)")
                      .arg(kSubscribers)
                      .arg(name.replace(QStringLiteral("%%"), QStringLiteral("%")),
                           address.replace(QStringLiteral("%%"), QStringLiteral("%")));
}

// The longest a search may take beside the same statement run alone.
constexpr double kBound = 1.5;
// Rounds of each comparison: more at the small size, whose runs take a fraction of a millisecond.
const int kRounds = tvtest::benchSize(5, 15);

// Runs a statement through the database as the search code does and reads every row; the number
// of rows.
int rows(Db& db, const QString& sql, const QVariantList& binds) {
    int n = 0;
    db.read(sql, binds, [&](QSqlQuery& q) {
        while (q.next())
            ++n;
    });
    return n;
}

// The statement alone, with its values bound, on the connection the search uses: on SQLite
// prepared once and run each time, the least work the statement is; on PostgreSQL prepared and
// run each time, as the program runs every statement there (a statement kept prepared would be
// planned once for any values, which is other work than the search's).
class Alone {
public:
    Alone(Db& db, const QString& sql, const QVariantList& binds)
        : db_(db), sql_(sql), binds_(binds), q_(db.sqlDatabase()) {
        for (QVariant& b : binds_)
            b = db.bindable(b);
        if (db.isLocal()) {
            q_.setForwardOnly(true);
            EXPECT_TRUE(q_.prepare(sql_)) << q_.lastError().text().toStdString();
        }
    }
    ~Alone() { q_.finish(); }
    int rows() {
        if (!db_.isLocal()) {
            q_ = QSqlQuery(db_.sqlDatabase());
            q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
            EXPECT_TRUE(q_.prepare(sql_)) << q_.lastError().text().toStdString();
        }
        for (int i = 0; i < binds_.size(); ++i)
            q_.bindValue(i, binds_[i]);
        EXPECT_TRUE(q_.exec()) << q_.lastError().text().toStdString();
        int n = 0;
        while (q_.next())
            ++n;
        q_.finish();
        return n;
    }

private:
    Db& db_;
    QString sql_;
    QVariantList binds_;
    QSqlQuery q_;
};

// The search code beside the same statement alone, and any `others` for scale, taken in turn;
// all must give the same rows, and the search may take at most kBound times the statement alone.
void compare(const QString& what, Db& db, const std::function<SearchStatement()>& build,
             const QList<QPair<QString, std::function<int()>>>& others = {}) {
    const SearchStatement s = build();
    Alone alone(db, s.sql, s.binds);
    int oursRows = -1, aloneRows = -2;
    std::vector<int> otherRows(size_t(others.size()), -3);
    std::vector<tvtest::Side> sides = {{QStringLiteral("search code"),
                                        [&] {
                                            const SearchStatement again = build();
                                            oursRows = rows(db, again.sql, again.binds);
                                        }},
                                       {QStringLiteral("same statement alone"), [&] { aloneRows = alone.rows(); }}};
    for (int i = 0; i < others.size(); ++i)
        sides.push_back({others[i].first, [&, i] { otherRows[size_t(i)] = others[i].second(); }});
    const std::vector<tvtest::SideTimes> t = tvtest::compareInTurn("subscribers_search_benchmark", what, kSubscribers, sides, kRounds);
    std::printf("    (%d rows)\n", oursRows);
    EXPECT_EQ(oursRows, aloneRows) << what.toStdString();
    for (int i = 0; i < others.size(); ++i)
        EXPECT_EQ(oursRows, otherRows[size_t(i)]) << what.toStdString() << ", " << others[i].first.toStdString();
    EXPECT_LE(t[0].median, kBound * t[1].median)
        << what.toStdString() << ": the search takes " << t[0].median << " ms, the statement alone " << t[1].median << " ms";
}

class SubscriberSearchBenchmark : public tvtest::DbTest {};

TEST_P(SubscriberSearchBenchmark, MillionSubscribers) {
    QElapsedTimer fill;
    fill.start();
    db().execute(fillSql(isLocal()));
    // PostgreSQL gathers its statistics by itself; the clerks' SQLite files have none.
    if (!isLocal())
        db().execute(QStringLiteral("ANALYZE"));
    std::printf("%s: %d subscribers written in %.1f s\n", tvtest::backendName(GetParam()), kSubscribers,
                double(fill.elapsed()) / 1000.0);

    // The same place in the register at every size: 0123457, and the shop 0123450, at 1,000,000.
    const int at = int(qint64(kSubscribers) * 123457 / 1000000);
    const QString number = QStringLiteral("%1").arg(at, 7, 10, QLatin1Char('0'));
    const QString shopNumber = QStringLiteral("%1").arg(at / 10 * 10, 7, 10, QLatin1Char('0'));
    const QString byNumber = QStringLiteral("SELECT \"%1\" FROM \"用户资料\" WHERE \"户号\" = ?");
    const QString person = db().scalar(byNumber.arg(QStringLiteral("名称")), {number}).toString();
    const QString shop = db().scalar(byNumber.arg(QStringLiteral("名称")), {shopNumber}).toString();
    const QString address = db().scalar(byNumber.arg(QStringLiteral("地址")), {number}).toString();
    ASSERT_EQ(person.size(), 3);
    ASSERT_TRUE(shop.endsWith(QStringLiteral("超市")));
    const QList<QPair<QString, QString>> terms = {
        {QStringLiteral("名称"), person.mid(1, 1)},  {QStringLiteral("名称"), person.left(2)},
        {QStringLiteral("名称"), person},            {QStringLiteral("名称"), shop.mid(1, 5)},
        {QStringLiteral("地址"), address.mid(3, 1)}, {QStringLiteral("地址"), address.mid(3, 2)},
        {QStringLiteral("地址"), address.mid(3, 3)}, {QStringLiteral("地址"), address.left(5)},
    };
    const QString like = isLocal() ? QStringLiteral("LIKE") : QStringLiteral("ILIKE");
    const QString backend = QString::fromUtf8(tvtest::backendName(GetParam()));

    // Beside the statement alone, for scale: the search's own statement written by hand, on the
    // same index (SQLite's trigram table for three characters or more, a scan below that, which no
    // index serves; PostgreSQL's ILIKE, which its planner serves from pg_trgm as it sees fit).
    std::printf("contains-search through the search code (every row read) vs the same statement alone "
                "(machine load %s):\n",
                qPrintable(tvtest::loadAverage()));
    for (const auto& [column, term] : terms) {
        SearchCriteria c;
        c.mode = SearchMode::ZiLiao;
        c.timeStart = QDate(1980, 1, 1);
        c.timeEnd = QDate(2026, 12, 31);
        (column == QStringLiteral("名称") ? c.name : c.diZhi) = term;
        const bool indexed = isLocal() && term.size() >= 3;
        const QString cond = indexed ? QStringLiteral("rowid IN (SELECT rowid FROM \"用户资料_trgm\" WHERE \"%1\" MATCH ?) AND "
                                                      "\"%1\" LIKE ? ESCAPE '\\'")
                                           .arg(column)
                                     : QStringLiteral("\"%1\" %2 ? ESCAPE '\\'").arg(column, like);
        QVariantList binds;
        if (indexed)
            binds << QStringLiteral("\"%1\"").arg(term);
        binds << containsPattern(term) << db().bindDate(c.timeStart) << db().bindDate(c.timeEnd);
        auto byHand = [&] {
            return rows(db(),
                        QStringLiteral("SELECT * FROM \"用户资料\" WHERE %1 AND \"户号\" <> '-0' "
                                       "AND %2\"报装日期\" BETWEEN ? AND ? ORDER BY CASE WHEN \"地址\" IS NULL THEN 0 ELSE 1 END, \"地址\"")
                            .arg(cond, isLocal() ? QStringLiteral("+") : QString()),
                        binds);
        };
        compare(QStringLiteral("%1 contains %2 (%3), %4").arg(column, term).arg(term.size()).arg(backend), db(),
                [&] { return buildSearch(c, db()); },
                {{indexed || !isLocal() ? QStringLiteral("(written by hand)") : QStringLiteral("(the scan by hand)"), byHand}});
    }

    // The search window's statement: its default installation span with one selective criterion,
    // beside the same statement alone and, for scale, with the span put on its index (SQLite) or
    // without it (PostgreSQL).
    std::printf("search window statement, default span 1980-01-01..today:\n");
    auto window = [&](const QString& what, const std::function<void(SearchCriteria&)>& set) {
        SearchCriteria c;
        c.mode = SearchMode::ZiLiao;
        c.timeStart = QDate(1980, 1, 1);
        c.timeEnd = QDate(2026, 12, 31);
        set(c);
        const SearchStatement s = buildSearch(c, db());
        // SQLite: the same statement with the span put on the date's index.
        // PostgreSQL, which plans the span by its statistics: the statement without the span
        // (no stored date lies outside it here, so the rows are the same).
        QString other = s.sql;
        QVariantList otherBinds = s.binds;
        if (isLocal()) {
            other.replace(QStringLiteral("+\"报装日期\""), QStringLiteral("\"报装日期\""));
        } else {
            const QString span = QStringLiteral(" AND \"报装日期\" BETWEEN ? AND ?");
            const int at = int(other.indexOf(span));
            const int bind = int(other.left(at).count(u'?'));
            other.remove(at, span.size());
            otherBinds.remove(bind, 2);
        }
        compare(what + QStringLiteral(", ") + backend, db(), [&] { return buildSearch(c, db()); },
                {{isLocal() ? QStringLiteral("(span on its index)") : QStringLiteral("(without the span)"),
                  [&] { return rows(db(), other, otherBinds); }}});
    };
    window(QStringLiteral("name contains ") + person, [&](SearchCriteria& c) { c.name = person; });
    window(QStringLiteral("address contains ") + address.left(5), [&](SearchCriteria& c) { c.diZhi = address.left(5); });
    window(QStringLiteral("number contains ") + number.left(6), [&](SearchCriteria& c) { c.huHao = number.left(6); });
    window(QStringLiteral("region 郊区 (every 30th)"), [&](SearchCriteria& c) { c.qiYi = QStringLiteral("郊区"); });
    const QString phone = QStringLiteral("139") + QString::number(at).left(4);
    window(QStringLiteral("phone contains ") + phone, [&](SearchCriteria& c) { c.dianHua = phone; });
}

TV_INSTANTIATE_DB_TEST(SubscriberSearchBenchmark);

} // namespace
