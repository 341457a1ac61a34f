/*
 * Formats a counter value as a subscriber number, zero-padded and optionally behind a day prefix.
 */
#include "SubscriberNumber.h"

namespace tv::kalmor {

QString huHaoDatePrefix(const QDate& day)
{
    return day.toString(QStringLiteral("yyMMdd"));
}

// Counter 42 gives "000042", or "24031500042" with the prefix "240315".
QString makeHuHao(std::int64_t n, bool useDate, const QString& datePrefix)
{
    const QString digits = QString::number(n < 0 ? -n : n);
    const int width = useDate ? 5 : 6;
    QString padded = digits.size() < width ? QString(width - digits.size(), u'0') + digits : digits;
    // The sign goes on after padding, so -42 becomes "-000042".
    if (n < 0)
        padded.prepend(u'-');
    return useDate ? datePrefix + padded : padded;
}

} // namespace tv::kalmor
