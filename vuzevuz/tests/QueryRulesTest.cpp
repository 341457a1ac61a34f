/*
 * Checks, without opening a window or a database, how a typed condition becomes SQL text.
 * refusalFor judges the value, renderCondition turns field, comparison and value into a Condition,
 * allowedFor tells which comparisons a column type offers, and buildWhere and buildSelect join
 * finished pieces into a statement. The tests are mostly tables of cases looped through one
 * function, with a label, value or type streamed into the expectation so that a failing row can be
 * told apart. Texts are compared exactly, spaces included, because the pieces are joined as they
 * stand.
 */
#include "QueryRules.h"
#include "ModHZ.h"

#include "AppError.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::vuzevuz;

namespace {

// One row of the rendering table: field kind, comparison and typed value go in, and the three
// texts below must come out. The same input yields two notations, one for the database and one for
// the list the clerk reads, so a change to one must not leak into the other.
struct RenderCase {
    const char* what;
    FieldKind kind;
    Cmp cmp;
    QString value;
    // The column side of the condition. It is the quoted name, except where a number is compared
    // by its text and the column is cast first.
    QString lhs;
    // What follows lhs in the statement, starting with a space, so that lhs and text can be put
    // together directly.
    QString text;
    // What the list displays: the value as typed, blanks and single quotes included, with * for
    // the wildcard and # around dates.
    QString shown;
};

} // namespace

TEST(QueryRules, ConditionsRenderSafeLiterals) {
    const QString q = QStringLiteral("\"f\"");
    const RenderCase cases[] = {
        {"text equal", FieldKind::Text, Cmp::Equal, QStringLiteral("A区"), q, QStringLiteral(" = 'A区'"),
         QStringLiteral(" = 'A区'")},
        {"text with quotes", FieldKind::Text, Cmp::Equal, QStringLiteral("O'Brien'; DROP"), q,
         QStringLiteral(" = 'O''Brien''; DROP'"),
         QStringLiteral(" = 'O'Brien'; DROP'")},
        {"memo equal is quoted", FieldKind::Memo, Cmp::Equal, QStringLiteral("x y"), q,
         QStringLiteral(" = 'x y'"),
         QStringLiteral(" = x y")},
        {"begins with", FieldKind::Text, Cmp::Left, QStringLiteral("张"), q,
         QStringLiteral(" LIKE '张%' ESCAPE '\\'"),
         QStringLiteral(" LIKE '张*'")},
        {"contains escapes % and _", FieldKind::Text, Cmp::Center, QStringLiteral("5%_a\\'"), q,
         QStringLiteral(" LIKE '%5\\%\\_a\\\\''%' ESCAPE '\\'"),
         QStringLiteral(" LIKE '*5%_a\\'*'")},
        {"ends with", FieldKind::Memo, Cmp::Right, QStringLiteral("号"), q,
         QStringLiteral(" LIKE '%号' ESCAPE '\\'"),
         QStringLiteral(" LIKE '*号'")},
        {"byte like compares text", FieldKind::TinyInt, Cmp::Left, QStringLiteral("1"),
         QStringLiteral("CAST(\"f\" AS TEXT)"), QStringLiteral(" LIKE '1%' ESCAPE '\\'"),
         QStringLiteral(" LIKE '1*'")},
        {"long greater", FieldKind::Integer, Cmp::Greater, QStringLiteral(" 2.5 "), q,
         QStringLiteral(" > 2.5"),
         QStringLiteral(" >  2.5 ")},
        {"currency less, plus sign", FieldKind::Currency, Cmp::Less, QStringLiteral("+0"), q,
         QStringLiteral(" < 0"),
         QStringLiteral(" < +0")},
        {"double exponent", FieldKind::Double, Cmp::Equal, QStringLiteral("-1e3"), q,
         QStringLiteral(" = -1e3"),
         QStringLiteral(" = -1e3")},
        {"integer equal", FieldKind::SmallInt, Cmp::Equal, QStringLiteral("12"), q, QStringLiteral(" = 12"),
         QStringLiteral(" = 12")},
        {"date", FieldKind::Date, Cmp::Greater, QStringLiteral("2002/10/1"), q,
         QStringLiteral(" > '2002-10-01'"),
         QStringLiteral(" > # 2002/10/1 #")},
        {"date equal", FieldKind::Date, Cmp::Equal, QStringLiteral("2002-10-01"), q,
         QStringLiteral(" = '2002-10-01'"),
         QStringLiteral(" = # 2002-10-01 #")},
        {"date-time column", FieldKind::DateTime, Cmp::Less, QStringLiteral("2002-10-01"), q,
         QStringLiteral(" < '2002-10-01 00:00:00'"),
         QStringLiteral(" < # 2002-10-01 #")},
        {"date-time value", FieldKind::DateTime, Cmp::Equal, QStringLiteral("2002-10-01 8:05"), q,
         QStringLiteral(" = '2002-10-01 08:05:00'"),
         QStringLiteral(" = # 2002-10-01 8:05 #")},
        {"yes", FieldKind::Boolean, Cmp::Equal, QStringLiteral("1"), q, QStringLiteral(" = TRUE"),
         QStringLiteral(" = 1")},
        // A time typed for a date-only column: compared as typed, the list keeps what was typed.
        {"date-only, earlier than a time", FieldKind::Date, Cmp::Less, QStringLiteral("2024-02-01 10:00"), q,
         QStringLiteral(" <= '2024-02-01'"), QStringLiteral(" < # 2024-02-01 10:00 #")},
        {"date-only, later than a time", FieldKind::Date, Cmp::Greater, QStringLiteral("2024-2-1 0:01"), q,
         QStringLiteral(" > '2024-02-01'"), QStringLiteral(" > # 2024-2-1 0:01 #")},
        {"date-only, equal to a time", FieldKind::Date, Cmp::Equal, QStringLiteral("2024-02-01 10:00"), q,
         QStringLiteral(" < '2024-02-01' AND \"f\" > '2024-02-01'"), QStringLiteral(" = # 2024-02-01 10:00 #")},
        {"date-only, midnight", FieldKind::Date, Cmp::Less, QStringLiteral("2024-02-01 00:00"), q,
         QStringLiteral(" < '2024-02-01'"), QStringLiteral(" < # 2024-02-01 00:00 #")},
        {"no", FieldKind::Boolean, Cmp::Equal, QStringLiteral("0"), q, QStringLiteral(" = FALSE"),
         QStringLiteral(" = 0")},
    };
    for (const auto& c : cases) {
        const Condition r = renderCondition({QStringLiteral("f"), c.kind}, c.cmp, c.value);
        EXPECT_EQ(r.lhs, c.lhs) << c.what;
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.shown, c.shown) << c.what;
        // The bare field name is kept beside lhs, without the quotes or the cast.
        EXPECT_EQ(r.field, QStringLiteral("f")) << c.what;
    }
}

