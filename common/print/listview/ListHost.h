#pragma once
// What the list windows use of the main window and of the process-wide values: the status text,
// the shared progress bar, the MDI area, the popup menu, the hidden-column flags and the name of
// the window that opened the column chooser.

#include <QString>
#include <vector>

class QMdiArea;
class QMenu;
class QProgressBar;
class QTreeWidget;
class QWidget;

namespace tv {

class Db;
class GridPrinter;
class RecordSet;

// First panel of the main window's status bar ("就绪" when idle). Nothing without a main window.
void setListStatus(const QString& text);
QString listStatus();
// The main window's progress bar, or null; the progress step of the fill running.
void setProgressStep(double step);
QProgressBar* listProgressBar();
// The main window (owner of the list windows' dialogs), or null.
QWidget* listMainWindow();
QMdiArea* listMdiArea();
// Pops up the main window's list popup menu for `list` at the pointer.
void popUpListMenu(QTreeWidget* list);
// The list the popup menu acts on.
void setActiveList(QTreeWidget* list);
QTreeWidget* activeList();
// A list's print title (its "Tag").
QString listTag(const QTreeWidget* list);
void setListTag(QTreeWidget* list, const QString& tag);

// Per-field hidden flags of the list shown (index = field position, True = column hidden).
std::vector<bool>& bFieldHide();
// Recreates the flags with positions 0 .. fieldCount + 1, all shown.
void resetFieldHide(int fieldCount);
inline bool fieldHidden(int index)
{
    return index >= 0 && std::size_t(index) < bFieldHide().size() && bFieldHide()[std::size_t(index)];
}
// "fPView", "User" or a mode added to the chooser: which window opened the column chooser.
QString& sToListFrom();

// The shared list-printing component (made when missing), the page setups it is handed, the flag
// it is handed with them, and the name of the operator logged in.
GridPrinter& printHelper();
RecordSet* printSetupRecordset();
bool outOption();
QString operatorName();
// The shared connection, or null before the data is open.
Db* sharedDb();

// The rows a screen can show of a list at once (a row is at least a line of the list's font high).
int rowsOnScreen(const QTreeWidget* list);
// About how wide a text is, in half-width characters: a Chinese (or other full-width) character
// counts as two.
int roughTextWidth(const QString& text);
// Widens the columns of a filled list to what the rows a screen can show hold: of each column
// only the text that looks widest by its characters is measured, since shaping a Chinese text
// costs more than making its row. A heading is never cut; no column grows past about twenty
// Chinese characters.
void fitColumnsToScreen(QTreeWidget* list);

// Lets the event loop run during a long fill (repaints, the progress bar, timers), at most every
// few tens of milliseconds, so that a long list does not freeze the window.
class FillYield {
public:
    FillYield();
    // True when the event loop has not run for a while.
    bool due() const;
    // Lets it run now.
    void run();
private:
    qint64 last_;
};

} // namespace tv
