// Print jobs: the layout settings, SetInfo, printing at once to the printer (a PDF file here, read
// back by an independent reader), and what a failed print leaves behind.

#include "Money.h"
#include "PrintTestSupport.h"
#include "PrintValue.h"
#include "Settings.h"
#include "SystemPrinter.h"
#include "TblPrint.h"
#include "TestSupport.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace printtest;
namespace bp = tv::basPrintTv;

namespace {

// The five settings a layout keeps in its own section, spelled as they are in the store. A setting
// added to SavePrintSettings has to be added here too, or its value would leak from one test into
// the next.
const QStringList kKeys = {"sngLeft", "sngTop", "bTaoDa", "bSale", "sngBi"};

// Removes the keys one by one and leaves other keys of the section alone.
void clearSection(int mode)
{
    for (const QString& k : kKeys)
        tv::Settings::remove(tv::kAppName, bp::settingsSection(mode), k);
}

// The marker default tells a key that was never written from one stored with an empty text.
QString stored(int mode, const QString& key)
{
    return tv::Settings::get(tv::kAppName, bp::settingsSection(mode), key, QStringLiteral("<none>"));
}

// Compatibility-normalised and without blanks: the CJK faces map some ideographs to their radical
// code points, and the reader guesses blanks from the spacing of the glyphs.
QString plain(const QString& s)
{
    // This also turns full-width punctuation into its plain form, for example "：" into ":", so an
    // expected text has to go through the same function before it is compared.
    QString r = s.normalized(QString::NormalizationForm_KC);
    r.remove(QRegularExpression(QStringLiteral("\\s")));
    return r;
}

// The text of a PDF as poppler reads it, or a null string when the reader is not installed.
QString pdfText(const QString& path)
{
    // Callers test the result with isNull and skip their text checks, so the suite also runs on
    // machines without the tool.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QString();
    QProcess p;
    // The "-" sends the text to standard output instead of a file beside the PDF.
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    // The CJK faces map some ideographs to their radical code points; compatibility normalisation
    // gives the ordinary characters back.
    return plain(QString::fromUtf8(p.readAllStandardOutput()));
}

// The printer, the settings and the drawing state outlive a test. SetUp therefore puts them in a
// known condition, and TearDown removes what would point into the finished test.
class EngineTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // These are the layouts whose sections the tests below write or read. A test for a further
        // layout must add its number.
        for (int m : {1, 2, 3, 4, 7})
            clearSection(m);
        // The memory of reported texts is global. Without this, a bad setting already reported by
        // an earlier test would stay silent in a later one.
        bp::forgetReportedSettings();
        QPrinter& p = tv::SystemPrinter::printer();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.filePath("out.pdf"));
        // The receipt case passes no date among its values, yet expects 13 November 2003 on the
        // page, so the clock has to stand still.
        tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The shared printer lives on after the temporary folder is deleted, so it must not keep a
        // file name inside it.
        tv::SystemPrinter::printer().setOutputFileName(QString());
        // A test may have set this to a recording surface on its own stack, which no longer exists
        // at this point.
        bp::pPrintOut = nullptr;
        DialogTest::TearDown();
    }
    QString out() const { return dir.filePath("out.pdf"); }
    QTemporaryDir dir;
};

// SetInfo copies a job's mode, target and content into the drawing state and fills in the rest
// from the store, or from defaults when nothing is stored.
TEST_F(EngineTest, SetInfoWithoutStoredSettingsUsesTheDefaults)
{
    tv::TblPrint job;
    job.iPrintTvMode = 2;
    job.blnTaoDa = true; // the stored setting decides, and none is stored
    job.SetInfo();
    EXPECT_EQ(bp::iPrintMode, 2);
    EXPECT_EQ(bp::cPrintContent, job.cContent); // shared, not copied
    EXPECT_EQ(bp::pPrintOut, nullptr);
    EXPECT_FLOAT_EQ(bp::sngLeft, 10);
    EXPECT_FLOAT_EQ(bp::sngTop, 10);
    EXPECT_FALSE(bp::bTaoDa);
    EXPECT_FALSE(bp::bSale);
    EXPECT_FLOAT_EQ(bp::sngBi, 1);
    EXPECT_FLOAT_EQ(bp::sngScale, 1);
}

