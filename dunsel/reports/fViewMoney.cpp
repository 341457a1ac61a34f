/*
 * Connects the shared day view to the desktop's charges, list viewer and operator log. Each action
 * fetches the data file again, and deletions are logged under the operator logged in at that
 * moment.
 */
#include "fViewMoney.h"

#include "AppError.h"
#include "HelpFile.h"
#include "DesktopCharges.h"
#include "DesktopLists.h"
#include "Routines.h"
#include "Shared.h"

#include <QPushButton>

namespace tv::dunsel {

fViewMoney::fViewMoney(std::function<Db*()> data, QWidget* parent) : DayChargesView(parent), data_(std::move(data))
{
    // The desktop's help document (it says so itself when it is missing).
    cmdHelp->setEnabled(true);
    connect(cmdHelp, &QPushButton::clicked, this, [] { admin::openHelp(); });
}

Db& fViewMoney::data() const
{
    return Db::required(data_ ? data_() : nullptr);
}

void fViewMoney::listCharges(const fees::DayNode& node)
{
    Db& db = data();
    QVariantList binds;
    // query() fills binds as it builds the text, so it must finish before the call below; within
    // one argument list the order would not be certain.
    const QString sql = DesktopDayCharges(db).query(node, &binds);
    ShowQueryResult(db, sql, node.text, binds);
}

int fViewMoney::deleteCharges(const fees::DayNode& node)
{
    return DesktopDayCharges(data()).removeLogged(node, Shared::sCZYName);
}

int fViewMoney::deleteAllCharges()
{
    return DesktopDayCharges(data()).removeAllLogged(Shared::sCZYName);
}

QString fViewMoney::operatorName() const
{
    return Shared::sCZYName;
}

void fViewMoney::reportError(const std::exception& e)
{
    ShowError(e);
}

} // namespace tv::dunsel
