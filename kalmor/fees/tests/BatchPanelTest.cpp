// The batch panel of the found-subscribers list, driven as the clerk drives it: the charge of
// every listed subscriber, its messages, and the receipts printed from the rows it stored.

#include "FeeFixture.h"

#include "BatchCharge.h"
#include "Settings.h"
#include "TextNum.h"
#include "SystemPrinter.h"
#include "Transaction.h"
#include "UnwritableSettings.h"
#include "basPrintTv.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tv;
using namespace tv::kalmor;
using namespace feetest;

namespace {

// One printed page: the texts drawn on it, in drawing order.
using Page = QStringList;

class BatchPanelTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seedCounter(db());
        Clock::setNow(QDateTime(QDate(2004, 1, 5), QTime(9, 0)));
        Settings::remove(kAppName, "System", "PayNumStart");
        Settings::saveBool(kAppName, "System", "ReReadMony", false);
        FeeContext& c = context();
        c = FeeContext{};
        c.db = [this] { return &db(); };
        c.operatorName = [] { return QStringLiteral("收费员甲"); };
        c.checkRight = [](const QString&) { return true; };
        // Each receipt is drawn by the receipt layout onto a recording surface.
        c.printReceiptBatch = [this](const QList<QVariantList>& receipts) {
            ++documents;
            for (const QVariantList& v : receipts) {
                RecordingSurface rec;
                using namespace basPrintTv;
                cPrintContent = std::make_shared<QVariantList>(v);
                iPrintMode = 3;
                pPrintOut = &rec;
                sngScale = 1;
                sngLeft = 10;
                sngTop = 10;
                bTaoDa = false;
                DrawLayout(3);
                Page page;
                for (const PrintOp* op : rec.all(PrintOp::Kind::Text))
                    page << op->text.trimmed();
                pages << page;
            }
        };
        pay = std::make_unique<fPay>();
        find.setPayWindow(pay.get());
    }
    void TearDown() override
    {
        pay.reset();
        context() = FeeContext{};
        tvtest::DbTest::TearDown();
    }
    void list(const QStringList& huHaos)
    {
        FeeStore s(db());
        QList<Subscriber> users;
        for (const QString& h : huHaos)
            users << *s.subscriber(h);
        find.fill(users, true, false);
        find.show(); // the months box starts empty
    }
    QString payNumStart() { return Settings::get(kAppName, "System", "PayNumStart"); }

    std::unique_ptr<fPay> pay;
    fPayFind find;
    int documents = 0;
    QList<Page> pages;
};

TEST_P(BatchPanelTest, ChargesTheListAndPrintsTheRowsItStored)
{
    list({"000101", "000102"});
    find.cmdShouFei_Click(); // first press: only the default months
    EXPECT_EQ(find.txtMonth->text(), QStringLiteral("12"));
    EXPECT_EQ(chargeCount(db(), "000101"), 0);

    find.txtXNJ->setText("1");
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::Yes);
    find.cmdShouFei_Click();
    QStringList m = tvtest::dialogs().messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0], QStringLiteral("确实要为2位用户收费吗?"));
    // 12 x 15.5 + 12 x 2 x 12.3 + 5 + 1, and 12 x 15.5 + 1.
    EXPECT_EQ(m[1], QStringLiteral("为2位用户收费, 共收款: 674.2 元！"));
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
    EXPECT_EQ(find.rows()[0].endDate, QDate(2004, 12, 31));
    // The list shows the new end dates.
    EXPECT_EQ(find.lst->topLevelItem(0)->text(8), QStringLiteral("2004-12-31"));
    EXPECT_EQ(find.lst->topLevelItem(1)->text(8), isoDate(endOf(db(), "000102")));
    EXPECT_GT(endOf(db(), "000102"), QDate(2004, 1, 5));
    EXPECT_EQ(payNumStart(), QStringLiteral("3"));

    // One document, a page per subscriber, each showing the stored number, period, amounts and total.
    EXPECT_EQ(documents, 1);
    ASSERT_EQ(pages.size(), 2);
    for (const char* text : {"1", "NO.2004010500001", "有线电视维护费(2004.01 - 2004.12)", "186.00", "分机维护费", "295.20", "滞纳金",
                             "6.00", "487.20", "批量收费", "收费员甲"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
    for (const char* text : {"2", "NO.2004010500002", "187.00", "1.00"})
        EXPECT_TRUE(pages[1].contains(QString::fromUtf8(text))) << text;

    // Printing again reprints the same rows and uses up no number.
    pages.clear();
    find.cmdPrintSf_Click();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("NO.2004010500002")));
    pages.clear();
    find.printSel_Click(); // nothing ticked: nothing printed
    EXPECT_TRUE(pages.isEmpty());
    find.lst->topLevelItem(1)->setCheckState(0, Qt::Checked);
    find.printSel_Click();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].first(), QStringLiteral("2")); // the row's position
    EXPECT_TRUE(pages[0].contains(QStringLiteral("NO.2004010500002")));
    EXPECT_EQ(payNumStart(), QStringLiteral("3"));
    EXPECT_EQ(pay->receiptCounter(), 3);
}

