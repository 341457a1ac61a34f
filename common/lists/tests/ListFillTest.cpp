// List filling from a recordset, query display in the viewer, and the list popup commands.
#include "Editions.h"
#include "GridPrinter.h"
#include "ListFill.h"
#include "ListHost.h"
#include "ListMenu.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "TestDb.h"
#include "MainFrame.h"
#include "fPView.h"
#include "modPrintOut.h"

#include "AppError.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>
#include <deque>

using tvtest::dialogs;

namespace {

// Header texts from left to right; an empty result means the list has no columns.
QStringList headers(const QTreeWidget* l)
{
    QStringList out;
    for (int c = 0; c < l->columnCount(); ++c)
        out << l->headerItem()->text(c);
    return out;
}

// Three subscribers chosen so that both coded fields occur as 1, as 0 and as Null. The main window
// is needed because the fill drives its progress bar and status.
class ListFillTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function; without this check the rest
        // would run with no database.
        if (IsSkipped())
            return;
        // After the field name come the word for 1 and then the word for 0, as the rows expected
        // further down show.
        const tv::CellWord connected{QStringLiteral("接通状态"), QStringLiteral("接通中"), QStringLiteral("已报停")};
        const tv::CellWord gender{QStringLiteral("性别"), QStringLiteral("女"), QStringLiteral("男")};
        tv::setEditionWords(tv::EditionWords{{gender, connected}, {connected}});
        main = std::make_unique<tv::MainFrame>();
        main->show();
        tv::Shared::bFieldHide.clear();
        const QString ins = QStringLiteral(
            "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"主机数\", \"接通状态\", \"终止日期\") VALUES (?, ?, ?, ?, ?)");
        db().execute(ins, {QStringLiteral("001"), QStringLiteral("张三"), 0, 1, db().bindDate(QDate(2003, 5, 31))});
        db().execute(ins, {QStringLiteral("002"), QStringLiteral("李四"), 1, 0, QVariant()});
        db().execute(ins, {QStringLiteral("003"), QVariant(), QVariant(), QVariant(), QVariant()});
    }
    void TearDown() override
    {
        // The shared connection and the hide flags are static and would reach the next test. The
        // connection is let go before the base class tears down the database it was opened on.
        tv::Shared::cnn.reset();
        main.reset();
        tv::Shared::bFieldHide.clear();
        DbTest::TearDown();
    }
    std::unique_ptr<tv::MainFrame> main;
};

TEST_P(ListFillTest, DisplayTextsHiddenFieldsAndTags)
{
    // 主机数 read as 性别: 0 is "男", 1 is "女", Null is "".
    tv::RecordSet rs(db(), QStringLiteral("SELECT \"户号\", \"名称\", \"主机数\" AS \"性别\", \"接通状态\", \"终止日期\" "
                                          "FROM \"用户资料\" ORDER BY \"户号\""));
    // Flags go by the field's position in the query, here 名称 at 1. Positions past the end of the
    // list count as shown.
    tv::Shared::bFieldHide = {false, true}; // the second field hidden, the rest unflagged
    QTreeWidget list;
    ASSERT_TRUE(tv::FillListViewFromRecordset(rs, &list, true));
    // A hidden field makes no column at all, so field and column numbers part: 性别 is field 2 but
    // column 1.
    EXPECT_EQ(headers(&list), (QStringList{QStringLiteral("户号"), QStringLiteral("性别"), QStringLiteral("接通状态"),
                                           QStringLiteral("终止日期")}));
    ASSERT_EQ(list.topLevelItemCount(), 3);
    struct Row {
        const char* id;
        const char* gender;
        const char* state;
        const char* end;
    };
    // The last row shows that Null gives an empty cell, not the word for 0.
    const Row rows[] = {{"001", "男", "接通中", "2003-05-31"}, {"002", "女", "已报停", ""}, {"003", "", "", ""}};
    for (int r = 0; r < 3; ++r) {
        const QTreeWidgetItem* it = list.topLevelItem(r);
        EXPECT_EQ(it->text(0), QString::fromUtf8(rows[r].id));
        EXPECT_EQ(it->text(1), QString::fromUtf8(rows[r].gender)) << r;
        EXPECT_EQ(it->text(2), QString::fromUtf8(rows[r].state)) << r;
        EXPECT_EQ(it->text(3), QString::fromUtf8(rows[r].end)) << r;
        EXPECT_EQ(it->data(0, tv::kItemTagRole).toString(), QString::fromUtf8(rows[r].id));
    }
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(main->Prb->isVisible());
    EXPECT_EQ(tv::listStatus(), QStringLiteral("就绪"));
}

