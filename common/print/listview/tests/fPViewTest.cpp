// The list viewer: paging, limits, totals, columns, sorting, details and its own copy of the rows.
#include "ListClicks.h"
#include "ListHost.h"
#include "ListViewTestSupport.h"
#include "RecordSet.h"
#include "TestDb.h"
#include "Transaction.h"
#include "AppError.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

using namespace listtest;
using tvtest::dialogs;

namespace {

struct PageSeen {
    QString first, last;
    int rows;
    bool next, prev;
};

PageSeen seen(tv::fPView& v)
{
    const QStringList ids = column(v.Lvw, 0);
    return {ids.value(0), ids.isEmpty() ? QString() : ids.last(), int(ids.size()), v.cmdNext->isEnabled(),
            v.cmdPre->isEnabled()};
}

void expectPage(tv::fPView& v, const char* first, const char* last, bool next, bool prev)
{
    const PageSeen s = seen(v);
    EXPECT_EQ(s.first, QString::fromLatin1(first));
    EXPECT_EQ(s.last, QString::fromLatin1(last));
    EXPECT_EQ(s.next, next) << first;
    EXPECT_EQ(s.prev, prev) << first;
}

} // namespace

TEST_F(ViewerTest, TwoHundredFiftyRowsPageOneHundredOneHundredFifty)
{
    tv::fPView& v = viewer();
    v.setStitle(QStringLiteral("欠费用户"));
    v.doFill(true, subscribers(250));
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.lblNUM[0]->text(), QStringLiteral("欠费用户  总数: 250"));
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 100);
    expectPage(v, "H0001", "H0100", true, true);

    v.cmdNext->click();
    expectPage(v, "H0101", "H0200", true, true);
    v.cmdNext->click();
    expectPage(v, "H0201", "H0250", false, true);
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 50);
    v.cmdNext->click(); // disabled: nothing happens
    expectPage(v, "H0201", "H0250", false, true);

    v.cmdPre->click();
    expectPage(v, "H0101", "H0200", true, true);
    v.cmdPre->click();
    expectPage(v, "H0001", "H0100", true, true);
    v.cmdPre->click(); // on the first page it only disables itself
    expectPage(v, "H0001", "H0100", true, false);
}

TEST_F(ViewerTest, ExactlyOnePageAndEmptyResult)
{
    tv::fPView& v = viewer();
    v.setStitle(QStringLiteral("全部"));
    v.doFill(true, subscribers(100));
    expectPage(v, "H0001", "H0100", false, false);

    // Closing only hides the window; an empty result does not show it again and keeps the columns.
    v.subWindow()->close();
    EXPECT_FALSE(v.subWindow()->isVisible());
    v.setStitle(QStringLiteral("空"));
    v.doFill(true, subscribers(0));
    EXPECT_FALSE(v.subWindow()->isVisible());
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 0);
    EXPECT_EQ(v.lblNUM[0]->text(), QStringLiteral("空  总数: 0 "));
    EXPECT_EQ(v.lblNUM[1]->text(), QStringLiteral("空  总数: 0 "));
    EXPECT_EQ(v.Lvw->columnCount(), 4);
}

TEST_F(ViewerTest, RowCountPromptLimits)
{
    tv::fPView& v = viewer();
    v.doFill(true, subscribers(300));
    struct Case {
        const char* reply;
        int rowsShown;
        bool tooBig;
    };
    // Each reply starts from the page size the one before left.
    const Case cases[] = {{"5001", 100, true}, {"1", 100, false}, {"abc", 100, false}, {"2.5", 2, false},
                          {"3.5", 4, false},   {"2", 2, false},   {"5000", 300, false}};
    for (const Case& c : cases) {
        dialogs().clearShown();
        dialogs().type(QString::fromLatin1(c.reply));
        if (c.tooBig)
            dialogs().answer(tv::Answer::OK);
        v.cmdListCount->click();
        EXPECT_EQ(v.Lvw->topLevelItemCount(), c.rowsShown) << c.reply;
        EXPECT_EQ(dialogs().messages(), c.tooBig ? QStringList{QStringLiteral("数值太大")} : QStringList())
            << c.reply;
    }
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_EQ(dialogs().shown().front().text, QStringLiteral("请输入列表数目:"));

    dialogs().cancelInput();
    v.cmdListCount->click();
    EXPECT_EQ(v.pager().pageSize(), 5000);
}

