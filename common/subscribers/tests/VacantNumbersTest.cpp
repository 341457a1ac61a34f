// Vacant plate numbers of a range against the plates stored, on both backends.

#include "VacantNumbers.h"
#include "TestDb.h"

#include <QStringList>

using namespace tv;

namespace {

class VacantTest : public tvtest::DbTest {
protected:
    void plate(const QString& huHao, const QVariant& plate) {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"有线牌号\") VALUES (?, ?)"),
                     {huHao, plate});
    }

    QStringList vacant(const QString& from, const QString& to) {
        VacantNumbers v;
        v.readRange(from, to);
        v.newCollection();
        v.DoAddTabledField(db(), QStringLiteral("用户资料"), QStringLiteral("有线牌号"));
        v.Get00(from);
        return v.vacant();
    }
};

TEST_P(VacantTest, PlatesOfTheRangeAreTakenOthersAreNot) {
    plate(QStringLiteral("1"), QStringLiteral("a00150")); // another case: taken
    plate(QStringLiteral("2"),
          QStringLiteral("B00151")); // another prefix of the same length: A00151 stays vacant
    plate(QStringLiteral("3"), QStringLiteral("A0152"));  // fewer zeros: not the candidate
    plate(QStringLiteral("4"), QStringLiteral("A00300")); // outside the range
    plate(QStringLiteral("5"), QVariant());               // no plate
    plate(QStringLiteral("6"), QStringLiteral("A00149"));

    const QStringList list = vacant(QStringLiteral("A00145"), QStringLiteral("A00153"));
    EXPECT_EQ(list, (QStringList{"A00145", "A00146", "A00147", "A00148", "A00151", "A00152", "A00153"}));
    EXPECT_EQ(vacant(QStringLiteral("A00153"), QStringLiteral("A00145")), list) << "reversed range";
}

TEST_P(VacantTest, EmptyTableListsTheWholeRange) {
    const QStringList list = vacant(QStringLiteral("A00123"), QStringLiteral("A00200"));
    ASSERT_EQ(list.size(), 78);
    EXPECT_EQ(list.first(), QStringLiteral("A00123"));
    EXPECT_EQ(list.last(), QStringLiteral("A00200"));
}

TEST_P(VacantTest, CandidatesTakeTheWidthOfTheStartTextSoUsedNumbersAreFound) {
    plate(QStringLiteral("1"), QStringLiteral("A0100"));
    plate(QStringLiteral("2"), QStringLiteral("A0998"));
    plate(QStringLiteral("3"), QStringLiteral("A1000"));
    EXPECT_EQ(vacant(QStringLiteral("A0099"), QStringLiteral("A0101")), (QStringList{"A0099", "A0101"}));
    EXPECT_EQ(vacant(QStringLiteral("A0997"), QStringLiteral("A1001")), (QStringList{"A0997", "A0999", "A1001"}));
    EXPECT_EQ(vacant(QStringLiteral("8"), QStringLiteral("11")), (QStringList{"8", "9", "10", "11"}));
}

TV_INSTANTIATE_DB_TEST(VacantTest);



TEST(VacantNumbers, ReadingTheRangeTexts) {
    struct Case {
        const char* start;
        const char* end;
        const char* prefix;
        qint64 from, to;
    };
    const Case cases[] = {
        {"A00123", "A00200", "A", 123, 200},
        {"X9", "AB12", "AB", 9, 12}, // the end text's prefix wins
        {"15号", "20", "", 15, 20},  // reading stops at the first non-number character
        {"abc", "A5", "A", 0, 5},    // no digit: 0
        {"300", "100", "", 100, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        VacantNumbers v;
        v.readRange(QString::fromUtf8(c.start), QString::fromUtf8(c.end));
        EXPECT_EQ(v.prefix(), QString::fromUtf8(c.prefix));
        EXPECT_EQ(v.start(), c.from * VacantNumbers::kScale);
        EXPECT_EQ(v.end(), c.to * VacantNumbers::kScale);
    }
}

} // namespace