TEST_F(EngineTest, StoredSettingsAreReadFromTheLayoutsOwnSection)
{
    const QString section = bp::settingsSection(7);
    EXPECT_EQ(section, QStringLiteral("Print7"));
    tv::Settings::save(tv::kAppName, section, "sngLeft", "12.5");
    // A negative margin is a valid setting and must come through unchanged.
    tv::Settings::save(tv::kAppName, section, "sngTop", "-5");
    tv::Settings::save(tv::kAppName, section, "bTaoDa", "True");
    // Both "True" and a number other than zero, here -1, are read as true.
    tv::Settings::save(tv::kAppName, section, "bSale", "-1");
    tv::Settings::save(tv::kAppName, section, "sngBi", "0.85");
    tv::RecordingSurface rec;
    tv::TblPrint job;
    job.iPrintTvMode = 7;
    job.pObj = &rec;
    job.SetInfo();
    EXPECT_FLOAT_EQ(bp::sngLeft, 12.5f);
    EXPECT_FLOAT_EQ(bp::sngTop, -5);
    EXPECT_TRUE(bp::bTaoDa);
    EXPECT_TRUE(bp::bSale);
    EXPECT_FLOAT_EQ(bp::sngBi, 0.85f);
    // Outside the preview the drawing scale is simply the stored ratio; the preview multiplies it
    // by the reduction of its sheet.
    EXPECT_FLOAT_EQ(bp::sngScale, 0.85f);
    EXPECT_EQ(bp::pPrintOut, &rec);
}

TEST_F(EngineTest, SavedSettingsAreTheTextsTheStoreHasAlwaysHeld)
{
    bp::iPrintMode = 3;
    bp::sngLeft = 12.5f;
    bp::sngTop = -5;
    bp::bTaoDa = true;
    bp::bSale = false;
    bp::sngBi = 0.85f;
    bp::SavePrintSettings();
    EXPECT_EQ(stored(3, "sngLeft"), "12.5");
    EXPECT_EQ(stored(3, "sngTop"), "-5");
    EXPECT_EQ(stored(3, "bTaoDa"), "True");
    EXPECT_EQ(stored(3, "bSale"), "False");
    EXPECT_EQ(stored(3, "sngBi"), "0.85");
    EXPECT_EQ(stored(4, "sngLeft"), "<none>");
}

TEST_F(EngineTest, AStoredSettingThatIsNotANumberFallsBackAndIsReportedOnce)
{
    struct Case {
        const char* key;
        // An empty text counts as invalid as well, unlike a missing key, which gives the default
        // without a message. A decimal comma is refused rather than read as 1.
        const char* text;
    } cases[] = {{"sngLeft", "abc"}, {"sngBi", "1,5"}, {"bTaoDa", "yes"}, {"sngTop", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Drops the bad key of the previous case, so that one message per case is the right count.
        clearSection(1);
        tv::Settings::save(tv::kAppName, "Print1", c.key, c.text);
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(tv::Answer::OK);
        tv::TblPrint job;
        job.iPrintTvMode = 1;
        job.SetInfo();
        job.SetInfo(); // the same stored text is not reported again
        // An assertion that stops the test, since the next lines index the first dialog.
        ASSERT_EQ(tvtest::dialogs().shown().size(), 1u);
        EXPECT_EQ(tvtest::dialogs().shown()[0].icon, tv::Icon::Exclamation);
        EXPECT_TRUE(tvtest::dialogs().shown()[0].text.contains(c.key));
        EXPECT_FLOAT_EQ(bp::sngLeft, 10);
        EXPECT_FLOAT_EQ(bp::sngTop, 10);
        EXPECT_FALSE(bp::bTaoDa);
        EXPECT_FLOAT_EQ(bp::sngBi, 1);
    }
}

// The test does not call SetInfo and leaves blnTaoDa alone, so doPrint must load the stored
// setting itself. In overprint the form's fixed title is left out and the values are still drawn.
TEST_F(EngineTest, StoredOverprintDecidesWhatDoPrintDraws)
{
    tv::Settings::save(tv::kAppName, "Print4", "bTaoDa", "True");
    tv::RecordingSurface rec;
    tv::TblPrint job;
    job.iPrintTvMode = 4;
    job.pObj = &rec;
    *job.cContent = texts(19);
    job.doPrint(0);
    EXPECT_EQ(rec.findText(QStringLiteral("派 工 单")), nullptr);
    EXPECT_NE(rec.findText("V19"), nullptr);
}

// The job has neither a surface nor the printer flag. The failure has to end in a critical message
// box instead of escaping to the caller.
TEST_F(EngineTest, DoPrintWithoutTargetShowsTheDescription)
{
    tvtest::dialogs().answer(tv::Answer::OK);
    tv::TblPrint job;
    job.iPrintTvMode = 3;
    *job.cContent = texts(12);
    job.doPrint(0);
    ASSERT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("对象变量或 With 块变量未设置")});
    EXPECT_EQ(tvtest::dialogs().shown()[0].icon, tv::Icon::Critical);
}