// 安全控制 has no edition words, so it takes the general 是/否 path. The second half refills the same
// list from an empty result.
TEST_P(ListFillTest, YesNoFieldsAndEmptyResult)
{
    tv::RecordSet users = tv::RecordSet::openTable(db(), QStringLiteral("SysUser"));
    QTreeWidget list;
    ASSERT_TRUE(tv::FillListViewFromRecordset(users, &list, false));
    const int col = int(headers(&list).indexOf(QStringLiteral("安全控制")));
    // Also stops the test when the field is missing, since indexOf then gives -1.
    ASSERT_GT(col, 0);
    EXPECT_EQ(list.topLevelItem(0)->text(col), QStringLiteral("是"));
    // Without a tag asked for, the role stays unset: an invalid QVariant, not an empty string.
    EXPECT_EQ(list.topLevelItem(0)->data(0, tv::kItemTagRole), QVariant());

    // A marker the fill does not write itself; finding it again at the end proves that an empty
    // result leaves the status alone.
    tv::setStatus(QStringLiteral("别的"));
    tv::RecordSet none(db(), QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"户号\" = ?"), {QStringLiteral("x")});
    EXPECT_FALSE(tv::FillListViewFromRecordset(none, &list, false));
    // The list still held the SysUser columns, so zero here means they were cleared, not merely
    // that none were added.
    EXPECT_EQ(list.columnCount(), 0);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(tv::listStatus(), QStringLiteral("别的"));
}

// A long report list moves the progress bar now and then, not with every row, and leaves it at
// its end, hidden; its columns fit the texts of the rows a screen shows, not those further down.
TEST_P(ListFillTest, LongFillMovesTheBarAtABoundedRateAndFitsTheRowsOnScreen)
{
    // Adding 10000 gives each number five digits, H10001 to H13000, so text order equals number
    // order and row i lands at index i - 1. The three subscribers from SetUp have no H and are
    // left out by the LIKE.
    db().execute(QStringLiteral(
        "INSERT INTO \"用户资料\" (\"户号\", \"名称\") "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "SELECT 'H' || (10000 + i), '用户' || i FROM n"));
    // The second text is the first with five more characters inside, so it is the wider one
    // whatever the font. H10003 is at index 2, on the first screen; H10401 is at index 400, far
    // below it.
    const QString onScreen = QStringLiteral("幸福路十二号小区东门用户");
    const QString farDown = QStringLiteral("幸福路十二号小区东门三单元五楼用户");
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"名称\" = ? WHERE \"户号\" = 'H10003'"), {onScreen});
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"名称\" = ? WHERE \"户号\" = 'H10401'"), {farDown});
    tv::RecordSet rs(db(), QStringLiteral("SELECT \"户号\", \"名称\" FROM \"用户资料\" WHERE \"户号\" LIKE 'H%' "
                                          "ORDER BY \"户号\""));
    QList<int> values;
    QObject::connect(main->Prb, &QProgressBar::valueChanged, [&](int x) { values << x; });
    QTreeWidget list;
    ASSERT_TRUE(tv::FillListViewFromRecordset(rs, &list, false));
    ASSERT_EQ(list.topLevelItemCount(), 3000);
    ASSERT_FALSE(values.isEmpty());
    // valueChanged fires only when the value differs, so the size counts real moves: under 20 for
    // 3000 rows.
    EXPECT_LT(values.size(), 20) << "the bar moved with nearly every row";
    // Skipped moves must not leave the bar short of its end.
    EXPECT_EQ(values.last(), main->Prb->maximum());
    EXPECT_FALSE(main->Prb->isVisible());

    const QFontMetrics fm(list.font());
    ASSERT_EQ(list.topLevelItem(2)->text(1), onScreen);
    ASSERT_EQ(list.topLevelItem(400)->text(1), farDown);
    EXPECT_GE(list.columnWidth(1), fm.horizontalAdvance(onScreen));
    // The upper bound is the point: a fill that measured all the rows would have widened the
    // column to farDown.
    EXPECT_LT(list.columnWidth(1), fm.horizontalAdvance(farDown));
    EXPECT_GE(list.columnWidth(0), fm.horizontalAdvance(list.topLevelItem(0)->text(0)));
}