// refusalFor returns nothing for a usable value and otherwise the message without the field's name
// in front. The kind picks the rule, but the name counts too: a Boolean called 性别 is refused with
// the wording for 男 and 女, another Boolean with the one for 否 and 是.
TEST(QueryRules, ValuesAreCheckedByFieldType) {
    struct Case {
        QString name;
        FieldKind kind;
        QString value;
        QString refusal; // empty: accepted
    };
    // The two texts end in different exclamation marks, ASCII here and full-width in the next one,
    // and the comparison is exact.
    const QString notInt = QStringLiteral("只能是整数!");
    const QString notNum = QStringLiteral("只能是数字！");
    // SmallInt insists on a whole number, while Integer lets 2.5 through and asks just for a
    // number. The whole value has to parse: 12元 and 1 OR 1=1 begin with digits and are still
    // refused. Dates must exist in the calendar, which rules out 2002-02-30, and times on the
    // clock, which rules out 25:00.
    const Case cases[] = {
        {QStringLiteral("在用"), FieldKind::Boolean, QStringLiteral("1"), {}},
        {QStringLiteral("在用"), FieldKind::Boolean, QStringLiteral("0"), {}},
        {QStringLiteral("在用"), FieldKind::Boolean, QStringLiteral("2"),
         QStringLiteral("只能是“0”（否)或“1”（是）。")},
        {QStringLiteral("性别"), FieldKind::Boolean, QStringLiteral("2"),
         QStringLiteral("只能是“0”（男)或“1”（女）。")},
        {QStringLiteral("n"), FieldKind::SmallInt, QStringLiteral("2.5"), notInt},
        {QStringLiteral("n"), FieldKind::SmallInt, QStringLiteral("abc"), notInt},
        {QStringLiteral("n"), FieldKind::SmallInt, QStringLiteral("-32768"), {}},
        {QStringLiteral("n"), FieldKind::Integer, QStringLiteral("2.5"), {}},
        {QStringLiteral("n"), FieldKind::Integer, QStringLiteral("1 OR 1=1"), notNum},
        {QStringLiteral("n"), FieldKind::Currency, QStringLiteral("12元"), notNum},
        {QStringLiteral("n"), FieldKind::TinyInt, QStringLiteral("x"), notNum},
        {QStringLiteral("n"), FieldKind::Single, QStringLiteral("1.5"), {}},
        {QStringLiteral("d"), FieldKind::Date, QStringLiteral("2002-02-30"), QStringLiteral("只能是日期!")},
        {QStringLiteral("d"), FieldKind::Date, QStringLiteral("yesterday"), QStringLiteral("只能是日期!")},
        {QStringLiteral("d"), FieldKind::DateTime, QStringLiteral("2002-2-3 25:00"),
         QStringLiteral("只能是日期!")},
        {QStringLiteral("t"), FieldKind::Text, QStringLiteral("anything ' at all"), {}},
    };
    for (const auto& c : cases) {
        // An unexpected acceptance shows up as an empty string against the expected message, since
        // value_or supplies the empty text.
        const auto r = refusalFor({c.name, c.kind}, c.value);
        if (c.refusal.isEmpty())
            EXPECT_FALSE(r.has_value()) << c.value.toStdString();
        else
            EXPECT_EQ(r.value_or(QString()), c.refusal) << c.value.toStdString();
    }
    // An Integer field's number outside its range is an error, not a refusal.
    try {
        (void)refusalFor({QStringLiteral("n"), FieldKind::SmallInt}, QStringLiteral("40000"));
        // Reached when the call returns instead of throwing. The number 40000 is whole, so it
        // passes the integer rule, but it lies above 32767, the top of the 16-bit range whose
        // lowest value, -32768, is accepted in the table above.
        FAIL() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("溢出"));
    }
    // A refused value never reaches the SQL text.
    EXPECT_THROW(
        renderCondition({QStringLiteral("n"), FieldKind::Integer}, Cmp::Equal, QStringLiteral("1; DROP")),
        AppError);
    // Comparisons a field does not offer are refused as well.
    EXPECT_THROW(
        renderCondition({QStringLiteral("b"), FieldKind::Boolean}, Cmp::Greater, QStringLiteral("1")),
        AppError);
    // The value 1 would be fine for a text field; it is the comparison that makes this throw.
    EXPECT_THROW(renderCondition({QStringLiteral("t"), FieldKind::Text}, Cmp::Less, QStringLiteral("1")),
                 AppError);
    // A value longer than a LIKE pattern SQLite runs is refused by its length, also on the way in.
    const FieldInfo name{QStringLiteral("姓名"), FieldKind::Text};
    // The limit counts characters, not bytes: 张 takes three bytes in UTF-8, yet kMaxValueLength of
    // them are accepted.
    EXPECT_EQ(refusalFor(name, QString(kMaxValueLength, u'张')), std::nullopt);
    EXPECT_EQ(refusalFor(name, QString(32767, u'张')).value_or(QString()),
              QStringLiteral("的条件值太长，最多16000个字符。"));
    // One character over the limit is enough, and renderCondition checks the length itself, so a
    // caller that skipped refusalFor gets an error as well.
    try {
        (void)renderCondition(name, Cmp::Center, QString(kMaxValueLength + 1, u'a'));
        FAIL() << "a too long value rendered";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::ValueTooLong);
    }
}

