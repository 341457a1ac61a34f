#pragma once
// What the fee windows use of the rest of the program: the connection, the logged-in operator,
// the rights check, the error box, the status panel, the list viewer, the receipt printer, the
// main window and the work-order window. The program fills it in at start-up (registerFees);
// tests fill it with their own doubles, so the windows never link against the main window.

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

// A new work order for the subscriber on view (the window's "派工 &G").
struct WorkOrderStart {
    QString plate, name, phone, type, address;
};

struct FeeContext {
    std::function<Db*()> db;
    std::function<QString()> operatorName;
    // True when the operator holds the right; otherwise it has beeped and said so.
    std::function<bool(const QString& right)> checkRight;
    // The operator log: one row naming the action of the logged-in operator.
    std::function<bool(const QString& action, bool done)> writeLog;
    std::function<void(const std::exception& e)> showError;
    std::function<void(const QString& text)> status;
    // The shared list viewer showing a query's rows under a title.
    std::function<void(const QString& sql, const QVariantList& binds, const QString& title)> showQuery;
    // A print job of the receipt layout with these values: preview-and-adjust window or printer.
    std::function<void(const QVariantList& values, bool preview)> printReceipt;
    // Several receipts printed at once, as one document with a page each.
    std::function<void(const QList<QVariantList>& receipts)> printReceiptBatch;
    std::function<void(const WorkOrderStart& start)> startWorkOrder;
    // The list printer: the list under a title, printed at once or previewed.
    std::function<void(QTreeWidget* list, const QString& title, bool preview)> printList;
    // The main window's shared list popup menu over a list.
    std::function<void(QTreeWidget* list)> listPopup;
    // The owner of modal windows.
    std::function<QWidget*()> mainWindow;
    // Shows a fee window inside the main window (as an MDI child) and makes it the active one.
    std::function<void(QWidget* window)> showInMain;
};

// The one context of the process. Until the program fills it: no connection, rights refused
// with the usual message, errors shown by number.
FeeContext& context();

// Shortcuts that fall back to safe defaults when a member is empty.
Db* contextDb();
// The connection, for work that cannot go on without one: with none, the error "数据库未打开".
Db& contextDatabase();
QString operatorName();
bool checkRight(const QString& right);
// Writes an operator-log row; nothing when the program has no log.
bool writeLog(const QString& action, bool done);
void showError(const std::exception& e);
void setStatus(const QString& text);
QWidget* mainWindow();
// Shows the window inside the main window when the program has one, else on its own.
void showInMain(QWidget* window);
// A print job of the receipt layout (layout 3) with these values.
void printReceipt(const QVariantList& values, bool preview);
// Several receipts straight to the printer as one document, a page each.
void printReceiptBatch(const QList<QVariantList>& receipts);

} // namespace tv::kalmor
