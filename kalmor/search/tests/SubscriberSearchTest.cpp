// The search statement on both backends: which subscribers each criterion finds, typed
// wildcards and quotes taken literally, date ranges with both ends, the charge-date join.

#include "SubscriberSearch.h"
#include "AppError.h"
#include "RecordSet.h"
#include "TestDb.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <functional>

using namespace tv;
using namespace tv::kalmor;

namespace {

// Rows are written as brace lists, so the field order here is the order of values in each add()
// call. A field put in the middle shifts every value after it. Dates and the connected flag are
// QVariant so that {} can stand for NULL.
struct Row {
    QString huHao, name, region, plate, address, phone, guangJi, type, installer;
    QVariant installed; // QDate or null
    QVariant end;
    QVariant connected; // 1, 0 or null
    int mainSets = 1;
};

// Holds the rows both test classes search. Each row exists to be found by one criterion or to be
// wrongly found if that criterion were too loose, so a new row can change the expected lists of
// many cases.
class SearchTest : public tvtest::DbTest {
protected:
    void SetUp() override {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the inserts below would run although the base set-up did not finish.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Pins today to 2024-06-15, the last day of the ranges in defaults(). Row 013 is installed
        // on that day and row 010 one day later, so the expected lists do not depend on when the
        // tests run.
        Clock::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        const QDate d(2020, 5, 1);
        add({"001", "张三", "城区", "A00101", "北街1号", "5551234", "GJ-1", "普通", "王师傅", d,
             QDate(2024, 12, 31), 1, 2});
        // The near miss for this row is 003. With % as a wildcard "100%" would also find "100元",
        // and with _ as a wildcard "_2" would also find the optical node GJX2 beside GJ_2.
        add({"002", "100%满意", "城区", "A00102", "北街2号", "5550000", "GJ_2", "普通", "李师傅", d,
             QDate(2024, 6, 15), 0, 1});
        // The connected flag is NULL here, so this row belongs to neither the connected nor the
        // suspended case. It ends one day before 002, which gives the end-date case a row on each
        // end of its range.
        add({"003",
             "100元",
             "乡镇",
             "A00103",
             "南街3号",
             "1234555",
             "GJX2",
             "特殊",
             "王师傅",
             d,
             QDate(2024, 6, 14),
             {},
             1});
        // Pairs with 005: an unescaped underscore would make "a_b" find "axb" as well. This is
        // also the one row with three main sets.
        add({"004", "a_b", "乡镇", "B00104", "东街4号", "", "", "普通", "", d, {}, 1, 3});
        add({"005", "axb", "城区", "B00105", "西街5号", "", "", "普通", "", d, {}, 1, 1});
        add({"006", "O'Neil", "城区", "", "西街6号", "", "", "普通", "", d, {}, 1, 1});
        add({"007", "李 四", "城区", "", "西街7号", "", "", "普通", "", d, {}, 1, 1});
        add({"008", "c\\d", "城区", "", "西街8号", "", "", "普通", "", d, {}, 1, 1});
        // Outside the default installation range: none, before 1980, after today.
        add({"009", "早户", "城区", "", "西街9号", "", "", "普通", "", QDate(1979, 12, 31), {}, 1, 1});
        add({"010", "新户", "城区", "", "西街10号", "", "", "普通", "", QDate(2024, 6, 16), {}, 1, 1});
        add({"011", "无日期", "城区", "", "西街11号", "", "", "普通", "", {}, {}, 1, 1});
        // The installation date lies inside the default range, so when this row is missing from a
        // result it is because of its number, not its date.
        add({"-0", "占位", "城区", "", "西街0号", "", "", "普通", "", d, {}, 1, 1});
        // Installed exactly on the range's ends.
        add({"012", "首日", "郊区", "", "郊1号", "", "", "普通", "", QDate(1980, 1, 1), {}, 1, 1});
        add({"013", "今日", "郊区", "", "郊2号", "", "", "普通", "", QDate(2024, 6, 15), {}, 1, 1});
    }
    void TearDown() override {
        // The pinned time must not carry over into tests that run later in the same process.
        Clock::reset();
        tvtest::DbTest::TearDown();
    }

