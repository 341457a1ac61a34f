#pragma once
// What the data-file tools need of the window that runs them: the main window after the login,
// or the login window before it. The program's shell implements it; the tools never reach for
// the program's process-wide values themselves.

#include <QString>

class QWidget;

namespace tv::dunsel {

struct DataFileHost {
    virtual ~DataFileHost();

    // Full path of the data file in use (sDataFile).
    virtual QString dataFile() const = 0;
    // True while the data is open.
    virtual bool dataOpen() const = 0;
    // Closes the data (database and every recordset on it) and gives up this copy's shared lock
    // on the data file (DataFileLock). Nothing when already closed.
    virtual void closeData() = 0;
    // Opens the data again (OpenData), takes the shared lock again and, when an operator is
    // logged in, makes his row current again so his rights still hold. False when it failed
    // (the host has reported why).
    virtual bool reopenData() = 0;

    // The number of open child and dialog windows (iOpenForms), and the tools' own windows
    // counting themselves in and out of it.
    virtual int openForms() const = 0;
    virtual void addOpenForms(int delta) = 0;

    // The logged-in operator (sCZYName), empty before the login.
    virtual QString operatorName() const = 0;
    // The rights check of the logged-in operator (CheckRight: says so itself when refused).
    virtual bool operatorHasRight(const QString& right) = 0;
    // One row of the operator log (WriteLog); false when it could not be written (said so).
    virtual bool writeLog(const QString& action, bool done) = 0;

    // The window the tools' windows and boxes belong to.
    virtual QWidget* owner() = 0;
};

} // namespace tv::dunsel
