// Vacant plate numbers of a range against the plates stored, on both backends.

#include "VacantNumbers.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QStringList>

using namespace tv;

namespace {

// Stores plates in the subscriber table and checks which plates of a range are still vacant. The
// fixture's two helpers put a row in and run the finder from range texts to result list, so a test
// gives only plates, a range and the expected list. One test sets the finder's database lookup
// against a loop over every stored plate and requires equal answers. The last test uses no
// database and checks only how two range texts become a prefix and scaled bounds.
class VacantTest : public tvtest::DbTest {
protected:
    // The plate is a QVariant so that a row can also be stored with a null plate.
    void plate(const QString& huHao, const QVariant& plate) {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"有线牌号\") VALUES (?, ?)"),
                     {huHao, plate});
    }

    // The range is read first, then the plates in use are collected from the column, and Get00
    // comes last to work out what is left. Each call has its own finder, so no plate collected for
    // one range carries over to the next.
    QStringList vacant(const QString& from, const QString& to) {
        VacantNumbers v;
        v.readRange(from, to);
        v.newCollection();
        v.DoAddTabledField(db(), QStringLiteral("用户资料"), QStringLiteral("有线牌号"));
        // The start text is passed as typed, even for a reversed range, because its width sets the
        // zero padding: from A0099 the number 100 becomes A0100, not A100.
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
    // Both ends count, so 200 - 123 + 1 gives 78 numbers. This needs a table that holds no plate
    // of the range when the test starts.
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
    // The width is a minimum: one digit from "8", so 10 and 11 simply grow to two.
    EXPECT_EQ(vacant(QStringLiteral("8"), QStringLiteral("11")), (QStringList{"8", "9", "10", "11"}));
}

// The numbers in use come from the database range by range; what is vacant is what reading every
// stored number and filtering it here found, for prefixes in any letter case, widths and ranges
// that cross a power of ten.
TEST_P(VacantTest, RangesAskedOfTheDatabaseFindWhatReadingEveryNumberFinds) {
    const char* plates[] = {"A0099", "a0100", "A00100", "A100", "A0101x", "A1000", "B0100", "AB0150", "ab0151",
                            "Ab00152", "K-0007", "k-0008", "K-8", "有线0012", "有线12", "ＡＢ0150", "ａｂ0151",
                            "8", "09", "010", "11", "0011", "A12.5", "a13.5", "A0014.5", "A99999", "A100000",
                            "A 0100", " A0100", "A0100 ", "A-0100", "A0100.0", "A00099"};
    int key = 0;
    for (const char* p : plates)
        plate(QString::number(++key), QString::fromUtf8(p));
    plate(QString::number(++key), QVariant());
    plate(QString::number(++key), QString());

    // The reference: every stored number read and filtered in the program.
    auto byReadingAll = [&](const QString& from, const QString& to) {
        VacantNumbers v;
        v.readRange(from, to);
        v.newCollection();
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"有线牌号\" FROM \"用户资料\""));
        while (q.next()) {
            const QString p = q.value(0).toString();
            if (q.value(0).isNull() || p.isEmpty())
                continue;
            // The prefix is skipped by length, not compared, so B0100 also passes the filter for
            // A0098..A0102. Telling the prefixes apart is left to the collection and Get00.
            const qint64 n = plateNumberAfter(p, int(v.prefix().size()));
            if (n >= v.start() && n <= v.end())
                v.DoAdd(p);
        }
        v.Get00(from);
        return v.vacant();
    };
    const QPair<const char*, const char*> ranges[] = {
        {"A0098", "A0102"},   {"a0098", "a0102"},   {"A98", "A102"},       {"A0998", "A1001"},
        {"A00098", "A00101"}, {"AB0149", "AB0153"}, {"ab0149", "Ab0153"},  {"K-0005", "K-0010"},
        {"有线0010", "有线0013"}, {"ＡＢ0149", "ａｂ0152"}, {"8", "12"},        {"08", "12"},
        {"0008", "0012"},     {"A12.5", "A15.5"},   {"A99998", "A100001"}, {"A0100", "A0100"},
        {"A1", "A0100"},      {"A 0099", "A 0101"},
    };
    for (const auto& [from, to] : ranges) {
        SCOPED_TRACE(std::string(from) + ".." + to);
        const QStringList expected = byReadingAll(QString::fromUtf8(from), QString::fromUtf8(to));
        EXPECT_EQ(vacant(QString::fromUtf8(from), QString::fromUtf8(to)), expected);
    }
    // A few answers spelled out.
    EXPECT_EQ(vacant(QStringLiteral("A0098"), QStringLiteral("A0102")), (QStringList{"A0098", "A0101", "A0102"}));
    // AB0150 and ab0151 are taken; Ab00152 has one zero more and leaves AB0152 vacant.
    EXPECT_EQ(vacant(QStringLiteral("AB0149"), QStringLiteral("AB0153")), (QStringList{"AB0149", "AB0152", "AB0153"}));
    // Only 8 and 11 match at this width; 09, 010 and 0011 take nothing.
    EXPECT_EQ(vacant(QStringLiteral("8"), QStringLiteral("12")), (QStringList{"9", "10", "12"}));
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
        // The bounds are held multiplied by kScale, so 123 must be scaled before it is compared.
        EXPECT_EQ(v.start(), c.from * VacantNumbers::kScale);
        EXPECT_EQ(v.end(), c.to * VacantNumbers::kScale);
    }
}

} // namespace
