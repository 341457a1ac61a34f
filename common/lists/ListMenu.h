#pragma once
// The main window's list popup menu (view modes, grid and selection toggles, print, preview,
// export of the active list) and the menu extras: icons and the help texts shown in the status
// panel while an item is highlighted.

#include "MainFrame.h"

#include <QIcon>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QTreeWidget;

namespace tv {

// The list popup menu's own icons.
const QList<MenuExtra>& popupMenuExtras();

// Registers the popup menu's commands and the export button's exporter with the main window,
// and sets up the menu extras: the edition's own menu items' and the popup menu's. Called once,
// right after the main window is made.
void installListCommands(MainFrame& m, const QList<MenuExtra>& editionExtras);

// Help texts and icons of the menu items; the status panel follows the highlighted item.
void SetupMenuExtras(MainFrame& m, const QList<MenuExtra>& editionExtras);

// The twenty icon keys, in order.
const QStringList& iconKeys();
// Index (from 0) of the icon with that key; throws AppError for a key the list does not hold.
int ImageIndexOfKey(const QString& key);
QIcon iconOfKey(const QString& key);
// Gives the named item of the main window the icon with that key.
void SetMenuIcon(MainFrame& m, const QString& key, const QString& itemName);

// The status panel's text while `action` is highlighted: empty for a separator, else the help
// text or (without one) the caption, with " (无效)" after it when the item is disabled.
QString hoverText(const QAction* action);
// Grid lines between the cells of a list, on or off.
void showGridLines(QTreeWidget* l, bool on);
// Free selection (a click picks the cell under it) or, off, whole-row selection.
void setFreeSelection(QTreeWidget* l, bool on);
// The view modes of a list: 0 large icons, 1 small icons, 2 list, 3 report.
int listView(const QTreeWidget* l);
void setListView(QTreeWidget* l, int mode);

} // namespace tv
