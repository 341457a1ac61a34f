#pragma once
// A window's layout written as a table of it: the makers below create and name a control where
// its row names it; a group box takes its title and its rows in one call. Controls are
// parented, and take their place in the Tab order, in the order they are laid out.

#include "TvWidgetsExport.h"

#include <QList>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <Qt>
#include <initializer_list>
#include <optional>
#include <utility>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace tv::layout {

// One row of a grid: caption and control pairs, a control spanning `span` columns. An empty
// caption puts the control alone. The caption names its control (a refused amount says it).
struct Cell {
    QString caption;
    QWidget* control = nullptr;
    int span = 1;
};
using Row = std::initializer_list<Cell>;

// How a grid is spaced: its margins and spacings (unset: the style's), and the columns that
// share the width left over.
struct GridStyle {
    std::optional<QMargins> margins;
    std::optional<int> hSpacing, vSpacing;
    QList<int> stretchColumns;
    // Where a caption sits in its cell (unset: the grid's default, the cell's left).
    Qt::Alignment captionAlignment = {};
};

// A control placed in a cell of its own once the rows are laid out: a column beside them, or a
// control spanning several rows.
struct Placed {
    QWidget* control = nullptr;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
};

// A control or a layout in a row or column of them, with the share of the space left over it
// takes.
struct Item {
    Item(QWidget* w, int share = 0) : widget(w), stretch(share) {}
    Item(QLayout* l, int share = 0) : layout(l), stretch(share) {}
    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int stretch = 0;
};

TVWIDGETS_EXPORT void addRow(QGridLayout* grid, int row, Row cells, Qt::Alignment captionAlignment = {});
TVWIDGETS_EXPORT QLabel* makeLabel(const QString& name, const QString& text);
// A label whose text wraps to the width it is given (an empty name leaves it unnamed).
TVWIDGETS_EXPORT QLabel* noteLabel(const QString& name, const QString& text);
// An editable list offering `items`.
TVWIDGETS_EXPORT QComboBox* makeCombo(const QString& name, const QStringList& items = {});
// A grid of `rows` (row i of the list is row i of the grid), then the controls `placed`; the
// grid is set on `owner` when one is given.
TVWIDGETS_EXPORT QGridLayout* grid(std::initializer_list<Row> rows, const GridStyle& style = {},
                                   std::initializer_list<Placed> placed = {}, QWidget* owner = nullptr);
// A titled group box holding such a grid.
TVWIDGETS_EXPORT QGroupBox* group(const QString& title, std::initializer_list<Row> rows, const GridStyle& style = {},
                                  std::initializer_list<Placed> placed = {});
// Adds `items` to `box` in order; returns `box`.
TVWIDGETS_EXPORT QBoxLayout* line(QBoxLayout* box, std::initializer_list<Item> items);
// A row or a column of buttons; `packed` keeps them together at its start.
TVWIDGETS_EXPORT QBoxLayout* buttonLine(Qt::Orientation orientation, std::initializer_list<QPushButton*> buttons,
                                        bool packed = false);
// Sets each control's text: a line edit's, a label's, an editable list's.
TVWIDGETS_EXPORT void setTexts(std::initializer_list<std::pair<QWidget*, QString>> texts);

} // namespace tv::layout