// A batch is stored but the receipt counter cannot be kept (the settings file cannot be written: a
// folder stands in its place): the clerk is told, the charges stay stored and the payment window
// still goes on past the numbers used.
TEST_P(BatchPanelTest, AReceiptCounterTheStoreDoesNotKeepIsToldAndTheBatchStaysStored)
{
    list({"000101", "000102"});
    find.txtMonth->setText("12");
    tvtest::UnwritableSettings unwritable;
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::OK).answer(Answer::No);
    find.cmdShouFei_Click();
    unwritable.release();
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    EXPECT_EQ(chargeCount(db(), "000102"), 1);
    const QStringList m = tvtest::dialogs().messages();
    ASSERT_GE(m.size(), 3);
    EXPECT_EQ(m[0], QStringLiteral("确实要为2位用户收费吗?"));
    EXPECT_TRUE(m[1].contains(QStringLiteral("PayNumStart")) && m[1].contains(QStringLiteral("无法写入文件")))
        << m[1].toStdString();
    EXPECT_TRUE(m[2].startsWith(QStringLiteral("为2位用户收费"))) << m[2].toStdString();
    EXPECT_GE(pay->receiptCounter(), 3); // past the numbers 1 and 2 the batch used
}

TEST_P(BatchPanelTest, MonthsThatAreNotAWholeNumberFromOneAreRefused)
{
    list({"000101", "000102"});
    for (const char* text : {"0", "-1", "2.5", "abc"}) {
        find.txtMonth->setText(QString::fromUtf8(text));
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        find.cmdShouFei_Click();
        EXPECT_EQ(tvtest::dialogs().messages(), QStringList{batchMonthsRefusal()}) << text;
    }
    EXPECT_EQ(batchMonthsRefusal(), QStringLiteral("缴费月数必须是1到1200之间的整数，请重新输入！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), 0);
    EXPECT_TRUE(payNumStart().isEmpty());

    // A receipt counter that is not a number stops the batch before anything is stored.
    Settings::save(kAppName, "System", "PayNumStart", "12a");
    find.txtMonth->setText("12");
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
    find.cmdShouFei_Click();
    EXPECT_TRUE(tvtest::dialogs().messages().last().contains(QStringLiteral("PayNumStart"))) << tvtest::dialogs().messages().last();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), 0);
    EXPECT_EQ(payNumStart(), QStringLiteral("12a"));
}

