// The desktop list pieces on a desktop data file: the words of the list filling and the viewer,
// the viewer's sorting, closing and query display, the next cable number and the number gaps.

#include "DesktopFixture.h"

#include "AppError.h"
#include "DesktopLists.h"
#include "ListClicks.h"
#include "ListFill.h"
#include "ListHost.h"
#include "NextBanHao.h"
#include "RecordSet.h"
#include "RegisterDesktopLists.h"
#include "fPView.h"
#include "fToList.h"
#include "ffanwei.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace tv;
using tvtest::dialogs;

namespace {

// Joins each row's cells with a bar, one string per row. The loop runs over the columns, so an
// empty cell keeps its place: a row holding 3, nothing, 计费中, nothing, nothing reads "3||计费中||".
QStringList rowTexts(QTreeWidget* t)
{
    QStringList out;
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << t->topLevelItem(r)->text(c);
        out << cells.join(u'|');
    }
    return out;
}

// Reads the titles by column index, so a field left out of the list shows up as a missing entry.
QStringList headers(QTreeWidget* t)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << t->headerItem()->text(c);
    return out;
}

QString countText(const fPView& v) { return v.lblNUM[0]->text(); }

// Puts the desktop edition in place before each test and takes it out afterwards, because the
// viewer, its edition, the words and the field flags are shared by the whole process and would
// otherwise reach the next test.
class ListsTest : public dtest::DesktopTest {
protected:
    void SetUp() override
    {
        dtest::DesktopTest::SetUp();
        dunsel::installDesktopLists();
    }
    void TearDown() override
    {
        // The viewer has to go before the base TearDown, which drops the connection its rows were
        // read from.
        if (fPView::exists())
            delete &fPView::instance();
        fPView::setEdition({});
        setEditionWords({});
        bFieldHide().clear();
        dtest::DesktopTest::TearDown();
    }
};

// ---- words ----

TEST_F(ListsTest, ListFillingAndViewerWriteTheDesktopWords)
{
    // One column for each way a cell is written: sex, billing state, an ordinary yes/no field and
    // a plain number. The number column holds -1 and 0 to show that these stay digits when the
    // field is not a BOOLEAN.
    db().execute(QStringLiteral("CREATE TABLE \"人员\" (\"编号\" TEXT(10), \"性别\" BOOLEAN, \"计费状态\" INTEGER, "
                                "\"在职\" BOOLEAN, \"数\" INTEGER)"));
    struct Row {
        const char* no;
        QVariant sex, billing, onDuty, number;
        const char* filled; // the list filling's cells after the first
        const char* viewed; // the viewer's
    };
    // The two expectations differ only in 性别: for 1 the list filling writes 女 and the viewer 是,
    // for 0 they write 男 and 否. A null gives an empty cell in both.
    const Row rows[] = {
        {"1", 1, 1, 1, -1, "女|计费中|是|-1", "是|计费中|是|-1"},
        {"2", 0, 0, 0, 0, "男|已报停|否|0", "否|已报停|否|0"},
        {"3", QVariant(), 2, QVariant(), QVariant(), "|计费中||", "|计费中||"}, // any non-zero is True
        {"4", 1, QVariant(), 0, 7, "女||否|7", "是||否|7"},
    };
    for (const Row& r : rows)
        db().execute(QStringLiteral("INSERT INTO \"人员\" VALUES (?, ?, ?, ?, ?)"),
                     {QString::fromUtf8(r.no), r.sex, r.billing, r.onDuty, r.number});

    RecordSet rs(db(), QStringLiteral("SELECT * FROM \"人员\" ORDER BY \"编号\""), {}, QStringLiteral("人员"));
    QTreeWidget list;
    // One flag per field of the record set, five here, all starting as shown.
    resetFieldHide(5);
    ASSERT_TRUE(FillListViewFromRecordset(rs, &list, false));
    QStringList filled, viewed;
    for (const Row& r : rows) {
        filled << QString::fromUtf8(r.no) + u'|' + QString::fromUtf8(r.filled);
        viewed << QString::fromUtf8(r.no) + u'|' + QString::fromUtf8(r.viewed);
    }
    EXPECT_EQ(rowTexts(&list), filled);

    // A hidden first field still leads; a hidden later field leaves no column.
    bFieldHide()[0] = true;
    // Flag 2 is 计费状态, so the first row shrinks from "1|女|计费中|是|-1" to "1|女|是|-1", while flag 0
    // changes nothing.
    bFieldHide()[2] = true;
    RecordSet again(db(), QStringLiteral("SELECT * FROM \"人员\" ORDER BY \"编号\""), {}, QStringLiteral("人员"));
    ASSERT_TRUE(FillListViewFromRecordset(again, &list, false));
    EXPECT_EQ(headers(&list), (QStringList{"编号", "性别", "在职", "数"}));
    EXPECT_EQ(rowTexts(&list).first(), QStringLiteral("1|女|是|-1"));

    // Flags 0 and 2 were set for the list above, yet all five cells are expected here: hiding
    // chosen for an earlier list must not leak into a query display.
    dunsel::ShowQueryResult(db(), QStringLiteral("SELECT * FROM \"人员\" ORDER BY \"编号\""), QStringLiteral("人员"));
    EXPECT_EQ(rowTexts(fPView::instance().Lvw), viewed);
}

