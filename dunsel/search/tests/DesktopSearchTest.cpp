// The search statement on one small register: each mode with the criteria a clerk fills in.

#include "SearchFixture.h"

#include "DesktopSearch.h"
#include "RecordSet.h"

#include <QHash>
#include <QStringList>

using namespace tv;
using namespace tv::dunsel;

namespace {

class DesktopSearchTest : public stest::SearchTest {
protected:
    void SetUp() override
    {
        stest::SearchTest::SetUp();
        // A001 never paid and is in arrears; A002 paid three times this month, the first on the
        // month's first day; A003 has a "%" in the name and owes nothing; A004 has "_" and a quote
        // in the name, is in arrears and is paid up to the first of June; A005 is suspended with
        // no balance; A006 has no installation date.
        add({"A001", "张三", "-30", 1, "2026-01-10", "2026-05-31", "西区"});
        add({"A002", "李四", "60", 1, "2025-05-01", "2026-08-31"});
        add({"A003", "百分%号", "0", 1, "2026-06-01", "2026-06-30"});
        add({"A004", "王_'五", "-20", 1, "2024-03-01", "2026-06-01"});
        add({"A005", "老六", QVariant(), 0, "2020-01-01", "2026-06-30"});
        add({"A006", "无日期", "5", 1, QVariant(), "2026-06-30"});
        charge("0000001", "A002", "2026-06-01");
        charge("0000002", "A002", "2026-06-10");
        charge("0000003", "A002", "2026-06-20");
        charge("0000004", "A004", "2026-03-05");
        charge("0000005", "A002", "2026-05-31");
    }

    SearchCriteria defaults(SearchMode mode) const
    {
        SearchCriteria c;
        c.mode = mode;
        c.timeStart = c.end1 = c.yiShou1 = QDate(1980, 1, 1);
        c.timeEnd = c.end2 = c.yiShou2 = stest::kToday;
        return c;
    }

