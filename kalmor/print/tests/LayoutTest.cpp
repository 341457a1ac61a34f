// The four fixed layouts drawn onto the recording surface: anchor points framed and in overprint,
// at two scales, and what each layout does with missing or surplus values.

#include "PrintTestSupport.h"
#include "PrintValue.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QSet>

using namespace printtest;
using tv::PrintOp;
using tv::RecordingSurface;

namespace {

// Draws the layouts through drawOn onto a RecordingSurface and checks the recorded operations
// rather than pixels. The value builders supply the content, anchors() holds the expected places
// at scale 1, and findOp converts them to a given scale and origin. The remaining tests cover line
// widths, margins, missing or surplus values and the font state left behind. The target and layout
// number are globals in tv::basPrintTv and the receipt's date comes from the clock, so the fixture
// fixes the time and clears the target after each test.
constexpr double mm = tv::kTwipsPerMm;

// Twelve fixed values followed by a text and an amount per item, so item k sits at indexes 10 + 2k
// and 11 + 2k. With three items the list has 18 entries, and the last pair is "ITEM3" and "30.00".
// Passing 0 gives the fixed part alone.
QVariantList receiptValues(int items)
{
    QVariantList v = {7, "NO.00012", "城关A-101", "张三", 2, "000123", "解放路1号", "EXT8", "壹佰元整", "100.00",
                      "备注文字", "李四"};
    for (int k = 1; k <= items; ++k)
        v << QStringLiteral("ITEM%1").arg(k) << QStringLiteral("%1.00").arg(k * 10);
    return v;
}

// Nineteen values, the full set for the work order. The two QDateTime entries cover both printed
// forms: 9:30 comes out with its time, while midnight comes out as the bare date. The empty
// entries are drawn as empty texts and count in the surplus test below.
QVariantList workOrderValues()
{
    QVariantList v = {"迁户", "有线电视", "0000007", "000123", "居民", "张三", "A-101", "", "王五", "13800000000",
                      "住宅有线", "施工备注文字", "原终端地址:解放路1号", "新终端地址:人民路2号",
                      QDateTime(QDate(2003, 11, 13), QTime(9, 30)), QDateTime(QDate(2003, 11, 14), QTime(0, 0)),
                      QDate(2003, 11, 13), "", ""};
    return v;
}

// Eleven values. The tests for a short list remove the last one, the end date. The amounts are
// doubles on purpose: 300.0 is expected on the page as " 300 ", with a blank on either side.
QVariantList cardValues()
{
    return {"000123", "张三", "110101190001010011", "A-101", "居民", QDate(2003, 1, 2), "解放路1号",
            "主机数:1分机数:0", 300.0, 20.0, QDate(2003, 12, 31)};
}

// Three pairs of date and address, of which the second alone is filled. Its texts must therefore
// land in the second move's row, 1360 twips below the header row.
QVariantList moveValues() { return {"", "", QDate(2003, 11, 13), "解放路1号", "", ""}; }

// A point given in twips of a layout drawn at scale 1 with 10 mm margins; at scale S every offset
// and the margins scale together.
struct Anchor {
    // Shown in the failure trace, as many anchors are checked by the same few lines.
    const char* name;
    int mode;
    PrintOp::Kind kind;
    QString text;        // text operations: the text drawn
    double x, y;         // offsets from the origin at scale 1, twips
    double x2 = 0, y2 = 0; // lines and boxes: the other corner
    double points = 0;   // text: font size at scale 1 (0 = not checked)
    // Marks titles, captions, frames and rules: they must be found in framed mode and must be
    // absent in overprint.
    bool framedOnly = false;
};

// Sample content for layouts 1 to 4; other numbers get the work order's values. The receipt takes
// three items because its anchors name the places of ITEM1 and ITEM3.
QVariantList valuesFor(int mode)
{
    switch (mode) {
    case 1: return cardValues();
    case 2: return moveValues();
    case 3: return receiptValues(3);
    default: return workOrderValues();
    }
}

// Returns the first recorded operation that matches the anchor in kind, text and position, or
// null. The expected point is the origin plus the offset times S: the receipt number at 130 mm,
// drawn at scale 2 with a 20 mm origin, is looked for at 280 mm. The result points into the
// surface's own list, so use it while rec is alive and before drawing on it again.
const PrintOp* findOp(const RecordingSurface& rec, const Anchor& a, double S, double X0, double Y0)
{
    for (const PrintOp& op : rec.ops()) {
        if (op.kind != a.kind)
            continue;
        if (a.kind == PrintOp::Kind::Text && op.text != a.text)
            continue;
        if (std::abs(op.x1 - (X0 + a.x * S)) > kEps || std::abs(op.y1 - (Y0 + a.y * S)) > kEps)
            continue;
        // Second corners are compared for lines and boxes alone; text anchors leave x2 and y2 at
        // 0, which would match no real text extent.
        if (a.kind != PrintOp::Kind::Text
            && (std::abs(op.x2 - (X0 + a.x2 * S)) > kEps || std::abs(op.y2 - (Y0 + a.y2 * S)) > kEps))
            continue;
        return &op;
    }
    return nullptr;
}

// The table of expected places for all four layouts, each row filled by position in the order of
// Anchor's fields. Text rows therefore carry two zeros for the unused corner before their font
// size, and boxes and lines carry a zero size before framedOnly. A row that stops early keeps the
// defaults: size not checked, and expected in both modes.
const std::vector<Anchor>& anchors()
{
    // Built on the first call and then shared, so the loops over modes and scales don't rebuild
    // it.
    static const std::vector<Anchor> list = [] {
        const double R = 600; // the registration form's and move record's reference row
        // Ten points are 200 twips and a half-width letter is half of that. Values on the form
        // start a number of such letters into their column: value 1 at 3 mm plus ten letters, the
        // address at 3 mm plus six.
        const double w = 100; // width of "A" at 10 pt on the recording surface
        // The blank line after a caption belongs to the same drawn text, so the underscores must
        // be part of the expected string. The address caption has 43 of them.
        const QString u15(15, u'_');
        std::vector<Anchor> a = {
            // registration form
            {"card organisation", 1, PrintOp::Kind::Text, QStringLiteral("有线电视收费管理系统"), 0, 0, 0, 0, 9},
            {"card title", 1, PrintOp::Kind::Text, QStringLiteral("用 户 登 记 表"), 1984, 226, 0, 0, 16, true},
            {"card frame", 1, PrintOp::Kind::Box, {}, 0, 600, 5670, 3435, 0, true},
            {"card caption", 1, PrintOp::Kind::Text, QStringLiteral("用户名称:") + u15, 50 * mm, R + 5 * mm, 0, 0, 10, true},
            {"card address caption", 1, PrintOp::Kind::Text, QStringLiteral("地址：") + QString(43, u'_'), 3 * mm,
             R + 28 * mm, 0, 0, 10, true},
            {"card value 1", 1, PrintOp::Kind::Text, QStringLiteral("000123"), 3 * mm + 10 * w, R + 5 * mm, 0, 0, 10},
            {"card address", 1, PrintOp::Kind::Text, QStringLiteral("解放路1号"), 3 * mm + 6 * w, R + 28 * mm},
            {"card fee", 1, PrintOp::Kind::Text, QStringLiteral(" 300 "), 50 * mm + 10 * w, R + 36 * mm},
            {"card end date", 1, PrintOp::Kind::Text, QStringLiteral("2003-12-31"), 50 * mm + 10 * w, R + 44 * mm},
            // move record
            {"move organisation", 2, PrintOp::Kind::Text, QStringLiteral("有线电视收费管理系统"), 0, 0, 0, 0, 9},
            {"move title", 2, PrintOp::Kind::Text, QStringLiteral("用 户 移 机 登 记"), 1984, 226, 0, 0, 14, true},
            {"move frame", 2, PrintOp::Kind::Box, {}, 0, R, 6237, R + 3402, 0, true},
            {"move first rule", 2, PrintOp::Kind::Line, {}, 0, R + 680, 6237, R + 680, 0, true},
            {"move last rule", 2, PrintOp::Kind::Line, {}, 0, R + 2721, 6237, R + 2721, 0, true},
            {"move header", 2, PrintOp::Kind::Text, QStringLiteral("地      址"), 65 * mm, R + 5 * mm, 0, 0, 10, true},
            {"move row label", 2, PrintOp::Kind::Text, QStringLiteral("二次移机"), 2 * mm, R + 963.5 + 680, 0, 0, 10, true},
            {"move date", 2, PrintOp::Kind::Text, QStringLiteral("2003-11-13"), 22 * mm, R + 5 * mm + 1360, 0, 0, 10},
            {"move address", 2, PrintOp::Kind::Text, QStringLiteral("解放路1号"), 42 * mm, R + 5 * mm + 1360},
            // receipt
            {"receipt number", 3, PrintOp::Kind::Text, QStringLiteral(" 7 "), 0, 0, 0, 0, 12},
            {"receipt title", 3, PrintOp::Kind::Text, QStringLiteral("  文化广播电视服务中心收款收据"), 35 * mm, 5 * mm, 0, 0, 14, true},
            {"receipt frame", 3, PrintOp::Kind::Box, {}, 0, 28 * mm, 160 * mm, 28 * mm + 2569, 0, true},
            {"receipt rule", 3, PrintOp::Kind::Line, {}, 0, 62 * mm, 160 * mm, 62 * mm, 0, true},
            {"receipt column rule", 3, PrintOp::Kind::Line, {}, 84 * mm, 28 * mm, 84 * mm, 62 * mm, 0, true},
            {"receipt caption", 3, PrintOp::Kind::Text, QStringLiteral("合计(大写):"), 2 * mm, 64 * mm, 0, 0, 10, true},
            {"receipt head", 3, PrintOp::Kind::Text, QStringLiteral("金        额"), 110 * mm, 31 * mm, 0, 0, 10, true},
            {"receipt note", 3, PrintOp::Kind::Text, QStringLiteral("说 明: 本收据经收款员盖章方为有效。"), 2 * mm, 81 * mm, 0, 0, 10, true},
            {"receipt no", 3, PrintOp::Kind::Text, QStringLiteral("NO.00012"), 130 * mm, 10 * mm, 0, 0, 12},
            {"receipt date", 3, PrintOp::Kind::Text, QStringLiteral("2003 年 11 月 13 日"), 60 * mm, 11 * mm, 0, 0, 10},
            {"receipt plate", 3, PrintOp::Kind::Text, QStringLiteral("城关A-101"), 18 * mm, 18 * mm},
            {"receipt main sets", 3, PrintOp::Kind::Text, QStringLiteral(" 2 "), 148 * mm, 23 * mm},
            {"receipt total", 3, PrintOp::Kind::Text, QStringLiteral("100.00"), 126 * mm, 64 * mm},
            {"receipt writer", 3, PrintOp::Kind::Text, QStringLiteral("李四"), 20 * mm, 75.5 * mm},
            {"receipt first item", 3, PrintOp::Kind::Text, QStringLiteral("ITEM1"), 5 * mm, 38 * mm, 0, 0, 10},
            {"receipt first amount", 3, PrintOp::Kind::Text, QStringLiteral("10.00"), 110 * mm, 38 * mm},
            {"receipt last item", 3, PrintOp::Kind::Text, QStringLiteral("ITEM3"), 5 * mm, 48 * mm},
            {"receipt last amount", 3, PrintOp::Kind::Text, QStringLiteral("30.00"), 110 * mm, 48 * mm},
            // work order
            {"order title", 4, PrintOp::Kind::Text, QStringLiteral("派 工 单"), 68 * mm, 4 * mm, 0, 0, 14, true},
            {"order frame", 4, PrintOp::Kind::Box, {}, 0, 24 * mm, 160 * mm, 94 * mm, 0, true},
            {"order rule", 4, PrintOp::Kind::Line, {}, 0, 87 * mm, 160 * mm, 87 * mm, 0, true},
            {"order vertical", 4, PrintOp::Kind::Line, {}, 25 * mm, 73 * mm, 25 * mm, 94 * mm, 0, true},
            {"order caption", 4, PrintOp::Kind::Text, QStringLiteral("联系电话"), 1 * mm, 45 * mm, 0, 0, 10, true},
            {"order signature", 4, PrintOp::Kind::Text, QStringLiteral("用户签字："), 128 * mm, 96 * mm, 0, 0, 10, true},
            {"order type", 4, PrintOp::Kind::Text, QStringLiteral("迁户"), 18 * mm, 12 * mm, 0, 0, 10},
            {"order telephone", 4, PrintOp::Kind::Text, QStringLiteral("13800000000"), 20 * mm, 46 * mm},
            {"order old address", 4, PrintOp::Kind::Text, QStringLiteral("原终端地址:解放路1号"), 1 * mm, 60 * mm},
            {"order new address", 4, PrintOp::Kind::Text, QStringLiteral("新终端地址:人民路2号"), 1 * mm, 66 * mm},
            {"order accepted", 4, PrintOp::Kind::Text, QStringLiteral("2003-11-13 9:30:00"), 30 * mm, 75 * mm},
            {"order appointed", 4, PrintOp::Kind::Text, QStringLiteral("2003-11-14"), 128 * mm, 75 * mm},
            {"order printed", 4, PrintOp::Kind::Text, QStringLiteral("2003-11-13"), 30 * mm, 82 * mm},
        };
        return a;
    }();
    return list;
}

class LayoutTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The receipt prints today's date although no value supplies it; the "2003 年 11 月 13 日"
        // expected below depends on this fixed day.
        tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The surfaces are locals of the test bodies and are gone by now, so the global pointer
        // must not carry over into the next test.
        tv::basPrintTv::pPrintOut = nullptr;
        DialogTest::TearDown();
    }
};