TEST_F(ListsTest, TheBillingStateUnderTheNameTheSearchGivesItReadsYesOrNo)
{
    // The values are bare literals without a declared column type, so only the field name 计费中 can
    // make them read 是 and 否. Under the name 计费状态 the same 1 and 0 read 计费中 and 已报停.
    RecordSet rs(db(), QStringLiteral("SELECT 'A1' AS \"有线编号\", 1 AS \"计费中\" UNION ALL SELECT 'A2', 0"), {},
                 QString());
    QTreeWidget list;
    resetFieldHide(2);
    ASSERT_TRUE(FillListViewFromRecordset(rs, &list, false));
    EXPECT_EQ(rowTexts(&list), (QStringList{"A1|是", "A2|否"}));
}

// ---- the viewer ----

TEST_F(ListsTest, EveryColumnClickReversesTheOrderShown)
{
    addUser(QStringLiteral("A0002"), QStringLiteral("甲"));
    addUser(QStringLiteral("A0001"), QStringLiteral("乙"));
    addUser(QStringLiteral("A0003"), QStringLiteral("丙"));
    // Listed as stored: 有线编号 in no order, 名称 甲 乙 丙 descending by code point.
    struct Case {
        std::vector<int> clicks;
        Qt::SortOrder order;
        QStringList firstColumn;
    };
    // The direction comes from the rows as they stand, not from the previous click: a column shown
    // descending turns ascending, and one shown ascending or in no order turns descending. That is
    // why a first click on 名称 sorts upwards in {1} but downwards in {0, 1}, where the click on
    // 有线编号 has already mixed the names.
    const Case cases[] = {
        {{0}, Qt::DescendingOrder, {"A0003", "A0002", "A0001"}},
        {{0, 0}, Qt::AscendingOrder, {"A0001", "A0002", "A0003"}},
        {{0, 0, 0}, Qt::DescendingOrder, {"A0003", "A0002", "A0001"}},
        {{1}, Qt::AscendingOrder, {"A0003", "A0001", "A0002"}},  // by 名称: 丙 乙 甲
        {{0, 1}, Qt::DescendingOrder, {"A0002", "A0001", "A0003"}}, // 丙 甲 乙 in no order: 甲 乙 丙
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks.size());
        // No ORDER BY here: the cases count on the rows arriving as they were inserted, A0002,
        // A0001, A0003.
        dunsel::ShowQueryResult(db(), QStringLiteral("SELECT \"有线编号\", \"名称\" FROM \"用户资料\""),
                                QStringLiteral("用户"));
        fPView& v = fPView::instance();
        for (int col : c.clicks)
            tvtest::clickHeading(v.Lvw, col);
        EXPECT_EQ(v.Lvw->header()->sortIndicatorOrder(), c.order);
        // The arrow alone would not prove that the rows moved, so the first column is compared as
        // well.
        EXPECT_EQ(tvtest::columnTexts(v.Lvw, 0), c.firstColumn);
        v.close(); // a fresh viewer for the next case
        ASSERT_FALSE(fPView::exists());
    }
}

