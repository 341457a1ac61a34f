// List columns fit what they show; the tab order follows the layout.

#include "WindowFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The widgets the Tab key reaches from `first`, in order, until it comes round again.
QList<QWidget*> tabWalk(QWidget* first, const QList<QWidget*>& among)
{
    QList<QWidget*> seen;
    QWidget* w = first;
    do {
        if (among.contains(w))
            seen << w;
        w = w->nextInFocusChain();
    } while (w && w != first && seen.size() <= among.size());
    return seen;
}

TEST(WindowFit, ColumnsAreAsWideAsTheirHeadingAndTextUpToACap)
{
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("收费编号"), QStringLiteral("地址"), QStringLiteral("很长的一个列标题文字")});
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 30);
    list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Y2612170001"), QString(200, QChar(u'路')), QString()}));
    tv::fitColumns(&list);
    const QFontMetrics fm(list.font());
    EXPECT_GT(list.columnWidth(0), fm.horizontalAdvance(QStringLiteral("Y2612170001")));
    EXPECT_GE(list.columnWidth(2), list.header()->sectionSizeHint(2));
    EXPECT_GT(list.columnWidth(2), fm.horizontalAdvance(QStringLiteral("很长的一个列标题文字")));
    // A long text gets no more than the cap: about twenty Chinese characters.
    EXPECT_GE(list.columnWidth(1), fm.horizontalAdvance(QString(20, QChar(u'中'))));
    EXPECT_LT(list.columnWidth(1), fm.horizontalAdvance(QString(30, QChar(u'中'))));
    // A column already wider keeps its width.
    list.setColumnWidth(0, 900);
    tv::fitColumns(&list);
    EXPECT_EQ(list.columnWidth(0), 900);
}

TEST(WindowFit, TabOrderFollowsTheLayoutNotTheOrderOfCreation)
{
    QWidget window;
    // Created in another order than they are laid out.
    auto* address = new QLineEdit(&window);
    auto* name = new QLineEdit(&window);
    auto* ok = new QPushButton(QStringLiteral("确定"), &window);
    auto* region = new QComboBox(&window);
    auto* phone = new QLineEdit(&window);
    auto* frame = new QGroupBox(QStringLiteral("用户资料"), &window);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("地 址")), 1, 0);
    grid->addWidget(address, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("名 称")), 0, 0);
    grid->addWidget(name, 0, 1);
    grid->addWidget(phone, 2, 3);
    grid->addWidget(region, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    auto* top = new QHBoxLayout(&window);
    top->addWidget(frame);
    top->addLayout(buttons);

    const QList<QWidget*> expected{name, address, region, phone, ok};
    EXPECT_EQ(tv::layoutOrder(&window), expected);
    EXPECT_NE(tabWalk(name, expected), expected);
    tv::setTabOrderByLayout(&window);
    EXPECT_EQ(tabWalk(name, expected), expected);
}

} // namespace
