#pragma once
// Measuring in the benchmarks: the sizes they run at, the two sides of a comparison timed in
// turn, values compared as text alike from either side, the process's resident memory and the
// machine's load.
//
// Every benchmark runs at a small size (a few thousand rows) unless TV_BENCH_FULL=1 is set: the
// test command runs them all that way, each still checking that its sides give the same answer;
// the full sizes are a separate command (scripts/test.sh --benchmarks).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace tvtest {

// True when the benchmarks run at their full sizes (TV_BENCH_FULL=1).
inline bool benchFull()
{
    return qEnvironmentVariableIntValue("TV_BENCH_FULL") == 1;
}

// `full` rows at the full size, `small` otherwise.
template <typename T>
T benchSize(T full, T small)
{
    return benchFull() ? full : small;
}

// Reads every value of every row a statement gives, as a reader that shows them all does: the
// number of rows.
inline int readEveryValue(QSqlQuery& q)
{
    const int columns = q.record().count();
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++n;
    }
    return n;
}

// A value as text that reads alike from the program's recordsets and from a bare query: dates in
// ISO form, yes/no as 1/0, numbers (money as the server's numeric text) in their shortest form.
inline QString sameText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    bool number = false;
    const double d = s.toDouble(&number);
    return number ? QString::number(d, 'g', 15) : s;
}

// Resident memory of this process in kB (0 where /proc is not there).
inline long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The machine's load averages (1, 5 and 15 minutes), to print beside the figures: the machine
// may be shared while a benchmark runs.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2]) : QStringLiteral("unknown");
}

inline double medianOf(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
}

// One side of a comparison. `prepare` (not timed) puts the data and the caches into the state
// every side starts from: the same state for each side of a comparison, every round. `run` is
// what is timed. `after` (not timed) reads the side's answer while its result is still there.
struct Side {
    QString name;
    std::function<void()> run;
    std::function<void()> prepare = {};
    std::function<void()> after = {};
};

struct SideTimes {
    QString name;
    std::vector<double> ms; // every round's time, in the order run
    double median = 0;
};

// Times the sides in turn, `rounds` rounds of each: round r starts with side r (mod the number of
// sides) and goes on in order, so no side always runs first or last. With `warm`, each side runs
// once untimed first (prepare, run and after), so every timed run starts from warm caches.
inline std::vector<SideTimes> timeInTurn(const std::vector<Side>& sides, int rounds, bool warm = true)
{
    std::vector<SideTimes> out(sides.size());
    for (size_t i = 0; i < sides.size(); ++i)
        out[i].name = sides[i].name;
    auto once = [&](size_t i, bool timed) {
        const Side& s = sides[i];
        if (s.prepare)
            s.prepare();
        QElapsedTimer t;
        t.start();
        s.run();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (s.after)
            s.after();
        if (timed)
            out[i].ms.push_back(ms);
    };
    if (warm)
        for (size_t i = 0; i < sides.size(); ++i)
            once(i, false);
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < sides.size(); ++k)
            once((size_t(r) + k) % sides.size(), true);
    for (SideTimes& s : out)
        s.median = medianOf(s.ms);
    return out;
}

// Prints a comparison: the medians of every side and each side's ratio to the first, one line a
// side after a heading line, and a line starting "BENCH|" for collecting the figures
// (benchmark|case|size|first side|its median ms|other side|its median ms|ratio) for each other side.
inline void reportInTurn(const char* benchmark, const QString& what, qint64 size, const std::vector<SideTimes>& sides)
{
    const int rounds = sides.empty() ? 0 : int(sides.front().ms.size());
    std::printf("  %s, size %lld (medians of %d rounds taken in turn; machine load %s):\n", qPrintable(what),
                static_cast<long long>(size), rounds, qPrintable(loadAverage()));
    for (size_t i = 0; i < sides.size(); ++i) {
        const double ratio = sides[i].median > 0 ? sides.front().median / sides[i].median : 0.0;
        if (i == 0)
            std::printf("    %-44s %10.2f ms\n", qPrintable(sides[i].name), sides[i].median);
        else
            std::printf("    %-44s %10.2f ms   ratio %6.2f\n", qPrintable(sides[i].name), sides[i].median, ratio);
    }
    for (size_t i = 1; i < sides.size(); ++i)
        std::printf("BENCH|%s|%s|%lld|%s|%.2f|%s|%.2f|%.2f\n", benchmark, qPrintable(what), static_cast<long long>(size),
                    qPrintable(sides.front().name), sides.front().median, qPrintable(sides[i].name), sides[i].median,
                    sides[i].median > 0 ? sides.front().median / sides[i].median : 0.0);
    std::fflush(stdout);
    for (const SideTimes& s : sides)
        ::testing::Test::RecordProperty((what + QStringLiteral(": ") + s.name).toStdString(),
                                        QString::number(s.median, 'f', 2).toStdString());
}

// timeInTurn and reportInTurn together; the medians come back in the order of `sides`.
inline std::vector<SideTimes> compareInTurn(const char* benchmark, const QString& what, qint64 size,
                                            const std::vector<Side>& sides, int rounds, bool warm = true)
{
    std::vector<SideTimes> times = timeInTurn(sides, rounds, warm);
    reportInTurn(benchmark, what, size, times);
    return times;
}

} // namespace tvtest
