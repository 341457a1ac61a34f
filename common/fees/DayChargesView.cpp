/*
 * Shows a month node with its days in a tree and runs the buttons on the node held in current_.
 * The constructor builds the controls, connects them and fills the tree through Form_Load; from
 * then on a click or a move of the highlight passes through trvMoeny_NodeClick, which sets
 * current_ and enables viewing and deleting. The handlers turn that item back into a DayNode with
 * nodeOf and hand it to the subclass's virtuals, whose exceptions end in reportError. Deleting a
 * node also removes its item, so current_ must be reset with it.
 */
#include "DayChargesView.h"

#include "Clock.h"
#include "Dialogs.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::fees {

namespace {

// Each item carries its date range in these two roles; the month's key sits at UserRole + 10,
// clear of both.
enum Role { FromRole = Qt::UserRole, ToRole };

QPushButton* button(const char* name, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault on, Enter would press the focused button; off, the key is left to
    // keyPressEvent, which treats it as cmdOk.
    b->setAutoDefault(false);
    return b;
}

} // namespace

DayChargesView::DayChargesView(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fViewMoney"));
    setWindowTitle(QStringLiteral("账务辅助"));
    // close() destroys the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    Label2 = new QLabel(QStringLiteral("金额统计："));
    Label2->setObjectName(QStringLiteral("Label2"));
    trvMoeny = new QTreeWidget;
    trvMoeny->setObjectName(QStringLiteral("trvMoeny"));
    trvMoeny->setHeaderHidden(true);
    cmdOk = button("cmdOk", QStringLiteral("确定 &O"));
    cmdView = button("cmdView", QStringLiteral("查看 &K"));
    cmdE = button("cmdE", QStringLiteral("展开 &E"));
    cmdDel = button("cmdDel", QStringLiteral("删除 &D"));
    cmdClose = button("cmdClose", QStringLiteral("关闭 &C"));
    cmdHelp = button("cmdHelp", QStringLiteral("帮助 &B"));
    cmdDelAll = button("cmdDelAll", QStringLiteral("删除所有 &A"));
    cmdView->setEnabled(false);
    cmdDel->setEnabled(false);
    // Disabled unless the edition has a help document to open (its subclass connects the button).
    cmdHelp->setEnabled(false);

    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(Label2);
    left->addWidget(trvMoeny, 1);
    root->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {cmdOk, cmdView, cmdE, cmdDel, cmdClose, cmdHelp, cmdDelAll})
        right->addWidget(b);
    right->addStretch(1);
    root->addLayout(right);
    resize(380, 320);

    // The buttons act on the node the clerk has highlighted, with the mouse or the keyboard.
    connect(trvMoeny, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { trvMoeny_NodeClick(it); });
    // Both signals are needed: the month node is already current after loading, so clicking it
    // changes nothing and only itemClicked reports it, while arrow keys raise only this one.
    connect(trvMoeny, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) { trvMoeny_NodeClick(it); });
    connect(cmdOk, &QPushButton::clicked, this, &DayChargesView::cmdOk_Click);
    connect(cmdView, &QPushButton::clicked, this, &DayChargesView::cmdView_Click);
    connect(cmdE, &QPushButton::clicked, this, &DayChargesView::cmdE_Click);
    connect(cmdDel, &QPushButton::clicked, this, &DayChargesView::cmdDel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &DayChargesView::cmdClose_Click);
    connect(cmdDelAll, &QPushButton::clicked, this, &DayChargesView::cmdDelAll_Click);

    {
        // The month node is the current one after loading, highlighted as such; the buttons
        // wait for the clerk's choice.
        const QSignalBlocker quiet(trvMoeny);
        // No subclass virtual may be reached from here, as the subclass is not constructed yet;
        // Form_Load calls none.
        Form_Load();
        if (current_)
            trvMoeny->setCurrentItem(current_);
    }
}

