/*
 * Shows found subscribers in a modal list and gives back the serial of the choice. Each entry
 * carries its serial as item data; clicked() copies the current entry's serial into sName and
 * lastClicked, and a cancelled dialog empties only sName. pick() reads both after the dialog
 * closes, so the caller can tell a confirmed choice from an entry that was merely marked.
 */
#include "OrderPickList.h"

#include "MainFrame.h"
#include "Modal.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::dunsel {

OrderPickList::OrderPickList(const QList<DeskSubscriber>& rows, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fPayFind"));
    setWindowTitle(QStringLiteral("查找到的用户"));
    resize(8175 / 15, 4545 / 15);
    auto* root = new QVBoxLayout(this);
    lst = new QTreeWidget;
    lst->setObjectName(QStringLiteral("lst"));
    lst->setRootIsDecorated(false);
    lst->setHeaderLabels({QStringLiteral("姓 名"), QStringLiteral("有线编号"), QStringLiteral("地  址")});
    lst->header()->setStretchLastSection(true);
    for (const DeskSubscriber& s : rows) {
        auto* item = new QTreeWidgetItem(lst, {s.name, s.cableNo, s.address});
        item->setToolTip(0, s.serial);
        // Names can repeat, so the serial is what identifies an entry.
        item->setData(0, Qt::UserRole, s.serial);
    }
    // Selecting the first row here, before the signal is connected, does not run clicked();
    // showEvent does that.
    if (lst->topLevelItemCount() > 0)
        lst->setCurrentItem(lst->topLevelItem(0));
    root->addWidget(lst, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("  请选中您要选择的用户后按确定.")), 1);
    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    root->addLayout(bottom);
    connect(lst, &QTreeWidget::currentItemChanged, this, [this] { clicked(); });
    connect(lst, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The cancel button, Escape and closing the window all end in rejected, so one handler covers
    // them.
    connect(this, &QDialog::rejected, this, [this] { sName.clear(); });
}

void OrderPickList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    lst->setFocus();
    clicked(); // the first entry counts as clicked when the list comes up
}

void OrderPickList::clicked()
{
    QTreeWidgetItem* item = lst->currentItem();
    // An empty list has no current item, and both strings become empty.
    sName = item ? item->data(0, Qt::UserRole).toString() : QString();
    lastClicked = sName;
}

PickOutcome OrderPickList::pick(const QList<DeskSubscriber>& rows)
{
    OrderPickList list(rows, MainFrame::instance());
    execModal(list);
    return {list.result() == QDialog::Accepted ? list.sName : QString(), list.lastClicked};
}

} // namespace tv::dunsel
