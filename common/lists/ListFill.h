#pragma once
// Turning a query into something the clerk sees: a recordset copied into a report list, and a
// query shown in the list viewer.

#include <QString>
#include <QVariantList>
#include <Qt>

class QTreeWidget;

namespace tv {

class RecordSet;

// The item data role that holds an item's tag (the subscriber number when asked for).
inline constexpr int kItemTagRole = Qt::UserRole;

// Fills a report list with every row of the recordset: one column per shown field (the first
// always, later ones unless hidden in bFieldHide), the edition's words for its coded fields and
// "是"/"否" for other yes/no fields, the 户号 as item tag when asked for. Drives the shared progress bar and lets the window
// repaint during a long fill. False (list left empty, without columns) when there are no rows.
// The recordset is left after its last row. When the count or a row cannot be read the AppError
// goes to the caller, the list is left empty and the status is not set: rows read before the
// failure are never shown as if they were all.
bool FillListViewFromRecordset(RecordSet& rs, QTreeWidget* lvw, bool tagHuHao);

// Runs a query on the shared connection and shows the result in the list viewer under the title,
// every column shown. Values typed by the clerk come in `binds` ("?" placeholders), never in the
// text. A refused query goes to the error box and leaves the viewer as it was.
void ShowQueryResult(const QString& sql, const QString& title, const QVariantList& binds = {});

} // namespace tv
