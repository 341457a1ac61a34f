#include "VacantNumbers.h"

#include "Db.h"
#include "TextNum.h"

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
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + qid(column) + QStringLiteral(" FROM ") + qid(table));
    const int skip = prefix_.size();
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
}

QStringList VacantNumbers::vacant() {
    QStringList list;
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