    // The cable numbers found, sorted.
    QStringList found(const SearchCriteria& c)
    {
        const SearchStatement s = buildDesktopSearch(c, db());
        RecordSet rs(db(), QStringLiteral("SELECT * FROM (%1) ORDER BY 1").arg(s.sql), s.binds);
        QStringList out;
        for (; rs.recordCount() > 0 && !rs.eof(); rs.moveNext())
            out << rs.text(QStringLiteral("有线编号"));
        return out;
    }
};

struct Case {
    const char* what;
    SearchMode mode;
    std::function<void(SearchCriteria&)> fill;
    QStringList expected;
};

TEST_F(DesktopSearchTest, ModesFindTheRightAccounts)
{
    const QList<Case> cases = {
        {"every box empty: every account installed from 1980 to today", SearchMode::ZiLiao, [](SearchCriteria&) {},
         {"A001", "A002", "A003", "A004", "A005"}},
        {"a % in the name is a character", SearchMode::ZiLiao, [](SearchCriteria& c) { c.name = "%"; }, {"A003"}},
        {"an _ in the name is a character", SearchMode::ZiLiao, [](SearchCriteria& c) { c.name = "_"; }, {"A004"}},
        {"a quote in the name finds the names with a quote", SearchMode::ZiLiao,
         [](SearchCriteria& c) { c.name = "'"; }, {"A004"}},
        {"region equals", SearchMode::ZiLiao, [](SearchCriteria& c) { c.qiYi = "西区"; }, {"A001"}},
        {"报停 finds billing off", SearchMode::ZiLiao, [](SearchCriteria& c) { c.calc = "报停"; }, {"A005"}},
        {"未报停 finds billing on", SearchMode::ZiLiao, [](SearchCriteria& c) { c.calc = "未报停"; },
         {"A001", "A002", "A003", "A004"}},
        {"only the second balance box: 0 to that value", SearchMode::ZiLiao,
         [](SearchCriteria& c) { c.yuE2 = "0"; }, {"A003"}},
        {"both balance boxes, read by their leading number", SearchMode::ZiLiao,
         [](SearchCriteria& c) {
             c.yuE1 = "-30元";
             c.yuE2 = "-20";
         },
         {"A001", "A004"}},
        {"only the first balance box: no balance condition", SearchMode::ZiLiao,
         [](SearchCriteria& c) { c.yuE1 = "100"; }, {"A001", "A002", "A003", "A004", "A005"}},
        {"an installation on the period's first day is found", SearchMode::ZiLiao,
         [](SearchCriteria& c) { c.timeStart = QDate(2026, 6, 1); }, {"A003"}},
        {"paid: one row per charge, the first day of the period included", SearchMode::YiShouFei,
         [](SearchCriteria& c) { c.yiShou1 = QDate(2026, 6, 1); }, {"A002", "A002", "A002"}},
        {"paid: the criteria of the data mode do not apply", SearchMode::YiShouFei,
         [](SearchCriteria& c) {
             c.yiShou1 = QDate(2026, 6, 1);
             c.name = "nobody";
         },
         {"A002", "A002", "A002"}},
        {"arrears: by the day paid up to, its first day included", SearchMode::QianFei,
         [](SearchCriteria& c) { c.end1 = QDate(2026, 6, 1); }, {"A004"}},
        {"arrears: each account once, one who never paid too", SearchMode::QianFei,
         [](SearchCriteria& c) { c.end1 = QDate(2026, 5, 1); }, {"A001", "A004"}},
    };
    for (const Case& k : cases) {
        SearchCriteria c = defaults(k.mode);
        k.fill(c);
        EXPECT_EQ(found(c), k.expected) << k.what;
    }
}

TEST_F(DesktopSearchTest, ResultColumns)
{
    SearchCriteria paid = defaults(SearchMode::YiShouFei);
    SearchStatement s = buildDesktopSearch(paid, db());
    RecordSet p(db(), s.sql, s.binds);
    EXPECT_EQ(p.fieldNames(), QStringList({"有线编号", "名称", "电话", "地址", "余额", "计费中", "收费日期", "终止日期", "备注"}));

    SearchCriteria arrears = defaults(SearchMode::QianFei);
    s = buildDesktopSearch(arrears, db());
    RecordSet a(db(), s.sql + QStringLiteral(" ORDER BY 1"), s.binds);
    EXPECT_EQ(a.fieldNames(),
              QStringList({"有线编号", "名称", "电话", "地址", "当前余额", "计费状态", "收费日期", "终止日期", "备注"}));
    // The day of the last charge; empty for the one who never paid.
    ASSERT_EQ(a.recordCount(), 2);
    a.moveFirst();
    EXPECT_EQ(a.text(QStringLiteral("有线编号")), QStringLiteral("A001"));
    EXPECT_TRUE(a.value(QStringLiteral("收费日期")).isNull());
    a.moveNext();
    EXPECT_EQ(a.date(QStringLiteral("收费日期")), QDate(2026, 3, 5));
}

TEST_F(DesktopSearchTest, TypedTextIsBoundNeverSpliced)
{
    SearchCriteria c = defaults(SearchMode::ZiLiao);
    c.name = QStringLiteral("x' OR '1'='1");
    c.diZhi = QStringLiteral("大街");
    const SearchStatement s = buildDesktopSearch(c, db());
    EXPECT_FALSE(s.sql.contains(QStringLiteral("OR '1'")));
    EXPECT_FALSE(s.sql.contains(QStringLiteral("大街")));
    EXPECT_EQ(found(c), QStringList());
}

// The contains-searches on the data file's trigram index find exactly the rows a scan of the
// column finds, in every searched column, for terms of one to many characters and with the
// characters LIKE treats specially; a file made before the index existed is searched by a scan.
TEST_F(DesktopSearchTest, TrigramIndexFindsWhatAScanFinds)
{
    // Units, broadband numbers and odd names written by an update, which the index follows.
    const QList<QStringList> extra = {
        {"A001", "海淀区新华书店", "KD-100%", "Abc_Shop"},  {"A002", "新华书店", "kd_100", "ABC%店"},
        {"A003", "O'Brien \"Hi\"", "KD100", "say \"hi\""}, {"A004", "12_3", "kd'1", "a\\b"},
        {"A005", "", "", "aBc sHOP"},
    };
    for (const QStringList& e : extra)
        db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"单位\" = ?, \"宽带编号\" = ?, \"名称\" = ? "
                                    "WHERE \"有线编号\" = ?"),
                     {e[1], e[2], e[3], e[0]});
    const QString terms[] = {"A", "A0", "a00", "A003", "%", "_", "'", "\"", "\\", "100%", "KD-", "kd_", "12_3",
                             "'Br", "\"Hi\"", "abc sh", "ABC%", "新华", "新华书店", "海淀区新华", "大街1号",
                             "555", "5551234", "没有这个"};
    using Fill = QString SearchCriteria::*;
    const QPair<const char*, Fill> columns[] = {{"名称", &SearchCriteria::name},     {"单位", &SearchCriteria::danWei},
                                                {"有线编号", &SearchCriteria::youXian}, {"地址", &SearchCriteria::diZhi},
                                                {"电话", &SearchCriteria::dianHua},  {"宽带编号", &SearchCriteria::faPiao}};
    auto run = [&](Fill field, const QString& term) {
        SearchCriteria c = defaults(SearchMode::ZiLiao);
        c.timeStart = QDate(1900, 1, 1);
        c.*field = term;
        return found(c);
    };
    QHash<QString, QStringList> byIndex;
    for (const auto& [column, field] : columns)
        for (const QString& t : terms)
            byIndex[QString::fromUtf8(column) + t] = run(field, t);
    {
        SearchCriteria c = defaults(SearchMode::ZiLiao);
        c.name = QStringLiteral("abc sh");
        const SearchStatement s = buildDesktopSearch(c, db());
        EXPECT_TRUE(s.sql.contains(QStringLiteral("用户资料_trgm"))) << s.sql.toStdString();
    }
    // The file as it was made before the index: the same searches scan the columns.
    for (const char* t : {"用户资料_trgm_ai", "用户资料_trgm_ad", "用户资料_trgm_au"})
        db().execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString::fromUtf8(t)));
    db().execute(QStringLiteral("DROP TABLE \"用户资料_trgm\""));
    for (const auto& [column, field] : columns)
        for (const QString& t : terms) {
            SCOPED_TRACE((QString::fromUtf8(column) + QStringLiteral(" contains ") + t).toStdString());
            EXPECT_EQ(byIndex[QString::fromUtf8(column) + t], run(field, t));
        }
    EXPECT_EQ(byIndex[QStringLiteral("名称abc sh")], QStringList{"A005"}); // "_" is no wildcard
    EXPECT_EQ(byIndex[QStringLiteral("宽带编号kd_")], QStringList{"A002"});
    EXPECT_EQ(byIndex[QStringLiteral("单位新华书店")], (QStringList{"A001", "A002"}));
    EXPECT_EQ(byIndex[QStringLiteral("有线编号a00")].size(), 5); // A006 has no installation date
    EXPECT_EQ(byIndex[QStringLiteral("名称%")], QStringList{"A002"});
}

} // namespace
