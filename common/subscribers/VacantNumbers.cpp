#include "VacantNumbers.h"

#include "AppError.h"
#include "Db.h"
#include "TextNum.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace tv {

namespace {

// The leading numeric part of a text as an exact scaled number (rounded to four decimals).
qint64 scaledLeading(const QString& text) {
    const QString lead = leadingNumber(text);
    if (lead.isEmpty())
        return 0;
    bool ok = false;
    const double v = lead.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    return static_cast<qint64>(std::llround(v * VacantNumbers::kScale));
}

// Every character that case-folds to the same character as `c` does, `c` among them.
QList<QChar> sameFold(QChar c) {
    static const QHash<char16_t, QList<QChar>> byFold = [] {
        QHash<char16_t, QList<QChar>> m;
        for (int u = 0; u < 0x10000; ++u) {
            const QChar ch{char16_t(u)};
            if (!ch.isSurrogate())
                m[ch.toCaseFolded().unicode()] << ch;
        }
        return m;
    }();
    QList<QChar> out = byFold.value(c.toCaseFolded().unicode());
    if (!out.contains(c))
        out << c;
    return out;
}

// The texts that fold as `prefix` does, letter case being all they differ in; empty when there
// are more than `cap` of them (or the prefix holds characters outside the basic plane).
QStringList prefixVariants(const QString& prefix, int cap) {
    QStringList out{QString()};
    for (QChar c : prefix) {
        if (c.isSurrogate())
            return {};
        const QList<QChar> same = sameFold(c);
        if (out.size() * same.size() > cap)
            return {};
        QStringList next;
        for (const QString& head : out)
            for (QChar x : same)
                next << head + x;
        out = next;
    }
    return out;
}

// More spellings of a prefix than this are not asked for one by one: the whole column is read.
constexpr int kMaxPrefixVariants = 16;

} // namespace

qint64 plateNumberAfter(const QString& plate, int skip) {
    return scaledLeading(plate.mid(skip));
}

QString scaledText(qint64 scaled) {
    if (scaled % VacantNumbers::kScale == 0)
        return QString::number(scaled / VacantNumbers::kScale);
    return formatGeneral(static_cast<double>(scaled) / VacantNumbers::kScale);
}

qint64 VacantNumbers::GetNum(const QString& text) {
    int i = 0;
    while (i < text.size() && !text.at(i).isDigit())
        ++i;
    if (i >= text.size())
        return 0;
    prefix_ = text.left(i);
    return scaledLeading(text.mid(i));
}

void VacantNumbers::Get00(const QString& startText) {
    zeros_.clear();
    width_ = 0;
    int i = 0;
    while (i < startText.size() && !startText.at(i).isDigit())
        ++i;
    for (int j = i; j < startText.size() && startText.at(j) == QLatin1Char('0'); ++j)
        zeros_ += QLatin1Char('0');
    for (int j = i; j < startText.size() && startText.at(j).isDigit(); ++j)
        ++width_;
}

void VacantNumbers::readRange(const QString& startText, const QString& endText) {
    prefix_.clear();
    zeros_.clear();
    // The width the candidates will take (Get00 reads the same start text).
    {
        VacantNumbers probe;
        probe.Get00(startText);
        rangeWidth_ = probe.digitWidth();
    }
    start_ = GetNum(startText);
    end_ = GetNum(endText);
    if (start_ > end_)
        std::swap(start_, end_);
}

bool VacantNumbers::DoAdd(const QString& text) {
    const QString key = text.toCaseFolded();
    if (used_.contains(key))
        return false;
    used_.insert(key);
    return true;
}

