/*
 * Turns a field, a comparison and a typed value into SQL text, and joins such conditions into a
 * WHERE part and a full SELECT. The field's DAO type decides twice: allowedFor says which
 * comparisons fit it, refusalFor whether the value does. renderCondition applies both when the
 * value is written as a literal, while a LIKE pattern passes just the length and control character
 * check. No state is kept between calls apart from compiled patterns, so a value accepted earlier
 * is checked again when rendered. buildWhere and buildSelect join finished parts and do not look
 * inside them.
 */
#include "QueryRules.h"

#include "AppError.h"
#include "ModHZ.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tv::vuzevuz {

int FieldInfo::type() const {
    return daoType(kind);
}

// Maps a comparison to the flag that governs it: ">" and "<" share one flag, the three LIKE
// positions another. The final return refuses a number cast to Cmp that matches no enumerator.
bool Allowed::allows(Cmp c) const {
    switch (c) {
    case Cmp::Equal:
        return equal;
    case Cmp::Greater:
    case Cmp::Less:
        return greaterLess;
    case Cmp::Left:
    case Cmp::Center:
    case Cmp::Right:
        return like;
    }
    return false;
}

// Equality keeps its default of true for each type, so the cases just add to it. A Boolean gets
// nothing more, numbers and dates gain ordering and sorting, and whatever is left, Text included,
// gains LIKE but cannot be sorted by.
Allowed allowedFor(int t) {
    Allowed a;
    switch (t) {
    case DaoType::Boolean:
        break;
    case DaoType::Integer:
    case DaoType::Long:
    case DaoType::Currency:
    case DaoType::Double:
    case DaoType::Date:
    case DaoType::Float:
        a.greaterLess = true;
        a.sortable = true;
        break;
    default:
        a.like = true;
        break;
    }
    return a;
}

// Returns the typed digits, not the parsed double, so a long decimal loses no precision on its way
// into the statement. " +1.50 " gives "1.50"; "5." and ".5" pass; "1,000" does not match.
std::optional<QString> numberLiteral(const QString& value) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString s = value.trimmed();
    if (!re.match(s).hasMatch())
        return std::nullopt;
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    bool ok = false;
    // The pattern puts no bound on the exponent, so "1e999" matches it; the conversion is made to
    // turn such values away.
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return s;
}

// Year, month and day may be separated by "-", "/" or "."; the time is optional, and so are its
// seconds. `hasTime` is written only on success, so the caller must initialise it.
std::optional<QDateTime> readDateValue(const QString& value, bool* hasTime) {
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = re.match(value.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks digits, not the calendar: "2023-2-30" matches and is turned away here.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    QTime t(0, 0);
    const bool timed = m.capturedLength(4) > 0;
    if (timed) {
        // Without typed seconds the sixth capture is empty and toInt() gives 0, so "14:30" reads
        // as 14:30:00. "25:00" matches the pattern but is no valid time.
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!t.isValid())
            return std::nullopt;
    }
    if (hasTime)
        *hasTime = timed;
    return QDateTime(d, t);
}