TEST_F(ViewerTest, ShowAllRefusedAboveFiveThousand)
{
    tv::fPView& v = viewer();
    v.doFill(true, subscribers(5001));
    dialogs().answer(tv::Answer::OK);
    v.cmdAll->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("列表内容太多")});
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 100);

    v.doFill(true, subscribers(5000));
    v.cmdAll->click(); // no box
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 5000);
    EXPECT_FALSE(v.cmdNext->isEnabled());
    // The page size stays for the next list.
    v.doFill(true, subscribers(120));
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 120);
}

TEST_F(ViewerTest, SubtotalSumsColumnsFromTheThirdOnly)
{
    tv::ListTable t;
    t.fields = {{QStringLiteral("收费编号"), tv::FieldKind::Text},
                {QStringLiteral("月数"), tv::FieldKind::Integer},
                {QStringLiteral("合计"), tv::FieldKind::Currency},
                {QStringLiteral("备注"), tv::FieldKind::Text},
                {QStringLiteral("分机费"), tv::FieldKind::Currency}};
    t.rows = {{QStringLiteral("1"), 3, QStringLiteral("12.5"), QStringLiteral("7"), QVariant()},
              {QStringLiteral("2"), 4, QStringLiteral("3"), QStringLiteral("无"), QStringLiteral("8")}};
    tv::fPView& v = viewer();
    v.doFill(true, t);
    v.TongJi();
    ASSERT_EQ(v.Lvw->topLevelItemCount(), 3);
    const QTreeWidgetItem* total = v.Lvw->topLevelItem(2);
    EXPECT_EQ(total->text(0), QStringLiteral("小计:"));
    EXPECT_EQ(total->text(1), QString());               // the second column never
    EXPECT_EQ(total->text(2), QStringLiteral("15.5"));  // 12.5 + 3
    EXPECT_EQ(total->text(3), QStringLiteral("7"));     // only the number cells count
    EXPECT_EQ(total->text(4), QString());               // first row empty: no subtotal
}

