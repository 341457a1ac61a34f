// List columns fit what they show; a heading click turns a list round; the tab order follows the
// layout.

#include "ListClicks.h"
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

// A list of three subscribers: 编号 (A1 to A3) and 名称 (A1 乙, A2 丙, A3 甲), shown in `order`.
struct ShownList {
    explicit ShownList(const QStringList& order)
    {
        const QHash<QString, QString> names{{"A1", "乙"}, {"A2", "丙"}, {"A3", "甲"}};
        list.setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称")});
        for (const QString& n : order)
            list.addTopLevelItem(new QTreeWidgetItem({n, names.value(n)}));
        list.header()->setSectionsClickable(true);
        QObject::connect(list.header(), &QHeaderView::sectionClicked, &list,
                         [this](int c) { tv::sortByHeading(&list, c); });
        list.resize(300, 200);
        list.show();
    }
    QTreeWidget list;
};

TEST(WindowFit, EveryHeadingClickTurnsTheListRound)
{
    const QStringList up{"A1", "A2", "A3"}, down{"A3", "A2", "A1"};
    struct Click {
        int column;
        QStringList numbers; // 编号 top to bottom after the click
    };
    struct Case {
        const char* shown;
        QStringList order;
        std::vector<Click> clicks;
    } cases[] = {
        // A list that came ascending (a search ordered by its number) turns descending first.
        {"ascending", up, {{0, down}, {0, up}, {0, down}}},
        {"descending", down, {{0, up}, {0, down}}},
        // In no order of the column: descending first.
        {"in no order", {"A2", "A1", "A3"}, {{0, down}, {0, up}}},
        // Another column's click reverses what that column shows (丙 乙 甲 ascend by code point).
        {"by name", up, {{1, {"A3", "A1", "A2"}}, {1, {"A2", "A1", "A3"}}, {0, down}}},
    };
    for (const Case& c : cases) {
        ShownList l(c.order);
        for (const Click& k : c.clicks) {
            tvtest::clickHeading(&l.list, k.column);
            EXPECT_EQ(tvtest::columnTexts(&l.list, 0), k.numbers) << c.shown << ", a click on column " << k.column;
        }
    }
}

TEST(WindowFit, RowsAddedAfterAHeadingClickFollowTheMarkShown)
{
    ShownList l({"A1", "A2", "A3"});
    auto add = [&l](const char* number) {
        l.list.addTopLevelItem(new QTreeWidgetItem({QString::fromLatin1(number), QStringLiteral("丁")}));
        tv::keepHeadingOrder(&l.list);
    };
    // Without a mark shown, a row added later stays where it was added.
    tvtest::clickHeading(&l.list, 0);
    add("A9");
    EXPECT_EQ(tvtest::columnTexts(&l.list, 0), (QStringList{"A3", "A2", "A1", "A9"}));
    // With the mark shown, the rows follow it.
    l.list.header()->setSortIndicatorShown(true);
    tv::keepHeadingOrder(&l.list);
    EXPECT_EQ(tvtest::columnTexts(&l.list, 0), (QStringList{"A9", "A3", "A2", "A1"}));
    tvtest::clickHeading(&l.list, 0);
    add("A0");
    EXPECT_EQ(tvtest::columnTexts(&l.list, 0), (QStringList{"A0", "A1", "A2", "A3", "A9"}));
    EXPECT_EQ(l.list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

} // namespace