// allowedFor works from the DaoType number of a column, not from FieldKind. In this table sorting
// goes together with greater and less, and LIKE is offered to the types without them, Boolean
// excepted, which has equality alone. Byte and Single therefore count among the types searched by
// text.
TEST(QueryRules, ComparisonsOfferedByType) {
    struct Case {
        int type;
        bool greaterLess, like, sortable;
    };
    const Case cases[] = {
        {DaoType::Boolean, false, false, false}, {DaoType::Byte, false, true, false},
        {DaoType::Integer, true, false, true},   {DaoType::Long, true, false, true},
        {DaoType::Currency, true, false, true},  {DaoType::Single, false, true, false},
        {DaoType::Double, true, false, true},    {DaoType::Date, true, false, true},
        {DaoType::Text, false, true, false},     {DaoType::Memo, false, true, false},
    };
    for (const auto& c : cases) {
        const Allowed a = allowedFor(c.type);
        // Equality has no column in the table because it is expected for each type listed.
        EXPECT_TRUE(a.equal) << c.type;
        EXPECT_EQ(a.greaterLess, c.greaterLess) << c.type;
        EXPECT_EQ(a.like, c.like) << c.type;
        EXPECT_EQ(a.sortable, c.sortable) << c.type;
    }
}

TEST(QueryRules, WhereAndOrderBy) {
    EXPECT_EQ(buildWhere({}), QString());
    EXPECT_EQ(buildWhere({{QStringLiteral("\"a\""), QStringLiteral(" = 1"), true}}),
              QStringLiteral(" WHERE (\"a\" = 1)"));
    // The flag of a condition says how it is joined to the one after it, true for AND and false
    // for OR: the first entry's false gives OR, the second's true gives AND, and the last one's
    // flag has nothing to join. Parentheses enclose single conditions, not groups, so SQL binds
    // the AND first and reads this as A OR (B AND C).
    const QString w = buildWhere({{QStringLiteral("\"区域\""), QStringLiteral(" = 'A区'"), false},
                                  {QStringLiteral("\"当前余额\""), QStringLiteral(" < 0"), true},
                                  {QStringLiteral("\"x\""), QStringLiteral(" > 2"), false}});
    EXPECT_EQ(w, QStringLiteral(" WHERE (\"区域\" = 'A区') OR (\"当前余额\" < 0) AND (\"x\" > 2)"));

    const QString t = QStringLiteral("用户资料");
    const QString base = QStringLiteral("SELECT * FROM \"用户资料\"");
    struct Case {
        QString k1, o1, k2, o2, tail;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    const QString asc = QStringLiteral("升序"), desc = QStringLiteral("降序"),
                  none = QStringLiteral("无排序!");
    // The second key counts only when the first is complete: with no first field, no first order
    // or 无排序!, the statement gets no ORDER BY at all, even if the second key is filled in. The
    // separator is a bare comma when the second key ascends and a comma with a space when it
    // descends.
    const Case cases[] = {
        {{}, asc, b, asc, {}},
        {a, {}, b, asc, {}},
        {a, none, b, asc, {}},
        {a, asc, {}, {}, QStringLiteral(" ORDER BY \"a\"")},
        {a, desc, {}, {}, QStringLiteral(" ORDER BY \"a\" DESC")},
        {a, asc, b, asc, QStringLiteral(" ORDER BY \"a\",\"b\"")},
        {a, asc, b, desc, QStringLiteral(" ORDER BY \"a\", \"b\" DESC")},
        {a, desc, b, none, QStringLiteral(" ORDER BY \"a\" DESC")},
        {a, asc, b, {}, QStringLiteral(" ORDER BY \"a\"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildSelect(t, {}, c.k1, c.o1, c.k2, c.o2), base + c.tail) << c.tail.toStdString();
    // A quote inside the table name is doubled, while the WHERE text is inserted as passed and
    // must bring its own leading space.
    EXPECT_EQ(buildSelect(QStringLiteral("a\"b"), QStringLiteral(" WHERE (x)"), {}, {}, {}, {}),
              QStringLiteral("SELECT * FROM \"a\"\"b\" WHERE (x)"));
}

// The first character decides: ax passes, 1a and _x do not, and an empty string has none to test.
// The characters [ and ` sit directly after Z and directly before a, so they catch a range that is
// one too wide.
TEST(QueryRules, IsLetter) {
    for (const QString& s : {QStringLiteral("abc"), QStringLiteral("Zone"), QStringLiteral("ax"), QStringLiteral("Zx")})
        EXPECT_TRUE(IsLetter(s)) << s.toStdString();
    // ı and ſ upper-case to I and S but are no Latin letters themselves.
    for (const QString& s : {QStringLiteral("用户资料"), QStringLiteral("1a"), QStringLiteral("_x"),
                             QString(), QStringLiteral("Ａ"), QStringLiteral("é"), QStringLiteral("ıx"),
                             QStringLiteral("ſx"), QStringLiteral("[x"), QStringLiteral("`x")})
        EXPECT_FALSE(IsLetter(s)) << s.toStdString();
}
