#pragma once
// An amount of money in yuan, held exactly as a whole number of 1/10,000 yuan.
// Never converted through floating point in arithmetic; rounding to fen happens only where asked for.

#include "TvBaseExport.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace tv {

class TVBASE_EXPORT Money {
public:
    static constexpr std::int64_t kScale = 10000; // units per yuan
    static constexpr std::int64_t kFen = 100;     // units per fen

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static constexpr Money yuan(std::int64_t y) { return Money(y * kScale); }
    static constexpr Money fen(std::int64_t f) { return Money(f * kFen); }

    // Exact decimal text: optional sign, digits, optional "." and up to 4 decimals (more are rounded
    // half away from zero). Blanks around are allowed. Anything else gives nullopt.
    static std::optional<Money> parse(const QString& text);
    // The leading numeric part of a typed text, as a clerk's box reads it: "12.5元" -> 12.50,
    // "" and "abc" -> 0, "。" counts as ".".
    static Money fromText(const QString& text);
    // A value read from the database (numeric text, integer or double); Null and invalid give 0.
    static Money fromSql(const QVariant& v);
    // Exact conversion from a double that came from outside (e.g. an evaluated formula): rounded to
    // 1/10,000 yuan. nullopt when not finite or out of range.
    static std::optional<Money> fromDouble(double d);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / double(kScale); }
    // Value bound into SQL: exact decimal text with four decimals.
    QVariant toSql() const;

    // "0.00": rounded half away from zero to fen.
    QString toString() const;
    // Four-decimal exact text, e.g. "12.3400".
    QString toExactString() const;
    // General number form: no trailing zeros ("12.5", "12", "-0.25").
    QString toGeneralString() const;

    Money roundedToFen() const;
    bool isZero() const { return units_ == 0; }

    constexpr Money operator-() const { return Money(-units_); }
    constexpr Money operator+(Money o) const { return Money(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return Money(units_ - o.units_); }
    constexpr Money& operator+=(Money o) { units_ += o.units_; return *this; }
    constexpr Money& operator-=(Money o) { units_ -= o.units_; return *this; }
    constexpr Money operator*(std::int64_t n) const { return Money(units_ * n); }
    friend constexpr Money operator*(std::int64_t n, Money m) { return Money(m.units_ * n); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t u) : units_(u) {}
    std::int64_t units_ = 0;
};

} // namespace tv

Q_DECLARE_METATYPE(tv::Money)
