// The preview-and-adjust window and the drawing effects around its sheet.

#include "Effects.h"
#include "PrintTestSupport.h"
#include "Settings.h"
#include "SystemPrinter.h"
#include "TblPrint.h"
#include "TestSupport.h"
#include "UnwritableSettings.h"
#include "fPrint.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace printtest;
namespace bp = tv::basPrintTv;

namespace {

// Clears what an earlier test saved on closing its window, so that a layout opens with its
// defaults.
void clearSection(int mode)
{
    for (const char* k : {"sngLeft", "sngTop", "bTaoDa", "bSale", "sngBi"})
        tv::Settings::remove(tv::kAppName, bp::settingsSection(mode), k);
}

// Returns the marker for a key that was never written, which lets a test prove that nothing was
// saved.
QString stored(int mode, const char* key)
{
    return tv::Settings::get(tv::kAppName, bp::settingsSection(mode), key, QStringLiteral("<none>"));
}

// The tests work the real window through its controls and then look at three places: the drawing
// state, the operations recorded by the sheet, and the store. There is one window instance at a
// time, so none may survive a test.
class PreviewTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        for (int m : {1, 2, 3, 4})
            clearSection(m);
        QPrinter& p = tv::SystemPrinter::printer();
        p.setOutputFormat(QPrinter::PdfFormat);
        // Paper and orientation are set anew because the printer is shared and one test below
        // turns it to landscape.
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
        p.setOutputFileName(dir.filePath("out.pdf"));
    }
    void TearDown() override
    {
        // Closing saves the layout but leaves the object alive until a deferred deletion runs, so
        // it is deleted directly here. A test that has already let the window go gets null and
        // skips this.
        if (tv::fPrint* w = tv::fPrint::instance()) {
            w->close();
            delete w;
        }
        tv::SystemPrinter::printer().setOutputFileName(QString());
        DialogTest::TearDown();
    }

    // A job handed to the preview the way callers do it.
    static tv::fPrint* open(int mode, const QVariantList& values)
    {
        // The job is a local and is gone when this function returns. The window can still draw
        // because the drawing state shares ownership of the content list.
        tv::TblPrint job;
        job.iPrintTvMode = mode;
        *job.cContent = values;
        // SetInfo must come first: it loads the layout's settings into the drawing state, which
        // doSetup then shows. With a window already open, the same instance takes over the new
        // job.
        job.SetInfo();
        job.doSetup();
        return tv::fPrint::instance();
    }

    // Grabbing makes the widget paint at once, without an event loop, so the recorded operations
    // match the present state rather than an earlier painting.
    static const tv::DeviceSurface& paintedSheet(tv::fPrint* w)
    {
        w->picP->grab(); // paints the sheet
        return w->sheetSurface();
    }

    // Compares the whole text of an operation, so leading blanks count: the receipt's title is
    // found only with its two blanks in front.
    static bool sheetShows(tv::fPrint* w, const QString& text)
    {
        for (const tv::PrintOp& op : paintedSheet(w).ops())
            if (op.text == text)
                return true;
        return false;
    }

    QTemporaryDir dir;
};

// The sheet is a whole number of pixels, so its size may miss a third of the page by up to one
// pixel. The scale has to follow the real sheet: with a page of 11906 twips and 15 twips per
// pixel, 264 pixels give 3960 / 11906 = 0.3326, not 0.3333.
TEST_F(PreviewTest, OpensWithTheLayoutsDefaultsAndASheetAThirdOfThePage)
{
    tv::fPrint* w = open(4, texts(19));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("资料打印"));
    EXPECT_EQ(w->txtTop->text(), "10");
    EXPECT_EQ(w->txtLeft->text(), "10");
    // The box shows percent while the state holds a factor, so "100" stands for 1.
    EXPECT_EQ(w->txtBi->text(), "100");
    EXPECT_FALSE(w->cekTaoDa->isChecked());
    EXPECT_FALSE(w->cekSale->isChecked());
    // Typing is shut out, which leaves the spinners and their limits as the way to change the
    // value.
    EXPECT_TRUE(w->txtTop->isReadOnly());

    const int tx = tv::effectTwipsPerPixelX();
    const int pageW = tv::SystemPrinter::pageWidthTwips();
    EXPECT_NEAR(w->picP->width() * tx, pageW / 3.0, tx);
    EXPECT_NEAR(w->picP->height() * tv::effectTwipsPerPixelY(), tv::SystemPrinter::pageHeightTwips() / 3.0, tx);
    EXPECT_NEAR(bp::sngScale, double(w->picP->width() * tx) / pageW, 1e-6);
    EXPECT_NEAR(bp::sngScale, 1.0 / 3, 0.01);
    EXPECT_TRUE(sheetShows(w, QStringLiteral("派 工 单")));
    EXPECT_EQ(bp::pPrintOut, &w->sheetSurface());
}

