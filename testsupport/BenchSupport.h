#pragma once
// Measuring in the benchmarks: the process's resident memory and the median time of a step.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

namespace tvtest {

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

// The median of five timed runs in ms, after one untimed run that warms the caches (unless the
// caller has warmed them already).
inline double medianMs(const std::function<void()>& run, bool warm = true)
{
    if (warm)
        run();
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer e;
        e.start();
        run();
        ms.push_back(double(e.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

} // namespace tvtest
