/*
 * Connects the shared statistics window to the desktop's charges, list viewer and list printer.
 * The base class runs the dialog and calls these overrides, which build a DesktopChargeStats for
 * the moment of use and hand its query or cells on. The data file is asked for anew at each call,
 * so no connection is held between actions.
 */
#include "fRPDangBanVuzEvuz.h"

#include "AppError.h"
#include "DesktopCharges.h"
#include "DesktopLists.h"
#include "Routines.h"
#include "fPView.h"
#include "modPrintOut.h"

namespace tv::dunsel {

fRPDangBanVuzEvuz::fRPDangBanVuzEvuz(std::function<Db*()> data, QWidget* parent)
    : ChargeStatsDialog({QStringLiteral("操作员:"), kAllOperators, QStringLiteral("操作员："),
                         QStringLiteral("yyyy-MM-dd HH:mm:ss"), QTime(23, 59, 59)},
                        parent),
      data_(std::move(data))
{
    // Loading has to wait until here: while the base constructor runs, data_ is not yet set and
    // virtual calls do not reach this class's overrides.
    Form_Load();
}

Db& fRPDangBanVuzEvuz::data() const
{
    // Calling an empty std::function would throw std::bad_function_call, so an unset source is
    // passed on as null, like a file that is not open.
    return Db::required(data_ ? data_() : nullptr);
}

QStringList fRPDangBanVuzEvuz::operatorNames()
{
    return DesktopChargeStats(data()).operators();
}

fees::BoundQuery fRPDangBanVuzEvuz::recordsQuery(const fees::Period& p, const QString& who)
{
    return DesktopChargeStats(data()).recordsQuery(p, who);
}

void fRPDangBanVuzEvuz::showRecords(const fees::BoundQuery& q, const QString& title)
{
    ShowQueryResult(data(), q.sql, title, q.binds);
}

void fRPDangBanVuzEvuz::setViewerTitle(const QString& title)
{
    fPView::instance().setStitle(title);
}

std::optional<QVariantList> fRPDangBanVuzEvuz::statistics(const fees::Period& p, const QString& who,
                                                          const QStringList& operators)
{
    DesktopChargeStats stats(data());
    if (who.isEmpty() || who == kAllOperators)
        return DesktopChargeStats::cells(stats.byOperator(p, operators));
    // One operator chosen: the single row covers the whole period, every operator's charges.
    std::optional<DesktopStatsRow> all = stats.wholePeriod(p);
    // With nullopt the window reports that there are no charges and stays open, and nothing is
    // printed.
    if (!all)
        return std::nullopt;
    return DesktopChargeStats::cells({*all});
}

QStringList fRPDangBanVuzEvuz::columnNames() const
{
    return DesktopChargeStats::columnNames();
}

void fRPDangBanVuzEvuz::printTable(const QStringList& names, const QVariantList& cells, const QString& title)
{
    PrintCollections(true, names, cells, title, 1);
}

void fRPDangBanVuzEvuz::reportError(const std::exception& e)
{
    ShowError(e);
}

} // namespace tv::dunsel