TEST_P(ListFillTest, ShowQueryResultShowsEveryColumnUnderTheTitle)
{
    // ShowQueryResult takes no connection argument and uses the shared one, so the test has to
    // open it.
    tv::Shared::cnn = temp().openAnother();
    // These flags would hide 名称 and 接通状态 in a report list; the three headers expected below show
    // that the viewer goes by none of them.
    tv::Shared::bFieldHide = {false, true, true, true};
    tv::ShowQueryResult(QStringLiteral("SELECT \"户号\", \"名称\", \"接通状态\" FROM \"用户资料\" ORDER BY \"户号\""),
                        QStringLiteral("欠费用户"));
    tv::fPView& v = tv::fPView::instance();
    EXPECT_EQ(v.title(), QStringLiteral("欠费用户"));
    EXPECT_EQ(v.lblNUM[0]->text(), QStringLiteral("欠费用户  总数: 3"));
    EXPECT_EQ(headers(v.Lvw), (QStringList{QStringLiteral("户号"), QStringLiteral("名称"), QStringLiteral("接通状态")}));
    // Row 002 holds 0 in 接通状态, so the edition's words apply in the viewer as well.
    EXPECT_EQ(v.Lvw->topLevelItem(1)->text(2), QStringLiteral("已报停"));
    EXPECT_TRUE(v.subWindow() && v.subWindow()->isVisible());
    EXPECT_EQ(tv::listStatus(), QStringLiteral("就绪"));
}

TEST_P(ListFillTest, RefusedQueryShowsTheErrorBoxAndNoViewer)
{
    tv::Shared::cnn = temp().openAnother();
    // Queued beforehand because the error box opens inside the call below.
    dialogs().answer(tv::Answer::OK);
    tv::ShowQueryResult(QStringLiteral("SELECT * FROM \"没有的表\""), QStringLiteral("错"));
    EXPECT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().value(0).endsWith(QStringLiteral("如有问题，请与程序开发商联系!")));
    EXPECT_FALSE(tv::fPView::exists());
    // The waiting text set before the query stays: a refused query does not bring back 就绪.
    EXPECT_EQ(tv::listStatus(), QStringLiteral("正在查询数据,请稍候...."));
}

TV_INSTANTIATE_DB_TEST(ListFillTest);

// A list filled from a table read a page at a time, in either edition's data.
class ListFillFailureTest : public tvtest::EditionTest {
protected:
    void setUpEdition() override { main = std::make_unique<tv::MainFrame>(); }
    void TearDown() override
    {
        main.reset();
        tvtest::EditionTest::TearDown();
    }
    std::unique_ptr<tv::MainFrame> main;
};

