/*
 * Prints or previews a list widget, a set of names and cells or a single record, and exports a
 * list through MirrelApi. The print functions share one order: ensure the header lines exist, set
 * up the GridPrinter, build the grid, then let finish() load the page setup and print. They show
 * errors themselves, while ExportListView() leaves them to its caller. Header lines and export
 * folder live in function statics for the whole run.
 */
#include "modPrintOut.h"

#include "Clock.h"
#include "GridPrinter.h"
#include "ListHost.h"
#include "MirrelApi.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace tv {

namespace {

struct Headers {
    bool bHeadInit = false;
    QVariantList cPrintTop;
    QVariantList cPrintBottom;
};

Headers& headers()
{
    static Headers h;
    return h;
}

// The page header and footer lines, made once per run: the date is that of the first list print.
void InitPrintHeaders()
{
    // The flag decides, not the date, so a program left running past midnight keeps the first
    // day's date. printHeaderDate() relies on the date being at index 1.
    Headers& h = headers();
    if (h.bHeadInit)
        return;
    h.cPrintTop = {QVariant(), QVariant(Clock::today()), QVariant(QString())};
    h.cPrintBottom = {QVariant()};
    h.bHeadInit = true;
}

bool isAdmin() { return operatorName() == QStringLiteral("管理员"); }

// After a grid was built: the title's page setup, then the print itself unless previewing.
void finish(GridPrinter& ph, bool built, bool bPreview, const QString& sTitle)
{
    // A failed build ends here, before any setup is loaded. A preview still gets its page setup
    // and just skips PrintGrid().
    if (!built)
        return;
    ph.LoadSetup(outOption(), printSetupRecordset(), sTitle);
    if (!bPreview)
        ph.PrintGrid(1);
}

QString& folderOverride()
{
    static QString f;
    return f;
}

} // namespace

QDate printHeaderDate()
{
    // Asking for the date also fixes it: if nothing was printed yet, today becomes the header date
    // of later prints.
    InitPrintHeaders();
    return headers().cPrintTop.value(1).toDate();
}

void PrintListView(bool bPreview, QTreeWidget* lvw, const QString& sTitle)
{
    try {
        InitPrintHeaders();
        GridPrinter& ph = printHelper();
        ph.setSourceList(lvw);
        ph.GridKind = 1;
        ph.PreviewMode = bPreview;
        ph.ReportTitle = sTitle;
        ph.SubTitle = QString();
        ph.SetHeadFoot(headers().cPrintTop, headers().cPrintBottom, 0, 0);
        ph.AdminMode = isAdmin();
        const bool built = ph.MakeFromList(0, 0, nullptr, 0, 0);
        finish(ph, built, bPreview, sTitle);
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void PrintCollections(bool bPreview, const QStringList& cNames, const QVariantList& cCells, const QString& sTitle,
                      int iKind)
{
    try {
        InitPrintHeaders();
        GridPrinter& ph = printHelper();
        // An iKind of 0 becomes 1, while 2 stays 2; a grid of kind 0 is made by PrintRecord()
        // instead.
        ph.GridKind = iKind == 0 ? 1 : iKind;
        ph.AdminMode = isAdmin();
        ph.PreviewMode = bPreview;
        ph.ReportTitle = sTitle;
        ph.SetHeadFoot(headers().cPrintTop, headers().cPrintBottom, 0, 0);
        const bool built = ph.MakeFromCollections(0, cNames, cCells, 0, nullptr, 0, 0);
        finish(ph, built, bPreview, sTitle);
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void PrintRecord(bool bPreview, const RecordSet& rs, const QString& sTitle)
{
    try {
        InitPrintHeaders();
        // Without a current row this returns with no message, though the header date is already
        // fixed by then.
        if (rs.recordCount() == 0 || !rs.hasCurrent())
            return;
        QStringList cRecordNames;
        QVariantList cRecordValues;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QVariant v = rs.value(i);
            // Names and values grow in step, so index i means the same field in both; a null
            // becomes an empty string rather than being dropped.
            cRecordValues << (v.isNull() ? QVariant(QString()) : v);
            cRecordNames << rs.fieldName(i);
        }
        GridPrinter& ph = printHelper();
        ph.GridKind = 0;
        ph.PreviewMode = bPreview;
        ph.ReportTitle = sTitle;
        ph.SubTitle = QString();
        ph.SetHeadFoot(headers().cPrintTop, headers().cPrintBottom, 0, 0);
        ph.AdminMode = isAdmin();
        const bool built = ph.MakeFromCollections(0, cRecordNames, cRecordValues, 0, nullptr, 0, 0);
        finish(ph, built, bPreview, sTitle);
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

QString exportFolder()
{
    // An empty override means the program folder, so setExportFolder() with an empty string
    // restores the default.
    return folderOverride().isEmpty() ? programFolder() : folderOverride();
}

void setExportFolder(const QString& folder) { folderOverride() = folder; }

void ExportListView(QTreeWidget* lvw, const QString& sName)
{
    // No trap here: a failure (the library missing) goes to the caller's own handling.
    std::unique_ptr<MirrelApi> out = createMirrel(exportFolder());
    // The list and message setting go in before the output call that follows; the unique_ptr frees
    // the object even if that call throws.
    out->setLvw(lvw);
    out->setStrErrmsg(kExportErrmsg);
    out->DataOutWhithListView(kExportUserId, exportFolder(), sName);
}

} // namespace tv