struct ModeCase {
    bool taoDa;
    float scale;
};

// Draws every layout in five combinations of mode and scale and looks up each of its anchors.
// Values must sit in the same place whether framed or in overprint, since overprint fills in a
// form that already has its captions.
TEST_F(LayoutTest, AnchorsFramedAndOverprintAtTwoScales)
{
    for (const ModeCase mc : {ModeCase{false, 1}, ModeCase{true, 1}, ModeCase{false, 2}, ModeCase{true, 2},
                              ModeCase{false, 0.5f}}) {
        for (int mode = 1; mode <= 4; ++mode) {
            RecordingSurface rec;
            drawOn(rec, {mode, valuesFor(mode), mc.taoDa, mc.scale});
            // The margins scale with the drawing, so the origin does too: 10 mm becomes 20 mm at
            // scale 2 and 5 mm at scale 0.5.
            const double S = mc.scale, X0 = 10 * mm * S, Y0 = 10 * mm * S;
            for (const Anchor& a : anchors()) {
                if (a.mode != mode)
                    continue;
                SCOPED_TRACE(std::string(a.name) + (mc.taoDa ? " overprint" : " framed") + " scale "
                             + std::to_string(S));
                const PrintOp* op = findOp(rec, a, S, X0, Y0);
                if (mc.taoDa && a.framedOnly) {
                    EXPECT_EQ(op, nullptr);
                    // Nothing more to check here: the operation is rightly missing, and the
                    // assertion below would fail on it.
                    continue;
                }
                // Fatal, because the size check dereferences op; the first missing anchor ends the
                // whole test.
                ASSERT_NE(op, nullptr);
                if (a.points > 0) {
                    // Font sizes scale like distances: a 9 point line is 18 points at scale 2.
                    EXPECT_NEAR(op->fontSize, a.points * S, kEps);
                }
            }
        }
    }
}