    // Plate, phone, optical node and installer are stored as NULL when empty, while name, region,
    // address and type go in as given. The extension sets are a fixed 0 in the statement, which is
    // why the case for "0" extensions finds the same rows as the case without a criterion.
    void add(const Row& r) {
        auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        // Dates go through bindDate() so that they are stored in the form the current backend
        // compares. An unset QVariant stays NULL and so falls in no date range.
        auto date = [this](const QVariant& v) {
            return v.isValid() ? db().bindDate(v.toDate()) : QVariant();
        };
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", "
                                    "\"地址\", \"电话\", \"光机号\", "
                                    "\"用户类型\", \"安装人员\", \"报装日期\", \"终止日期\", \"接通状态\", "
                                    "\"主机数\", \"分机数\") "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     {r.huHao, r.name, r.region, orNull(r.plate), r.address, orNull(r.phone),
                      orNull(r.guangJi), r.type, orNull(r.installer), date(r.installed), date(r.end),
                      r.connected, r.mainSets});
    }

    void charge(const QString& no, const QString& huHao, const QDate& day) {
        db().execute(QStringLiteral(
                         "INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\") VALUES (?, ?, ?)"),
                     {no, huHao, db().bindDate(day)});
    }

    // The subscribers found, in the order of the result.
    QStringList found(const SearchCriteria& c) {
        // Builds and runs the statement, then takes the subscriber number from each row. Order and
        // repeats are kept: a subscriber with three charges appears three times in the charge-date
        // mode. Tests that care only about which rows are found sort the list themselves.
        const SearchStatement s = buildSearch(c, db());
        RecordSet rs(db(), s.sql, s.binds);
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text(QStringLiteral("户号"));
        return out;
    }

    // Fills all three date ranges, although a search uses the one that belongs to its mode. A test
    // can then switch the mode and change only the dates it is about. The mode itself keeps the
    // initial value SearchCriteria gives it.
    static SearchCriteria defaults() {
        SearchCriteria c;
        c.timeStart = QDate(1980, 1, 1);
        c.timeEnd = QDate(2024, 6, 15);
        c.end1 = QDate(1980, 1, 1);
        c.end2 = QDate(2024, 6, 15);
        c.yiShou1 = QDate(1980, 1, 1);
        c.yiShou2 = QDate(2024, 6, 15);
        return c;
    }
};

