/*
 * Builds Qt layouts from nested initializer lists. group() makes a titled box and passes it to
 * grid() as owner; grid() applies the spacing, sends each row through addRow() and then adds the
 * placed controls at their explicit cells. Labels, combos and button lines come back without a
 * parent, so the caller has to put them in a layout or widget that will own them.
 */
#include "LayoutMakers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::layout {

// Counts grid columns, not cells: a captioned cell takes one column for its label and then `span`
// for its control. The row {"A", x, 2}, {"", y} puts the label in column 0, x in columns 1 and 2,
// and y in column 3.
void addRow(QGridLayout* grid, int row, Row cells, Qt::Alignment captionAlignment)
{
    int column = 0;
    for (const Cell& c : cells) {
        if (!c.caption.isEmpty()) {
            auto* l = new QLabel(c.caption);
            // The buddy link is also how the textTaken() overload without a label finds the name
            // of a box.
            l->setBuddy(c.control);
            grid->addWidget(l, row, column++, captionAlignment);
        }
        grid->addWidget(c.control, row, column, 1, c.span);
        column += c.span;
    }
}

QLabel* makeLabel(const QString& name, const QString& text)
{
    auto* l = new QLabel(text);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QLabel* noteLabel(const QString& name, const QString& text)
{
    QLabel* l = makeLabel(name, text);
    l->setWordWrap(true);
    return l;
}

QComboBox* makeCombo(const QString& name, const QStringList& items)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    // Qt makes the first item current when an empty combo is filled, so the edit line starts with
    // that item's text.
    c->addItems(items);
    return c;
}

QGridLayout* grid(std::initializer_list<Row> rows, const GridStyle& style, std::initializer_list<Placed> placed,
                  QWidget* owner)
{
    auto* g = new QGridLayout(owner);
    if (style.margins)
        g->setContentsMargins(*style.margins);
    if (style.hSpacing)
        g->setHorizontalSpacing(*style.hSpacing);
    if (style.vSpacing)
        g->setVerticalSpacing(*style.vSpacing);
    for (int c : style.stretchColumns)
        g->setColumnStretch(c, 1);
    int row = 0;
    for (const Row& r : rows)
        addRow(g, row++, r, style.captionAlignment);
    for (const Placed& p : placed)
        g->addWidget(p.control, p.row, p.column, p.rowSpan, p.columnSpan);
    return g;
}

QGroupBox* group(const QString& title, std::initializer_list<Row> rows, const GridStyle& style,
                 std::initializer_list<Placed> placed)
{
    auto* box = new QGroupBox(title);
    // Constructing the grid with `box` as parent installs it as the box's layout, so the returned
    // pointer can be dropped.
    grid(rows, style, placed, box);
    return box;
}

QBoxLayout* line(QBoxLayout* box, std::initializer_list<Item> items)
{
    for (const Item& i : items) {
        // Each Item constructor sets just one of the two pointers, so a null widget means a
        // layout.
        if (i.widget)
            box->addWidget(i.widget, i.stretch);
        else
            box->addLayout(i.layout, i.stretch);
    }
    return box;
}

QBoxLayout* buttonLine(Qt::Orientation orientation, std::initializer_list<QPushButton*> buttons, bool packed)
{
    // The cast gives both branches one type; the two layout pointers do not convert to each other.
    QBoxLayout* l = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    for (QPushButton* b : buttons)
        l->addWidget(b);
    if (packed)
        l->addStretch(1);
    return l;
}

void setTexts(std::initializer_list<std::pair<QWidget*, QString>> texts)
{
    // A widget of another type is passed over silently. A combo takes the text only if it is
    // editable, as those from makeCombo() are.
    for (const auto& [w, text] : texts) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(text);
    }
}

} // namespace tv::layout
