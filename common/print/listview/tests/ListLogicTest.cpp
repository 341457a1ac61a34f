// Paging arithmetic, the row-count prompt, totals and details of the list viewer, without windows.
#include "ListPager.h"
#include "ListTable.h"
#include "ListTotals.h"
#include "TestSupport.h"

#include <QDateTime>
#include <limits>
#include <gtest/gtest.h>

using tv::ListPager;

namespace {

// Checks the rules behind the list viewer by calling them directly, mostly from tables of cases
// whose input is repeated in the failure message. The pager tests begin with reset(), which gives
// the row count, and then ask for pages; the pager keeps its position and the two button states
// between calls, so the order of calls matters. The other tests call free functions that take
// their data as arguments and return the text, number or row a list would show.
struct Shown {
    int first, last; // 1-based rows shown
};
// Page counts its first row from 0, so first 100 with 100 rows becomes 101 to 200 here.
Shown shown(const ListPager::Page& p) { return {p.first + 1, p.first + p.rows}; }

} // namespace

TEST(ListPagerTest, TwoHundredFiftyRowsPageForwardAndBack)
{
    ListPager p;
    p.reset(250);
    // Without a reply or a show-all, a page holds 100 rows; the page edges expected below rest on
    // this.
    ASSERT_EQ(p.pageSize(), 100);

    auto s = shown(p.next());
    EXPECT_EQ(s.first, 1);
    EXPECT_EQ(s.last, 100);
    EXPECT_TRUE(p.nextEnabled());
    EXPECT_TRUE(p.prevEnabled()); // a full first page with more rows behind it

    s = shown(p.next());
    EXPECT_EQ(s.first, 101);
    EXPECT_EQ(s.last, 200);
    EXPECT_TRUE(p.nextEnabled());

    s = shown(p.next());
    EXPECT_EQ(s.first, 201);
    EXPECT_EQ(s.last, 250);
    EXPECT_FALSE(p.nextEnabled());
    EXPECT_TRUE(p.prevEnabled());
    EXPECT_EQ(p.position(), 250);
    // One less than the 50 rows on this page (201 to 250), while position() above is the full
    // count of rows passed.
    EXPECT_EQ(p.pageRows(), 49);

    // Stepping back from a short page lands on a full one: from position 250 it gives 101 to 200,
    // not the 100 rows that end at 200 less 50.
    auto back = p.previous();
    ASSERT_TRUE(back);
    s = shown(*back);
    EXPECT_EQ(s.first, 101);
    EXPECT_EQ(s.last, 200);
    EXPECT_TRUE(p.nextEnabled());

    back = p.previous();
    ASSERT_TRUE(back);
    s = shown(*back);
    EXPECT_EQ(s.first, 1);
    EXPECT_EQ(s.last, 100);
    EXPECT_TRUE(p.prevEnabled());

    // Since "previous" stays enabled on a first page with more rows behind it, this call must cope
    // with having nowhere to go: it returns no page and leaves "next" usable.
    EXPECT_FALSE(p.previous()); // on the first page it only switches itself off
    EXPECT_FALSE(p.prevEnabled());
    EXPECT_TRUE(p.nextEnabled());
}

TEST(ListPagerTest, PageEdgesAndEmptyList)
{
    struct Case {
        int rows;
        int pageRowsShown;
        bool next, prev;
    };
    // 100 and 101 are the edge: exactly one full page switches both buttons off, one row more
    // switches both on, "previous" included. An empty list still yields a page, of 0 rows.
    for (const Case c : {Case{100, 100, false, false}, Case{101, 100, true, true}, Case{99, 99, false, false},
                         Case{1, 1, false, false}, Case{0, 0, false, false}}) {
        ListPager p;
        p.reset(c.rows);
        const auto page = p.next();
        EXPECT_EQ(page.rows, c.pageRowsShown) << c.rows;
        EXPECT_EQ(p.nextEnabled(), c.next) << c.rows;
        EXPECT_EQ(p.prevEnabled(), c.prev) << c.rows;
    }
}

