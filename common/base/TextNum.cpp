/*
 * Reads numbers and dates out of text and database values, and writes them back in stored and
 * displayed forms. leadingNumber does the scanning for val, and valInt narrows the result of val.
 * The two database readers try leadingIsoDate first and leave other texts to Qt's parser. Unusable
 * input gives an empty text, zero or an invalid date rather than an error, so callers that must
 * tell bad input from a real zero have to check the text themselves.
 */
#include "TextNum.h"

#include <QRegularExpression>
#include <QVariant>
#include <climits>
#include <cmath>

namespace tv {

QString leadingNumber(const QString& text)
{
    QString s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto ch = [&](qsizetype k) -> QChar {
        QChar c = text[k];
        return c == QChar(0x3002) ? QChar(u'.') : c; // full-width full stop
    };
    // Tests the bound before the character, so the scans below may run up to the end. Only the
    // digits 0 to 9 count.
    auto isDigit = [&](qsizetype k) { return k < n && ch(k).unicode() >= u'0' && ch(k).unicode() <= u'9'; };
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < n && (ch(i) == u'+' || ch(i) == u'-')) {
        s += ch(i);
        ++i;
    }
    bool digits = false;
    while (isDigit(i)) {
        s += ch(i++);
        digits = true;
    }
    // The point is taken only with a digit on at least one side: "-.5" keeps it, a lone "." does
    // not.
    if (i < n && ch(i) == u'.') {
        QString frac;
        qsizetype j = i + 1;
        while (isDigit(j))
            frac += ch(j++);
        if (digits || !frac.isEmpty()) {
            s += u'.' + frac;
            digits = digits || !frac.isEmpty();
            i = j;
        }
    }
    // A sign without digits is no number, so "-" and "-abc" give an empty text.
    if (!digits)
        return QString();
    // The exponent is gathered apart and joined only once a digit follows, so "5em" stays "5"
    // while "1e3" is kept whole.
    if (i < n && (ch(i) == u'e' || ch(i) == u'E')) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (ch(j) == u'+' || ch(j) == u'-'))
            exp += ch(j++);
        if (isDigit(j)) {
            while (isDigit(j))
                exp += ch(j++);
            s += exp;
        }
    }
    // "12." and "12.元" both end as "12".
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

double val(const QString& text)
{
    QString s = leadingNumber(text);
    if (s.isEmpty() || s == u"+" || s == u"-")
        return 0.0;
    bool ok = false;
    double d = s.toDouble(&ok);
    // A number too large for a double, such as "1e999", gives 0.
    return ok && std::isfinite(d) ? d : 0.0;
}

int valInt(const QString& text)
{
    // The limits are compared as doubles because converting an out-of-range double to int is
    // undefined. "-2.9" gives -2, and "3000000000" gives INT_MAX.
    double d = std::trunc(val(text));
    if (d > INT_MAX)
        return INT_MAX;
    if (d < INT_MIN)
        return INT_MIN;
    return int(d);
}

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Also catches negative zero, which would otherwise be written with its sign.
    if (value == 0.0)
        return QStringLiteral("0");
    // Fifteen digits hide the binary remainder of a sum: 0.1 + 0.2 is written "0.3".
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        double a = std::fabs(value);
        // The 'g' form turns to an exponent below 0.0001. From 0.00001 upward the value is
        // rewritten in fixed form, so "5e-05" becomes "0.00005"; smaller ones keep the exponent,
        // as does 1e15.
        if (a >= 1e-5 && a < 1e15) {
            s = QString::number(value, 'f', 15);
            if (s.contains(u'.')) {
                while (s.endsWith(u'0'))
                    s.chop(1);
                if (s.endsWith(u'.'))
                    s.chop(1);
            }
        }
    }
    return s;
}

QDate dateSerial(int year, int month, int day)
{
    // Normalise the month first, then count days from the first of that month.
    int m0 = month - 1;
    // Division in C++ truncates toward zero, so months before January need their own branch to
    // round down. Month 14 has m0 = 13, giving one year more and February; month 0 has m0 = -1,
    // giving -(12 / 12) = -1 year and December.
    year += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    m0 = ((m0 % 12) + 12) % 12;
    QDate first(year, m0 + 1, 1);
    // Counting from the first lets the day run over either end: day 0 of March 2004 is 29
    // February.
    return first.addDays(day - 1);
}

