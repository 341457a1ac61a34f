#pragma once
// What the work-order windows use of the rest of the program. The program fills it in at start-up
// (registerWorkOrders); tests put their own doubles in, so the windows never need the main window.
// An empty member falls back to the fee windows' context or to a safe default.

#include "WorkOrderStore.h"

#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>

class QTreeWidget;
class QWidget;

namespace tv {
class Db;
}

namespace tv::kalmor {

// The order's fee handed to the payment window (the work-order window's 收费 button).
struct ChargeHandoff {
    QString huHao;        // the subscriber last loaded (txtHuHao)
    QString type;         // the business type shown
    int oldSets = 0;      // iOldZhuJi
    QString setsText;     // txtZhuJi
    QString newHuHao;     // txtNewHuHao
    QString secondHuHao() const; // a split move's new subscriber, charged together; "" otherwise
    QString chargeType() const { return type + QStringLiteral("费"); }
};

struct WorkOrderContext {
    std::function<Db*()> db;
    std::function<QString()> operatorName;
    std::function<bool(const QString& right)> checkRight;
    std::function<void(const QString& action, bool done)> writeLog;
    std::function<void(const std::exception& e)> showError;
    // A print job of the work-order layout with these values: preview window or printer.
    std::function<void(const QVariantList& values, bool preview)> printOrder;
    // The found-subscribers list in pick mode, modal; the 户号 chosen, "" when none.
    std::function<QString(const QList<OrderSubscriber>& rows, bool capped)> pickSubscriber;
    // The payment window takes the order's fee.
    std::function<void(const ChargeHandoff& handoff)> collectCharge;
    // The account window, not modal.
    std::function<void()> openAccountWindow;
    // The main window's list popup over a list.
    std::function<void(QTreeWidget* list)> listPopup;
    std::function<QWidget*()> mainWindow;
    // Shows a window inside the main window and makes it the active one.
    std::function<void(QWidget* window)> showInMain;
};

WorkOrderContext& orderContext();

Db* orderContextDb();
bool orderCheckRight(const QString& right);
void orderWriteLog(const QString& action, bool done);
void orderShowError(const std::exception& e);
QString orderOperatorName();
QWidget* orderMainWindow();
void orderShowInMain(QWidget* window);
// A print job of the work-order layout (layout 4) with these values.
void printOrder(const QVariantList& values, bool preview);

} // namespace tv::kalmor
