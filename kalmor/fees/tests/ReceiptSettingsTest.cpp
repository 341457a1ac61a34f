/*
 * Checks blank receipts at two levels: first the plain functions that build a receipt's number,
 * item text and list of values, then the fDanJu window that prints a run of them. For the window,
 * the fixture fixes the clock and the stored counter and replaces the printing hook of the shared
 * context() with one that records each receipt's values. One test empties that hook again to send
 * a run through the real printer into a PDF. Answers to dialogs are queued before the call that
 * asks for them.
 */
#include "FeeFixture.h"

#include "AppError.h"
#include "BlankReceipt.h"
#include "Settings.h"
#include "SystemPrinter.h"
#include "fDanJu.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <optional>

using namespace tv;
using namespace tv::kalmor;
using namespace feetest;

namespace {

// ---- blank receipts ----

TEST(BlankReceiptTest, NumbersAndItems)
{
    // The number is the day followed by base plus sequence, padded to four digits: 17 + 5 = 22
    // gives 0022, and 9998 + 5 = 10003 keeps all five.
    const QDate day(2003, 5, 14);
    const struct {
        double base;
        int sequence;
        const char* number;
    } numbers[] = {
        {0, 0, "NO.200305140000"},     // empty boxes
        {17, 5, "NO.200305140022"},
        {17, 9, "NO.200305140026"},
        {9998, 5, "NO.2003051410003"}, // more than four digits are written in full
    };
    for (const auto& n : numbers)
        EXPECT_EQ(blankReceiptNumber(day, n.base, n.sequence), QString::fromUtf8(n.number));

    const QDate from(2004, 1, 1), to(2004, 12, 31);
    // Only the maintenance item with its flag set carries the period. Without the flag, or for
    // another item even with it, the text has gaps to fill in by hand, and the trailing space is
    // part of what is expected.
    EXPECT_EQ(blankItemText(kMaintenanceItem, true, from, to), QStringLiteral("有线电视维护费(2004.01-2004.12)"));
    EXPECT_EQ(blankItemText(kMaintenanceItem, false, from, to), QStringLiteral("有线电视维护费(    年   月--   年    月) "));
    EXPECT_EQ(blankItemText(QStringLiteral("迁移费"), true, from, to), QStringLiteral("迁移费(    年   月--   年    月) "));

    BlankReceiptInput in;
    in.today = day;
    in.base = 17;
    in.remark = QStringLiteral("备注");
    in.issuer = QStringLiteral("小王");
    QVariantList v = blankReceiptValues(in, 5);
    // The fixed part of the list: sequence at 0, number at 1, eight texts left empty here, remark
    // at 10 and issuer at 11. Items would follow from index 12.
    ASSERT_EQ(v.size(), 12); // no items: no pairs
    EXPECT_EQ(v[0].toInt(), 5);
    for (int i = 2; i < 10; ++i)
        EXPECT_TRUE(v[i].toString().isEmpty());
    EXPECT_EQ(v[10].toString(), QStringLiteral("备注"));
    EXPECT_EQ(v[11].toString(), QStringLiteral("小王"));
}

// Runs the window without a printer: rights are answered from `allowed`, and what would be printed
// is collected in `printed` and `previews`, one entry for each receipt.
class fDanJuTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        tvtest::DialogTest::SetUp();
        Clock::setNow(QDateTime(QDate(2003, 5, 14), QTime(9, 0)));
        // The leading zeros are deliberate: the window shows 17, so a write of the shown value
        // back to the setting would be noticed.
        Settings::save(kAppName, "System", "PayNumStart", "00017");
        context() = FeeContext{};
        // Reads `allowed` at the time of the call, so a test can withdraw the right while its
        // window is open.
        context().checkRight = [this](const QString&) { return allowed; };
        context().printReceipt = [this](const QVariantList& v, bool preview) {
            printed << v;
            previews << preview;
        };
    }
    void TearDown() override
    {
        // The hooks capture this fixture and context() outlives it, so they must be dropped before
        // the fixture goes.
        context() = FeeContext{};
        tvtest::DialogTest::TearDown();
    }
    bool allowed = true;
    QList<QVariantList> printed;
    QList<bool> previews;
};

TEST_F(fDanJuTest, PrintsTheRunAndPreviewsOneReceipt)
{
    auto* w = new fDanJu;
    EXPECT_EQ(w->txtPayNum->text(), QStringLiteral("17"));
    w->txtStart->setText("5");
    w->txtEnd->setText("9");
    w->PrintPay(false);
    // Both ends count: 5 to 9 is five receipts, numbered from 17 + 5 = 22 to 17 + 9 = 26.
    ASSERT_EQ(printed.size(), 5);
    EXPECT_EQ(printed[0][1].toString(), QStringLiteral("NO.200305140022"));
    EXPECT_EQ(printed[4][0].toInt(), 9);
    EXPECT_EQ(printed[4][1].toString(), QStringLiteral("NO.200305140026"));
    // Index 12 holds the first item, here the maintenance entry the window starts with, printed
    // with gaps since no period was chosen.
    EXPECT_EQ(printed[0].value(12).toString(), QStringLiteral("有线电视维护费(    年   月--   年    月) "));
    EXPECT_FALSE(previews[0]);

    printed.clear();
    w->PrintPay(true);
    // A preview shows just the first receipt of the range and pulls the end box back to the start,
    // from 9 to 5.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(previews.last());
    EXPECT_EQ(w->txtEnd->text(), QStringLiteral("5"));

    // Without the right nothing is printed; the counter setting is never written.
    allowed = false;
    printed.clear();
    w->PrintPay(false);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(Settings::get(kAppName, "System", "PayNumStart"), QStringLiteral("00017"));
    delete w;
}

