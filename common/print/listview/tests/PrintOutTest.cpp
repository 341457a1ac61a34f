// List printing routines over the shared list-printing component.
#include "Clock.h"
#include "GridPrinter.h"
#include "RecordSet.h"
#include "Shared.h"
#include "TestDb.h"
#include "modPrintOut.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>

using tvtest::dialogs;

namespace {

// Runs the print routines against a real GridPrinter that writes to a PDF in a temporary folder,
// with previews replaced by a handler that records their titles. The routines reach the printer
// and the operator's name through tv::Shared, so each test sets that shared state up and clears it
// again. A preview is looked for only after flushPreview(), and a print takes the file name queued
// in dialogs() beforehand. The record test at the end needs a database and so builds its own
// helper.
class PrintOutTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        tv::Shared::PrintHelper = std::make_unique<tv::GridPrinter>();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        tv::Shared::PrintHelper->setPrinter(&printer);
        // The handler is static and captures this fixture, so it outlives the test unless TearDown
        // clears it.
        tv::GridPrinter::setPreviewHandler([this](tv::GridPrinter& g) { previews << g.ReportTitle; });
        list.setHeaderLabels({QStringLiteral("户号"), QStringLiteral("名称")});
        // The list owns the item and deletes it.
        new QTreeWidgetItem(&list, {QStringLiteral("001"), QStringLiteral("张三")});
    }
    void TearDown() override
    {
        tv::GridPrinter::setPreviewHandler({});
        // The helper was given the address of the fixture's printer, so it goes before the
        // fixture's members are destroyed.
        tv::Shared::PrintHelper.reset();
        tv::Shared::sCZYName.clear();
        DialogTest::TearDown();
    }
    // A file that does not exist has size 0, so this is false both for no file and for an empty
    // one.
    bool printed() const { return QFileInfo(dir.filePath(QStringLiteral("out.pdf"))).size() > 0; }
    tv::GridPrinter& ph() { return *tv::Shared::PrintHelper; }

    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    QTreeWidget list;
    QStringList previews;
};

TEST_F(PrintOutTest, PreviewNeverPrintsAndPrintPrintsAtOnce)
{
    tv::PrintListView(true, &list, QStringLiteral("用户资料"));
    ph().flushPreview();
    EXPECT_EQ(previews, QStringList{QStringLiteral("用户资料")});
    EXPECT_FALSE(printed());
    EXPECT_EQ(ph().GridKind, 1);

    // The answer to the file question has to be queued before the print that asks it.
    dialogs().file(dir.filePath(QStringLiteral("out.pdf")));
    tv::PrintListView(false, &list, QStringLiteral("用户资料"));
    EXPECT_TRUE(printed());

    // Declining the file is no error.
    dialogs().file(QString());
    // out.pdf already exists from the print before, so the missing error box is what shows the
    // refusal was taken quietly.
    tv::PrintListView(false, &list, QStringLiteral("用户资料"));
    EXPECT_EQ(dialogs().messages().size(), 0);
    EXPECT_EQ(ph().grid().heads, (QStringList{QStringLiteral("户号"), QStringLiteral("名称")}));
}

TEST_F(PrintOutTest, AdminModeFollowsTheOperatorOfEachPrint)
{
    tv::Shared::sCZYName = QStringLiteral("管理员");
    tv::PrintCollections(true, {QStringLiteral("a")}, {1}, QStringLiteral("t"), 0);
    EXPECT_TRUE(ph().AdminMode);
    EXPECT_EQ(ph().GridKind, 1); // kind 0 builds a table
    // Changing the name between two prints on the same helper shows that the mode is set anew each
    // time, not when the helper is made.
    tv::Shared::sCZYName = QStringLiteral("张三");
    tv::PrintListView(true, &list, QStringLiteral("t"));
    EXPECT_FALSE(ph().AdminMode);
    ph().flushPreview();
}

TEST_F(PrintOutTest, HeaderDateIsThatOfTheFirstPrintOfTheRun)
{
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 30), QTime(23, 59)));
    tv::PrintListView(true, &list, QStringLiteral("t"));
    // Taken from the routine and not written as 2003-11-30: the date is fixed for the whole run,
    // so an earlier test may have set it already.
    const QDate first = tv::printHeaderDate();
    // Two minutes later, but past midnight and into the next month.
    tv::Clock::setNow(QDateTime(QDate(2003, 12, 1), QTime(0, 1)));
    tv::PrintListView(true, &list, QStringLiteral("t"));
    EXPECT_EQ(tv::printHeaderDate(), first);
    ph().flushPreview();
}

TEST_F(PrintOutTest, MissingListGoesToTheErrorBox)
{
    // The old helper is destroyed before its successor is built; a plain assignment would build
    // the new one first. The new helper has to be given the printer again.
    delete tv::Shared::PrintHelper.release();
    tv::Shared::PrintHelper = std::make_unique<tv::GridPrinter>();
    tv::Shared::PrintHelper->setPrinter(&printer);
    // Queued for the error box that the null list brings up.
    dialogs().answer(tv::Answer::OK);
    tv::PrintListView(false, nullptr, QStringLiteral("t"));
    EXPECT_EQ(dialogs().messages().size(), 1);
    EXPECT_FALSE(printed());
}

class PrintRecordTest : public tvtest::DbTest {};

TEST_P(PrintRecordTest, NullFieldsPrintEmptyAndNoRecordPrintsNothing)
{
    tv::Shared::PrintHelper = std::make_unique<tv::GridPrinter>();
    QStringList previews;
    // Captures a local by reference, so the handler must be cleared before the test returns.
    tv::GridPrinter::setPreviewHandler([&](tv::GridPrinter& g) { previews << g.ReportTitle; });
    // 地址 is not given a value here, which makes it the null field of the query below.
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\") VALUES (?, ?)"),
                 {QStringLiteral("001"), QStringLiteral("张三")});
    tv::RecordSet rs(db(), QStringLiteral("SELECT \"户号\", \"名称\", \"地址\" FROM \"用户资料\""));
    tv::PrintRecord(true, rs, QStringLiteral("用 户 登 记 表"));
    tv::Shared::PrintHelper->flushPreview();
    EXPECT_EQ(previews, QStringList{QStringLiteral("用 户 登 记 表")});
    // A record is printed as kind 0, a list as kind 1.
    EXPECT_EQ(tv::Shared::PrintHelper->GridKind, 0);
    const auto& g = tv::Shared::PrintHelper->grid();
    // One row for each field, holding its name and value, so the three selected columns make three
    // rows.
    ASSERT_EQ(g.rows.size(), 3);
    EXPECT_EQ(g.rows[2], (QStringList{QStringLiteral("地址"), QString()}));

    rs.moveNext(); // after the last record
    tv::PrintRecord(true, rs, QStringLiteral("另一个"));
    tv::Shared::PrintHelper->flushPreview();
    // Still the one title from before: 另一个 never reached the handler.
    EXPECT_EQ(previews.size(), 1);
    tv::GridPrinter::setPreviewHandler({});
    tv::Shared::PrintHelper.reset();
}

TV_INSTANTIATE_DB_TEST(PrintRecordTest);

} // namespace
