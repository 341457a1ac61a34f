#pragma once
// What the tariff editors take from the rest of the program: the shared connection, the shared
// subscriber-type recordset, the operator log, the open-window count, the main window. Each
// member left empty falls back to the process-wide value; tests set their own.

#include <QString>
#include <functional>

class QWidget;

namespace tv {
class Db;
class RecordSet;
}

namespace tv::kalmor {
} // namespace tv::kalmor

namespace tv::kalmor {

struct TariffEnv {
    std::function<Db*()> cnn;
    std::function<RecordSet*()> rsUserType;
    std::function<bool(const QString& action, bool done)> writeLog;
    std::function<void(int delta)> openForms;
    // Shows an editor as a child of the main window and makes it the active one.
    std::function<void(QWidget* w)> showChild;
    std::function<QWidget*()> mainWindow;
};

TariffEnv& tariffEnv();

Db* envDb();
RecordSet* envUserTypes();
bool envWriteLog(const QString& action, bool done);
void tariffEnvOpenForms(int delta);
void tariffEnvShowChild(QWidget* w);
QWidget* envMainWindow();

} // namespace tv::kalmor