TEST_F(ViewerTest, ColumnChooserHidesAndShowsColumnsAndRowNumbers)
{
    tv::fPView& v = viewer();
    v.doFill(true, subscribers(120));
    v.cmdListCol->click();
    tv::fToList* c = tv::fToList::current();
    ASSERT_TRUE(c);
    EXPECT_EQ(tv::sToListFrom(), QStringLiteral("fPView"));
    ASSERT_EQ(c->Lst->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c->Lst->item(i)->checkState(), Qt::Checked);
    EXPECT_FALSE(c->cekXuHao->isChecked());

    c->Lst->item(1)->setCheckState(Qt::Unchecked);
    c->cekXuHao->setChecked(true);
    c->CmdList->click();
    EXPECT_EQ(headers(v.Lvw), (QStringList{QStringLiteral("序号"), QStringLiteral("户号"), QStringLiteral("接通状态"),
                                           QStringLiteral("金额")}));
    EXPECT_EQ(column(v.Lvw, 0).mid(0, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(v.Lvw, 2).mid(0, 2), (QStringList{QStringLiteral("接通中"), QStringLiteral("已报停")}));
    ASSERT_EQ(tv::fToList::current(), c); // 输出 keeps the window open

    // The second page numbers from 1 again.
    v.cmdNext->click();
    EXPECT_EQ(column(v.Lvw, 0).value(0), QStringLiteral("1"));
    EXPECT_EQ(column(v.Lvw, 1).value(0), QStringLiteral("H0101"));

    // Unticking every entry leaves the first field (and the row numbers).
    c->cmdClear->click();
    c->CmdOk->click();
    EXPECT_EQ(headers(v.Lvw), (QStringList{QStringLiteral("序号"), QStringLiteral("户号")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(tv::fToList::current(), nullptr);

    // Reopened: the flags are kept, the row-number box starts unticked, so 输出 drops "序号".
    v.cmdListCol->click();
    c = tv::fToList::current();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Lst->item(2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(c->cekXuHao->isChecked());
    c->cmdAllSel->click();
    c->CmdList->click();
    EXPECT_EQ(headers(v.Lvw), subscribers(0).fieldNames());

    // 关闭 applies nothing.
    c->Lst->item(3)->setCheckState(Qt::Unchecked);
    c->cekXuHao->setChecked(true);
    c->CmdCanCel->click();
    EXPECT_EQ(headers(v.Lvw), subscribers(0).fieldNames());
    EXPECT_FALSE(v.bXuHao);
    EXPECT_FALSE(tv::fieldHidden(3));
}

TEST_F(ViewerTest, EveryHeaderClickReversesTheOrderShownAndRenumbers)
{
    tv::fPView& v = viewer();
    v.bXuHao = true;
    v.doFill(true, subscribers(12)); // 序号, 户号 ascending, 名称, ...
    struct Click {
        int column;
        const char* first; // 户号 of the top row after the click
    } clicks[] = {
        {1, "H0012"}, // the list came ascending: the first click turns it round
        {1, "H0001"},
        {1, "H0012"},
        {2, "H0009"}, // 名称 in no order as text (用户10 before 用户2): descending, 用户9 first
        {2, "H0001"},
    };
    for (const Click& c : clicks) {
        tvtest::clickHeading(v.Lvw, c.column);
        EXPECT_EQ(column(v.Lvw, 1).value(0), QString::fromLatin1(c.first)) << "a click on column " << c.column;
        EXPECT_EQ(column(v.Lvw, 0).mid(0, 3), (QStringList{"1", "2", "3"}));
    }
}

TEST_F(ViewerTest, TheNextPagesComeSortedAsTheHeaderShows)
{
    tv::fPView& v = viewer();
    v.doFill(true, subscribers(250));
    tvtest::clickHeading(v.Lvw, 0);
    EXPECT_EQ(column(v.Lvw, 0).value(0), QStringLiteral("H0100"));
    v.cmdNext->click();
    EXPECT_EQ(column(v.Lvw, 0).value(0), QStringLiteral("H0200"));
    EXPECT_EQ(column(v.Lvw, 0).value(99), QStringLiteral("H0101"));
    tvtest::clickHeading(v.Lvw, 0);
    EXPECT_EQ(column(v.Lvw, 0).value(0), QStringLiteral("H0101"));
}

TEST_F(ViewerTest, DoubleClickShowsTheRowsDetails)
{
    tv::ListTable t;
    t.fields = {{QStringLiteral("户号"), tv::FieldKind::Text},
                {QStringLiteral("名称"), tv::FieldKind::Text},
                {QStringLiteral("地址"), tv::FieldKind::Text}};
    t.rows = {{QStringLiteral("H1"), QStringLiteral("张三"), QStringLiteral("东街1号")}};
    tv::fPView& v = viewer();
    v.doFill(true, t);
    v.Lvw_DblClick(); // nothing selected: nothing shown
    EXPECT_TRUE(dialogs().shown().empty());

    v.Lvw->topLevelItem(0)->setSelected(true);
    dialogs().answer(tv::Answer::OK);
    v.Lvw_DblClick();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].text, QStringLiteral("\n名称 :  张三\n地址 :  东街1号"));
    EXPECT_EQ(dialogs().shown()[0].title, QStringLiteral("H1"));
    EXPECT_EQ(dialogs().shown()[0].icon, tv::Icon::Information);
}

TEST_F(ViewerTest, ActivationSetsTheActiveListAndItsTitle)
{
    tv::fPView& v = viewer();
    v.setStitle(QStringLiteral("用户一览"));
    v.doFill(true, subscribers(3));
    EXPECT_EQ(tv::activeList(), v.Lvw);
    EXPECT_EQ(tv::listTag(v.Lvw), QStringLiteral("用户一览"));
    // A later title changes the heading, not the count line.
    v.setStitle(QStringLiteral("收费记录明细表"));
    EXPECT_EQ(v.LblTitle[2]->text(), QStringLiteral("收费记录明细表"));
    EXPECT_EQ(v.lblNUM[0]->text(), QStringLiteral("用户一览  总数: 3"));
}

// Moving the progress bar repaints the window: a page of 5,000 rows moves it now and then (when
// the event loop is let run), not once a row, and leaves it at its end, hidden.
TEST_F(ViewerTest, LongFillMovesTheProgressBarAtABoundedRate)
{
    tv::fPView& v = viewer();
    dialogs().type(QStringLiteral("5000"));
    v.cmdListCount->click();
    QList<int> values;
    QObject::connect(main->Prb, &QProgressBar::valueChanged, [&](int x) { values << x; });
    v.doFill(true, subscribers(5000));
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 5000);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_LT(values.size(), 50) << "the bar moved with nearly every row";
    EXPECT_EQ(values.last(), main->Prb->maximum());
    EXPECT_FALSE(main->Prb->isVisible());
    EXPECT_EQ(tv::listStatus(), QStringLiteral("就绪"));
}

// The columns are made wide enough for the texts the clerk sees: a long name among the first rows
// widens its column; one far down the page, off the screen, is not measured.
TEST_F(ViewerTest, ColumnsFitTheRowsOnScreen)
{
    tv::fPView& v = viewer();
    dialogs().type(QStringLiteral("5000"));
    v.cmdListCount->click();
    tv::ListTable t = subscribers(3000);
    const QString onScreen = QStringLiteral("幸福路十二号小区东门用户");
    t.rows[2][1] = onScreen;
    t.rows[400][1] = QStringLiteral("幸福路十二号小区东门三单元五楼用户");
    v.doFill(true, t);
    const QFontMetrics fm(v.Lvw->font());
    EXPECT_GE(v.Lvw->columnWidth(1), fm.horizontalAdvance(onScreen));
    EXPECT_LT(v.Lvw->columnWidth(1), fm.horizontalAdvance(t.rows[400][1].toString()));
    // Every column at least as wide as its heading and its texts on screen.
    for (int c = 0; c < v.Lvw->columnCount(); ++c)
        EXPECT_GE(v.Lvw->columnWidth(c), fm.horizontalAdvance(v.Lvw->topLevelItem(0)->text(c))) << c;
}

// The viewer keeps its own copy: re-running the caller's recordset does not change the rows shown.
class ViewerCopyTest : public tvtest::DbTest {};

TEST_P(ViewerCopyTest, CallerRequeryLeavesTheViewerAlone)
{
    auto main = std::make_unique<tv::MainFrame>();
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"接通状态\") VALUES (?, ?, ?)"),
                 {QStringLiteral("001"), QStringLiteral("张三"), 1});
    tv::RecordSet rs(db(), QStringLiteral("SELECT \"户号\", \"名称\", \"接通状态\" FROM \"用户资料\""));
    tv::fPView& v = tv::fPView::instance();
    v.setStitle(QStringLiteral("查询"));
    v.doFill(true, rs);
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"接通状态\") VALUES (?, ?, ?)"),
                 {QStringLiteral("002"), QStringLiteral("李四"), 0});
    rs.requery();
    ASSERT_EQ(rs.recordCount(), 2);
    v.cmdAll->click();
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 1);
    EXPECT_EQ(v.rFill.rowCount(), 1);
    EXPECT_EQ(v.Lvw->topLevelItem(0)->text(2), QStringLiteral("接通中"));
    EXPECT_EQ(v.lblNUM[0]->text(), QStringLiteral("查询  总数: 1"));
    main.reset();
}