// The count, or the rows once counted, cannot be read (another desk holds the table, the server is
// gone): the failure goes to the caller, nothing is listed and the status is not called ready.
TEST_P(ListFillFailureTest, ACountOrRowsThatCannotBeReadGoToTheCallerAndNothingIsListed)
{
    // In the first pass the fill has to read the count itself, so the count is what fails. In the
    // second the count is read beforehand and the failure hits the rows.
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "counted before" : "counted by the fill");
        // One recordset for each failure, opened while the data can be read.
        std::deque<tv::RecordSet> sets;
        // The lambda below takes one recordset from the front for each failure, so this 2 must
        // match the number of failures underEachFailure goes through.
        for (int i = 0; i < 2; ++i) {
            sets.push_back(tv::RecordSet::openPaged(db(), QStringLiteral("SysUser")));
            if (counted)
                ASSERT_EQ(sets.back().recordCount(), 1);
        }
        underEachFailure(QStringLiteral("SysUser"), db(), [&](const QString& says) {
            tv::RecordSet rs = std::move(sets.front());
            sets.pop_front();
            QTreeWidget list;
            tv::setStatus(QStringLiteral("别的"));
            try {
                tv::FillListViewFromRecordset(rs, &list, false);
                // Reached only when the fill returns instead of throwing.
                ADD_FAILURE() << "filled";
            } catch (const tv::AppError& e) {
                EXPECT_TRUE(e.description().startsWith(says)) << e.description().toStdString();
            }
            EXPECT_EQ(list.topLevelItemCount(), 0);
            EXPECT_EQ(list.columnCount(), 0);
            EXPECT_EQ(tv::listStatus(), QStringLiteral("别的"));
        });
    }
}

TV_INSTANTIATE_EDITION_TEST(ListFillFailureTest);

// A main window with a menu of its own, as each edition's has.
class MenuFrame : public tv::MainFrame {
public:
    // The menu is built in the constructor because installListCommands hooks only menus that exist
    // by then. It holds a disabled item and a separator, the two cases for which a menu sends no
    // hovered signal.
    MenuFrame()
    {
        mnuSystem = menuBar()->addMenu(QStringLiteral("系统(&S)"));
        mnuDataIn = addItem(mnuSystem, QStringLiteral("mnuDataIn"), QStringLiteral("导入原用户资料(&I)"));
        mnuDataIn->setEnabled(false);
        mnuSystem->addSeparator();
        addItem(mnuSystem, QStringLiteral("mnuCZY"), QStringLiteral("操作员(&U)"));
        addItem(mnuSystem, QStringLiteral("mnuJiBue"), QStringLiteral("类型与月租(&J)"));
    }
    static QList<tv::MenuExtra> extras()
    {
        // One entry with help and icon, one with help alone; the leading space in the second is
        // there to be kept.
        return {{QStringLiteral("mnuCZY"), QStringLiteral("设定操作人员对本系统的操作权限"), QStringLiteral("权限")},
                {QStringLiteral("mnuJiBue"), QStringLiteral(" 对不同级别的电视用户执行不同的月租费收费标准"), QString()}};
    }
    QMenu* mnuSystem = nullptr;
    QAction* mnuDataIn = nullptr;
};

// Needs no database: a window with its commands installed and one active list of two columns and
// one row.
class ListMenuTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        main = std::make_unique<MenuFrame>();
        tv::installListCommands(*main, MenuFrame::extras());
        // A child of the window, so main.reset() deletes it; the raw pointer in the fixture owns
        // nothing.
        list = new QTreeWidget(main.get());
        list->setHeaderLabels({QStringLiteral("户号"), QStringLiteral("名称")});
        new QTreeWidgetItem(list, {QStringLiteral("001"), QStringLiteral("张三")});
        tv::setLvwActive(list);
    }
    void TearDown() override
    {
        // Taken off as the active list before the window deletes it, so the shared active list
        // does not point at a dead widget.
        tv::setLvwActive(nullptr);
        tv::setExportFolder(QString());
        main.reset();
        DialogTest::TearDown();
    }
    std::unique_ptr<MenuFrame> main;
    QTreeWidget* list = nullptr;
};