TEST_F(ListsTest, ClosingUnloadsTheViewerWithItsPageSize)
{
    for (int i = 1; i <= 30; ++i)
        addUser(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')));
    const QString sql = QStringLiteral("SELECT * FROM \"用户资料\" ORDER BY \"有线编号\"");
    dunsel::ShowQueryResult(db(), sql, QStringLiteral("用户"));
    fPView* v = &fPView::instance();
    // The answer is queued first, because the click below asks for the page size and reads it at
    // once.
    dialogs().type(QStringLiteral("10"));
    v->cmdListCount_Click();
    EXPECT_EQ(v->Lvw->topLevelItemCount(), 10);
    QPointer<fPView> old(v);
    v->close();
    EXPECT_FALSE(fPView::exists());
    // Closing only schedules the deletion, although exists() is already false. No event loop runs
    // here, so the pending delete is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    dunsel::ShowQueryResult(db(), sql, QStringLiteral("用户"));
    // The 10 typed earlier went with the old viewer. At 100 rows a page all 30 subscribers fit on
    // the first one.
    EXPECT_EQ(fPView::instance().pager().pageSize(), 100);
    EXPECT_EQ(fPView::instance().Lvw->topLevelItemCount(), 30);
}

TEST_F(ListsTest, QueryDisplayOfAnEmptyAndOfAFailingStatement)
{
    dunsel::ShowQueryResult(db(), QStringLiteral("SELECT * FROM \"用户资料\""), QStringLiteral("所有用户"));
    fPView& v = fPView::instance();
    EXPECT_EQ(countText(v), QStringLiteral("所有用户  总数: 0 "));
    EXPECT_EQ(v.title(), QStringLiteral("所有用户"));
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 0);
    EXPECT_FALSE(v.isHidden()) << "an empty result still shows the viewer";
    EXPECT_EQ(listStatus(), QString()) << "no status text";

    // With one subscriber stored, a viewer that was refilled would count 1, so the 0 expected
    // below shows that the failed statement left it alone.
    addUser(QStringLiteral("A0001"));
    dialogs().answer(Answer::OK);
    // The unknown field is left unquoted on purpose: SQLite may take a double-quoted unknown name
    // as a text literal, and the statement would then succeed.
    dunsel::ShowQueryResult(db(), QStringLiteral("SELECT 没有的字段 FROM \"用户资料\""), QStringLiteral("错"));
    ASSERT_EQ(dialogs().messages().size(), 1u);
    EXPECT_EQ(v.title(), QStringLiteral("所有用户")) << "the viewer is not touched";
    EXPECT_EQ(countText(v), QStringLiteral("所有用户  总数: 0 "));
}

TEST_F(ListsTest, ChooserOfTheDesktopViewerOffersNoRowNumbers)
{
    addUser(QStringLiteral("A0001"), QStringLiteral("甲"), QStringLiteral("东街"));
    dunsel::ShowQueryResult(db(), QStringLiteral("SELECT \"有线编号\", \"名称\", \"地址\" FROM \"用户资料\""),
                            QStringLiteral("用户"));
    // Names the window the chooser works on, so it is set before the chooser opens.
    sToListFrom() = QStringLiteral("fPView");
    fToList& c = fToList::open(false);
    EXPECT_TRUE(c.cekXuHao->isHidden());
    EXPECT_TRUE(c.CmdList->isEnabled());
    c.Lst->item(0)->setCheckState(Qt::Unchecked); // the first field stays shown
    c.Lst->item(1)->setCheckState(Qt::Unchecked);
    c.CmdOk_Click();
    EXPECT_EQ(headers(fPView::instance().Lvw), (QStringList{"有线编号", "地址"}));
    EXPECT_EQ(rowTexts(fPView::instance().Lvw), QStringList{QStringLiteral("A0001|东街")});

    // Closing the viewer closes a chooser still open on it.
    fToList::open(false);
    ASSERT_TRUE(fToList::current());
    fPView::instance().close();
    EXPECT_EQ(fToList::current(), nullptr);
}

// ---- the next cable number ----