TEST_P(SearchTest, EachCriterionFindsItsSubscribers) {
    struct Case {
        const char* what;
        std::function<void(SearchCriteria&)> set;
        QStringList expected; // sorted
    };
    // The first case is the base line for the others: 009, 010 and 011 drop out by installation
    // date and -0 by its number. The later cases change one thing from there unless their text
    // says otherwise.
    const std::vector<Case> cases = {
        {"no criterion: installation range only, -0 left out",
         [](SearchCriteria&) {},
         {"001", "002", "003", "004", "005", "006", "007", "008", "012", "013"}},
        {"percent typed literally", [](SearchCriteria& c) { c.name = "100%"; }, {"002"}},
        {"underscore typed literally", [](SearchCriteria& c) { c.name = "a_b"; }, {"004"}},
        {"backslash typed literally", [](SearchCriteria& c) { c.name = "c\\d"; }, {"008"}},
        {"single quote", [](SearchCriteria& c) { c.name = "O'N"; }, {"006"}},
        {"one blank still a criterion", [](SearchCriteria& c) { c.name = " "; }, {"007"}},
        {"number contains",
         [](SearchCriteria& c) { c.huHao = "00"; },
         {"001", "002", "003", "004", "005", "006", "007", "008"}},
        {"region equals, not contains", [](SearchCriteria& c) { c.qiYi = "城"; }, {}},
        {"region equals", [](SearchCriteria& c) { c.qiYi = "乡镇"; }, {"003", "004"}},
        {"type equals", [](SearchCriteria& c) { c.jiBue = "特殊"; }, {"003"}},
        {"plate contains, any case", [](SearchCriteria& c) { c.plate = "a001"; }, {"001", "002", "003"}},
        {"address contains", [](SearchCriteria& c) { c.diZhi = "北街"; }, {"001", "002"}},
        {"phone contains", [](SearchCriteria& c) { c.dianHua = "555"; }, {"001", "002", "003"}},
        {"installer equals", [](SearchCriteria& c) { c.anZhuang = "王师傅"; }, {"001", "003"}},
        {"connected",
         [](SearchCriteria& c) { c.calc = "接通中"; },
         {"001", "004", "005", "006", "007", "008", "012", "013"}},
        {"suspended", [](SearchCriteria& c) { c.calc = "报停"; }, {"002"}},
        {"any other text means suspended", [](SearchCriteria& c) { c.calc = "x"; }, {"002"}},
        {"optical node contains, underscore literal", [](SearchCriteria& c) { c.guangJi = "_2"; }, {"002"}},
        {"main sets equal", [](SearchCriteria& c) { c.zhuJi = "3"; }, {"004"}},
        {"extension sets equal",
         [](SearchCriteria& c) { c.fenJi = "0"; },
         {"001", "002", "003", "004", "005", "006", "007", "008", "012", "013"}},
        {"criteria joined with AND",
         [](SearchCriteria& c) {
             // The name "100" alone fits 002 and 003. Since 003 is in another region, only joining
             // the two with AND leaves 002.
             c.qiYi = "城区";
             c.name = "100";
         },
         {"002"}},
        {"installation range ends included", [](SearchCriteria& c) { c.diZhi = "郊"; }, {"012", "013"}},
        {"end-date mode, both ends",
         [](SearchCriteria& c) {
             c.mode = SearchMode::ZhongZhi;
             // 003 ends on the first day of this range and 002 on the last, so both ends must be
             // included. 001 ends in December, and the other rows have no end date and cannot
             // match.
             c.end1 = QDate(2024, 6, 14);
             c.end2 = QDate(2024, 6, 15);
         },
         {"002", "003"}},
        {"end-date mode ignores the installation range",
         [](SearchCriteria& c) {
             c.mode = SearchMode::ZhongZhi;
             // No row was installed on this single day, so if the installation range still applied
             // the result would be empty instead of 001.
             c.timeStart = c.timeEnd = QDate(2000, 1, 1);
             c.end1 = QDate(2024, 12, 31);
             c.end2 = QDate(2024, 12, 31);
         },
         {"001"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from fresh criteria, so nothing set by one case reaches the next.
        SearchCriteria c = defaults();
        k.set(c);
        QStringList got = found(c);
        // The expected lists are in number order, while the statement sorts its rows by address.
        got.sort();
        EXPECT_EQ(got, k.expected);
    }
}

// The results are compared as they come from found(), without sorting, so the order is the
// statement's own: 郊1号 before 郊2号, then 北街1号 before 北街2号.
TEST_P(SearchTest, SortedByAddress) {
    SearchCriteria c = defaults();
    c.qiYi = QStringLiteral("郊区");
    EXPECT_EQ(found(c), (QStringList{"012", "013"}));
    c.qiYi.clear();
    c.diZhi = QStringLiteral("北街");
    EXPECT_EQ(found(c), (QStringList{"001", "002"}));
}

TEST_P(SearchTest, SetsThatAreNoNumberFailTheSearch) {
    SearchCriteria c = defaults();
    c.zhuJi = QStringLiteral("两");
    try {
        // The statement is only built and not run, so the error must come from turning the text
        // into a number and not from the database.
        buildSearch(c, db());
        FAIL() << "no failure";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Conversion);
    }
}

// The charges sit on the edges of the range: R1 on its first day, R3 on its last and R4 one day
// after it. Three of the four charges of 001 are therefore listed, each as a row of its own.
TEST_P(SearchTest, ChargeDateModeListsOneRowPerChargeWithItsOwnColumns) {
    charge(QStringLiteral("R1"), QStringLiteral("001"), QDate(2024, 1, 1));
    charge(QStringLiteral("R2"), QStringLiteral("001"), QDate(2024, 3, 1));
    charge(QStringLiteral("R3"), QStringLiteral("001"), QDate(2024, 5, 31));
    charge(QStringLiteral("R4"), QStringLiteral("001"), QDate(2024, 6, 1)); // after the range
    charge(QStringLiteral("R5"), QStringLiteral("002"), QDate(2024, 1, 1));
    charge(QStringLiteral("R6"), QStringLiteral("-0"), QDate(2024, 1, 1));

    SearchCriteria c = defaults();
    c.mode = SearchMode::YiShouFei;
    c.yiShou1 = QDate(2024, 1, 1);
    c.yiShou2 = QDate(2024, 5, 31);
    const SearchStatement s = buildSearch(c, db());
    RecordSet rs(db(), s.sql, s.binds);
    // This mode has its own column list, and both names and order are checked. found() depends on
    // 户号 being among them.
    EXPECT_EQ(rs.fieldNames(), (QStringList{"户号", "有线牌号", "名称", "电话", "地址", "是否接通",
                                            "续费日期", "终止日期", "备注"}));
    QStringList got = found(c);
    got.sort();
    // Unlike the search by installation date, this mode does list -0. It sorts first because the
    // minus sign comes before the digits.
    EXPECT_EQ(got, (QStringList{"-0", "001", "001", "001", "002"}));

    // Other criteria still narrow the charge rows: "01" is part of 001 but not of 002 or -0, so
    // the three charges of 001 remain.
    c.huHao = QStringLiteral("01");
    EXPECT_EQ(found(c), (QStringList{"001", "001", "001"}));
    c.huHao.clear();
    c.name = QStringLiteral("100%");
    EXPECT_EQ(found(c), (QStringList{"002"}));
}

TEST(SearchPattern, EscapesWildcardsAndTheEscape) {
    // With the C++ escapes resolved, a%b_c\d becomes %a\%b\_c\\d%. The backslash has to be doubled
    // too, or it would escape the character after it.
    EXPECT_EQ(containsPattern(QStringLiteral("a%b_c\\d")), QStringLiteral("%a\\%b\\_c\\\\d%"));
    EXPECT_EQ(containsPattern(QString()), QStringLiteral("%%"));
}

// TEST_P bodies run only for a class that is instantiated. The plain TEST above needs no database
// and does not depend on this.
TV_INSTANTIATE_DB_TEST(SearchTest);

// Contains-terms through the trigram index give exactly the rows a scan of the column gives.
class ContainsTermsTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QDate d(2020, 5, 1);
        // 101 and 102 both contain 海淀 and 新华书店, but only 101 has 海淀区新华 as one unbroken piece. A
        // search that merely found all the parts somewhere in the name would wrongly return 102.
        add({"101", "海淀区新华书店", "城区", "", "北京市海淀区中关村大街27号", "", "", "普通", "", d, {}, 1, 1});
        add({"102", "新华书店海淀分店", "城区", "", "北京市朝阳区建国路8号", "", "", "普通", "", d, {}, 1, 1});
        add({"103", "ABC Shop", "城区", "", "上海市abc路100%号", "", "", "普通", "", d, {}, 1, 1});
        add({"104", "abc shop", "城区", "", "上海市ABC路12_3号", "", "", "普通", "", d, {}, 1, 1});
        add({"105", "Say \"Hi\" 店", "城区", "", "He's 路", "", "", "普通", "", d, {}, 1, 1});
        add({"106", "海淀区", "城区", "", "海淀", "", "", "普通", "", QDate(1979, 1, 1), {}, 1, 1}); // outside the span
        add({"107", "王五12345", "城区", "", "12345号", "", "", "普通", "", d, {}, 1, 1});
        // 104 and 105 get no charge, so the charge-date search must leave them out even where
        // their name or address fits. The day lies inside the default charge range.
        for (const char* no : {"101", "102", "103", "106", "107"})
            charge(QStringLiteral("C") + no, no, QDate(2024, 1, 2));
    }

    // Every row of the fixture that the default search lists and whose column holds `term`,
    // letters compared as SQLite's LIKE compares them (ASCII without regard to case).
    QStringList scanned(const QString& column, const QString& term, const QString& extra = {}) {
        // Only the number and date conditions are left to the database. The term is compared in
        // C++ below, so the result depends on neither LIKE, its escaping nor an index. The text in
        // extra lands between WHERE and ORDER BY, so it has to continue the condition.
        QString sql = QStringLiteral("SELECT \"户号\", \"%1\" FROM \"用户资料\" WHERE \"户号\" <> '-0' AND \"报装日期\" BETWEEN ? AND ?").arg(column);
        QSqlQuery q = db().exec(sql + extra + QStringLiteral(" ORDER BY \"户号\""),
                                {db().bindDate(QDate(1980, 1, 1)), db().bindDate(QDate(2024, 6, 15))});
        auto fold = [](QString s) {
            for (QChar& c : s)
                if (c.unicode() < 128)
                    c = c.toLower();
            return s;
        };
        QStringList out;
        while (q.next())
            if (!q.value(1).isNull() && fold(q.value(1).toString()).contains(fold(term)))
                out << q.value(0).toString();
        return out;
    }
    QStringList sorted(QStringList l) {
        l.sort();
        return l;
    }
    QStringList plan(const SearchStatement& s) {
        QStringList out;
        if (isLocal()) {
            // Column 3 of SQLite's EXPLAIN QUERY PLAN holds the readable description of each step.
            QSqlQuery q = db().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.binds);
            while (q.next())
                out << q.value(3).toString();
            return out;
        }
        // PostgreSQL explains no prepared statement: the values go in as literals.
        QString sql = s.sql;
        // The search for the next placeholder resumes behind the literal just put in, so a
        // question mark inside a value is not taken for a placeholder. The binds must be in the
        // order of the placeholders.
        int at = 0;
        for (const QVariant& v : s.binds) {
            at = sql.indexOf(u'?', at);
            // Quotes inside the value are doubled: He's becomes 'He''s'.
            const QString lit = QLatin1Char('\'') + v.toString().replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
            sql.replace(at, 1, lit);
            at += lit.size();
        }
        QSqlQuery q(db().sqlDatabase());
        EXPECT_TRUE(q.exec(QStringLiteral("EXPLAIN ") + sql));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Leaves the contains-searches without their trigram index: they scan the column.
    void dropTrigramIndexes() {
        // In SQLite, dropping a table removes only the triggers attached to that table. The named
        // triggers are therefore dropped by themselves, before the table.
        if (isLocal()) {
            for (const char* t : {"用户资料_trgm_ai", "用户资料_trgm_ad", "用户资料_trgm_au"})
                db().execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(QString::fromUtf8(t)));
            db().execute(QStringLiteral("DROP TABLE \"用户资料_trgm\""));
        } else {
            db().execute(QStringLiteral("DROP INDEX \"tx_用户资料_名称\""));
            db().execute(QStringLiteral("DROP INDEX \"tx_用户资料_地址\""));
        }
    }
};

