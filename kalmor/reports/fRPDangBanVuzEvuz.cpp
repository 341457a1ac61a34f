/*
 * Supplies the shared statistics window with the server's data. Queries and sums come from
 * ChargeStats, while lists, the viewer's heading and the printed table leave through the fee
 * context and the report hooks; where such a function is not set, the step does nothing.
 */
#include "fRPDangBanVuzEvuz.h"

#include "ChargeStats.h"
#include "FeeContext.h"
#include "ReportHooks.h"

namespace tv::kalmor {

using namespace fees;

fRPDangBanVuzEvuz::fRPDangBanVuzEvuz(QWidget* parent)
    : ChargeStatsDialog({QStringLiteral("收费员:"), kAllCollectors, QStringLiteral("收费员："),
                         QStringLiteral("yyyy-MM-dd HH:mm"), QTime(23, 59)},
                        parent)
{
    // Called here and not in the base constructor, because virtual calls made there would not
    // reach this class's overrides.
    Form_Load();
}

QStringList fRPDangBanVuzEvuz::operatorNames()
{
    // Without a connection the list holds only "所有收费员".
    Db* db = contextDb();
    return db ? ChargeStats(*db).collectors() : QStringList();
}

BoundQuery fRPDangBanVuzEvuz::recordsQuery(const Period& p, const QString& who)
{
    return ChargeStats(contextDatabase()).recordsQuery(p, who);
}

void fRPDangBanVuzEvuz::showRecords(const BoundQuery& q, const QString& title)
{
    if (context().showQuery)
        context().showQuery(q.sql, q.binds, title);
}

void fRPDangBanVuzEvuz::setViewerTitle(const QString& title)
{
    if (reportHooks().setViewerTitle)
        reportHooks().setViewerTitle(title);
}

std::optional<QVariantList> fRPDangBanVuzEvuz::statistics(const Period& p, const QString& who,
                                                          const QStringList& operators)
{
    ChargeStats stats(contextDatabase());
    // An empty name means all collectors, as it does in ChargeStats::recordsQuery.
    if (who.isEmpty() || who == kAllCollectors)
        return ChargeStats::cells(stats.byCollector(p, operators));
    std::optional<StatsRow> one = stats.ofCollector(p, who);
    if (!one)
        return std::nullopt;
    // One collector gives a single row of eight cells, without a total row.
    return ChargeStats::cells({*one});
}

QStringList fRPDangBanVuzEvuz::columnNames() const
{
    return ChargeStats::columnNames();
}

void fRPDangBanVuzEvuz::printTable(const QStringList& names, const QVariantList& cells, const QString& title)
{
    if (reportHooks().printCollections)
        reportHooks().printCollections(true, names, cells, title, 1);
}

void fRPDangBanVuzEvuz::reportError(const std::exception& e)
{
    showError(e);
}

} // namespace tv::kalmor
