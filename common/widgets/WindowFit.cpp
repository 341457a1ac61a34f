/*
 * Adjusts windows and lists through separate helpers that keep no state beyond what the Qt widgets
 * hold. Column fitting measures cells with ColumnMeasure and applies the result through
 * widenColumn(). Sorting leaves its column and direction in the header's sort indicator, so
 * headingMark() can read them before a refill and keepHeadingOrder() can apply them afterwards.
 * Tab order comes from mutually recursive collectors that walk the layouts, and
 * setTabOrderByLayout() links what they find.
 */
#include "WindowFit.h"

#include <QAbstractScrollArea>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

namespace tv {

void ownWindow(QWidget* w, QWidget* owner)
{
    // A plain window with a parent is not marked as the parent's (the X11 window manager hears of
    // the owner only from a dialog's transient-for hint), so it is made a dialog.
    const Qt::WindowFlags kept = w->windowFlags() & ~Qt::WindowType_Mask;
    // The old type bits are masked out so that they cannot mix with Qt::Dialog. Setting the parent
    // hides the widget, even if it was visible, so it has to be shown afterwards.
    w->setParent(owner, kept | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                            Qt::WindowCloseButtonHint);
}

void sortByHeading(QTreeWidget* list, int column)
{
    if (!list || column < 0 || column >= list->columnCount())
        return;
    QHeaderView* header = list->header();
    // The rows compare by the column the heading's mark names.
    header->setSortIndicator(column, header->sortIndicatorOrder());
    // Neighbours are compared both ways, so equal rows set neither flag. Rows 5, 5, 3 only fall
    // and turn ascending; 1, 2, 3 only rise, 1, 3, 2 do both and equal rows do neither, so these
    // all turn descending.
    bool rises = false, falls = false;
    for (int i = 1; i < list->topLevelItemCount() && !(rises && falls); ++i) {
        const QTreeWidgetItem& above = *list->topLevelItem(i - 1);
        const QTreeWidgetItem& below = *list->topLevelItem(i);
        rises = rises || above < below;
        falls = falls || below < above;
    }
    list->sortItems(column, falls && !rises ? Qt::AscendingOrder : Qt::DescendingOrder);
}

HeadingMark headingMark(const QTreeWidget* list)
{
    const QHeaderView* header = list ? list->header() : nullptr;
    // A null list or hidden indicator gives column -1, which keepHeadingOrder() ignores.
    if (!header || !header->isSortIndicatorShown() || header->sortIndicatorSection() < 0)
        return {};
    return {header->sortIndicatorSection(), header->sortIndicatorOrder()};
}

void keepHeadingOrder(QTreeWidget* list, HeadingMark mark)
{
    if (!list || mark.column < 0 || mark.column >= list->columnCount())
        return;
    list->header()->setSortIndicatorShown(true);
    list->sortItems(mark.column, mark.order);
}

void keepHeadingOrder(QTreeWidget* list) { keepHeadingOrder(list, headingMark(list)); }

// `fm_` must stay declared before `cap_`: members initialise in declaration order, and the cap is
// measured with it.
ColumnMeasure::ColumnMeasure(const QTreeWidget* list)
    : fm_(list->font()), cap_(fm_.horizontalAdvance(QString(20, QChar(0x4E2D)))),
      padding_(2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 12)
{
}

void widenColumn(QTreeWidget* list, int column, int content)
{
    // The heading is not capped, and the indentation comes on top of the larger value. With a
    // heading of 60, content of 100 and indentation of 20, a decorated first column wants 120: a
    // width of 90 grows, 150 stays.
    int want = std::max(list->header()->sectionSizeHint(column), content);
    if (column == 0 && list->rootIsDecorated())
        want += list->indentation();
    if (want > list->columnWidth(column))
        list->setColumnWidth(column, want);
}

void fitColumns(QTreeWidget* list, int rowsToRead)
{
    if (!list)
        return;
    QHeaderView* header = list->header();
    const ColumnMeasure measure(list);
    // Only top-level rows are read; child rows do not affect the width.
    const int rows = std::min(list->topLevelItemCount(), rowsToRead);
    for (int c = 0; c < list->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        int content = 0;
        for (int r = 0; r < rows; ++r) {
            const QTreeWidgetItem* it = list->topLevelItem(r);
            int w = measure.cell(it->text(c));
            // An unset icon size has width -1, so the fixed 20 is used. Icon and check box are
            // added before the cap and count within it.
            if (!it->icon(c).isNull())
                w += list->iconSize().width() > 0 ? list->iconSize().width() + 4 : 20;
            if (c == 0 && (it->flags() & Qt::ItemIsUserCheckable))
                w += 20;
            content = std::max(content, measure.capped(w));
        }
        widenColumn(list, c, content);
    }
}

namespace {

void collect(QLayout* layout, QList<QWidget*>& out);

void collectWidget(QWidget* w, QList<QWidget*>& out)
{
    // A child that is a window has a tab chain of its own.
    if (!w || w->isWindow())
        return;
    // The tab widget is listed itself, ahead of its pages, because its tab bar takes the focus.
    // Pages not in front are walked too, so their order is ready when they are shown.
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        out << tabs;
        for (int i = 0; i < tabs->count(); ++i)
            collectWidget(tabs->widget(i), out);
        return;
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            collectWidget(stack->widget(i), out);
        return;
    }
    // The content stands in for the scroll area, which is not listed itself. An area without
    // content falls through to the focus test.
    if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget()) {
        collectWidget(scroll->widget(), out);
        return;
    }
    // A focusable widget ends the descent, so a composite control counts once and its inner parts
    // are left alone.
    if (w->focusPolicy() & Qt::TabFocus) {
        out << w;
        return;
    }
    if (w->layout())
        collect(w->layout(), out);
}