void VacantNumbers::DoAddTabledField(Db& db, const QString& table, const QString& column) {
    const int skip = prefix_.size();
    auto add = [&](QSqlQuery& q) {
        while (q.next()) {
            const QVariant v = q.value(0);
            if (v.isNull())
                continue;
            const QString plate = v.toString();
            if (plate.isEmpty())
                continue;
            const qint64 n = plateNumberAfter(plate, skip);
            if (n >= start_ && n <= end_)
                DoAdd(plate);
        }
    };
    const QStringList variants = prefixVariants(prefix_, kMaxPrefixVariants);
    if (variants.isEmpty()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ") + qid(column) + QStringLiteral(" FROM ") + qid(table));
        add(q);
        return;
    }
    // A candidate is the prefix and the number padded with zeros to the start text's width: the
    // candidates of one length form one range of texts, so the stored numbers that can equal one
    // are asked for range by range, on the column's index, for every spelling of the prefix.
    const int width = rangeWidth_;
    const qint64 steps = (end_ - start_) / kScale;
    auto number = [&](qint64 k) { return scaledText(start_ + k * kScale); };
    // The last step whose number has at most `length` characters (-1: none).
    auto lastWithin = [&](int length) -> qint64 {
        if (number(0).size() > length)
            return -1;
        qint64 lo = 0, hi = steps;
        while (lo < hi) {
            const qint64 mid = lo + (hi - lo + 1) / 2;
            if (number(mid).size() <= length)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };
    QStringList ranges;
    QVariantList binds;
    const QString c = qid(column);
    const int shortest = std::max(width, int(number(0).size()));
    const int longest = std::max(width, int(number(steps).size()));
    for (int length = shortest; length <= longest; ++length) {
        const qint64 from = length == shortest ? 0 : lastWithin(length - 1) + 1;
        const qint64 to = lastWithin(length);
        if (to < from)
            continue;
        const QString first = number(from).rightJustified(width, QLatin1Char('0'));
        const QString last = number(to).rightJustified(width, QLatin1Char('0'));
        for (const QString& p : variants) {
            ranges << c + QStringLiteral(" BETWEEN ? AND ?");
            binds << p + first << p + last;
        }
    }
    collectedWidth_ = width;
    taken_.assign(size_t(steps + 1), false);
    if (ranges.isEmpty())
        return;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(c, qid(table), ranges.join(QStringLiteral(" OR "))),
                          binds);
    // A stored number takes the candidate it equals, letter case aside: its prefix part in any
    // case, then exactly the candidate's digits.
    while (q.next()) {
        const QString plate = q.value(0).toString();
        if (plate.size() <= skip)
            continue;
        const QStringView rest = QStringView(plate).mid(skip);
        const qint64 n = plateNumberAfter(plate, int(skip));
        if (n < start_ || n > end_ || (n - start_) % kScale != 0)
            continue;
        const qint64 k = (n - start_) / kScale;
        if (rest != number(k).rightJustified(width, QLatin1Char('0')))
            continue;
        if (QStringView(plate).left(skip).compare(prefix_, Qt::CaseInsensitive) != 0)
            continue;
        taken_[size_t(k)] = true;
    }
}

QStringList VacantNumbers::vacant() {
    if (collectedWidth_ >= 0 && collectedWidth_ != width_)
        throw AppError(ErrNo::Generic, QStringLiteral("空缺编号的宽度与读取的编号不符。"));
    QStringList list;
    if (collectedWidth_ >= 0) {
        // The numbers in use were marked candidate by candidate: only the vacant ones are written.
        for (qint64 k = 0; start_ + k * kScale <= end_; ++k) {
            if (k < qint64(taken_.size()) && taken_[size_t(k)])
                continue;
            const QString candidate = prefix_ + scaledText(start_ + k * kScale).rightJustified(width_, QLatin1Char('0'));
            if (DoAdd(candidate))
                list << candidate;
        }
        return list;
    }
    for (qint64 n = start_; n <= end_; n += kScale) {
        // Written as wide as the start text's digits (A0099 … A0100), so a plate number stored
        // in that form is found whatever its value.
        const QString candidate = prefix_ + scaledText(n).rightJustified(width_, QLatin1Char('0'));
        if (DoAdd(candidate))
            list << candidate;
    }
    return list;
}

} // namespace tv