TEST_F(ListMenuTest, HoverTexts)
{
    // The help text comes back untrimmed, leading space included.
    EXPECT_EQ(tv::hoverText(main->action(QStringLiteral("mnuJiBue"))),
              QStringLiteral(" 对不同级别的电视用户执行不同的月租费收费标准"));
    // No help text here: the caption without its & is used, followed by the mark for a disabled
    // item.
    EXPECT_EQ(tv::hoverText(main->mnuDataIn), QStringLiteral("导入原用户资料(I) (无效)"));
    EXPECT_EQ(tv::hoverText(main->action(QStringLiteral("mnuPrint"))), QStringLiteral("打印 (P)"));
    QAction sep;
    sep.setSeparator(true);
    EXPECT_EQ(tv::hoverText(&sep), QString());
    EXPECT_FALSE(main->action(QStringLiteral("mnuCZY"))->icon().isNull());
    EXPECT_EQ(tv::ImageIndexOfKey(QStringLiteral("设置")), 19);
    EXPECT_THROW(tv::ImageIndexOfKey(QStringLiteral("没有")), tv::AppError);

    // Emits the signal directly, so no menu has to open.
    main->mnuPopMenu->aboutToHide();
    EXPECT_EQ(tv::listStatus(), QStringLiteral("就绪"));
}