// The rows depend on each other, because a row starts where the previous one left its box. A
// hundred steps are enough for the longest way: the left margin goes from 1 to 100 in 99 steps of
// one, the ratio from 10 to 300 in 58 steps of five.
TEST_F(PreviewTest, SpinnersStopAtTheirLimitsAndChangeTheDrawingState)
{
    tv::fPrint* w = open(3, texts(12));
    struct Case {
        tv::UpDown* spin;
        QLineEdit* box;
        int direction;
        QString limit;
    } cases[] = {
        {w->UpdBi, w->txtBi, -1, "10"},
        {w->UpdBi, w->txtBi, +1, "300"},
        {w->UpDown3, w->txtTop, -1, "-5"},
        {w->UpDown4, w->txtLeft, -1, "1"},
        {w->UpDown4, w->txtLeft, +1, "100"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 100; ++i)
            c.spin->step(c.direction);
        EXPECT_EQ(c.box->text(), c.limit);
    }
    // These are the last limits reached per spinner, with 300 percent held as 3.
    EXPECT_FLOAT_EQ(bp::sngBi, 3);
    EXPECT_FLOAT_EQ(bp::sngTop, -5);
    EXPECT_FLOAT_EQ(bp::sngLeft, 100);

    // The scale moves in fives and the preview scale follows it.
    w->UpdBi->step(-1);
    EXPECT_EQ(w->txtBi->text(), "295");
    EXPECT_FLOAT_EQ(bp::sngBi, 2.95f);
    const int tx = tv::effectTwipsPerPixelX();
    // The preview scale is the sheet's share of the page times the ratio, so about 0.333 * 2.95 =
    // 0.98. The sheet itself keeps its size.
    EXPECT_NEAR(bp::sngScale, double(w->picP->width() * tx) / tv::SystemPrinter::pageWidthTwips() * 2.95, 1e-5);
}

// Follows one choice from the check box through the drawing state and the store to a later job
// that knows nothing of the window.
TEST_F(PreviewTest, OverprintChosenInTheWindowIsStoredAndUsedByTheNextJob)
{
    tv::fPrint* w = open(3, texts(12));
    EXPECT_TRUE(sheetShows(w, QStringLiteral("  文化广播电视服务中心收款收据")));
    w->cekTaoDa->click();
    EXPECT_TRUE(bp::bTaoDa);
    // The fixed title disappears while the value V12 stays, which shows that the sheet was redrawn
    // as overprint and not just emptied.
    EXPECT_FALSE(sheetShows(w, QStringLiteral("  文化广播电视服务中心收款收据")));
    EXPECT_TRUE(sheetShows(w, QStringLiteral("V12")));
    w->cekSale->click();
    w->UpDown4->step(1);
    w->cmdClose->click();
    // No event loop is running, so the deletion the window has scheduled for itself must be
    // carried out by hand before its instance can be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tv::fPrint::instance(), nullptr);
    EXPECT_EQ(stored(3, "bTaoDa"), "True");
    EXPECT_EQ(stored(3, "bSale"), "True");
    EXPECT_EQ(stored(3, "sngLeft"), "11");
    EXPECT_EQ(stored(3, "sngTop"), "10");
    EXPECT_EQ(stored(3, "sngBi"), "1");

    tv::RecordingSurface rec;
    tv::TblPrint next;
    next.iPrintTvMode = 3;
    next.pObj = &rec;
    *next.cContent = texts(12);
    next.doPrint(0);
    // Overprint also leaves out the ruled boxes of the form.
    EXPECT_TRUE(rec.all(tv::PrintOp::Kind::Box).empty());
    EXPECT_NE(rec.findText("V12"), nullptr);
}

