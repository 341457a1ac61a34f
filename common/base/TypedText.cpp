/*
 * Finds what a box must refuse in its text and words the message naming it. textRefusal returns
 * that message or nothing, and requireText throws the same message as an AppError, so asking first
 * and failing later tell the clerk the same thing.
 */
#include "TypedText.h"

#include "AppError.h"
#include "TypedAmount.h"

namespace tv {

bool isRefusedControl(QChar c)
{
    if (c == u'\t' || c == u'\n' || c == u'\r')
        return false;
    return c.category() == QChar::Other_Control;
}

std::optional<QString> textRefusal(const QString& label, const QString& text, TextUse use)
{
    const QString name = boxName(label);
    const QString what = use == TextUse::Condition ? name + QStringLiteral("的条件值") : name;
    for (QChar c : text)
        if (isRefusedControl(c))
            return what + QStringLiteral("含有不可见的控制字符。");
    // Checked after the control characters, so a text that is both too long and holds a NUL is
    // refused for the NUL.
    if (use == TextUse::Condition && text.size() > kMaxConditionLength)
        return what + QStringLiteral("太长，最多%1个字符。").arg(kMaxConditionLength);
    return std::nullopt;
}

void requireText(const QString& label, const QString& text, TextUse use)
{
    if (const auto refused = textRefusal(label, text, use))
        throw AppError(ErrNo::Refused, *refused);
}

} // namespace tv