QDate addMonths(const QDate& d, int months) { return d.addMonths(months); }

// The century is dropped, so January 2000 gives 1, which is less than the 9912 of December 1999.
int monthNumber(const QDate& d) { return (d.year() % 100) * 100 + d.month(); }

int monthsInclusive(const QDate& from, const QDate& to)
{
    // Days play no part: November 2003 to February 2004 is 12 + 2 - 11 + 1 = 4, and two dates in
    // one month give 1.
    return (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
}

QString isoDate(const QDate& d)
{
    if (!d.isValid())
        return QString();
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // The array below has room for exactly four year digits.
    if (y < 1 || y > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    // Written digit by digit: batches and lists write this for every row they store.
    const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10), u'-', char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'-',
                               char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString isoDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    const QDate d = dt.date();
    if (d.year() < 1 || d.year() > 9999)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written digit by digit, as isoDate is: lists write this for every row they show.
    const QTime t = dt.time();
    const int h = t.hour(), m = t.minute(), sec = t.second();
    const char16_t text[9] = {u' ', char16_t(u'0' + h / 10), char16_t(u'0' + h % 10), u':', char16_t(u'0' + m / 10),
                              char16_t(u'0' + m % 10), u':', char16_t(u'0' + sec / 10), char16_t(u'0' + sec % 10)};
    QString out = isoDate(d);
    // Ten characters of date and nine of time make the 19 that dateTimeFromSql reads back.
    // Milliseconds are dropped.
    out.append(QStringView(text, 9));
    return out;
}

QString shortDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-M-d")) : QString(); }

QString shortDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    const QTime t = dt.time();
    // Midnight stands for "no time given", so such a value is shown as a date alone.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return shortDate(dt.date());
    return shortDate(dt.date()) + u' ' + t.toString(QStringLiteral("H:mm:ss"));
}

QDate typedDate(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    // A text of this form with an impossible date, such as "2003-2-30", returns an invalid date
    // here.
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString t = text.trimmed();
    if (t.size() == 8 && t.toInt() > 0)
        return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return QDate();
}

namespace {

// The stored forms "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" are read digit by digit, as every row of
// a list or a batch is; any other text goes through the format parser.

int digitsAt(QStringView s, qsizetype from, qsizetype n)
{
    // The caller must make sure that from + n lies within the text. -1 marks a character that is
    // no digit and cannot be mistaken for a value.
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The date of a text beginning in the form yyyy-MM-dd (`isoForm` tells whether it has that form;
// the date may still be invalid, as "2003-02-30" is).
QDate leadingIsoDate(QStringView s, bool* isoForm)
{
    *isoForm = false;
    // The length test comes first because it guards the fixed positions. Only the first ten
    // characters matter, so a time may follow.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return QDate();
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    *isoForm = true;
    return QDate(y, m, d);
}

} // namespace

QDate dateFromSql(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    bool isoForm = false;
    const QDate d = leadingIsoDate(s, &isoForm);
    // With the ISO form the result stands even when invalid; the parser is asked only about texts
    // of another shape.
    return isoForm ? d : QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime dateTimeFromSql(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    QString s = v.toString().trimmed();
    bool isoForm = false;
    const QDate day = leadingIsoDate(s, &isoForm);
    // An impossible day goes on to the parser below, which refuses it too, so the result is
    // invalid.
    if (isoForm && day.isValid()) {
        if (s.size() == 10)
            return day.startOfDay();
        // Text after the seconds is ignored: "2004-01-05T09:05:00.123" gives 9:05:00.
        if (s.size() >= 19 && (s[10] == u' ' || s[10] == u'T') && s[13] == u':' && s[16] == u':') {
            const int h = digitsAt(s, 11, 2), m = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
            const QTime t = h >= 0 && m >= 0 && sec >= 0 ? QTime(h, m, sec) : QTime();
            // An impossible time such as 25:00:00 does not lose the date, which comes back at the
            // start of its day.
            return t.isValid() ? QDateTime(day, t) : day.startOfDay();
        }
    }
    s.replace(u'T', u' ');
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A text without seconds, such as "2004-01-05 09:05", does not fit the full format and keeps
    // only its date.
    if (!dt.isValid()) {
        QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

} // namespace tv
