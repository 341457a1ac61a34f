/*
 * Covers the conversions between text, numbers and dates: the lenient reading of a leading number,
 * the shortest number form, dates built from overflowing parts, and the stored and typed date
 * forms. The stored forms are compared with Qt's own format parser as the reference, so those
 * tests state agreement rather than a list of results. Typed dates have explicit expectations
 * instead.
 */
#include "TextNum.h"

#include <gtest/gtest.h>

TEST(TextNum, ValReadsTheLeadingNumber)
{
    struct Case { const char* in; double v; };
    // Reading stops at the first character that cannot continue the number: "1,000" gives 1, and
    // "1e" gives 1 because an exponent without digits is not taken. The full-width "。" counts as a
    // decimal point.
    const Case cases[] = {
        {"12.5元", 12.5}, {"", 0}, {"abc", 0}, {"  -3", -3}, {"1e3x", 1000}, {"1e", 1},
        {".5", 0.5}, {"5.", 5}, {"3。25", 3.25}, {"+7", 7}, {"1,000", 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(tv::val(QString::fromUtf8(c.in)), c.v) << c.in;
    EXPECT_EQ(tv::valInt(QStringLiteral("12.9")), 12);
    // Together with the line above this fixes truncation toward zero; rounding down would give -13
    // here.
    EXPECT_EQ(tv::valInt(QStringLiteral("-12.9")), -12);
}

TEST(TextNum, GeneralNumberForm)
{
    EXPECT_EQ(tv::formatGeneral(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(tv::formatGeneral(3.0), QStringLiteral("3"));
    EXPECT_EQ(tv::formatGeneral(-0.25), QStringLiteral("-0.25"));
    // The sum is slightly more than 0.3 in binary floating point, and the general form must not
    // show that tail.
    EXPECT_EQ(tv::formatGeneral(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(tv::formatGeneral(123456789012.0), QStringLiteral("123456789012"));
}

TEST(TextNum, DatesFromPartsOverflowLikeTheClerksExpect)
{
    struct Case { int y, m, d; QDate want; };
    // Months and days outside their range carry over: month 14 of 2003 is February 2004, month 0
    // is the December before, and day 0 is the last day of the previous month, which is the 29th
    // in the leap year 2004.
    const Case cases[] = {
        {2003, 14, 1, QDate(2004, 2, 1)},
        {2003, 0, 15, QDate(2002, 12, 15)},
        {2003, 3, 0, QDate(2003, 2, 28)},
        {2004, 3, 0, QDate(2004, 2, 29)},
        {2003, 1, 32, QDate(2003, 2, 1)},
        {2003, -1, 1, QDate(2002, 11, 1)},
        {2003, 25, 1, QDate(2005, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tv::dateSerial(c.y, c.m, c.d), c.want) << c.y << "-" << c.m << "-" << c.d;
    // Both end months count and the day of the month does not: November 2003 to October 2004 is
    // 12, even though the 1st comes before the 5th.
    EXPECT_EQ(tv::monthsInclusive(QDate(2003, 11, 5), QDate(2004, 10, 1)), 12);
}

TEST(TextNum, StoredDateTexts)
{
    QDateTime dt(QDate(2026, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(tv::isoDateTime(dt), QStringLiteral("2026-01-02 03:04:05"));
    EXPECT_EQ(tv::dateTimeFromSql(QStringLiteral("2026-01-02T03:04:05")), dt);
    EXPECT_EQ(tv::dateFromSql(QStringLiteral("2026-01-02 00:00:00")), QDate(2026, 1, 2));
    EXPECT_FALSE(tv::dateFromSql(QVariant()).isValid());
}

TEST(TextNum, StoredDatesReadAndWrittenAsTheFormatParserDoes)
{
    // Dates are written and read without Qt's format parser; what they give is what it gives.
    const QString format = QStringLiteral("yyyy-MM-dd");
    // The years 1 and 999 check the padding to four digits, and 2004-02-29 the leap day.
    for (const QDate& d : {QDate(2003, 12, 31), QDate(2004, 2, 29), QDate(1, 1, 1), QDate(999, 7, 4), QDate(9999, 12, 31),
                           QDate(1980, 1, 1)}) {
        EXPECT_EQ(tv::isoDate(d), d.toString(format));
        EXPECT_EQ(tv::dateFromSql(tv::isoDate(d)), d) << qPrintable(tv::isoDate(d));
    }
    EXPECT_EQ(tv::isoDate(QDate()), QString());
    const char* texts[] = {"2003-12-31", "2004-02-29", "2003-02-29", "2003-13-01", "2003-00-10", "2003-04-31", "0000-01-01",
                           "2003-12-31 23:59:59", " 2003-12-31 ", "2003-1-5", "2003/12/31", "20031231", "abcd-ef-gh", "2003-12-3x",
                           "",           "２００３-12-31"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        // The expected value applies the same two steps to each text, trimming and then cutting to
        // ten characters, so a time after the date is ignored. For a text that is no date both
        // sides are the invalid QDate, which compares equal.
        EXPECT_EQ(tv::dateFromSql(text), QDate::fromString(text.trimmed().left(10), format)) << t;
    }
}

TEST(TextNum, StoredDateTimesReadAndWrittenAsTheFormatParserDoes)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (const QDateTime& dt : {QDateTime(QDate(2003, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2004, 2, 29), QTime(0, 0)),
                                QDateTime(QDate(999, 7, 4), QTime(9, 5, 7)), QDateTime(QDate(9999, 12, 31), QTime(12, 0, 1))}) {
        EXPECT_EQ(tv::isoDateTime(dt), dt.toString(format));
        EXPECT_EQ(tv::dateTimeFromSql(tv::isoDateTime(dt)), dt) << qPrintable(tv::isoDateTime(dt));
    }
    EXPECT_EQ(tv::isoDateTime(QDateTime()), QString());
    // What the parser makes of a stored text: the date and time, or the date at midnight when the
    // time is not one, or nothing.
    auto parsed = [&](QString text) {
        text = text.trimmed().replace(u'T', u' ');
        // Nineteen characters are exactly a date and time to the second, so the ".250" of a
        // fraction is cut off before parsing.
        const QDateTime dt = QDateTime::fromString(text.left(19), format);
        if (dt.isValid())
            return dt;
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        // "2003-12-31 25:00:00" ends here as 2003-12-31 at midnight, while "2003-02-30 10:00:00"
        // has no valid date either and gives an invalid QDateTime.
        return d.isValid() ? d.startOfDay() : QDateTime();
    };
    const char* texts[] = {"2003-12-31 23:59:59", "2003-12-31T08:30:05", "2003-12-31", " 2003-12-31 10:00:00 ",
                           "2003-12-31 25:00:00", "2003-12-31 10:61:00", "2003-12-31 10:00",    "2003-12-31 10:00:00.250",
                           "2003-02-30 10:00:00", "2003-12-31 1x:00:00", "2003/12/31 10:00:00", "n/a",
                           "",                    "2003-12-31x10:00:00"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        EXPECT_EQ(tv::dateTimeFromSql(text), parsed(text)) << t;
    }
}

TEST(TextNum, DatesTheClerkTypes)
{
    // The year comes first, with any of several separators or none. Day-first order and seven
    // digits such as "2003123", which could be split in two ways, give no date.
    const struct {
        const char* typed;
        QDate want; // invalid: no date
    } cases[] = {
        {"2003-12-31", QDate(2003, 12, 31)},
        {" 2003/1/5 ", QDate(2003, 1, 5)},
        {"2003.12.31", QDate(2003, 12, 31)},
        {"2003年12月31日", QDate(2003, 12, 31)},
        {"20031231", QDate(2003, 12, 31)},
        {"2003-02-30", QDate()},
        {"31/12/2003", QDate()},
        {"2003123", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tv::typedDate(QString::fromUtf8(c.typed)), c.want) << c.typed;
    EXPECT_EQ(tv::shortDate(QDate(2004, 1, 5)), QStringLiteral("2004-1-5"));
    EXPECT_EQ(tv::shortDateTime(QDateTime(QDate(2004, 1, 5), QTime(9, 5))), QStringLiteral("2004-1-5 9:05:00"));
    // A time of exactly midnight is left out, so a value that carries only a date shows as a date.
    EXPECT_EQ(tv::shortDateTime(QDateTime(QDate(2004, 1, 5), QTime(0, 0))), QStringLiteral("2004-1-5"));
}