// Both jobs use one window and one drawing state. The second must replace the mode together with
// the margins, or closing would write one layout's values under the other's section.
TEST_F(PreviewTest, ASecondJobWhileOpenShowsAndSavesItsOwnLayout)
{
    tv::Settings::save(tv::kAppName, "Print1", "sngLeft", "25");
    tv::Settings::save(tv::kAppName, "Print1", "bTaoDa", "True");
    tv::fPrint* w = open(3, texts(12));
    w->UpDown3->step(1); // top 11 for the receipt, not saved yet

    tv::fPrint* same = open(1, texts(11));
    EXPECT_EQ(same, w);
    EXPECT_EQ(w->txtLeft->text(), "25");
    // The default of layout 1, not the 11 just set for the receipt.
    EXPECT_EQ(w->txtTop->text(), "10");
    EXPECT_TRUE(w->cekTaoDa->isChecked());
    EXPECT_TRUE(sheetShows(w, QStringLiteral("V11")));
    EXPECT_FALSE(sheetShows(w, QStringLiteral("用 户 登 记 表")));
    w->close();
    EXPECT_EQ(stored(1, "sngLeft"), "25");
    EXPECT_EQ(stored(1, "sngTop"), "10");
    EXPECT_EQ(stored(1, "bTaoDa"), "True");
    EXPECT_EQ(stored(3, "sngTop"), "<none>"); // nothing of layout 1 went under layout 3's section
}

// A layout the store does not keep when the window closes (the settings file cannot be written: a
// folder stands in its place) is told, and the window closes all the same.
TEST_F(PreviewTest, ALayoutTheStoreDoesNotKeepIsToldAndTheWindowCloses)
{
    tv::fPrint* w = open(3, texts(12));
    w->UpDown3->step(1);
    // The answer is queued and the store blocked before closing, because both the save and its
    // message happen inside close.
    tvtest::UnwritableSettings unwritable;
    tvtest::dialogs().answer(tv::Answer::OK);
    w->close();
    // The store has to work again before it is read below.
    unwritable.release();
    EXPECT_FALSE(w->isVisible());
    // One message for the whole save, although several settings are written.
    ASSERT_EQ(tvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(tvtest::dialogs().messages()[0].contains(QStringLiteral("无法写入文件")))
        << tvtest::dialogs().messages()[0].toStdString();
    EXPECT_EQ(stored(3, "sngTop"), "<none>");
}

// The direct job loads its own settings into the same globals the open preview uses. Mode, margins
// and target therefore have to be put back afterwards, including the change that is not saved yet.
TEST_F(PreviewTest, AJobPrintedAtOnceLeavesTheOpenPreviewOnItsOwnLayout)
{
    tv::Settings::save(tv::kAppName, "Print1", "sngLeft", "25");
    tv::fPrint* w = open(3, texts(12));
    w->UpDown3->step(1); // top 11 for the receipt, not saved yet

    // Meanwhile a registration form goes straight to the printer.
    QFile::remove(dir.filePath("out.pdf"));
    tv::printJob(1, texts(11, "卡"), false);
    EXPECT_TRUE(QFile::exists(dir.filePath("out.pdf")));

    EXPECT_EQ(bp::iPrintMode, 3);
    EXPECT_FLOAT_EQ(bp::sngTop, 11);
    EXPECT_TRUE(sheetShows(w, QStringLiteral("  文化广播电视服务中心收款收据")));
    w->UpDown4->step(1); // left 11, still the receipt's
    w->close();
    EXPECT_EQ(stored(3, "sngTop"), "11");
    EXPECT_EQ(stored(3, "sngLeft"), "11");
    EXPECT_EQ(stored(1, "sngLeft"), "25"); // the form's own margin, untouched
    // Printing reads the form's settings but does not write them, so the missing top margin stays
    // missing.
    EXPECT_EQ(stored(1, "sngTop"), "<none>");
}

// Printing needs the full page scale and the printer as target, while the sheet needs its reduced
// scale and its own surface. The button has to switch both and switch them back.
TEST_F(PreviewTest, PrintButtonPrintsAtPrintScaleAndReturnsToThePreviewScale)
{
    tv::fPrint* w = open(4, texts(19, "值"));
    const float previewScale = bp::sngScale;
    QFile::remove(dir.filePath("out.pdf"));
    w->cmdPrint->click();
    EXPECT_TRUE(QFile::exists(dir.filePath("out.pdf")));
    EXPECT_FLOAT_EQ(bp::sngScale, previewScale);
    EXPECT_TRUE(sheetShows(w, QStringLiteral("值19"))); // the sheet is the target again
}

// The overprint form needs an eleventh value, and the job has ten, so printing stops partway. The
// preview scale must be restored on this path too, and the half-drawn page discarded.
TEST_F(PreviewTest, AFailedPrintFromThePreviewIsReportedAndDropped)
{
    tv::Settings::save(tv::kAppName, "Print1", "bTaoDa", "True");
    tv::fPrint* w = open(1, texts(10));
    const float previewScale = bp::sngScale;
    QFile::remove(dir.filePath("out.pdf"));
    tvtest::dialogs().answer(tv::Answer::OK);
    w->cmdPrint->click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("无效的过程调用或参数")});
    EXPECT_EQ(tvtest::dialogs().shown().back().icon, tv::Icon::Critical);
    EXPECT_FLOAT_EQ(bp::sngScale, previewScale);
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
    EXPECT_TRUE(tv::SystemPrinter::surface().ops().empty());
    EXPECT_TRUE(w->isVisible());
}

