/*
 * Routes each call of the work-order windows to a function held in one shared context, so those
 * windows never name the main window. Every wrapper looks up its member at the moment of the call,
 * so a function put in later takes effect at once. Where the member is empty, most wrappers turn
 * to the fee windows' counterpart.
 */
#include "WorkOrderContext.h"

#include "FeeContext.h"
#include "TblPrint.h"

#include <QWidget>

namespace tv::kalmor {

using namespace workorders;

QString ChargeHandoff::secondHuHao() const
{
    // Only a move that split off a new subscriber renews both accounts; a transfer's split does not.
    if (type == QStringLiteral("迁户") && oldSets != 1 && newHuHao != huHao)
        return newHuHao;
    return QString();
}

// One object for the whole process, built on first use; what a test puts in stays until it is
// replaced.
WorkOrderContext& orderContext()
{
    static WorkOrderContext c;
    return c;
}

Db* orderContextDb()
{
    return orderContext().db ? orderContext().db() : kalmor::contextDb();
}

bool orderCheckRight(const QString& right)
{
    return orderContext().checkRight ? orderContext().checkRight(right) : kalmor::checkRight(right);
}

// Without a writer the entry is dropped.
void orderWriteLog(const QString& action, bool done)
{
    if (orderContext().writeLog)
        orderContext().writeLog(action, done);
}

void orderShowError(const std::exception& e)
{
    if (orderContext().showError)
        orderContext().showError(e);
    else
        kalmor::showError(e);
}

QString orderOperatorName()
{
    return orderContext().operatorName ? orderContext().operatorName() : kalmor::operatorName();
}

QWidget* orderMainWindow()
{
    return orderContext().mainWindow ? orderContext().mainWindow() : kalmor::mainWindow();
}

void orderShowInMain(QWidget* window)
{
    if (orderContext().showInMain)
        orderContext().showInMain(window);
    else
        window->show();
}

void printOrder(const QVariantList& values, bool preview)
{
    if (orderContext().printOrder) {
        orderContext().printOrder(values, preview);
        return;
    }
    printJob(4, values, preview);
}

} // namespace tv::kalmor
