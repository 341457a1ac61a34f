// Counters read from the settings and the free numbers found among those already stored, on both
// backends.

#include "NumberCounter.h"

#include "AppError.h"
#include "Settings.h"
#include "TestDb.h"

#include <QRegularExpression>
#include <QSqlQuery>

using tv::AppError;

namespace {

const QString kApp = QStringLiteral("NumberCounterTest");
const QString kOrders = QStringLiteral("工程申请");
const QString kOrderNo = QStringLiteral("工单编号");

class CounterSettingTest : public tvtest::DialogTest {};

TEST_F(CounterSettingTest, PlainNumbersUpToTheBoundAreRead) {
    struct Case {
        QString text;
        qint64 expected;
    } cases[] = {
        {QStringLiteral("00001"), 1},
        {QStringLiteral("0"), 0},
        {QStringLiteral(" 42 "), 42},
        {QStringLiteral("999999999999999998"), tv::kMaxCounterSetting},
        {QStringLiteral("000000000000000007"), 7},
    };
    for (const Case& c : cases) {
        tv::Settings::save(kApp, QStringLiteral("System"), QStringLiteral("PayNumStart"), c.text);
        EXPECT_EQ(tv::readCounter(kApp, QStringLiteral("System"), QStringLiteral("PayNumStart"), QStringLiteral("1")),
                  c.expected)
            << c.text;
    }
    // Not set: the default text.
    EXPECT_EQ(tv::readCounter(kApp, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), QStringLiteral("0000001")),
              1);
}

TEST_F(CounterSettingTest, OtherTextsAreRefusedNamingTheSetting) {
    const QString texts[] = {
        QStringLiteral("-5"),  QStringLiteral("12a"), QStringLiteral("1234567890123456789"), // 19 digits
        QStringLiteral("999999999999999999"), // past the bound: the number after it is none
        QStringLiteral(""),    QStringLiteral("1.5"), QStringLiteral("+3"),
        QStringLiteral("1 2"), QStringLiteral("１２"), // full-width digits
    };
    for (const QString& key : {QStringLiteral("PayNumStart"), QStringLiteral("PaiGongDanNum")}) {
        for (const QString& t : texts) {
            tv::Settings::save(kApp, QStringLiteral("System"), key, t);
            try {
                tv::readCounter(kApp, QStringLiteral("System"), key, QStringLiteral("1"));
                ADD_FAILURE() << "accepted " << t;
            } catch (const AppError& e) {
                EXPECT_TRUE(e.description().contains(key)) << e.description();
                EXPECT_TRUE(e.description().contains(t)) << e.description();
            }
        }
    }
}

TEST(PaddedNumber, PadsToTheWidthAndWritesLongerNumbersInFull) {
    EXPECT_EQ(tv::paddedNumber(17, 5), QStringLiteral("00017"));
    EXPECT_EQ(tv::paddedNumber(0, 3), QStringLiteral("000"));
    EXPECT_EQ(tv::paddedNumber(123456, 5), QStringLiteral("123456"));
    EXPECT_EQ(tv::paddedNumber(5, 0), QStringLiteral("5"));
}

class FreeNumberTest : public tvtest::DbTest {
protected:
    void take(const QStringList& numbers) {
        for (const QString& n : numbers)
            db().execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\") VALUES (?)"), {n});
    }
    void takeRange(const QString& prefix, qint64 from, qint64 to, int width) {
        db().exec(db().beginStatement());
        for (qint64 n = from; n <= to; ++n)
            take({prefix + tv::paddedNumber(n, width)});
        db().exec(QStringLiteral("COMMIT"));
    }
    QList<qint64> freeAt(int width, qint64 from, int count) {
        return tv::freeNumbers(db(), kOrders, kOrderNo, width, from, count);
    }
};

