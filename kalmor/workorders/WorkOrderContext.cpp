#include "WorkOrderContext.h"

#include "FeeContext.h"
#include "TblPrint.h"

#include <QWidget>

namespace tv::workorders {

QString ChargeHandoff::secondHuHao() const
{
    // Only a move that split off a new subscriber renews both accounts; a transfer's split does not.
    if (type == QStringLiteral("迁户") && oldSets != 1 && newHuHao != huHao)
        return newHuHao;
    return QString();
}

WorkOrderContext& context()
{
    static WorkOrderContext c;
    return c;
}

Db* contextDb()
{
    return context().db ? context().db() : fees::contextDb();
}

bool checkRight(const QString& right)
{
    return context().checkRight ? context().checkRight(right) : fees::checkRight(right);
}

void writeLog(const QString& action, bool done)
{
    if (context().writeLog)
        context().writeLog(action, done);
}

void showError(const std::exception& e)
{
    if (context().showError)
        context().showError(e);
    else
        fees::showError(e);
}

QString operatorName()
{
    return context().operatorName ? context().operatorName() : fees::operatorName();
}

QWidget* mainWindow()
{
    return context().mainWindow ? context().mainWindow() : fees::mainWindow();
}

void showInMain(QWidget* window)
{
    if (context().showInMain)
        context().showInMain(window);
    else
        window->show();
}

void printOrder(const QVariantList& values, bool preview)
{
    if (context().printOrder) {
        context().printOrder(values, preview);
        return;
    }
    printJob(4, values, preview);
}

} // namespace tv::workorders