// Runs every term with the trigram index, drops the index, runs the terms again and compares. The
// order is fixed: the indexed results must be complete before dropTrigramIndexes(), because
// nothing here builds the index again.
TEST_P(ContainsTermsTest, IndexedSearchFindsWhatAScanFinds) {
    // The lengths matter: one or two characters cannot fill a trigram, while longer terms can. The
    // rest cover LIKE's special characters, both kinds of quotes, mixed case and a term that no
    // row contains.
    const QString terms[] = {QStringLiteral("海"),        QStringLiteral("海淀"),    QStringLiteral("新华书店"),
                             QStringLiteral("海淀区新华"), QStringLiteral("12"),      QStringLiteral("2345"),
                             QStringLiteral("%"),         QStringLiteral("100%"),    QStringLiteral("_"),
                             QStringLiteral("12_3"),      QStringLiteral("'s"),      QStringLiteral("He's 路"),
                             QStringLiteral("\"Hi\""),    QStringLiteral("aBc sHOP"), QStringLiteral("ABC路"),
                             QStringLiteral("没有这个"),   QStringLiteral("\\")};
    // Puts the term into the name or the address, never both. Any column other than 名称 is treated
    // as the address. The result is sorted so that lists can be compared regardless of address
    // order.
    auto run = [&](SearchMode mode, const QString& column, const QString& term) {
        SearchCriteria c = defaults();
        c.mode = mode;
        (column == QStringLiteral("名称") ? c.name : c.diZhi) = term;
        return sorted(found(c));
    };
    // name/address x term -> rows, by the index (PostgreSQL told to take it even for a few rows).
    QHash<QString, QStringList> byIndex, byIndexCharges;
    if (!isLocal()) {
        // Told to take an index even for a few rows, and left no other for the name.
        db().execute(QStringLiteral("DROP INDEX \"ix_用户资料_报装日期\""));
        db().execute(QStringLiteral("SET enable_seqscan = off"));
    }
    for (const QString& column : {QStringLiteral("名称"), QStringLiteral("地址")}) {
        for (const QString& t : terms) {
            // The key is column and term joined, and the checks at the end spell it out the same
            // way, such as 名称 followed by 海淀.
            byIndex[column + t] = run(SearchMode::ZiLiao, column, t);
            byIndexCharges[column + t] = run(SearchMode::YiShouFei, column, t);
        }
    }
    {
        SearchCriteria c = defaults();
        c.name = QStringLiteral("新华书店");
        // Shows that the index is really used for such a term. Otherwise the comparison below
        // could pass with two scans. It has to run while the index exists and, on PostgreSQL,
        // while sequential scans are still discouraged.
        const QString p = plan(buildSearch(c, db())).join(u'\n');
        EXPECT_TRUE(p.contains(isLocal() ? QStringLiteral("用户资料_trgm") : QStringLiteral("tx_用户资料_名称"))) << p.toStdString();
    }
    if (!isLocal())
        db().execute(QStringLiteral("RESET enable_seqscan"));
    dropTrigramIndexes();
    for (const QString& column : {QStringLiteral("名称"), QStringLiteral("地址")}) {
        for (const QString& t : terms) {
            SCOPED_TRACE((column + QStringLiteral(" contains ") + t).toStdString());
            const QStringList scan = run(SearchMode::ZiLiao, column, t);
            // First the statement without its index is held against the C++ filter, then the
            // indexed result against that statement. The charge-date results are compared only
            // with their own scan, since scanned() does not read the charges.
            EXPECT_EQ(scan, scanned(column, t));
            EXPECT_EQ(byIndex[column + t], scan);
            EXPECT_EQ(byIndexCharges[column + t], run(SearchMode::YiShouFei, column, t));
        }
    }
    // Fixed lists besides the comparisons, so that an error shared by all the ways of searching
    // would still show.
    EXPECT_EQ(byIndex[QStringLiteral("名称海淀区新华")], QStringList{"101"});
    EXPECT_EQ(byIndex[QStringLiteral("名称aBc sHOP")], (QStringList{"103", "104"}));
    EXPECT_EQ(byIndex[QStringLiteral("地址100%")], QStringList{"103"});
    // The charge-date search has no installation span: 106 is in.
    EXPECT_EQ(byIndexCharges[QStringLiteral("名称海淀")], (QStringList{"101", "102", "106"}));
}

