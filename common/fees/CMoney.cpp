#include "CMoney.h"

#include <array>
#include <cstdint>

namespace tv {

namespace {

const std::array<QChar, 10> kDigit = {u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};
const std::array<QString, 4> kPlace = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};

// One group of four digits (0..9999), without its group unit. Inner gaps become one "零";
// trailing zeros are dropped.
QString group(int value)
{
    QString out;
    bool pendingZero = false;
    for (int place = 3; place >= 0; --place) {
        int divisor = 1;
        for (int i = 0; i < place; ++i)
            divisor *= 10;
        int d = (value / divisor) % 10;
        if (d == 0) {
            if (!out.isEmpty())
                pendingZero = true;
            continue;
        }
        if (pendingZero)
            out += kDigit[0];
        pendingZero = false;
        out += kDigit[d];
        out += kPlace[place];
    }
    return out;
}

// Whole yuan in capitals ("" for zero). Groups of four digits carry 万 and 亿; a group below
// 1000 after a written group starts with "零", as does a gap of whole groups.
QString wholeYuan(std::uint64_t yuan)
{
    if (yuan == 0)
        return QString();
    std::array<int, 5> groups{}; // units, 万, 亿, 万亿, 亿亿
    int count = 0;
    while (yuan > 0) {
        groups[count++] = int(yuan % 10000);
        yuan /= 10000;
    }
    QString out;
    bool zeroPending = false;
    for (int g = count - 1; g >= 0; --g) {
        int v = groups[g];
        if (v == 0) {
            if (!out.isEmpty())
                zeroPending = true;
            // 万亿 with an empty 亿 group still needs its 亿.
            if (g == 2 && !out.isEmpty() && !out.endsWith(u'亿'))
                out += u'亿';
            continue;
        }
        if (!out.isEmpty() && (zeroPending || v < 1000))
            out += kDigit[0];
        zeroPending = false;
        out += group(v);
        switch (g) {
        case 1: out += u'万'; break;
        case 2: out += u'亿'; break;
        case 3: out += u'万'; break;
        case 4: out += QStringLiteral("亿亿"); break;
        default: break;
        }
    }
    return out;
}

} // namespace

QString CMoney::ToCapital(Money amount)
{
    std::int64_t fen = amount.roundedToFen().units() / Money::kFen;
    bool negative = fen < 0;
    std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(fen) : std::uint64_t(fen);
    std::uint64_t yuan = a / 100;
    int jiao = int(a / 10 % 10);
    int fenDigit = int(a % 10);

    if (a == 0)
        return QStringLiteral("零元整");

    QString out = negative ? QStringLiteral("负") : QString();
    QString whole = wholeYuan(yuan);
    if (!whole.isEmpty())
        out += whole + u'元';
    if (jiao == 0 && fenDigit == 0)
        return out + u'整';
    if (jiao != 0) {
        out += kDigit[jiao];
        out += u'角';
    } else if (!whole.isEmpty()) {
        out += kDigit[0]; // 壹拾贰元零伍分
    }
    if (fenDigit != 0) {
        out += kDigit[fenDigit];
        out += u'分';
    } else {
        out += u'整';
    }
    return out;
}

} // namespace tv