TEST_F(ListMenuTest, StatusPanelFollowsThePointerOverDisabledItemsAndSeparators)
{
    main->show();
    QMenu* menu = main->mnuSystem;
    // popup() returns at once, unlike exec(), so the test can go on to move the pointer.
    menu->popup(main->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* separator = nullptr;
    for (QAction* a : menu->actions())
        if (a->isSeparator()) {
            separator = a;
            break;
        }
    ASSERT_NE(separator, nullptr);
    QAction* czy = main->action(QStringLiteral("mnuCZY"));

    // Neighbouring steps expect different texts, so a text left over from the step before fails.
    // The enabled item is reported by the hovered signal, the others by the event filter, and the
    // order crosses between the two in both directions.
    struct Step {
        QAction* over;
        QString status;
    } steps[] = {
        {czy, QStringLiteral("设定操作人员对本系统的操作权限")},
        {main->mnuDataIn, QStringLiteral("导入原用户资料(I) (无效)")},
        {separator, QString()},
        {czy, QStringLiteral("设定操作人员对本系统的操作权限")},
        {separator, QString()},
        {main->mnuDataIn, QStringLiteral("导入原用户资料(I) (无效)")},
    };
    for (const Step& s : steps) {
        QTest::mouseMove(menu, menu->actionGeometry(s.over).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(tv::listStatus(), s.status) << s.over->text().toStdString();
    }
    // Hiding emits aboutToHide, which puts the ready text back.
    menu->hide();
    EXPECT_EQ(tv::listStatus(), QStringLiteral("就绪"));
}

TEST_F(ListMenuTest, GridLinesShowOnTheList)
{
    list->resize(300, 200);
    list->show();
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    // The cell's last pixel column at mid-height, where the grid delegate draws the right edge.
    const QPoint edge(cell.right(), cell.center().y());
    // visualRect is in viewport coordinates while grab() takes the whole widget with its header,
    // hence the added viewport position.
    const QColor background = list->grab().toImage().pixelColor(edge + list->viewport()->pos());

    main->mnuPopGrid->trigger();
    QCoreApplication::processEvents();
    EXPECT_NE(list->grab().toImage().pixelColor(edge + list->viewport()->pos()), background);

    main->mnuPopGrid->trigger();
    QCoreApplication::processEvents();
    // An exact match with the first colour shows that the former delegate paints again.
    EXPECT_EQ(list->grab().toImage().pixelColor(edge + list->viewport()->pos()), background);
    EXPECT_FALSE(tv::listGridLines(list));
}

TEST_F(ListMenuTest, FreeSelectionPicksTheCellWholeRowSelectionTheRow)
{
    list->resize(300, 200);
    list->show();
    // Clicks the 名称 cell and returns how many indexes are selected: 2 for a whole row of this
    // two-column list, 1 for a single cell.
    auto clickName = [&] {
        list->clearSelection();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
        return list->selectionModel()->selectedIndexes().size();
    };
    EXPECT_EQ(clickName(), 2); // the whole row

    main->mnuPopSel->trigger();
    EXPECT_TRUE(main->mnuPopSel->isChecked());
    EXPECT_FALSE(main->mnuPopFullRow->isChecked());
    EXPECT_EQ(clickName(), 1);
    EXPECT_EQ(list->selectionModel()->selectedIndexes().value(0).column(), 1);

    // Goes back by ticking the other item, not by unticking mnuPopSel, so the coupling of the
    // marks is tested from both sides.
    main->mnuPopFullRow->trigger(); // whole rows again
    EXPECT_TRUE(main->mnuPopFullRow->isChecked());
    EXPECT_FALSE(main->mnuPopSel->isChecked());
    EXPECT_EQ(clickName(), 2);
}

TEST_F(ListMenuTest, TogglesAndViewModesActOnTheActiveList)
{
    // trigger() flips the mark before the command runs, as a click does, and the handler reads the
    // new mark.
    main->mnuPopGrid->trigger();
    EXPECT_TRUE(tv::listGridLines(list));
    main->mnuMulicSel->trigger();
    EXPECT_TRUE(tv::listMultiSelect(list));
    main->mnuPopGrid->trigger();
    EXPECT_FALSE(tv::listGridLines(list));

    // The mark belongs to the menu: another list does not change it.
    main->mnuPopGrid->trigger();
    QTreeWidget other;
    tv::setLvwActive(&other);
    EXPECT_TRUE(main->mnuPopGrid->isChecked());
    EXPECT_FALSE(tv::listGridLines(&other));

    // Puts the fixture's list back before the local one goes out of scope, and gives the view
    // commands their target.
    tv::setLvwActive(list);
    main->action(QStringLiteral("mnuPopList"))->trigger();
    EXPECT_EQ(tv::listView(list), 2);
    EXPECT_TRUE(list->isColumnHidden(1));
    main->action(QStringLiteral("mnuPopReport"))->trigger();
    EXPECT_EQ(tv::listView(list), 3);
    EXPECT_FALSE(list->isColumnHidden(1));
}

TEST_F(ListMenuTest, ExportFailureIsReportedAndTheProgramGoesOn)
{
    // A folder that does not exist makes the export fail.
    tv::setExportFolder(QStringLiteral("/nonexistent-folder"));
    dialogs().answer(tv::Answer::OK);
    main->action(QStringLiteral("mnuOut"))->trigger();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages()[0].contains(QStringLiteral("Mirrel")));

    dialogs().answer(tv::Answer::OK);
    // The export button's path through listExporter. The messages add up, so 2 means one box for
    // each failed export.
    main->exportActiveList();
    EXPECT_EQ(dialogs().messages().size(), 2);
}

TEST_F(ListMenuTest, PreviewHandsTheListAndItsTagToThePrinter)
{
    tv::setListTag(list, QStringLiteral("用户资料"));
    QStringList titles;
    tv::GridPrinter::setPreviewHandler([&](tv::GridPrinter& g) { titles << g.ReportTitle; });
    main->action(QStringLiteral("mnuPreview"))->trigger();
    // Has the pending preview carried out now, so that the handler has run before the checks.
    tv::Shared::PrintHelper->flushPreview();
    // The handler is static and captures the local titles by reference, so it has to go before
    // titles does.
    tv::GridPrinter::setPreviewHandler({});
    EXPECT_EQ(titles, QStringList{QStringLiteral("用户资料")});
    // The first printed row is the first item; the headers are not among the rows.
    EXPECT_EQ(tv::Shared::PrintHelper->grid().rows.value(0), (QStringList{QStringLiteral("001"), QStringLiteral("张三")}));
}

} // namespace