TEST_P(FreeNumberTest, FindsTheGapsAmongTheTakenNumbers) {
    take({"00001", "00002", "00003", "00005", "00008"});
    struct Case {
        const char* what;
        int width;
        qint64 from;
        int count;
        QList<qint64> expected;
    } cases[] = {
        {"first free after a run", 5, 1, 1, {4}},
        {"several, skipping taken ones", 5, 1, 4, {4, 6, 7, 9}},
        {"from a free number", 5, 4, 1, {4}},
        {"past everything taken", 5, 9, 2, {9, 10}},
        {"from zero", 5, 0, 2, {0, 4}},
        // At another width the same numbers have other texts: "0001" is not taken.
        {"other width", 4, 1, 2, {1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(freeAt(c.width, c.from, c.count), c.expected) << c.what;
    EXPECT_EQ(tv::nextFreeNumber(db(), kOrders, kOrderNo, 5, 1), 4);
}

TEST_P(FreeNumberTest, TextsThatAreNoNumberOfTheWidthDoNotCount) {
    // Junk and numbers written at other widths lie among the taken texts.
    take({"0001a", "0002", "000003", "00004", "abcde", "0000%", "00005"});
    EXPECT_EQ(freeAt(5, 1, 5), (QList<qint64>{1, 2, 3, 6, 7}));
    EXPECT_EQ(freeAt(6, 3, 2), (QList<qint64>{4, 5}));
}

TEST_P(FreeNumberTest, CarriesIntoMoreDigitsWhenAWidthIsFull) {
    takeRange(QString(), 1, 99, 2);
    take({"100", "102"});
    EXPECT_EQ(freeAt(2, 1, 3), (QList<qint64>{101, 103, 104}));
    EXPECT_EQ(freeAt(2, 0, 2), (QList<qint64>{0, 101}));
    EXPECT_EQ(freeAt(2, 98, 1), QList<qint64>{101});
}

TEST_P(FreeNumberTest, LongRunsAreSkippedInAFewQueriesAcrossPages) {
    // More taken numbers in a row than one page of the lookup holds.
    takeRange(QString(), 150, 2650, 7);
    EXPECT_EQ(freeAt(7, 150, 2), (QList<qint64>{2651, 2652}));
    EXPECT_EQ(freeAt(7, 1, 1), QList<qint64>{1});
    EXPECT_EQ(freeAt(7, 149, 2), (QList<qint64>{149, 2651}));
}

TEST_P(FreeNumberTest, NumbersBehindAHeadAreLookedUpUnderThatHeadOnly) {
    take({"2003051400001", "2003051400002", "2003051500003", "2003051400004"});
    EXPECT_EQ(tv::freePrefixedNumbers(db(), kOrders, kOrderNo, QStringLiteral("20030514"), 5, 1, 3),
              (QList<qint64>{3, 5, 6}));
    EXPECT_EQ(tv::freePrefixedNumbers(db(), kOrders, kOrderNo, QStringLiteral("20030515"), 5, 1, 3),
              (QList<qint64>{1, 2, 4}));
}

// The plan of the look-up's statement, one line a step; on the server, with `analyze`, as it
// was run (EXPLAIN (ANALYZE, BUFFERS)).
QString lookupPlan(tv::Db& db, const QString& table, const QString& column, const QVariantList& binds,
                   bool analyze = false) {
    const QString sql = tv::takenNumbersQuery(db, table, column);
    QStringList lines;
    if (db.isLocal()) {
        QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds);
        while (q.next())
            lines << q.value(3).toString();
        return lines.join(u'\n');
    }
    // The server plans the statement as the program runs it, with its values bound.
    QString numbered = sql;
    for (int i = 1; numbered.contains(u'?'); ++i)
        numbered.replace(numbered.indexOf(u'?'), 1, QStringLiteral("$%1").arg(i));
    db.execute(QStringLiteral("PREPARE lookup AS ") + numbered);
    QStringList values;
    for (const QVariant& v : binds)
        values << (v.typeId() == QMetaType::QString ? QStringLiteral("'%1'").arg(v.toString()) : v.toString());
    QSqlQuery q = db.exec(QStringLiteral("EXPLAIN %1EXECUTE lookup(%2)")
                              .arg(analyze ? QStringLiteral("(ANALYZE, BUFFERS) ") : QString(),
                                   values.join(QStringLiteral(", "))));
    while (q.next())
        lines << q.value(0).toString();
    q.finish();
    db.execute(QStringLiteral("DEALLOCATE lookup"));
    return lines.join(u'\n');
}

TEST_P(FreeNumberTest, EveryNumberedKeyIsLookedUpAsARangeOfAnIndex) {
    // Whatever the database's collation: the server's primary keys follow it, the look-up compares
    // in byte order. Numbers of thirty days, one day looked up; a scan forced off leaves the
    // planner an index or nothing.
    const struct {
        QString table, column, prefix;
    } keys[] = {
        {QStringLiteral("用户资料"), QStringLiteral("户号"), QStringLiteral("20040105")},
        {QStringLiteral("收费资料"), QStringLiteral("收费编号"), QStringLiteral("20040112")},
        {QStringLiteral("工程申请"), QStringLiteral("工单编号"), QStringLiteral("20040123")},
    };
    for (const auto& k : keys) {
        db().exec(db().beginStatement());
        for (int day = 1; day <= 30; ++day)
            for (int n = 1; n <= 50; ++n)
                db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(tv::qid(k.table), tv::qid(k.column)),
                             {QStringLiteral("200401%1%2").arg(day, 2, 10, QChar(u'0')).arg(n, 5, 10, QChar(u'0'))});
        db().exec(QStringLiteral("COMMIT"));
    }
    if (!isLocal()) {
        db().execute(QStringLiteral("ANALYZE"));
        db().execute(QStringLiteral("SET enable_seqscan = off"));
    }
    for (const auto& k : keys) {
        const QString low = k.prefix + QStringLiteral("00001"), high = k.prefix + QStringLiteral("99999");
        const QString plan = lookupPlan(db(), k.table, k.column, {int(low.size()), low, high, 1000});
        SCOPED_TRACE(plan.toStdString());
        if (isLocal()) {
            // SEARCH … USING INDEX sqlite_autoindex_…_1 (工单编号>? AND 工单编号<?)
            EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH"))) << k.table;
            EXPECT_TRUE(plan.contains(k.column + QStringLiteral(">?"))) << k.table;
        } else {
            // Index Scan using … with Index Cond on the column's range, never a scan with a filter.
            EXPECT_TRUE(plan.contains(QStringLiteral("Index Cond"))) << k.table;
            EXPECT_TRUE(plan.contains(QStringLiteral(">= '") + low)) << k.table;
            EXPECT_FALSE(plan.contains(QStringLiteral("Seq Scan"))) << k.table;
        }
    }
    // The look-up itself still finds the numbers.
    EXPECT_EQ(tv::freePrefixedNumbers(db(), kOrders, kOrderNo, QStringLiteral("20040107"), 5, 49, 3),
              (QList<qint64>{51, 52, 53}));
}

TEST_P(FreeNumberTest, ALookupReadsOnlyTheKeysOfItsLength) {
    // Numbers stored one digit longer than the counter's width lie in its range in byte order
    // ("1000000" sorts between "000011" and "999999"): thousands of them, and ten of the width.
    const struct {
        QString table, column;
    } keys[] = {
        {QStringLiteral("用户资料"), QStringLiteral("户号")},
        {QStringLiteral("收费资料"), QStringLiteral("收费编号")},
        {QStringLiteral("工程申请"), QStringLiteral("工单编号")},
    };
    const int longer = 3000;
    for (const auto& k : keys) {
        db().exec(db().beginStatement());
        for (int n = 0; n < longer; ++n)
            db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(tv::qid(k.table), tv::qid(k.column)),
                         {QString::number(1000000 + n * 3)});
        for (int n = 1; n <= 10; ++n)
            db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(tv::qid(k.table), tv::qid(k.column)),
                         {tv::paddedNumber(n, 6)});
        db().exec(QStringLiteral("COMMIT"));
    }
    if (!isLocal()) {
        db().execute(QStringLiteral("ANALYZE"));
        db().execute(QStringLiteral("SET enable_seqscan = off"));
    }
    for (const auto& k : keys) {
        SCOPED_TRACE(k.table.toStdString());
        const QString plan = lookupPlan(db(), k.table, k.column, {6, QStringLiteral("000001"), QStringLiteral("999999"), 1000},
                                        true);
        SCOPED_TRACE(plan.toStdString());
        if (isLocal()) {
            // SEARCH … USING COVERING INDEX lx_… (<expr>=? AND 工单编号>? AND 工单编号<?): the length
            // is part of the index's condition.
            EXPECT_TRUE(plan.contains(QStringLiteral("(<expr>=? AND ") + k.column + QStringLiteral(">?")));
        } else {
            // The length in the index's condition; the scan reads the ten keys of the width and
            // removes nothing by a filter.
            EXPECT_TRUE(plan.contains(QRegularExpression(QStringLiteral("Index Cond: \\(+length\\("))));
            EXPECT_FALSE(plan.contains(QStringLiteral("Rows Removed by Filter")));
            EXPECT_FALSE(plan.contains(QStringLiteral("Seq Scan")));
            const QString index = QStringLiteral("lx_%1_%2").arg(k.table, k.column);
            EXPECT_TRUE(plan.contains(QRegularExpression(QStringLiteral("Index .*\"%1\".*actual time=\\S+ rows=10 loops=1").arg(index))));
        }
        EXPECT_EQ(tv::freeNumbers(db(), k.table, k.column, 6, 1, 3), (QList<qint64>{11, 12, 13}));
        EXPECT_EQ(tv::freeNumbers(db(), k.table, k.column, 7, 1000000, 2), (QList<qint64>{1000001, 1000002}));
    }
}

TV_INSTANTIATE_DB_TEST(FreeNumberTest);

} // namespace