// The late fee taken from everyone is an amount to the fen, never below 0: "-50" would pay
// each listed subscriber 50 and report a negative total.
TEST_P(BatchPanelTest, TheLateFeeIsAnAmountToTheFenOrTheBatchStoresNothing)
{
    list({"000101", "000102"});
    find.txtMonth->setText("12");
    const struct {
        const char* text;
        const char* refusal;
    } cases[] = {
        {"-50", "滞纳金不能是负数，请重新输入!"},        {"-3", "滞纳金不能是负数，请重新输入!"},
        {"2x0a", "滞纳金不是有效的金额，请重新输入!"},   {"2o", "滞纳金不是有效的金额，请重新输入!"},
        {"xy5", "滞纳金不是有效的金额，请重新输入!"},    {"1.005", "滞纳金只能精确到分(小数点后最多两位)!"},
    };
    for (const auto& c : cases) {
        find.txtXNJ->setText(QString::fromUtf8(c.text));
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        find.cmdShouFei_Click();
        EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QString::fromUtf8(c.refusal)}) << c.text;
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));

    // The same guard holds for a batch started without the panel.
    BatchInput in;
    in.tags = QStringList{"000101"};
    in.users = find.rows();
    in.months = 12;
    in.extraLateFee = Money::yuan(-50);
    in.today = Clock::today();
    const BatchOutcome out = BatchCharger(db()).run(in);
    EXPECT_EQ(out.refusal, BatchRefusal::BadLateFee);
    EXPECT_EQ(out.refusalText, QStringLiteral("滞纳金不能是负数，请重新输入!"));
    EXPECT_TRUE(out.charged.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), 0);

    // "12.5元" is 12.5 from each.
    find.txtXNJ->setText(QStringLiteral("12.5元"));
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::No);
    find.cmdShouFei_Click();
    EXPECT_EQ(tvtest::dialogs().messages().value(1), QStringLiteral("为2位用户收费, 共收款: 697.2 元！"));
}

TEST_P(BatchPanelTest, AFailedBatchNamesTheSubscriberAndStoresNothing)
{
    if (isLocal()) {
        db().execute(QStringLiteral("CREATE TRIGGER refuse_one BEFORE UPDATE ON \"用户资料\" WHEN NEW.\"户号\" = '000102' "
                                    "BEGIN SELECT RAISE(ABORT, '此用户资料被锁定'); END"));
    } else {
        db().execute(QStringLiteral("CREATE FUNCTION refuse_one() RETURNS trigger AS $$ BEGIN IF NEW.\"户号\" = '000102' THEN "
                                    "RAISE EXCEPTION '此用户资料被锁定'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db().execute(QStringLiteral("CREATE TRIGGER refuse_one BEFORE UPDATE ON \"用户资料\" FOR EACH ROW EXECUTE FUNCTION refuse_one()"));
    }
    list({"000101", "000102", "001010"});
    find.txtMonth->setText("12");
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
    find.cmdShouFei_Click();
    const QString m = tvtest::dialogs().messages().last();
    EXPECT_TRUE(m.startsWith(QStringLiteral("批量收费不成功！没有保存任何收费记录。\n李四 户号: 000102 的收费记录无法保存: "))) << m;
    EXPECT_TRUE(m.contains(QStringLiteral("此用户资料被锁定"))) << m;
    EXPECT_TRUE(find.lst->topLevelItem(1)->font(0).bold());
    EXPECT_FALSE(find.lst->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
    EXPECT_TRUE(payNumStart().isEmpty());
    EXPECT_TRUE(pages.isEmpty());
}

TEST_P(BatchPanelTest, SkippedSubscribersAreCountedApartWithTheirReason)
{
    list({"000101", "000102"});
    // Another desk charges 李四 while the list is open.
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = ? WHERE \"户号\" = ?"), {db().bindDate({2004, 3, 31}), "000102"});
    find.txtMonth->setText("1");
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::No);
    find.cmdShouFei_Click();
    QStringList m = tvtest::dialogs().messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[1], QStringLiteral("为1位用户收费, 共收款: 45.1 元！\n另有1位用户没有收费:\n李四 户号: 000102 有效日期已被其他工作站改为2004-03-31"));
    EXPECT_TRUE(find.lst->topLevelItem(1)->font(0).bold());
    EXPECT_EQ(chargeCount(db(), "000102"), 0);
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
}

