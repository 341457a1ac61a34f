#pragma once
// What the report windows (charge statistics, accounting aid) need of the list viewer and the
// list printer beyond the fee context: the viewer's heading and the table preview. The program
// fills them in at start-up; tests fill them with their own doubles.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace tv::kalmor {

struct ReportHooks {
    // The shared list viewer's heading, after it was filled.
    std::function<void(const QString& title)> setViewerTitle;
    // A table of column names and cells (row after row), previewed or printed.
    std::function<void(bool preview, const QStringList& names, const QVariantList& cells, const QString& title, int kind)>
        printCollections;
};

ReportHooks& reportHooks();

} // namespace tv::kalmor
