#pragma once
// What keeps a window readable and in view: list columns wide enough for what they show, lists
// sorted the way a click on a column heading asks, a tab order that follows the layout, and
// windows of their own that stay above the main window.

#include "TvWidgetsExport.h"

#include <QFontMetrics>
#include <QList>
#include <Qt>

#include <algorithm>

class QMdiSubWindow;
class QTreeWidget;
class QWidget;

namespace tv {

// Widens each column of `list` to its heading and to the longest text of its first `rowsToRead`
// rows, up to a cap of about twenty Chinese characters (a long address is not worth the whole
// screen). A column already wider keeps its width.
TVWIDGETS_EXPORT void fitColumns(QTreeWidget* list, int rowsToRead = 500);

// How a list's columns are measured when fitted: a cell's text with the cell's padding, and no
// cell counted wider than about twenty Chinese characters.
class TVWIDGETS_EXPORT ColumnMeasure {
public:
    explicit ColumnMeasure(const QTreeWidget* list);
    // The text's width with the padding (before the cap).
    int cell(const QString& text) const { return fm_.horizontalAdvance(text) + padding_; }
    int capped(int width) const { return std::min(width, cap_); }

private:
    QFontMetrics fm_;
    int cap_;
    int padding_;
};

// Widens `column` of `list` to its heading and to `content` (0: no text to hold), with the tree's
// indentation in the first column; a column already wider keeps its width.
TVWIDGETS_EXPORT void widenColumn(QTreeWidget* list, int column, int content);

// A click on the heading of `column`: sorts `list` in the reverse of the order its rows show in
// that column, so that every click turns the list round. Rows shown descending turn ascending;
// rows shown ascending, or in no order of that column (a fresh list in its source's order), turn
// descending. Cells compare as the list's own sort compares them. The list's own sorting stays
// off (with it on, a click sorts the list before the order shown is read); the list's headings
// must be clickable.
TVWIDGETS_EXPORT void sortByHeading(QTreeWidget* list, int column);

// The sort mark a list's heading shows: its column (-1 while none is shown) and its order.
struct HeadingMark {
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
};
TVWIDGETS_EXPORT HeadingMark headingMark(const QTreeWidget* list);

// Sorts the rows of `list` as `mark` says and shows it on the heading, for rows filled after a
// heading click (a next page, a new search; a fill that rebuilds the columns drops the mark, so
// it reads the mark before). Nothing for no mark, or for a column the list no longer has.
TVWIDGETS_EXPORT void keepHeadingOrder(QTreeWidget* list, HeadingMark mark);
// The same with the mark the heading shows now.
TVWIDGETS_EXPORT void keepHeadingOrder(QTreeWidget* list);

// The widgets of `root` that take the focus by Tab, in the order its layouts place them: a box
// layout in its direction, a grid and a form row by row, each row left to right; what a frame or
// a tab page holds comes where that frame or page stands.
TVWIDGETS_EXPORT QList<QWidget*> layoutOrder(QWidget* root);

// Chains the tab order of `root`'s widgets in layout order.
TVWIDGETS_EXPORT void setTabOrderByLayout(QWidget* root);

// Keeps a child window whole inside its MDI area, whatever the screen: at least as large as its
// controls need, moved back in where the area's placement put it partly outside, smaller only
// where the area is. A maximised or minimised window, or one in no area, is left as it is.
TVWIDGETS_EXPORT void fitInsideArea(QMdiSubWindow* sub);

// Makes `w` a window of its own that belongs to `owner` (the main window): the window manager
// keeps it above its owner, so a click on the owner never hides it, and it closes with its owner.
// Its title bar keeps the minimise, maximise and close buttons. Without an owner it is a plain
// window of its own.
TVWIDGETS_EXPORT void ownWindow(QWidget* w, QWidget* owner);

} // namespace tv