void collectItem(QLayoutItem* item, QList<QWidget*>& out)
{
    if (!item)
        return;
    // A spacer has neither widget nor layout and adds nothing.
    if (QWidget* w = item->widget())
        collectWidget(w, out);
    else if (QLayout* l = item->layout())
        collect(l, out);
}

void collect(QLayout* layout, QList<QWidget*>& out)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        struct Placed {
            int row, column, index;
        };
        // The grid's own index follows insertion, not position, so items are sorted by row, then
        // column. Cells (1,0), (0,2), (0,0) come out as (0,0), (0,2), (1,0); the stable sort keeps
        // insertion order within one cell.
        QList<Placed> placed;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            placed.push_back({row, column, i});
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Placed& p : placed)
            collectItem(grid->itemAt(p.index), out);
        return;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        // Roles a row does not use give a null item, which collectItem() skips.
        for (int r = 0; r < form->rowCount(); ++r)
            for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                collectItem(form->itemAt(r, role), out);
        return;
    }
    QList<QLayoutItem*> items;
    for (int i = 0; i < layout->count(); ++i)
        items << layout->itemAt(i);
    // Indexes follow insertion even in a reversed box, so the list is turned to match what is
    // seen.
    if (auto* box = qobject_cast<QBoxLayout*>(layout);
        box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
        std::reverse(items.begin(), items.end());
    for (QLayoutItem* item : items)
        collectItem(item, out);
}

} // namespace

QList<QWidget*> layoutOrder(QWidget* root)
{
    QList<QWidget*> out;
    if (root && root->layout())
        collect(root->layout(), out);
    return out;
}

void setTabOrderByLayout(QWidget* root)
{
    const QList<QWidget*> order = layoutOrder(root);
    // Each call places the second widget after the first, so the pairs must be linked from front
    // to back.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void fitInsideArea(QMdiSubWindow* sub)
{
    if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->isMinimized())
        return;
    const QRect room = sub->mdiArea()->viewport()->rect();
    QRect g = sub->geometry();
    // The area's limit is applied last and wins: a minimum width of 500 in an area 400 wide gives
    // 400.
    g.setSize(g.size().expandedTo(sub->minimumSizeHint()).boundedTo(room.size()));
    if (g.right() > room.right())
        g.moveRight(room.right());
    if (g.bottom() > room.bottom())
        g.moveBottom(room.bottom());
    // Left and top are settled last, so they stay in view. In a room 800 wide, a window 300 wide
    // at x 700 has its right edge moved from 999 to 799 and starts at 500.
    g.moveTopLeft(QPoint(std::max(g.left(), room.left()), std::max(g.top(), room.top())));
    if (g != sub->geometry())
        sub->setGeometry(g);
}

} // namespace tv