// Compares the two modes directly, without the anchor table, so texts that have no anchor are
// covered as well. Each overprint text needs a framed partner with the same content, place, size,
// weight and underline, and the difference in number must be the layout's title and captions.
TEST_F(LayoutTest, OverprintDrawsOnlyTheFramedValuesAtTheirPlaces)
{
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        RecordingSurface framed, over;
        drawOn(framed, {mode, valuesFor(mode), false, 1.5f});
        drawOn(over, {mode, valuesFor(mode), true, 1.5f});
        EXPECT_TRUE(over.all(PrintOp::Kind::Line).empty());
        EXPECT_TRUE(over.all(PrintOp::Kind::Box).empty());
        // Without this check an empty overprint drawing would pass the loop below untested.
        ASSERT_FALSE(over.all(PrintOp::Kind::Text).empty());
        for (const PrintOp* t : over.all(PrintOp::Kind::Text)) {
            bool found = false;
            for (const PrintOp* f : framed.all(PrintOp::Kind::Text))
                found = found
                    || (f->text == t->text && std::abs(f->x1 - t->x1) < kEps && std::abs(f->y1 - t->y1) < kEps
                        && f->fontSize == t->fontSize && f->bold == t->bold && f->underline == t->underline);
            EXPECT_TRUE(found) << t->text;
        }
        // What framed mode adds is exactly the title, captions and frame: as many texts as the
        // layout has captions and title.
        const size_t extra = framed.all(PrintOp::Kind::Text).size() - over.all(PrintOp::Kind::Text).size();
        // Indexed by layout number, so entry 0 is a filler. Adding or removing a caption in a
        // layout means changing its number here.
        const size_t expectedExtra[] = {0, 12, 7, 15, 22};
        EXPECT_EQ(extra, expectedExtra[mode]);
    }
}

