#pragma once
// What the query window allows for a field, how it checks a typed value and how a condition, the
// WHERE part and the whole SELECT are written. Every value reaches the SQL text as a checked literal:
// text quoted with ' doubled, numbers and dates validated, names double-quoted.

#include "Db.h"
#include "TypedText.h"

#include <QList>
#include <QString>
#include <optional>

namespace tv::vuzevuz {

struct FieldInfo {
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int type() const;
};

enum class Cmp { Equal, Greater, Less, Left, Center, Right };

struct Allowed {
    bool equal = true;
    bool greaterLess = false;
    bool like = false;
    bool sortable = false;
    bool allows(Cmp c) const;
};
Allowed allowedFor(int daoType);

// The longest condition value the window takes, in characters: the bound of every search.
inline constexpr int kMaxValueLength = kMaxConditionLength;

// Checks a typed value against the field. nullopt when accepted, else the text that follows the
// field name in the refusal (a control character or a value too long for any field, as every box
// refuses them, then the field's own kind). Throws AppError (6, "溢出") for a whole number outside
// the 16-bit range of an Integer field.
std::optional<QString> refusalFor(const FieldInfo& field, const QString& value);

// Number and date readings used by the check and the rendering.
std::optional<QString> numberLiteral(const QString& value); // canonical SQL number, or nullopt
std::optional<QDateTime> readDateValue(const QString& value, bool* hasTime = nullptr);

// One condition: `lhs` is the SQL for the field and `text` the comparison and the value as written
// into the statement; `shown` is the comparison and the value as the condition list shows them
// (dates between "# " and " #", texts between apostrophes, "*" for any characters). Throws
// AppError (3421) for a value the field cannot take.
struct Condition {
    QString field;
    QString lhs;
    QString text;
    QString shown;
};
Condition renderCondition(const FieldInfo& field, Cmp cmp, const QString& value);

// A text as an SQL string literal, and the same escaped for LIKE with ESCAPE '\'.
QString quoteText(const QString& s);
QString escapeLike(const QString& s);

struct ConditionRow {
    QString lhs;
    QString text;
    bool andNext = true; // how the next condition joins this one
};
// " WHERE (a = 1) AND (b < 2)"; empty for no conditions.
QString buildWhere(const QList<ConditionRow>& rows);
// "SELECT * FROM t" + where + the ORDER BY part of the two keys and orders ("升序", "降序").
QString buildSelect(const QString& table, const QString& where, const QString& key1, const QString& order1,
                    const QString& key2, const QString& order2);

} // namespace tv::vuzevuz
