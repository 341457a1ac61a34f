/*
 * Ties the shared day view to the fee context: a listing or a deletion builds a DayCharges for
 * that one call on the context's database, and a deletion is logged whether it succeeds or throws.
 */
#include "fViewMoney.h"

#include "DayCharges.h"
#include "FeeContext.h"

#include <stdexcept>

namespace tv::fees {

namespace {

Db& database()
{
    Db* db = contextDb();
    if (!db)
        throw std::runtime_error("no database");
    return *db;
}

} // namespace

void fViewMoney::listCharges(const DayNode& node)
{
    DayCharges charges(database());
    QVariantList binds;
    QString sql = charges.query(node, &binds);
    if (context().showQuery)
        context().showQuery(sql, binds, node.text);
}

// A failure is logged with a count of 0 and rethrown, so the caller still has to deal with it.
int fViewMoney::deleteCharges(const DayNode& node)
{
    try {
        int n = DayCharges(database()).remove(node);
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
        int n = DayCharges(database()).removeAll();
        writeLog(allDeletionLog(n), true);
        return n;
    } catch (...) {
        writeLog(allDeletionLog(0), false);
        throw;
    }
}

QString fViewMoney::operatorName() const
{
    return tv::fees::operatorName();
}

void fViewMoney::reportError(const std::exception& e)
{
    showError(e);
}

} // namespace tv::fees
