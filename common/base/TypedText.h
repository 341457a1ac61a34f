#pragma once
// What every box of both editions and of the query library takes as text that reaches a
// statement (a search criterion, a query value or name, a field of an account or an order): no
// control character but tab and line break, which neither database keeps or compares as typed
// (PostgreSQL cannot hold a NUL in text at all; SQLite ends a pattern or a statement at one), and
// for a search criterion no more characters than a LIKE pattern holds. A refused text names its
// box; nothing is searched or stored.

#include "TvBaseExport.h"

#include <QString>
#include <optional>

namespace tv {

// The longest criterion a search or a query condition takes, in characters. SQLite refuses a LIKE
// pattern of more than 50,000 bytes; a character takes at most three bytes of UTF-8 (an escaped %
// or _ two, a surrogate pair four for its two), so a criterion of this length fits with the two %
// around it.
inline constexpr int kMaxConditionLength = 16000;

enum class TextUse {
    Stored,    // a field, a name: kept as typed
    Condition, // a search criterion or a query value: also bounded by kMaxConditionLength
};

// A control character no box takes: every C0 and C1 control and DEL, except tab, line feed and
// carriage return.
TVBASE_EXPORT bool isRefusedControl(QChar c);

// nullopt when the box takes the text; else what the clerk is told, naming the box by its label
// (boxName: without access key, colon and spacing blanks):
//   Stored:    "地址含有不可见的控制字符。"
//   Condition: "名称包含的条件值含有不可见的控制字符。", "名称包含的条件值太长，最多16000个字符。"
TVBASE_EXPORT std::optional<QString> textRefusal(const QString& label, const QString& text,
                                                 TextUse use = TextUse::Stored);

// The same as a failure: throws AppError(ErrNo::Refused, the refusal) for a text the box does not
// take, so a store or a statement builder reached by another path refuses it too.
TVBASE_EXPORT void requireText(const QString& label, const QString& text, TextUse use = TextUse::Stored);

} // namespace tv