TEST_P(BatchPanelTest, WithoutABatchTheNewestStoredChargeIsPrinted)
{
    const QString insert = QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", "
                                          "\"分机费\", \"滞纳金\", \"合计\", \"收费员\", \"备注\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db().exec(insert, {"2003010500007", "000102", db().bindDate({2003, 1, 5}), "2003.01-2003.03", "46.5", "0", "0", "46.5", "乙", ""});
    db().exec(insert, {"2003040100002", "000102", db().bindDate({2003, 4, 1}), "2003.04-2003.12", "139.5", "0", "0", "139.5", "乙", ""});
    list({"000101", "000102"});
    find.lst->topLevelItem(0)->setCheckState(0, Qt::Checked);
    find.lst->topLevelItem(1)->setCheckState(0, Qt::Checked);
    find.printSel_Click(); // 000101 has no charge to print, 000102 has

    EXPECT_TRUE(tvtest::dialogs().messages().isEmpty());
    ASSERT_EQ(pages.size(), 1);
    for (const char* text : {"2", "NO.2003040100002", "有线电视维护费(2003.04 - 2003.12)", "139.50", "乙"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(payNumStart().isEmpty());
}

TEST_P(BatchPanelTest, AChargeAtTheCounterRightAfterABatchOf105StoresAtOnce)
{
    QStringList keys;
    {
        Transaction tx(db());
        for (int i = 1; i <= 105; ++i) {
            const QString h = QStringLiteral("2%1").arg(i, 5, 10, QChar(u'0'));
            addSubscriber(db(), {h, QStringLiteral("批量%1").arg(i), QStringLiteral("P%1").arg(i), "城东", "南街", "", "居民",
                                 QDate(2003, 12, 31)});
            keys << h;
        }
        tx.commit();
    }
    pay->show();
    const qint64 before = pay->receiptCounter(); // the payment window was open before the batch
    list(keys);
    find.txtMonth->setText("12");
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::Yes); // with the receipts
    find.cmdShouFei_Click();
    EXPECT_EQ(chargeCount(db(), "200105"), 1);
    EXPECT_EQ(pages.size(), 105);
    EXPECT_EQ(payNumStart(), QStringLiteral("106")); // printing used up no number
    EXPECT_GT(pay->receiptCounter(), before);

    // The clerk at the payment window charges 李四 the usual way.
    pay->txtHuHao->setFocus();
    pay->txtHuHao->setText("000102");
    QTest::keyClick(pay->txtHuHao, Qt::Key_Return);
    ASSERT_TRUE(pay->bIsFind);
    QTest::keyClick(pay->cmdPay, Qt::Key_Return); // the charge type is shown once
    QTest::keyClick(pay->cboLei, Qt::Key_Return); // the amount due is offered as tendered
    tvtest::dialogs().answer(Answer::No);         // no receipt
    QTest::keyClick(pay->txtJiaoLai, Qt::Key_Return);
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("收费记录已被系统保存!打印收费记录吗?"));
    const QList<ChargeRow> h = FeeStore(db()).history("000102");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].receiptNo, QStringLiteral("2004010500106"));
    EXPECT_EQ(payNumStart(), QStringLiteral("107"));
}

TEST_P(BatchPanelTest, ReceiptsOfABatchGoToOnePdfFileAPageEach)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    context().printReceiptBatch = {}; // the real printer: PDF
    QPrinter& printer = SystemPrinter::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("receipts.pdf");

    list({"000101", "000102", "001010"});
    find.txtMonth->setText("2");
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::Yes).file(pdf);
    find.cmdShouFei_Click();
    int fileDialogs = 0;
    for (const auto& s : tvtest::dialogs().shown())
        fileDialogs += s.kind == ScriptedDialogs::Kind::SaveFile;
    EXPECT_EQ(fileDialogs, 1);

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+3\\b")));
}

TV_INSTANTIATE_DB_TEST(BatchPanelTest);

// On a screen of 800 by 600 every button of the found-subscribers window is on screen.
TEST(BatchPanelFit, EveryButtonIsOnAnEightHundredBySixHundredScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect room = screen->availableGeometry();
    if (room.width() > 800)
        GTEST_SKIP() << "the test screen is larger than 800 by 600";
    fPayFind w;
    w.move(room.topLeft());
    w.show();
    QCoreApplication::processEvents();
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (!b->isVisible())
            continue;
        const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(room.contains(onScreen)) << b->text().toStdString();
    }
    // The layout itself fits, so no window manager widens the window past the screen.
    EXPECT_LE(w.minimumSizeHint().width(), room.width());
}

} // namespace
