#pragma once
// Printing, previewing and exporting what the list windows show: a list as a table, a table given
// as names and cells, one record as a sheet of names and values, and a list written to a file
// through the export library. The print routines drive the shared list-printing component.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QTreeWidget;

namespace tv {

class RecordSet;

// The same user id at every export call.
inline constexpr int kExportUserId = 1;
inline const QString kExportErrmsg = QStringLiteral("如有问题，请与程序开发商联系!");

// Prints (bPreview false) or previews a list view under the title. Failures go to the error box.
void PrintListView(bool bPreview, QTreeWidget* lvw, const QString& sTitle);
// Prints or previews a table of column names and cells (row by row). Kind 0 means 1.
void PrintCollections(bool bPreview, const QStringList& cNames, const QVariantList& cCells,
                      const QString& sTitle, int iKind);
// Prints or previews the current record of a recordset as names and values. Nothing without a
// current record.
void PrintRecord(bool bPreview, const RecordSet& rs, const QString& sTitle);
// Hands a list to the export library with a proposed file name. Failures reach the caller.
void ExportListView(QTreeWidget* lvw, const QString& sName);

// The folder the export library is loaded from and proposes for the file (the program folder).
QString exportFolder();
void setExportFolder(const QString& folder); // empty: the program folder again

// The date of the page headers: fixed at the run's first list print.
QDate printHeaderDate();

} // namespace tv
