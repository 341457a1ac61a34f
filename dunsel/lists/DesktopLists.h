#pragma once
// The desktop edition's list filling words, its list viewer's behaviour and its query display.
//
// At start-up the desktop program calls installDesktopLists() (registerDesktopLists does it too):
// the cell words of desktopListWords() and the DesktopViewer behaviour are then what the shared
// list filling, list viewer and column chooser use.

#include "ListTable.h"
#include "fPView.h"

#include <QString>
#include <QVariantList>

namespace tv {
class Db;
}

namespace tv::dunsel {

// The words of the desktop's coded fields: the list filling writes 性别 as 女/男 and 计费状态 as
// 计费中/已报停; the list viewer only translates 计费状态 (性别 shows as a yes/no field there).
EditionWords desktopListWords();

// The desktop list viewer: closing it unloads it with its list, title and page size (the next fill
// makes it anew with 100 rows a page); it has no row-number column.
class DesktopViewer : public ViewerEdition {
public:
    void close(fPView& viewer) override;
    bool offersRowNumbers() const override { return false; }
};

// Installs the desktop words and viewer behaviour.
void installDesktopLists();

// Runs a SELECT on the data file and shows its result in the list viewer under the title, every
// column shown: an hourglass on the viewer while it fills, no status-bar texts. An empty result
// still brings the viewer up, with the count 0. A statement that fails goes to the error box and
// leaves the viewer as it was. Values the clerk typed travel in `binds`.
void ShowQueryResult(Db& db, const QString& sSql, const QString& sTitle, const QVariantList& binds = {});

} // namespace tv::dunsel