TEST_F(fDanJuTest, ARunPrintedToAFileIsOnePdfAPageEach)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    context().printReceipt = {}; // the real printer: PDF
    QPrinter& printer = SystemPrinter::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // No file name may linger in the shared printer, so that the name has to come from the save
    // dialog answered below.
    printer.setOutputFileName(QString());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("blank.pdf");
    fDanJu w;
    w.txtStart->setText("3");
    w.txtEnd->setText("6");
    tvtest::dialogs().file(pdf);
    w.PrintPay(false);
    int fileDialogs = 0;
    for (const auto& shown : tvtest::dialogs().shown())
        fileDialogs += shown.kind == ScriptedDialogs::Kind::SaveFile;
    // Four receipts but one question: the file is asked for once a run, not once a page.
    EXPECT_EQ(fileDialogs, 1);
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // 3 to 6 makes four pages. Had each receipt started the file anew, one page would be left; the
    // \b keeps 40 from passing as 4.
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+4\\b"))) << out.toStdString();
}

TEST_F(fDanJuTest, ACounterSettingThatIsNoPlainNumberIsNamedNotShownWrapped)
{
    // Twenty nines exceed even an unsigned 64-bit integer, so a careless conversion would show
    // some other number.
    Settings::save(kAppName, "System", "PayNumStart", QStringLiteral("99999999999999999999"));
    // Queued before the window is made, because the message comes up while it is being
    // constructed.
    tvtest::dialogs().answer(Answer::OK);
    auto* w = new fDanJu;
    ASSERT_EQ(tvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(tvtest::dialogs().messages().first().contains(QStringLiteral("PayNumStart")))
        << tvtest::dialogs().messages().first().toStdString();
    EXPECT_TRUE(w->txtPayNum->text().isEmpty());
    delete w;
}

TEST_F(fDanJuTest, ALongRunIsConfirmedOnceBeforePrinting)
{
    // The question starts above 500 receipts and depends on the length of the run, not its last
    // number: 10 to 600 is 600 - 10 + 1 = 591.
    const struct {
        const char* start;
        const char* end;
        bool preview;
        std::optional<Answer> answer; // none: no question
        int printed;
    } cases[] = {
        {"1", "500", false, std::nullopt, 500},
        {"1", "501", false, Answer::No, 0},
        {"1", "501", false, Answer::Yes, 501},
        {"10", "600", false, Answer::Yes, 591},
        {"1", "9999", true, std::nullopt, 1}, // the preview shows one receipt
    };
    for (const auto& c : cases) {
        fDanJu w;
        printed.clear();
        tvtest::dialogs().clearShown();
        if (c.answer)
            tvtest::dialogs().answer(*c.answer);
        w.txtStart->setText(QString::fromLatin1(c.start));
        w.txtEnd->setText(QString::fromLatin1(c.end));
        w.PrintPay(c.preview);
        EXPECT_EQ(printed.size(), c.printed) << c.start << "-" << c.end;
        if (c.answer) {
            const int count = QString::fromLatin1(c.end).toInt() - QString::fromLatin1(c.start).toInt() + 1;
            // Comparing the whole list of messages also proves that the question came only once.
            EXPECT_EQ(tvtest::dialogs().messages(),
                      QStringList{QStringLiteral("将要打印%1张空白单据,确定打印吗?").arg(count)});
            EXPECT_EQ(tvtest::dialogs().shown().front().buttons, Buttons::YesNo);
        } else {
            EXPECT_TRUE(tvtest::dialogs().messages().isEmpty()) << c.start << "-" << c.end;
        }
    }
}

TEST_F(fDanJuTest, ItemsAreAddedAndRemoved)
{
    fDanJu w;
    // Two answers for the two clicks below; the second is empty, so the list grows from its one
    // starting entry to two.
    tvtest::dialogs().type(QStringLiteral("迁移费")).type(QString());
    w.cmdAdd_Click();
    w.cmdAdd_Click(); // an empty answer adds nothing
    ASSERT_EQ(w.Lst->count(), 2);
    w.Lst->setCurrentRow(0);
    // Called by hand because setCurrentRow emits no click, and it is the click that enables the
    // remove button.
    w.Lst_Click();
    EXPECT_TRUE(w.cmdRemove->isEnabled());
    w.cmdRemove_Click();
    // Removing ends the selection's use: the button stays off until an entry is clicked again.
    EXPECT_FALSE(w.cmdRemove->isEnabled());
    ASSERT_EQ(w.Lst->count(), 1);
    EXPECT_EQ(w.Lst->item(0)->text(), QStringLiteral("迁移费"));
}

} // namespace