// The frame's width follows 2 × scale, giving 2 pixels at scale 1 and 4 at scale 2, while the
// rules inside stay at 1 pixel whatever the scale.
TEST_F(LayoutTest, OuterBoxIsTwiceTheScaleInnerLinesStayOnePixel)
{
    struct Case {
        int mode;
        float scale;
        int outer;
    } cases[] = {{1, 1, 2}, {1, 2, 4}, {2, 2, 4}, {3, 2, 4}, {4, 2, 4}, {4, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RecordingSurface rec;
        drawOn(rec, {c.mode, valuesFor(c.mode), false, c.scale});
        auto boxes = rec.all(PrintOp::Kind::Box);
        // Fatal, as the next line reads the first box; each layout draws exactly one.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->drawWidth, c.outer);
        for (const PrintOp* l : rec.all(PrintOp::Kind::Line))
            EXPECT_EQ(l->drawWidth, 1);
    }
}

TEST_F(LayoutTest, ScaleTooSmallForTheOuterBoxKeepsThePreviousWidth)
{
    // 2 × 0.2 rounds to 0 pixels: the width is refused and the box is drawn with the width before.
    RecordingSurface rec;
    // Set before drawing, and different from the 1 pixel of the inner lines, so a 3 on the box can
    // only have been carried over.
    rec.setDrawWidth(3);
    drawOn(rec, {3, receiptValues(1), false, 0.2f});
    auto boxes = rec.all(PrintOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->drawWidth, 3);
}

TEST_F(LayoutTest, MarginsPlaceTheOrigin)
{
    // Receipt at scale 1, margins 10 mm: frame corner 10 mm right and 38 mm down; value 2 140 mm right.
    RecordingSurface rec;
    // The last two entries are the left and top margins in millimetres, here spelled out rather
    // than left to their defaults.
    drawOn(rec, {3, receiptValues(0), false, 1, 10, 10});
    const PrintOp* box = rec.all(PrintOp::Kind::Box).at(0);
    EXPECT_NEAR(box->x1, 10 * mm, kEps);
    EXPECT_NEAR(box->y1, 38 * mm, kEps);
    EXPECT_NEAR(rec.findText("NO.00012")->x1, 140 * mm, kEps);

    // A negative top margin moves the drawing above the corner; margins scale with the drawing.
    RecordingSurface up;
    drawOn(up, {4, workOrderValues(), false, 1.5f, 4, -5});
    const PrintOp* title = up.findText(QStringLiteral("派 工 单"));
    // The title stands at 68 mm and 4 mm in the layout, so x is (4 + 68) × 1.5 = 108 mm and y is
    // (-5 + 4) × 1.5 = -1.5 mm.
    EXPECT_NEAR(title->x1, (4 + 68) * mm * 1.5, kEps);
    EXPECT_NEAR(title->y1, (-5 + 4) * mm * 1.5, kEps);
}

// ---- registration form ----

TEST_F(LayoutTest, CardWithTenValuesFramedDrawsAllButTheLast)
{
    QVariantList v = cardValues();
    // Leaves ten values, so the end date is missing. In framed mode that must not raise an error
    // out of drawOn; the drawing simply lacks the value.
    v.removeLast();
    RecordingSurface rec;
    drawOn(rec, {1, v, false, 1});
    EXPECT_NE(rec.findText("2003-1-2"), nullptr);
    EXPECT_NE(rec.findText(" 20 "), nullptr);
    EXPECT_EQ(rec.findText("2003-12-31"), nullptr);
    // The caption of the missing value is still drawn, with its blank line to write on.
    EXPECT_NE(rec.findText(QStringLiteral("服务期限:") + QString(15, u'_')), nullptr);
}

// The counterpart of the test above: the same ten values, but in overprint the missing one raises
// an error that reaches the caller. What was drawn before it stays on the surface.
TEST_F(LayoutTest, CardInOverprintStopsAtTheFirstFailure)
{
    QVariantList v = cardValues();
    v.removeLast();
    // Declared outside the try block so that the operations recorded before the error can still be
    // examined after it.
    RecordingSurface rec;
    try {
        drawOn(rec, {1, v, true, 1});
        FAIL() << "a missing value must reach the caller in overprint mode";
    } catch (const tv::AppError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_NE(rec.findText(" 20 "), nullptr); // value 10 was drawn before value 11 failed
}

// Calls DrawLayout directly, because drawOn would supply a target. Pointer and layout number are
// set again on each pass, so no pass depends on what the one before left behind.
TEST_F(LayoutTest, EveryLayoutNeedsATarget)
{
    for (int mode : {1, 2, 3, 4}) {
        tv::basPrintTv::pPrintOut = nullptr;
        tv::basPrintTv::iPrintMode = mode;
        EXPECT_THROW(tv::basPrintTv::DrawLayout(mode), tv::AppError) << mode;
    }
}

// ---- move record ----

TEST_F(LayoutTest, MoveRecordWithFourValuesLeavesTheThirdRowEmpty)
{
    RecordingSurface rec;
    // Two pairs instead of three: values 5 and 6 are missing, and the layout must finish without
    // an error.
    drawOn(rec, {2, {QDate(2003, 1, 1), "甲", QDate(2003, 2, 1), "乙"}, false, 1});
    EXPECT_NE(rec.findText("乙"), nullptr);
    // Top margin, reference row, text offset within the row, then the distance to the third move's
    // row. The moves stand at 680, 1360 and 2041 twips below the header.
    const double thirdRow = 10 * mm + 600 + 5 * mm + 2041;
    const PrintOp* heading = rec.findText(QStringLiteral("三次移机"));
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->y1, thirdRow, kEps);
    // The heading is the only text on the third row: no value was drawn into it.
    QStringList onThirdRow;
    // Gathers every text at that height, so any stray value there shows up in the comparison,
    // whatever its content or column.
    for (const PrintOp* t : rec.all(PrintOp::Kind::Text))
        if (std::abs(t->y1 - thirdRow) < kEps)
            onThirdRow << t->text;
    EXPECT_EQ(onThirdRow, QStringList{QStringLiteral("三次移机")});
}

TEST_F(LayoutTest, MoveRecordReadsTheAddressWhenDrawnAndSurvivesItsWindow)
{
    auto* box = new QLineEdit(QStringLiteral("旧地址"));
    // The second value is a link to the box and not a copy of its text. The box is changed after
    // the list is built, and it is the later text that must be printed.
    QVariantList v = {QDate(2003, 11, 13), tv::LiveText::of(box), "", "", "", ""};
    box->setText(QStringLiteral("新地址"));
    RecordingSurface rec;
    drawOn(rec, {2, v, true, 1});
    EXPECT_NE(rec.findText(QStringLiteral("新地址")), nullptr);

    // Changed again after the first drawing, so the second drawing can't succeed on the text read
    // by the first. The value has to follow the box up to its deletion and keep the last text from
    // then on.
    box->setText(QStringLiteral("最后的地址"));
    delete box; // the account window closed while the preview stays open
    RecordingSurface again;
    drawOn(again, {2, v, true, 1});
    EXPECT_NE(again.findText(QStringLiteral("最后的地址")), nullptr);
}

// ---- receipt ----

TEST_F(LayoutTest, ReceiptItemRows)
{
    // Each case appends part of two item pairs to the twelve fixed values. With three extra values
    // the list ends in "ITEM2" without its amount: the text must be drawn and "20.00" must not
    // appear. "EXT8" is value 8 of the fixed part, which the receipt skips.
    struct Case {
        const char* name;
        int extra;            // values after the twelfth
        QStringList present;  // texts that must be drawn
        QStringList absent;   // texts that must not be drawn
    } cases[] = {
        {"no items", 0, {"李四"}, {"ITEM1"}},
        {"odd count prints the last text alone", 3, {"ITEM1", "10.00", "ITEM2"}, {"20.00"}},
        {"value 8 never drawn", 2, {"ITEM1"}, {"EXT8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList v = receiptValues(0);
        // Drops the twelve fixed values and keeps "ITEM1", "10.00", "ITEM2", "20.00".
        QVariantList items = receiptValues(2).mid(12);
        v += items.mid(0, c.extra);
        RecordingSurface rec;
        drawOn(rec, {3, v, false, 1});
        for (const QString& t : c.present)
            EXPECT_NE(rec.findText(t), nullptr) << t;
        for (const QString& t : c.absent)
            EXPECT_EQ(rec.findText(t), nullptr) << t;
    }
}

TEST_F(LayoutTest, ReceiptItemsNeverReachTheTotalRow)
{
    // Five items fill the rows at their normal 5 mm spacing, from 38 to 58 mm. Six is the first
    // number that has to be fitted into the same space, and 20 is a far larger one.
    for (int items : {5, 6, 9, 20}) {
        SCOPED_TRACE(items);
        RecordingSurface rec;
        drawOn(rec, {3, receiptValues(items), true, 1});
        const PrintOp* first = rec.findText("ITEM1");
        const PrintOp* last = rec.findText(QStringLiteral("ITEM%1").arg(items));
        ASSERT_TRUE(first && last);
        EXPECT_NEAR(first->y1, (10 + 38) * mm, kEps);
        EXPECT_NEAR(last->y1, (10 + 58) * mm, kEps); // the fifth row's place at the most
        // No row overlaps the next one, nor the rule above the total row at 62 mm.
        double previousBottom = 0;
        for (int k = 1; k <= items; ++k) {
            const PrintOp* row = rec.findText(QStringLiteral("ITEM%1").arg(k));
            // Each row must start at or below the bottom of the row before it, so closer rows also
            // need a smaller height; moving them together alone would fail here.
            EXPECT_GE(row->y1 + kEps, previousBottom);
            previousBottom = row->y2;
        }
        // The routine still leaves the target at 10 points.
        EXPECT_NEAR(rec.fontSize(), 10, kEps);
    }
}

TEST_F(LayoutTest, BlankReceiptShowsNumbersDateRemarkWriterAndItems)
{
    // Fourteen values: number, receipt number, eight blanks, remark, writer, and one item without
    // an amount.
    QVariantList v = {3, "NO.200311130003", "", "", "", "", "", "", "", "", "备注", "开票人", "月租费", ""};
    RecordingSurface rec;
    drawOn(rec, {3, v, true, 1});
    QStringList drawn;
    for (const PrintOp* t : rec.all(PrintOp::Kind::Text))
        if (!t->text.isEmpty())
            drawn << t->text;
    // The list is in drawing order, so this also fixes the sequence. The date comes from the clock
    // and not from the values.
    EXPECT_EQ(drawn, (QStringList{" 3 ", "NO.200311130003", "2003 年 11 月 13 日", "备注", "开票人", "月租费"}));
}

TEST_F(LayoutTest, ReceiptWithoutItsFirstValueFails)
{
    RecordingSurface rec;
    // With no values at all the error gets out even in framed mode, unlike the registration form's
    // missing last value.
    EXPECT_THROW(drawOn(rec, {3, {}, false, 1}), tv::AppError);
    // Past the skip point nothing fails: eleven values still draw the rest.
    RecordingSurface partial;
    EXPECT_NO_THROW(drawOn(partial, {3, receiptValues(0).mid(0, 11), false, 1}));
    // The note is the lowest of the receipt's anchors, at 81 mm, so finding it shows that drawing
    // went on to the foot of the form without a writer.
    EXPECT_NE(partial.findText(QStringLiteral("说 明: 本收据经收款员盖章方为有效。")), nullptr);
}

// Later drawing on the same target starts from the font the layout leaves. Ten points at scale 2
// are 20 on the surface.
TEST_F(LayoutTest, LayoutsLeaveTheTargetAtTenPointsPlain)
{
    for (int mode = 1; mode <= 4; ++mode) {
        RecordingSurface rec;
        drawOn(rec, {mode, valuesFor(mode), false, 2});
        EXPECT_NEAR(rec.fontSize(), 20, kEps) << mode;
        EXPECT_FALSE(rec.fontUnderline()) << mode;
        // Weight is checked for the receipt and work order alone; the other two layouts are left
        // open here.
        if (mode >= 3) {
            EXPECT_FALSE(rec.fontBold()) << mode;
        }
    }
}

// ---- work order ----

TEST_F(LayoutTest, WorkOrderWithFewerOrMoreValues)
{
    // Stops after the telephone number, value 10. That value must be drawn, value 11 must not, and
    // the frame and captions must still be complete.
    QVariantList few = workOrderValues().mid(0, 10);
    RecordingSurface rec;
    drawOn(rec, {4, few, false, 1});
    EXPECT_EQ(rec.all(PrintOp::Kind::Box).size(), 1u);
    EXPECT_NE(rec.findText(QStringLiteral("施 工 备 注")), nullptr);
    EXPECT_NE(rec.findText("13800000000"), nullptr);
    EXPECT_EQ(rec.findText(QStringLiteral("住宅有线")), nullptr);

    QVariantList many = workOrderValues();
    // Value 20 is one more than the layout has places for; it must be ignored without an error.
    many << "SURPLUS20";
    RecordingSurface more;
    drawOn(more, {4, many, true, 1});
    EXPECT_EQ(more.findText("SURPLUS20"), nullptr);
    // The empty first line and the 19 values.
    EXPECT_EQ(more.all(PrintOp::Kind::Text).size(), 20u);
}

// Numbers outside 1 to 4 are no error: 7 must give the work order, recognised by its title.
TEST_F(LayoutTest, OtherLayoutNumbersDrawTheWorkOrder)
{
    RecordingSurface rec;
    drawOn(rec, {7, workOrderValues(), false, 1});
    EXPECT_NE(rec.findText(QStringLiteral("派 工 单")), nullptr);
}

} // namespace