TV_INSTANTIATE_DB_TEST(ViewerCopyTest);

// A query's result is counted at once and read a page at a time: each page shows the rows the
// statement gives at that place, with the columns the statement names.
class ViewerQueryTest : public tvtest::DbTest {
protected:
    void addSubscribers(int n)
    {
        tv::Transaction tx(db());
        for (int i = 1; i <= n; ++i)
            db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"接通状态\") VALUES (?, ?, ?)"),
                         {QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("用户%1").arg(i), i % 2});
        tx.commit();
    }
};

TEST_P(ViewerQueryTest, PagesComeFromTheDatabase)
{
    auto main = std::make_unique<tv::MainFrame>();
    addSubscribers(250);
    struct Case {
        const char* sql;
        int count;
        const char* firstOfPage3; // after two "next" presses
    };
    const Case cases[] = {
        {"SELECT \"户号\", \"名称\", \"接通状态\" FROM \"用户资料\" ORDER BY \"户号\"", 250, "H0201"},
        {"SELECT \"户号\", \"名称\", \"接通状态\" FROM \"用户资料\" ORDER BY \"户号\" DESC;  ", 250, "H0050"},
        // Only the statement's own closing ORDER BY is left out of the count.
        {"SELECT \"户号\", \"名称\", \"接通状态\" FROM \"用户资料\" WHERE \"名称\" <> 'x) ORDER BY (y' "
         "AND \"户号\" IN (SELECT \"户号\" FROM \"用户资料\" ORDER BY \"户号\" LIMIT 240) ORDER BY \"户号\"",
         240, "H0201"},
        // A statement that limits itself keeps its own limit.
        {"SELECT \"户号\", \"名称\", \"接通状态\" FROM \"用户资料\" ORDER BY \"户号\" LIMIT 210", 210, "H0201"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        tv::fPView& v = tv::fPView::instance();
        v.setStitle(QStringLiteral("查询"));
        v.doFill(tv::querySource(db(), QString::fromUtf8(c.sql)));
        EXPECT_EQ(v.rFill.rowCount(), c.count);
        EXPECT_EQ(v.lblNUM[0]->text(), QStringLiteral("查询  总数: %1").arg(c.count));
        EXPECT_EQ(listtest::headers(v.Lvw), (QStringList{QStringLiteral("户号"), QStringLiteral("名称"),
                                                         QStringLiteral("接通状态")}));
        ASSERT_EQ(v.Lvw->topLevelItemCount(), 100);
        v.cmdNext->click();
        v.cmdNext->click();
        EXPECT_EQ(v.Lvw->topLevelItemCount(), c.count - 200);
        EXPECT_EQ(v.Lvw->topLevelItem(0)->text(0), QString::fromLatin1(c.firstOfPage3));
        // Yes/no columns read their kind from the schema, as in a list copied whole.
        EXPECT_EQ(v.Lvw->topLevelItem(0)->text(2),
                  c.firstOfPage3[4] % 2 ? QStringLiteral("接通中") : QStringLiteral("已报停"));
        v.cmdPre->click();
        EXPECT_EQ(v.Lvw->topLevelItemCount(), 100);
    }
    main.reset();
}

TEST_P(ViewerQueryTest, ColumnsOfTheSameNameKeepTheirNames)
{
    auto main = std::make_unique<tv::MainFrame>();
    addSubscribers(3);
    tv::fPView& v = tv::fPView::instance();
    v.doFill(tv::querySource(db(), QStringLiteral("SELECT a.\"户号\", b.\"户号\" FROM \"用户资料\" a JOIN \"用户资料\" b "
                                                 "ON a.\"户号\" = b.\"户号\" ORDER BY a.\"户号\"")));
    EXPECT_EQ(listtest::headers(v.Lvw), (QStringList{QStringLiteral("户号"), QStringLiteral("户号")}));
    EXPECT_EQ(listtest::column(v.Lvw, 1), (QStringList{QStringLiteral("H0001"), QStringLiteral("H0002"),
                                                       QStringLiteral("H0003")}));
    main.reset();
}

TEST_P(ViewerQueryTest, RefusedStatementIsAnErrorNotAnEmptyList)
{
    EXPECT_THROW(tv::querySource(db(), QStringLiteral("SELECT nothing FROM \"没有的表\"")), tv::AppError);
}

TV_INSTANTIATE_DB_TEST(ViewerQueryTest);
