#include "NumberCounter.h"

#include "AppError.h"
#include "Db.h"
#include "Settings.h"
#include "Transaction.h"

#include <QSet>
#include <QSqlQuery>

#include <exception>

namespace tv {

namespace {

constexpr int kMaxDigits = 18;
// Taken numbers are read in pages of this many rows, in number order.
constexpr int kPage = 1000;

int digitCount(qint64 n)
{
    return int(QString::number(n).size());
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

qint64 readCounter(const QString& app, const QString& section, const QString& key, const QString& defaultText)
{
    const QString text = Settings::get(app, section, key, defaultText);
    const QString t = text.trimmed();
    if (!allDigits(t) || t.size() > kMaxDigits || t.toLongLong() > kMaxCounterSetting)
        throw AppError(ErrNo::Generic,
                       QStringLiteral("设置 %1 的值“%2”不是 0 到 %3 的数字，请在系统设置中改正。")
                           .arg(key, text)
                           .arg(kMaxCounterSetting));
    return t.toLongLong();
}

QString paddedNumber(qint64 number, int width)
{
    const QString digits = QString::number(number);
    if (digits.size() >= width)
        return digits;
    return QString(width - digits.size(), u'0') + digits;
}

QString takenNumbersQuery(const Db& db, const QString& table, const QString& column)
{
    // Texts of one length compare as their numbers do in byte order, hence COLLATE "C" on the
    // server (the primary key's index follows the database's collation and cannot serve the
    // range). The schema gives each numbered key an index on its length, then its text in byte
    // order: the look-up reads the keys of its length only, not the longer ones in its range.
    const QString col = qid(column);
    const QString colC = db.backend() == Backend::PostgreSQL ? col + QStringLiteral(" COLLATE \"C\"") : col;
    return QStringLiteral("SELECT %1 FROM %2 WHERE length(%1) = ? AND %3 >= ? AND %3 <= ? ORDER BY %3 LIMIT ?")
        .arg(col, qid(table), colC);
}

QList<qint64> freePrefixedNumbers(Db& db, const QString& table, const QString& column, const QString& prefix, int width,
                                  qint64 from, int count)
{
    QList<qint64> out;
    if (count <= 0)
        return out;
    if (from < 0)
        from = 0;
    // The taken numbers of one length are read as a range of the key, in order, and the free ones
    // are the gaps between them.
    const QString sql = takenNumbersQuery(db, table, column);
    qint64 candidate = from;
    while (out.size() < count) {
        if (candidate > kMaxCounter)
            throw AppError(ErrNo::Generic, QStringLiteral("%1 的编号已用完").arg(column));
        // All numbers with as many digits as the candidate share one text length.
        const int digits = std::max(width, digitCount(candidate));
        const int length = int(prefix.size()) + digits;
        const QString high = prefix + QString(digits, u'9');
        QString low = prefix + paddedNumber(candidate, width);
        bool lengthDone = false;
        while (!lengthDone && out.size() < count) {
            QSqlQuery r = db.exec(sql, {length, low, high, kPage});
            int rows = 0;
            QString last;
            while (r.next() && out.size() < count) {
                ++rows;
                last = r.value(0).toString();
                const QStringView tail = QStringView(last).mid(prefix.size());
                if (!last.startsWith(prefix) || !allDigits(tail))
                    continue;
                const qint64 taken = tail.toLongLong();
                if (paddedNumber(taken, width) != tail)
                    continue; // "0012" is not the text of 12 at width 5
                while (candidate < taken && out.size() < count)
                    out << candidate++;
                if (candidate == taken)
                    ++candidate;
            }
            r.finish();
            if (out.size() >= count)
                break;
            if (rows < kPage) {
                lengthDone = true;
            } else {
                // Go on strictly after the last text read: every greater text of this length is
                // also greater than it followed by the lowest character.
                low = last + QChar(1);
            }
        }
        // Every number up to the last of this length that was taken is accounted for: the rest of
        // this length is free.
        qint64 lastOfLength = kMaxCounter;
        if (digits < kMaxDigits) {
            lastOfLength = 1;
            for (int i = 0; i < digits; ++i)
                lastOfLength *= 10;
            --lastOfLength;
        }
        while (out.size() < count && candidate <= lastOfLength)
            out << candidate++;
    }
    return out;
}

QList<qint64> freeNumbers(Db& db, const QString& table, const QString& column, int width, qint64 from, int count)
{
    return freePrefixedNumbers(db, table, column, QString(), width, from, count);
}

qint64 nextFreeNumber(Db& db, const QString& table, const QString& column, int width, qint64 from)
{
    return freeNumbers(db, table, column, width, from, 1).constFirst();
}

void NumberTries::refused(const QString& text, bool progress)
{
    stalled_ = progress ? 0 : stalled_ + 1;
    if (stalled_ >= kMaxStalledNumberTries)
        throw AppError(ErrNo::Generic, failure_.arg(text));
}

qint64 insertUnderFreeNumber(Db& db, qint64 from, const NumberedInsert& row)
{
    NumberTries tries(row.failure);
    for (qint64 n = from;;) {
        const QString text = row.text(n);
        std::exception_ptr refusal;
        {
            Savepoint sp(db);
            try {
                row.insert(text);
                sp.release();
                return n;
            } catch (const AppError& e) {
                if (e.number() != ErrNo::DuplicateKey)
                    throw;
                refusal = std::current_exception();
                sp.rollback();
            }
        }
        // The look-up skips every number taken so far, so only numbers taken in that very moment
        // make it try again, each such try further on.
        const qint64 free = row.firstFree(n);
        if (free == n && row.refusedForAnotherKey && row.refusedForAnotherKey())
            std::rethrow_exception(refusal);
        tries.refused(text, free != n);
        n = free;
    }
}

} // namespace tv
