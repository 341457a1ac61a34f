#include "TypedAmount.h"

#include <QRegularExpression>

namespace tv {

TypedAmount readAmount(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QChar(0x3002), u'.'); // the full-width full stop of a Chinese input method
    if (t.endsWith(u'元'))
        t = t.chopped(1).trimmed();
    if (t.isEmpty())
        return {Money(), text.trimmed().isEmpty() ? AmountFault::Empty : AmountFault::NotAnAmount};

    // Sign, whole yuan, and decimals; digits on at least one side of the point.
    static const QRegularExpression form(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {Money(), AmountFault::NotAnAmount};

    QString whole = m.captured(2);
    QString decimals = m.captured(3);
    while (decimals.size() > 2 && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (decimals.size() > 2)
        return {Money(), AmountFault::FinerThanFen};
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Longer than the largest amount's whole yuan: too large, and never an overflow below.
    if (whole.size() > 9)
        return {Money(), AmountFault::TooLarge};

    const qint64 yuan = whole.isEmpty() ? 0 : whole.toLongLong();
    const qint64 fen = decimals.isEmpty() ? 0 : decimals.leftJustified(2, u'0').toLongLong();
    Money value = Money::fen(yuan * 100 + fen);
    if (m.captured(1) == u"-" && !value.isZero())
        return {-value, AmountFault::Negative};
    if (value > kLargestAmount)
        return {Money(), AmountFault::TooLarge};
    return {value, AmountFault::None};
}

QString boxName(const QString& label)
{
    QString s = label;
    // An access key written apart from the name ("(&Q)", or a letter of its own as in "输 入: &I:")
    // is no part of it; one marked inside a Latin word only loses its "&".
    static const QRegularExpression keyApart(QStringLiteral("\\(&.\\)|(?<![A-Za-z0-9])&[A-Za-z0-9](?![A-Za-z0-9])"));
    static const QRegularExpression keyInWord(QStringLiteral("&(?=.)"));
    s.remove(keyApart);
    s.remove(keyInWord);
    s = s.trimmed();
    // The colon, and the "*" that marks a box that must be filled.
    while (s.endsWith(u':') || s.endsWith(u'：') || s.endsWith(u'*'))
        s = s.chopped(1).trimmed();
    // Blanks between Chinese characters only space them out on the window; a label written on two
    // lines is one name.
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isSpace()) {
            const bool before = !out.isEmpty() && out.back().unicode() >= 0x2E80;
            qsizetype j = i;
            while (j < s.size() && s[j].isSpace())
                ++j;
            const bool after = j < s.size() && s[j].unicode() >= 0x2E80;
            const bool lineBreak = s.mid(i, j - i).contains(u'\n');
            if ((before && after) || lineBreak) {
                i = j - 1;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QString amountRefusal(const QString& label, AmountFault fault)
{
    const QString name = boxName(label);
    switch (fault) {
    case AmountFault::None:
        return QString();
    case AmountFault::Empty:
        return name + QStringLiteral("不能为空，请输入金额!");
    case AmountFault::NotAnAmount:
        return name + QStringLiteral("不是有效的金额，请重新输入!");
    case AmountFault::FinerThanFen:
        return name + QStringLiteral("只能精确到分(小数点后最多两位)!");
    case AmountFault::Negative:
        return name + QStringLiteral("不能是负数，请重新输入!");
    case AmountFault::TooLarge:
        return name + QStringLiteral("的金额太大，请重新输入!");
    }
    return QString();
}

} // namespace tv