TEST(ListPagerTest, ShowAllRefusedAboveFiveThousand)
{
    ListPager p;
    p.reset(5000);
    // The call only widens the page to the row count; the rows themselves come from the next()
    // that follows. 5000 is still allowed.
    EXPECT_EQ(p.prepareShowAll(), ListPager::AllResult::Shown);
    EXPECT_EQ(p.pageSize(), 5000);
    EXPECT_EQ(p.next().rows, 5000);
    EXPECT_FALSE(p.nextEnabled());

    ListPager big;
    big.reset(5001);
    EXPECT_EQ(big.prepareShowAll(), ListPager::AllResult::TooMany);
    // A refusal leaves the page size as it was, so paging can go on by 100.
    EXPECT_EQ(big.pageSize(), 100);

    ListPager none;
    none.reset(0);
    EXPECT_EQ(none.prepareShowAll(), ListPager::AllResult::Nothing);
}

TEST(ListPagerTest, RowCountReplies)
{
    struct Case {
        std::optional<QString> reply;
        ListPager::SizeResult result;
        int pageSize;
    };
    using R = ListPager::SizeResult;
    // The limit is tested before rounding: 5000.4 is too big although it would round to 5000.
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. Digits at the start are enough, so
    // "40行" gives 40. A size below 2, text without a number, an empty reply and a cancelled prompt
    // (nullopt) change nothing.
    const Case cases[] = {
        {QStringLiteral("5000"), R::Changed, 5000}, {QStringLiteral("5001"), R::TooBig, 100},
        {QStringLiteral("1"), R::Unchanged, 100},   {QStringLiteral("abc"), R::Unchanged, 100},
        {QString(), R::Unchanged, 100},             {std::nullopt, R::Unchanged, 100},
        {QStringLiteral("2"), R::Changed, 2},       {QStringLiteral("2.5"), R::Changed, 2},
        {QStringLiteral("3.5"), R::Changed, 4},     {QStringLiteral("40行"), R::Changed, 40},
        {QStringLiteral("5000.4"), R::TooBig, 100}, {QStringLiteral("-7"), R::Unchanged, 100},
    };
    for (const Case& c : cases) {
        // A fresh pager for each reply, so that 100 in the table means "left at the default" and
        // not the size an earlier case set.
        ListPager p;
        p.reset(300);
        EXPECT_EQ(p.setPageSizeFromReply(c.reply), c.result) << c.reply.value_or(QStringLiteral("<cancel>"));
        EXPECT_EQ(p.pageSize(), c.pageSize) << c.reply.value_or(QStringLiteral("<cancel>"));
    }
}