// The callback plays the user's choice in the printer dialog. Turning the paper exchanges its
// sides, so the sheet's width and height must change places exactly.
TEST_F(PreviewTest, PrinterSetupResizesTheSheetForTheNewPaper)
{
    tv::fPrint* w = open(4, texts(19));
    const QSize before = w->picP->size();
    tvtest::dialogs().printer(true, [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); });
    w->cmdSetup->click();
    EXPECT_EQ(w->picP->width(), before.height());
    EXPECT_EQ(w->picP->height(), before.width());
}

// ---- drawing effects ----

struct RecordedLine {
    // True for a rectangle given by two opposite corners, false for a straight line between the
    // two points.
    bool box;
    double x1, y1, x2, y2;
    QRgb colour;
    int width;
};

// Keeps the calls in drawing order instead of painting, so that a test can check the sequence as
// well as the coordinates.
class RecordingCanvas : public tv::EffectCanvas {
public:
    void line(double x1, double y1, double x2, double y2, QRgb c, int w) override { lines.push_back({false, x1, y1, x2, y2, c, w}); }
    void box(double x1, double y1, double x2, double y2, QRgb c, int w) override { lines.push_back({true, x1, y1, x2, y2, c, w}); }
    std::vector<RecordedLine> lines;
};

// Exact comparison of doubles works here because the coordinates are whole numbers.
void expectLine(const RecordedLine& l, bool box, double x1, double y1, double x2, double y2, QRgb c, int w)
{
    EXPECT_EQ(l.box, box);
    EXPECT_EQ(l.x1, x1);
    EXPECT_EQ(l.y1, y1);
    EXPECT_EQ(l.x2, x2);
    EXPECT_EQ(l.y2, y2);
    EXPECT_EQ(l.colour, c);
    EXPECT_EQ(l.width, w);
}

TEST(Effects, DropShadowAroundAControlOnNormalAndLargeFontScreens)
{
    // The expected figures are the same for both screen resolutions, so the shadow must not vary
    // with the twips per pixel given to InitEffects.
    for (int tpp : {15, 12}) {
        SCOPED_TRACE(tpp);
        tv::InitEffects(tpp, tpp);
        RecordingCanvas c;
        tv::DrawControlEffect(c, {300, 300, 3000, 3000}, 0, 4, 1);
        ASSERT_EQ(c.lines.size(), 3u);
        expectLine(c.lines[0], true, 300, 300, 3285, 3285, 0xFFFFFF, 1);
        // The shadow runs 45 beyond the frame's edge (3285 + 45 = 3330) and starts 120 below its
        // corner (300 + 120 = 420). The horizontal part then reaches to 3330 and closes the
        // corner.
        expectLine(c.lines[1], false, 3330, 420, 3330, 3285, 0x808080, 4);
        expectLine(c.lines[2], false, 420, 3330, 3330, 3330, 0x808080, 4);
    }
}

TEST(Effects, EtchedEvenWidthAndUnknownStyle)
{
    tv::InitEffects(15, 15);
    RecordingCanvas etched;
    // This call takes pixels, which become twips at 15 each: 20 * 15 = 300 and 219 * 15 = 3285.
    tv::DrawEffectFrame(etched, 2, 2, 20, 20, 219, 219);
    ASSERT_EQ(etched.lines.size(), 2u);
    expectLine(etched.lines[0], true, 300, 300, 3285 + 45, 3285 + 45, 0xFFFFFF, 2);
    // The grey box comes second and lies one pixel up and left of the white one (300 - 15 = 285),
    // so grey covers white where they overlap.
    expectLine(etched.lines[1], true, 285, 285, 3285 + 30, 3285 + 30, 0x808080, 2);

    RecordingCanvas none;
    // A style number without a drawing of its own draws nothing, rather than falling back to
    // another style.
    tv::DrawControlEffect(none, {300, 300, 3000, 3000}, 0, 7, 1);
    EXPECT_TRUE(none.lines.empty());
}

} // namespace
