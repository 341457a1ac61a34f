/*
 * Lists work orders in a tree, one row per order. The caller hands fill() a finished result, which
 * replaces the old rows; heading clicks and right-clicks then act on whatever rows are there.
 * Printing and export are reached through the popup callback in the shared order context.
 */
#include "fPgdFind.h"

#include "Dialogs.h"
#include "WindowFit.h"
#include "Routines.h"
#include "WorkOrderContext.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::kalmor {

using namespace workorders;

fPgdFind::fPgdFind(QWidget* parent)
    : QWidget(parent)
{
    ownWindow(this, parent);
    setObjectName(QStringLiteral("fPgdFind"));
    setWindowTitle(QStringLiteral("业务记录显示窗口"));
    lst = new QTreeWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    lst->setRootIsDecorated(false);
    lst->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("户号"), QStringLiteral("名 称"), QStringLiteral("有线牌号"),
                          QStringLiteral("地  址"), QStringLiteral("电 话"), QStringLiteral("业务类型")});
    lst->header()->setSectionsClickable(true);
    connect(lst->header(), &QHeaderView::sectionClicked, this, &fPgdFind::lst_ColumnClick);
    // Mouse presses in an item view arrive at its viewport, so a filter on the tree itself would
    // miss them.
    lst->viewport()->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lst);
    resize(760, 420);
}

void fPgdFind::fill(const QList<WorkOrder>& rows, bool capped)
{
    lst->clear();
    int n = 0;
    for (const WorkOrder& o : rows) {
        // Constructing the item with the tree as parent appends and hands over ownership; clear()
        // deletes it on the next fill.
        auto* item = new QTreeWidgetItem(lst, {QString::number(++n), o.huHao, o.name, o.plate, o.address, o.phone, o.type});
        if (!o.plate.isEmpty())
            for (int c = 0; c < 7; ++c)
                item->setToolTip(c, o.plate);
        item->setData(0, Qt::UserRole, o.huHao); // the row's tag
    }
    fitColumns(lst);
    if (capped)
        msgBox(QStringLiteral("查找到的用户数量太多！已列出一部分！"), Buttons::OK, Icon::Exclamation);
}

void fPgdFind::lst_ColumnClick(int column)
{
    sortByHeading(lst, column);
}

bool fPgdFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lst->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The active list and its tag are set before the popup callback runs.
        setLvwActive(lst);
        setTag(lst, QStringLiteral("业务记录用户"));
        if (orderContext().listPopup)
            orderContext().listPopup(lst);
        // Consumed even without a popup callback, so a right press never changes the selection.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tv::kalmor