TEST(ListTotalsTest, NumberTest)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Stricter than the row-count reply: trailing text such as 元 makes the whole cell no number.
    // Spaces around it and an exponent are accepted, commas only where they part groups of three,
    // so "1,234.5" counts and "1,23" does not. Empty text has no value, which is different from 0.
    const Case cases[] = {{"12.5", 12.5}, {" -3 ", -3.0},      {"1,234.5", 1234.5}, {"1e3", 1000.0},
                          {".5", 0.5},    {"", std::nullopt},  {"12.5元", std::nullopt},
                          {"abc", std::nullopt}, {"2003-01-02", std::nullopt}, {"1,23", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(tv::numberOfText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ListTotalsTest, SubtotalSumsOnlyColumnsFromTheThirdWhoseFirstRowIsANumber)
{
    // columns: name | count | amount | note | blank-first | text-first
    const QList<QStringList> rows = {
        {QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("12.5"), QStringLiteral("x"), QString(),
         QStringLiteral("甲")},
        {QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
         QStringLiteral("6")},
        {QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("无"), QString(), QStringLiteral("7"),
         QStringLiteral("8")},
    };
    // Only the amount column is summed: 12.5 + 3 = 15.5, with 无 adding nothing. The count column
    // holds numbers throughout but is the second, so it stays empty. In the last three columns the
    // first row is text or blank, which rules them out whatever follows, even 5 and 7.
    const QStringList total = tv::subtotalRow(rows, 6);
    EXPECT_EQ(total, (QStringList{QStringLiteral("小计:"), QString(), QStringLiteral("15.5"), QString(), QString(),
                                  QString()}));
}

TEST(ListTotalsTest, SubtotalIsShownInGeneralForm)
{
    const QList<QStringList> rows = {{QStringLiteral("a"), QString(), QStringLiteral("0.1")},
                                     {QStringLiteral("b"), QString(), QStringLiteral("0.2")}};
    // In binary floating point 0.1 + 0.2 is 0.30000000000000004; the general form must hide that
    // remainder.
    EXPECT_EQ(tv::subtotalRow(rows, 3).value(2), QStringLiteral("0.3"));
    // Without rows the label still comes, and the row keeps its full width of 3 cells.
    EXPECT_EQ(tv::subtotalRow({}, 3), (QStringList{QStringLiteral("小计:"), QString(), QString()}));
}

TEST(ListTotalsTest, RowDetailsBeginWithALineBreak)
{
    // The first column is left out of the text: 001 appears nowhere in the result.
    EXPECT_EQ(tv::rowDetails({QStringLiteral("户号"), QStringLiteral("姓名"), QStringLiteral("地址")},
                             {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("东街1号")}),
              QStringLiteral("\n姓名 :  张三\n地址 :  东街1号"));
}

// Dates and date-times as a list shows them, from each form they are stored in: text on the local
// file, date and timestamp values on the server, and text that is no date.
TEST(ListTableTest, DateTextsFromEveryStoredForm)
{
    using tv::FieldKind;
    struct Case {
        QVariant value;
        FieldKind kind;
        const char* shown;
    };
    // A value that cannot be read as a date is shown unchanged, as 2003-02-30 is, a day that does
    // not exist. For DateTime a midnight time is dropped, and so is an impossible one such as
    // 25:00:00, leaving the date. Years are padded to four digits, and null gives empty text.
    const Case cases[] = {
        {QStringLiteral("2003-11-13"), FieldKind::Date, "2003-11-13"},
        {QStringLiteral(" 2003-11-13 "), FieldKind::Date, "2003-11-13"},
        {QStringLiteral("2003-11-13 08:30:00"), FieldKind::Date, "2003-11-13"},
        {QDate(2003, 1, 2), FieldKind::Date, "2003-01-02"},
        {QDateTime(QDate(2003, 1, 2), QTime(9, 5)), FieldKind::Date, "2003-01-02"},
        {QStringLiteral("2003-02-30"), FieldKind::Date, "2003-02-30"},
        {QStringLiteral("13/11/2003"), FieldKind::Date, "13/11/2003"},
        {QStringLiteral("2003-11-13 08:30:05"), FieldKind::DateTime, "2003-11-13 08:30:05"},
        {QStringLiteral("2003-11-13T08:30:05"), FieldKind::DateTime, "2003-11-13 08:30:05"},
        {QStringLiteral("2003-11-13 00:00:00"), FieldKind::DateTime, "2003-11-13"},
        {QStringLiteral("2003-11-13"), FieldKind::DateTime, "2003-11-13"},
        {QStringLiteral("2003-11-13 25:00:00"), FieldKind::DateTime, "2003-11-13"},
        {QDateTime(QDate(2003, 11, 13), QTime(0, 0)), FieldKind::DateTime, "2003-11-13"},
        {QDateTime(QDate(2003, 11, 13), QTime(23, 59, 7)), FieldKind::DateTime, "2003-11-13 23:59:07"},
        {QDate(812, 3, 4), FieldKind::Date, "0812-03-04"},
        {QVariant(), FieldKind::Date, ""},
        {QStringLiteral("n/a"), FieldKind::DateTime, "n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tv::defaultText(c.value, c.kind), QString::fromUtf8(c.shown)) << c.value.toString().toStdString();
}

// Amounts as a list shows them: the general form, for whole amounts, fen, the finest units, signs
// and the largest amounts.
TEST(ListTableTest, AmountTextsAreTheGeneralForm)
{
    // The smallest 64-bit value has no positive counterpart, so code that negates it to print the
    // sign would overflow; its neighbour, min() + 1, is the lowest that can be negated.
    const std::int64_t units[] = {0, 1, 9, 10, 100, 1000, 9999, 10000, 10001, 12345, 120000, 123400,
                                  2165000, -1, -10000, -12345, -9999, std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1};
    for (std::int64_t u : units) {
        const tv::Money m = tv::Money::fromUnits(u);
        // The expected text comes from Money itself, so this holds the two routines to the same
        // output and does not fix the wording of an amount.
        EXPECT_EQ(tv::listMoneyText(m), m.toGeneralString()) << u;
    }
    // Currency cells may also arrive as text or as a plain integer; neither gains decimals or
    // padding.
    EXPECT_EQ(tv::defaultText(QStringLiteral("216.5"), tv::FieldKind::Currency), QStringLiteral("216.5"));
    EXPECT_EQ(tv::defaultText(216, tv::FieldKind::Currency), QStringLiteral("216"));
}