void DayChargesView::Form_Load()
{
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QIcon icon;
    icon.addPixmap(closed.pixmap(16), QIcon::Normal, QIcon::Off);
    icon.addPixmap(open.pixmap(16), QIcon::Selected, QIcon::Off);
    QList<DayNode> nodes = monthNodes(Clock::today());
    QTreeWidgetItem* root = nullptr;
    for (const DayNode& n : nodes) {
        auto* it = root ? new QTreeWidgetItem(root) : new QTreeWidgetItem(trvMoeny);
        it->setText(0, n.text);
        it->setIcon(0, icon);
        it->setData(0, FromRole, n.from);
        it->setData(0, ToRole, n.to);
        // The first node of the list is the month and becomes the parent of the rest: on 7 May,
        // one top-level item with seven children.
        if (!root) {
            root = it;
            it->setData(0, Qt::UserRole + 10, QStringLiteral("Month")); // the node's key
        }
    }
    current_ = root;
}

DayNode DayChargesView::nodeOf(QTreeWidgetItem* item) const
{
    return {item->text(0), item->data(0, FromRole).toDate(), item->data(0, ToRole).toDate()};
}

void DayChargesView::trvMoeny_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    current_ = node;
    cmdDel->setEnabled(true);
    cmdView->setEnabled(true);
}

void DayChargesView::cmdView_Click()
{
    if (!current_)
        return;
    try {
        listCharges(nodeOf(current_));
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void DayChargesView::cmdOk_Click()
{
    // Works without any click, since current_ is the month node after loading. A listing failure
    // is reported inside cmdView_Click, so the window closes either way.
    cmdView_Click();
    close();
}

void DayChargesView::cmdE_Click()
{
    trvMoeny->expandAll();
    if (trvMoeny->topLevelItemCount() > 0) {
        QTreeWidgetItem* root = trvMoeny->topLevelItem(0);
        // The last child is the latest day left in the tree; scrolling there shows the end of a
        // long month.
        if (root->childCount() > 0)
            trvMoeny->scrollToItem(root->child(root->childCount() - 1));
    }
}

void DayChargesView::cmdDel_Click()
{
    if (!current_)
        return;
    const QString text = current_->text(0);
    if (msgBox(QStringLiteral("删除") + text + QStringLiteral("的收费记录吗?"), Buttons::YesNo, Icon::Question, QString(), 2)
        != Answer::Yes)
        return;
    if (!current_)
        return; // gone while the question was open
    const DayNode node = nodeOf(current_);
    // Removing the node and showing the first one selected is the window's doing, not a choice
    // of the clerk's: the buttons stay disabled until he chooses again.
    const QSignalBlocker quiet(trvMoeny);
    try {
        int n = deleteCharges(node);
        msgBox(QStringLiteral("共有") + QString::number(n) + QStringLiteral("条记录被删除!"), Buttons::OK, Icon::Information);
        // Reached only after deleteCharges returned; an exception from it leaves the item and
        // current_ as they were, so the deletion can be tried again.
        delete current_; // the month node takes its days with it
        current_ = nullptr;
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    // After a day is deleted this is the month node; after the month itself the tree is empty,
    // current_ stays null and viewing does nothing.
    if (QTreeWidgetItem* first = trvMoeny->topLevelItem(0)) {
        current_ = first;
        trvMoeny->setCurrentItem(first);
        first->setSelected(true);
    }
    cmdDel->setEnabled(false);
    cmdView->setEnabled(false);
}

void DayChargesView::cmdDelAll_Click()
{
    // Compared by exact name, before any question is asked. The tree is left as it is after the
    // deletion: its nodes stand for dates, not rows.
    if (operatorName() != QStringLiteral("管理员")) {
        beep();
        msgBox(QStringLiteral("必须由系统管理员删除所有收费记录的权限!"), Buttons::OK, Icon::Critical);
        return;
    }
    // Every month's charges go, not only the tree's: asked once, No is the default.
    if (msgBox(QStringLiteral("真的删除所有收费记录吗?所有月份的收费记录都将被删除!"), Buttons::YesNo, Icon::Exclamation,
               QString(), 2)
        != Answer::Yes)
        return;
    try {
        int n = deleteAllCharges();
        msgBox(QStringLiteral("共有") + QString::number(n) + QStringLiteral("条记录被删除!"), Buttons::OK, Icon::Information);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void DayChargesView::cmdClose_Click()
{
    close();
}

void DayChargesView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (cmdOk->isEnabled())
            cmdOk_Click();
        // Enter is consumed even with cmdOk disabled, so it never reaches the base class.
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tv::fees