TEST_F(ListsTest, FindNextBanHao)
{
    struct Case {
        const char* what;
        QStringList numbers;
        qint64 running; // the value before the call
        qint64 next;
    };
    // The result is the larger of the running value and the highest number part, plus one: with
    // 300 running, A0107 gives 301 and A0500 gives 501. The case past 2^31 needs the 64-bit value
    // all the way through.
    const Case cases[] = {
        {"largest number part, whatever the letter", {"A0001", "A0107", "B0020"}, 0, 108},
        {"no subscriber", {}, 0, 1},
        {"the running value is kept when larger", {"A0001", "A0107"}, 300, 301},
        {"a larger number part raises it", {"A0500"}, 300, 501},
        {"past 2^31", {"A4294967296", "A0002"}, 0, 4294967297LL},
        {"text without digits counts as 0, trailing letters are ignored", {"AX12", "A12b"}, 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one data file, so the numbers of the case before must go first.
        db().execute(QStringLiteral("DELETE FROM \"用户资料\""));
        for (const QString& n : c.numbers)
            addUser(n);
        qint64 value = c.running;
        EXPECT_TRUE(dunsel::FindNextBanHao(db(), value));
        EXPECT_EQ(value, c.next);
    }
    // The account window's running value: a second call goes on from it.
    db().execute(QStringLiteral("DELETE FROM \"用户资料\""));
    addUser(QStringLiteral("A0009"));
    qint64 value = 0;
    dunsel::FindNextBanHao(db(), value);
    EXPECT_EQ(value, 10);
    ++value; // a new account took 10
    // The running value is now 11 and the highest stored number still 9, so the call gives 12.
    dunsel::FindNextBanHao(db(), value);
    EXPECT_EQ(value, 12);

    // The number part is larger than a qint64 can hold; it must raise an error, not wrap round to
    // a small number that may be in use.
    EXPECT_THROW(dunsel::banHaoNumber(QStringLiteral("A99999999999999999999")), AppError);
}

// ---- number gaps ----

TEST_F(ListsTest, VacantCableNumbers)
{
    for (const char* n : {"A0003", "B0005", "a0004", "A0100", "A00007"})
        addUser(QString::fromUtf8(n));
    struct Case {
        const char* start;
        const char* end;
        QStringList vacant;
    };
    // The second case swaps the ends of the first and expects the same list, still ascending. In
    // the last, the range crosses from two to three significant digits and only A0100 is taken.
    const Case cases[] = {
        // B0005 has another letter: A0005 stays vacant; a0004 is A0004 in another case; A00007 has
        // a wider number part, so A0007 is vacant.
        {"A0001", "A0009", {"A0001", "A0002", "A0005", "A0006", "A0007", "A0008", "A0009"}},
        {"A0009", "A0001", {"A0001", "A0002", "A0005", "A0006", "A0007", "A0008", "A0009"}},
        {"B0004", "B0006", {"B0004", "B0006"}},
        {"A0099", "A0101", {"A0099", "A0101"}},
    };
    // The window gets a function that returns the connection, not the connection itself, which
    // lets the last part of this test stand in for a closed data file by returning null.
    ffanwei w(dunsel::cableNumbersInUse([this] { return &db(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        w.txtStart->setText(QString::fromUtf8(c.start));
        w.txtEnd->setText(QString::fromUtf8(c.end));
        w.cmdCheck_Click();
        QStringList listed;
        for (int i = 0; i < w.List1->count(); ++i)
            listed << w.List1->item(i)->text();
        // One window serves all the cases, so an exact match also shows that each check empties
        // the list of the one before.
        EXPECT_EQ(listed, c.vacant);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("共有:%1个空缺编号！").arg(c.vacant.size()));
    }

    // Without the data file the check stops with the error box and lists nothing.
    ffanwei closed(dunsel::cableNumbersInUse([] { return nullptr; }));
    closed.txtStart->setText(QStringLiteral("A1"));
    closed.txtEnd->setText(QStringLiteral("A9"));
    dialogs().answer(Answer::OK);
    closed.cmdCheck_Click();
    EXPECT_EQ(dialogs().messages().size(), 1u);
    EXPECT_EQ(closed.List1->count(), 0);
}

} // namespace
