// Counters read from the settings and the free numbers found among those already stored, on both
// backends.

#include "NumberCounter.h"

#include "AppError.h"
#include "Settings.h"
#include "TestDb.h"

using tv::AppError;

namespace {

const QString kApp = QStringLiteral("NumberCounterTest");
const QString kOrders = QStringLiteral("工程申请");
const QString kOrderNo = QStringLiteral("工单编号");

class CounterSettingTest : public tvtest::DialogTest {};

TEST_F(CounterSettingTest, PlainNumbersOfUpToEighteenDigitsAreRead) {
    struct Case {
        QString text;
        qint64 expected;
    } cases[] = {
        {QStringLiteral("00001"), 1},
        {QStringLiteral("0"), 0},
        {QStringLiteral(" 42 "), 42},
        {QStringLiteral("999999999999999999"), 999999999999999999LL},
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

TV_INSTANTIATE_DB_TEST(FreeNumberTest);

} // namespace
