/*
 * Turns text, database values and doubles into whole counts of 1/10,000 yuan, and writes those
 * counts back as text. parseDecimal reads plain decimals in integer arithmetic; a double comes in
 * only when the source is one or when the exact parser refuses the text. The output forms share
 * formatUnits, and rounding to fen goes through roundToFen, so a displayed amount and a rounded
 * one agree.
 */
#include "Money.h"

#include "TextNum.h"

#include <cmath>
#include <limits>

namespace tv {

namespace {

// Parses [sign]digits[.digits] exactly; rounds decimals beyond the fourth half away from zero.
std::optional<std::int64_t> parseDecimal(QStringView s)
{
    if (s.isEmpty())
        return std::nullopt;
    bool neg = false;
    qsizetype i = 0;
    if (s[0] == u'+' || s[0] == u'-') {
        neg = s[0] == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    bool anyDigit = false;
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
        anyDigit = true;
        // Tested before the digit is added, so that the later multiplication by kScale, the four
        // decimals and the rounding unit still fit in 64 bits.
        if (whole > (std::numeric_limits<std::int64_t>::max() / Money::kScale - 9) / 10)
            return std::nullopt;
        whole = whole * 10 + (s[i].unicode() - u'0');
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
            anyDigit = true;
            int d = s[i].unicode() - u'0';
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (fracDigits == 4) {
                // The fifth decimal alone decides, and later ones are only skipped. The sign is
                // applied last, so "-1.00005" becomes -10001 units, away from zero.
                roundUp = d >= 5;
                ++fracDigits;
            }
        }
    }
    // "5." and ".5" pass, while "." and "-" have no digit. Stopping short of the end means a
    // foreign character, as in "12.5元".
    if (!anyDigit || i != s.size())
        return std::nullopt;
    // Missing decimals count as zeros: "12.5" has frac 5, which becomes 5000, giving 125000 units.
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    // Rounding up may carry into the yuan: 0.99995 gives 9999 + 1 = 10000 units.
    std::int64_t units = whole * Money::kScale + frac + (roundUp ? 1 : 0);
    return neg ? -units : units;
}

QString formatUnits(std::int64_t units, int decimals)
{
    // units are 1/10,000; decimals is 2 or 4 (for 2 the caller rounds first)
    const bool neg = units < 0;
    // Adding 1 before negating keeps the smallest 64-bit value from overflowing.
    std::uint64_t a = neg ? std::uint64_t(-(units + 1)) + 1 : std::uint64_t(units);
    std::uint64_t whole = a / Money::kScale;
    std::uint64_t frac = a % Money::kScale;
    if (decimals == 2)
        frac /= Money::kFen;
    // Written digit by digit from the right: amounts are written for every row a batch stores.
    char16_t text[32];
    int at = 32;
    for (int i = 0; i < decimals; ++i) {
        text[--at] = char16_t(u'0' + frac % 10);
        frac /= 10;
    }
    text[--at] = u'.';
    // Runs at least once, so amounts below one yuan get their "0" before the point.
    do {
        text[--at] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (neg && a != 0)
        text[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(text + at), 32 - at);
}

std::int64_t roundToFen(std::int64_t units)
{
    // The remainder takes the sign of the amount, hence the two mirrored branches: -12350 leaves
    // -50 and becomes -12400, while 12349 leaves 49 and becomes 12300.
    std::int64_t r = units % Money::kFen;
    std::int64_t base = units - r;
    if (r >= Money::kFen / 2)
        base += Money::kFen;
    else if (r <= -Money::kFen / 2)
        base -= Money::kFen;
    return base;
}

} // namespace

std::optional<Money> Money::parse(const QString& text)
{
    auto u = parseDecimal(QStringView(text).trimmed());
    if (!u)
        return std::nullopt;
    return Money(*u);
}

Money Money::fromText(const QString& text)
{
    QString lead = leadingNumber(text);
    if (auto m = parse(lead))
        return *m;
    // Leading numbers with an exponent ("1e3") or beyond the exact range come through double.
    if (auto d = fromDouble(val(text)))
        return *d;
    return Money();
}

Money Money::fromSql(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Money();
    // Integers are whole yuan, not units: 12 becomes 120000 units.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money::yuan(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble()).value_or(Money());
    default:
        break;
    }
    if (auto m = parse(v.toString()))
        return *m;
    // Text such as "1.5e2" is refused by parse and read here as 150 yuan. Text that is no number,
    // or is out of range, gives zero.
    bool ok = false;
    double d = v.toString().toDouble(&ok);
    return ok ? fromDouble(d).value_or(Money()) : Money();
}

std::optional<Money> Money::fromDouble(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    double scaled = d * double(kScale);
    // The limit is 9.0e17 units, or 9.0e13 yuan, well inside 64 bits, so llround cannot overflow.
    if (std::fabs(scaled) > 9.0e17)
        return std::nullopt;
    return Money(std::llround(scaled));
}

QVariant Money::toSql() const { return toExactString(); }

QString Money::toString() const { return formatUnits(roundToFen(units_), 2); }

QString Money::toExactString() const { return formatUnits(units_, 4); }

QString Money::toGeneralString() const
{
    QString s = formatUnits(units_, 4);
    // The text has a point at this stage, so the loop stops there and leaves zeros of the whole
    // part alone: "100.0000" becomes "100." and then "100".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

Money Money::roundedToFen() const { return Money(roundToFen(units_)); }

} // namespace tv
