/*
 * Connects the shared day view to the server's charges: DayCharges builds the queries and deletes,
 * and the context's viewer shows the lists.
 */
#include "fViewMoney.h"

#include "DayCharges.h"
#include "FeeContext.h"

namespace tv::kalmor {

using namespace fees;

void fViewMoney::listCharges(const DayNode& node)
{
    DayCharges charges(contextDatabase());
    QVariantList binds;
    QString sql = charges.query(node, &binds);
    if (context().showQuery)
        context().showQuery(sql, binds, node.text);
}

int fViewMoney::deleteCharges(const DayNode& node)
{
    // Logged afterwards because the count is known only then; a failure is logged with 0 and
    // thrown on to the caller.
    try {
        int n = DayCharges(contextDatabase()).remove(node);
        writeLog(nodeDeletionLog(node, n), true);
        return n;
    } catch (...) {
        writeLog(nodeDeletionLog(node, 0), false);
        throw;
    }
}

int fViewMoney::deleteAllCharges()
{
    try {
        int n = DayCharges(contextDatabase()).removeAll();
        writeLog(allDeletionLog(n), true);
        return n;
    } catch (...) {
        writeLog(allDeletionLog(0), false);
        throw;
    }
}

QString fViewMoney::operatorName() const
{
    // Must stay qualified: the bare name would find this method and call itself forever.
    return tv::kalmor::operatorName();
}

void fViewMoney::reportError(const std::exception& e)
{
    showError(e);
}

} // namespace tv::kalmor