TEST_F(EngineTest, EachLayoutPrintsToPdfWithItsTextsReadable)
{
    struct Case {
        int mode;
        QVariantList values;
        // The values are positional, so their order is part of what is tested.
        QStringList expected; // texts an independent reader must find
    } cases[] = {
        {1, {"000123", "张三", "", "A-101", "居民", QDate(2003, 1, 2), "解放路1号", "主机数:1分机数:0", 300.0, 20.0,
             QDate(2003, 12, 31)},
         {"登 记 表", "张三", "身份证号:", "解放路1号", "2003-12-31"}},
        {2, {QDate(2003, 11, 13), "解放路1号", "", "", "", ""}, {"移 机 登 记", "一次移机", "解放路1号", "2003-11-13"}},
        {3, {7, "NO.00012", "城关A-101", "张三", 2, "000123", "解放路1号", 0, "壹佰元整", "100.00", "", "李四",
             "月租费", "100.00"},
         {"文化广播电视服务中心收款收据", "壹佰元整", "月租费", "100.00", "2003 年 11 月 13 日"}},
        {4, texts(19, "值"), {"派 工 单", "值1", "值19", "施工人员签字："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Removes the file of the previous case; otherwise its mere existence would prove nothing
        // about this job.
        QFile::remove(out());
        tv::TblPrint job;
        job.iPrintTvMode = c.mode;
        *job.cContent = c.values;
        job.bWithPrinter = true;
        job.doPrint(0);
        ASSERT_TRUE(QFile::exists(out()));
        EXPECT_TRUE(tv::SystemPrinter::surface().ops().empty()); // the page went out whole
        // The reader gives some ideographs as variants (户 as 戶), so the texts checked avoid them.
        const QString text = pdfText(out());
        // The skip leaves the whole test, not just this case, but comes after the checks on the
        // file and the surface.
        if (text.isNull())
            GTEST_SKIP() << "pdftotext is not installed";
        for (const QString& t : c.expected)
            EXPECT_TRUE(text.contains(plain(t))) << t.toStdString();
    }
}

TEST_F(EngineTest, AFailedPrintLeavesNothingForTheNextJob)
{
    // Overprint registration form with ten values: values 1 to 10 are drawn, then value 11 fails.
    tv::Settings::save(tv::kAppName, "Print1", "bTaoDa", "True");
    QFile::remove(out());
    tvtest::dialogs().answer(tv::Answer::OK);
    tv::TblPrint bad;
    bad.iPrintTvMode = 1;
    *bad.cContent = texts(10, "坏");
    bad.bWithPrinter = true;
    bad.doPrint(0);
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("无效的过程调用或参数")});
    // The failure comes in the middle of the page, so a missing file shows that the ten values
    // already drawn were not sent out.
    EXPECT_FALSE(QFile::exists(out()));
    EXPECT_TRUE(tv::SystemPrinter::surface().ops().empty());

    // The second job uses the same printer and surface. Its values carry a different prefix, so a
    // leftover of the failed job would be recognisable in the PDF.
    tv::TblPrint good;
    good.iPrintTvMode = 4;
    *good.cContent = texts(19, "好");
    good.bWithPrinter = true;
    good.doPrint(0);
    ASSERT_TRUE(QFile::exists(out()));
    const QString text = pdfText(out());
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(plain(QStringLiteral("好19"))));
    EXPECT_FALSE(text.contains(QStringLiteral("坏")));
}

// Two answers are queued for two jobs: the first names a file, the second is a null string and
// stands for cancel.
TEST_F(EngineTest, WithoutAFileNameThePdfPrinterAsksForOneAndCancelPrintsNothing)
{
    QPrinter& p = tv::SystemPrinter::printer();
    p.setOutputFileName(QString());
    const QString chosen = dir.filePath("chosen.pdf");
    tvtest::dialogs().file(chosen);
    tvtest::dialogs().file(QString());
    for (int i = 0; i < 2; ++i) {
        tv::TblPrint job;
        job.iPrintTvMode = 4;
        *job.cContent = texts(19);
        job.bWithPrinter = true;
        job.doPrint(0);
    }
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_TRUE(p.outputFileName().isEmpty()); // asked again next time
    EXPECT_TRUE(tvtest::dialogs().messages().isEmpty()); // a cancel is no error
    EXPECT_TRUE(tv::SystemPrinter::surface().ops().empty());
}

// Numbers keep a place for the sign and end in a blank, so 5 becomes " 5 " but -5 becomes "-5 ".
// Months and days are not padded, and a time of midnight is dropped, leaving the date alone.
TEST(PrintValue, TextsOfValues)
{
    struct Case {
        QVariant v;
        QString text;
    } cases[] = {
        {QVariant(), ""},
        {QString("abc"), "abc"},
        {QString(), ""},
        {5, " 5 "},
        {-5, "-5 "},
        {0, " 0 "},
        {2.5, " 2.5 "},
        {400.0, " 400 "},
        {QVariant::fromValue(tv::Money::fen(1250)), " 12.5 "},
        {QDate(2003, 11, 3), "2003-11-3"},
        {QDateTime(QDate(2003, 11, 13), QTime(14, 5)), "2003-11-13 14:05:00"},
        {QDateTime(QDate(2003, 11, 13), QTime(0, 0)), "2003-11-13"},
        {true, "True"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tv::printText(c.v), c.text) << c.v.toString();
}

} // namespace
