#pragma once
// The process-wide values of the program: the shared connection and recordsets, the logged-in
// operator, the status panel and the rest, declared once and used by every window.

#include "Db.h"
#include "RecordSet.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPrinter;
class QTreeWidget;

namespace tv {

class GridPrinter;

inline const QString kAdminName = QStringLiteral("管理员");

struct Shared {
    // The program's database: the server edition's connection or the desktop's data file.
    static std::unique_ptr<Db> cnn;

    static std::unique_ptr<RecordSet> rsSysUser;
    static std::unique_ptr<RecordSet> rsLog; // no rows are fetched: it only appends
    static std::unique_ptr<RecordSet> rsSystem;
    // The page setups of the list printouts (print.dat in the server edition, the data file in
    // the desktop edition).
    static std::unique_ptr<RecordSet> rsPrintSetup;

    static QString sCZYName;
    static int iOpenForms;
    static std::vector<bool> bFieldHide;
    static double sngPrbStep;
    static bool bOutOption;
    static QString sToListFrom;
    static std::unique_ptr<GridPrinter> PrintHelper;

    // Closes what the edition keeps beside these values (editionCloser), then the recordsets and
    // the connection, then gives up what the edition holds on the data source (editionReleaser)
    // (failures are ignored).
    static void closeData();
    // Set once by an edition whose own recordsets and files must close before the connection.
    static std::function<void()>& editionCloser();
    // Set once by an edition that holds something only while the connection is open (the
    // desktop's lock on its data file): run after the connection has closed.
    static std::function<void()>& editionReleaser();
};

// The logged-in operator. Rights are read from the operator's own row of SysUser, found by
// name, whatever the shared operator recordset stands on.
struct CurrentOperator {
    static const QString& name() { return Shared::sCZYName; }
    static bool isAdmin() { return Shared::sCZYName == kAdminName; }
    // The right's column of the operator's row; Null, a missing row or column all give false.
    // A database failure (the server gone) throws AppError: it is not a missing right.
    static bool hasRight(const QString& right);
};

// The status panel (panel 1 of the main window's status bar); texts go nowhere without one.
QLabel* pnlStatus();
void setPnlStatus(QLabel* label);
void setStatus(const QString& text);

// The folder of the program, where its delivered data files lie (tests point it elsewhere).
QString programFolder();
void setProgramFolder(const QString& folder);

// The printer that the printer set-up configures, the forms print on and list printing uses.
QPrinter* sharedPrinter();

// Exports a list under a proposed file name (the export library provides it).
using ListExporter = std::function<void(QTreeWidget* list, const QString& proposedName)>;
ListExporter& listExporter();

// Closes the shared connection; failures are ignored (the program ends anyway).
void closeConnection();

} // namespace tv