// The default installation span reaches over every stored date: it still leaves out the rows
// outside it, and SQLite answers it by the selective criterion's index, not by walking the date's
// index over the whole table.
TEST_P(ContainsTermsTest, WideDateSpanLeavesTheSelectiveCriterionTheIndex) {
    if (!isLocal())
        GTEST_SKIP() << "PostgreSQL plans by its own statistics";
    SearchCriteria c = defaults();
    c.huHao = QStringLiteral("0");
    QString p = plan(buildSearch(c, db())).join(u'\n');
    // SQLite's plan text names the indexes and the columns looked up through them, but not
    // conditions checked row by row. The date column can thus be missing here although the
    // statement still filters by it.
    EXPECT_FALSE(p.contains(QStringLiteral("报装日期"))) << p.toStdString();
    c.huHao.clear();
    c.name = QStringLiteral("新华书店");
    p = plan(buildSearch(c, db())).join(u'\n');
    EXPECT_FALSE(p.contains(QStringLiteral("报装日期"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("用户资料_trgm"))) << p.toStdString();
    c.name.clear();
    c.qiYi = QStringLiteral("郊区");
    p = plan(buildSearch(c, db())).join(u'\n');
    EXPECT_FALSE(p.contains(QStringLiteral("报装日期"))) << p.toStdString();
    // These two rows are installed exactly on the first and last day of the span, so the date
    // condition must still include both ends.
    EXPECT_EQ(found(c), (QStringList{"012", "013"}));
    // A span that leaves many stored dates out is still answered by the date's index.
    db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
                                "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"报装日期\") "
                                "SELECT printf('9%05d', i), '旧户', '2001-01-01' FROM n"));
    c.qiYi.clear();
    // The 1100 added rows are dated 2001 and now fall before the start, as do the rows of 2020.
    // Only 013, installed on 2024-06-15, is left, since 010 comes a day after the end.
    c.timeStart = QDate(2024, 6, 1);
    p = plan(buildSearch(c, db())).join(u'\n');
    EXPECT_TRUE(p.contains(QStringLiteral("ix_用户资料_报装日期"))) << p.toStdString();
    EXPECT_EQ(found(c), QStringList{"013"});
    // The rows outside the wide span stay out: 009 (1979), 010 (after today), 011 (no date), 106.
    c = defaults();
    // By address this fits 西街10号 and 西街11号, which are 010 and 011. The first is installed after
    // the span and the second has no date, so nothing may be found.
    c.diZhi = QStringLiteral("西街1");
    EXPECT_EQ(found(c), QStringList{});
    // The addresses of 101 and 106 both contain this, but 106 was installed in 1979.
    c.diZhi = QStringLiteral("海淀");
    EXPECT_EQ(found(c), QStringList{"101"});
}

// The derived class is a test suite of its own and needs its own instantiation. It shares the
// fixture of SearchTest but does not run that class's tests again.
TV_INSTANTIATE_DB_TEST(ContainsTermsTest);

} // namespace