std::optional<QString> refusalFor(const FieldInfo& field, const QString& value) {
    // Without a label the shared refusal is the text that follows the field's name.
    if (auto refused = textRefusal(QString(), value, TextUse::Condition))
        return refused;
    switch (field.type()) {
    case DaoType::Boolean:
        if (value == u"0" || value == u"1")
            return std::nullopt;
        return field.name == u"性别" ? QStringLiteral("只能是“0”（男)或“1”（女）。")
                                     : QStringLiteral("只能是“0”（否)或“1”（是）。");
    case DaoType::Integer: {
        const auto n = numberLiteral(value);
        if (!n)
            return QStringLiteral("只能是整数!");
        const double d = n->toDouble();
        const double r = std::nearbyint(d);
        // The range is tested on the rounded value and before wholeness, which decides the
        // outcome: "32767.6" rounds to 32768 and throws, while "12.5" rounds to 12, is in range
        // and is refused as not whole. "1e3" is accepted, being 1000.
        if (r < -32768.0 || r > 32767.0)
            throw AppError(6, QStringLiteral("溢出"));
        if (r != d)
            return QStringLiteral("只能是整数!");
        return std::nullopt;
    }
    // Byte and Single are numbers too: their values are written bare, so they are checked alike.
    case DaoType::Byte:
    case DaoType::Single:
    case DaoType::Long:
    case DaoType::Currency:
    case DaoType::Double:
    case DaoType::Float:
        if (!numberLiteral(value))
            return QStringLiteral("只能是数字！");
        return std::nullopt;
    case DaoType::Date:
        if (!readDateValue(value))
            return QStringLiteral("只能是日期!");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QString quoteText(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// The backslash is escaped along with the two wildcards because it is the escape character itself:
// 5%_a becomes 5\%\_a. Quoting is a separate step that must follow.
QString escapeLike(const QString& s) {
    QString e;
    e.reserve(s.size());
    for (QChar c : s) {
        if (c == u'\\' || c == u'%' || c == u'_')
            e += u'\\';
        e += c;
    }
    return e;
}

namespace {

// Runs the full check first, so the date reading below can be dereferenced without a test of its
// own. A refusal becomes an exception whose text starts with the field's name.
QString valueLiteral(const FieldInfo& field, const QString& value) {
    if (const auto refused = refusalFor(field, value))
        throw AppError(ErrNo::Conversion, field.name + *refused);
    switch (field.type()) {
    case DaoType::Boolean:
        return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case DaoType::Date: {
        const QDateTime dt = *readDateValue(value);
        // A time is written just for a DateTime column; for other date kinds it is dropped here,
        // and renderCondition then adjusts the comparison.
        if (field.kind == FieldKind::DateTime)
            return quoteText(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return quoteText(dt.date().toString(QStringLiteral("yyyy-MM-dd")));
    }
    case DaoType::Text:
    case DaoType::Memo:
        return quoteText(value);
    default:
        return *numberLiteral(value);
    }
}

} // namespace

namespace {

// The condition as the list shows it: the value as typed, in the clerk's notation.
QString shownCondition(int t, Cmp cmp, const QString& v) {
    switch (cmp) {
    case Cmp::Equal:
    case Cmp::Greater:
    case Cmp::Less: {
        const QString op = cmp == Cmp::Equal ? QStringLiteral(" = ") : cmp == Cmp::Greater ? QStringLiteral(" > ")
                                                                                            : QStringLiteral(" < ");
        if (t == DaoType::Date)
            return op + QStringLiteral("# ") + v + QStringLiteral(" #");
        if (t == DaoType::Text && cmp == Cmp::Equal)
            return op + u'\'' + v + u'\'';
        return op + v;
    }
    case Cmp::Left:
        return QStringLiteral(" LIKE '") + v + QStringLiteral("*'");
    case Cmp::Center:
        return QStringLiteral(" LIKE '*") + v + QStringLiteral("*'");
    case Cmp::Right:
        return QStringLiteral(" LIKE '*") + v + u'\'';
    }
    return QString();
}

} // namespace

Condition renderCondition(const FieldInfo& field, Cmp cmp, const QString& value) {
    // Tested before anything is built, so that the error number can tell a control character from
    // a value that is too long.
    if (const auto refused = textRefusal(field.name, value, TextUse::Condition))
        throw AppError(std::any_of(value.begin(), value.end(), isRefusedControl) ? ErrNo::Refused : ErrNo::ValueTooLong,
                       *refused);
    Condition c;
    c.field = field.name;
    c.lhs = qid(field.name);
    const int t = field.type();
    // Guards against a comparison the type does not offer, whatever the caller's controls allowed;
    // ">" on a Text field ends here.
    if (!allowedFor(t).allows(cmp))
        throw AppError(ErrNo::Conversion, QStringLiteral("必须指定比较符。"));
    switch (cmp) {
    case Cmp::Equal:
        c.text = QStringLiteral(" = ") + valueLiteral(field, value);
        break;
    case Cmp::Greater:
        c.text = QStringLiteral(" > ") + valueLiteral(field, value);
        break;
    case Cmp::Less:
        c.text = QStringLiteral(" < ") + valueLiteral(field, value);
        break;
    case Cmp::Left:
    case Cmp::Center:
    case Cmp::Right: {
        // The order matters: typed wildcards are escaped first, then the pattern's own "%" is
        // added, then the whole is quoted. With Cmp::Left, 5% becomes the literal '5\%%', which
        // matches texts starting with "5%".
        const QString e = escapeLike(value);
        const QString pattern = cmp == Cmp::Left ? e + u'%' : cmp == Cmp::Center ? u'%' + e + u'%' : u'%' + e;
        // A number column is compared by its text, as the clerk sees it.
        if (t != DaoType::Text && t != DaoType::Memo)
            c.lhs = QStringLiteral("CAST(%1 AS TEXT)").arg(qid(field.name));
        c.text = QStringLiteral(" LIKE ") + quoteText(pattern) + QStringLiteral(" ESCAPE '\\'");
        break;
    }
    }
    // A date-only column holds midnights: against a typed time of day later than midnight, "<"
    // takes in that day itself, ">" starts with the next day and "=" matches no day. Written with
    // date literals, this reads the same in both databases.
    if (field.kind == FieldKind::Date && cmp != Cmp::Left && cmp != Cmp::Center && cmp != Cmp::Right) {
        bool timed = false;
        const auto dt = readDateValue(value, &timed);
        // For "2024-03-05 14:30", "<" becomes <= '2024-03-05' and ">" stays > '2024-03-05'. "="
        // becomes < that day AND > that day, which no value meets; the AND is contained by the
        // parentheses buildWhere puts round each condition.
        if (dt && dt->time() != QTime(0, 0)) {
            const QString day = quoteText(dt->date().toString(QStringLiteral("yyyy-MM-dd")));
            if (cmp == Cmp::Less)
                c.text = QStringLiteral(" <= ") + day;
            else if (cmp == Cmp::Greater)
                c.text = QStringLiteral(" > ") + day;
            else
                c.text = QStringLiteral(" < ") + day + QStringLiteral(" AND ") + c.lhs + QStringLiteral(" > ") + day;
        }
    }
    c.shown = shownCondition(t, cmp, value);
    return c;
}

QString buildWhere(const QList<ConditionRow>& rows) {
    if (rows.isEmpty())
        return QString();
    QString w = QStringLiteral(" WHERE ");
    for (int i = 0; i < rows.size(); ++i) {
        // The connector is taken from the row before, so the last row's andNext has no effect. The
        // conditions are not nested: (a) OR (b) AND (c) is read by SQL as a OR (b AND c).
        if (i > 0)
            w += rows[i - 1].andNext ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        w += u'(' + rows[i].lhs + rows[i].text + u')';
    }
    return w;
}

QString buildSelect(const QString& table, const QString& where, const QString& key1, const QString& order1,
                    const QString& key2, const QString& order2) {
    QString s = QStringLiteral("SELECT * FROM ") + qid(table) + where;
    // The second key depends on the first: with no first key, or with an order that is neither of
    // the two words, the statement ends without ORDER BY and key2 is dropped.
    if (key1.isEmpty())
        return s;
    if (order1 == u"升序")
        s += QStringLiteral(" ORDER BY ") + qid(key1);
    else if (order1 == u"降序")
        s += QStringLiteral(" ORDER BY ") + qid(key1) + QStringLiteral(" DESC");
    else
        return s;
    if (key2.isEmpty())
        return s;
    if (order2 == u"升序")
        s += u',' + qid(key2);
    else if (order2 == u"降序")
        s += QStringLiteral(", ") + qid(key2) + QStringLiteral(" DESC");
    return s;
}

} // namespace tv::vuzevuz
