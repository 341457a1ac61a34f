// The desktop receipt drawn onto the recording surface: anchor points framed and in overprint,
// the item lines, and many item lines that still keep above the totals row.

#include "Receipt.h"

#include "Clock.h"
#include "PrintTestSupport.h"
#include "TestSupport.h"

#include <QMultiHash>
#include <QSet>

using namespace printtest;
using tv::PrintOp;
using tv::RecordingSurface;

namespace {

// Expected positions are written in millimetres and multiplied by this to reach the surface's
// units; a scaled draw multiplies by its scale as well.
constexpr double mm = tv::kTwipsPerMm;

// Builds the flat value list the receipt takes: eight fixed values at indexes 0 to 7, then a name
// and an amount for each item line. receipt(2) therefore holds 8 + 2 * 2 = 12 values, with 项目2 at
// index 10 and its amount 2.00 at index 11.
QVariantList receipt(int lines) {
    QVariantList v{"Y031114000123",    "0000002", "解放路1号", "居民",
                   "壹佰贰拾捌元伍角", "128.50",  "备注",      "管理员"};
    for (int k = 1; k <= lines; ++k)
        v << QStringLiteral("项目%1").arg(k) << QStringLiteral("%1.00").arg(k);
    return v;
}

class ReceiptTest : public tvtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The receipt prints the current year in its title and the full date below it, so the
        // expected texts hold only with the clock set to this day.
        tv::Clock::setNow(QDateTime(QDate(2004, 3, 20), QTime(9, 0)));
    }
    void draw(const QVariantList& values, bool taoDa, float scale = 1) {
        // Starts from an empty recording, so a test that draws twice sees only the latest receipt.
        // Pointers obtained from text() must not be kept across this call.
        rec = RecordingSurface();
        printtest::Setup s;
        s.mode = 3;
        s.values = values;
        s.taoDa = taoDa;
        s.scale = scale;
        tv::basPrintTv::LayoutTable t;
        // The slot has to match the mode set above, since the mode selects which layout is drawn.
        t.byMode[3] = &tv::dunsel::PrintPayReceipt;
        tv::basPrintTv::setLayouts(t);
        drawOn(rec, s);
    }
    // Matches the whole text and returns the first operation in drawing order, or nullptr when
    // there is none; a later repeat of the same text goes unnoticed here.
    const PrintOp* text(const QString& t) const {
        for (const PrintOp& op : rec.ops())
            if (op.kind == PrintOp::Kind::Text && op.text == t)
                return &op;
        return nullptr;
    }
    // Position of a text in millimetres from the origin (10 mm margins, scale S).
    void expectAt(const QString& t, double x, double y, double S = 1) const {
        const PrintOp* op = text(t);
        // In a helper, ASSERT_NE leaves only the helper: the null pointer is not followed, and the
        // calling test goes on to its next expectation.
        ASSERT_NE(op, nullptr) << t;
        EXPECT_NEAR(op->x1, (10 + x) * mm * S, kEps) << t;
        EXPECT_NEAR(op->y1, (10 + y) * mm * S, kEps) << t;
    }
    RecordingSurface rec;
};

TEST_F(ReceiptTest, FramedReceiptPutsEveryValueAndCaptionInItsPlace) {
    draw(receipt(2), false);
    expectAt(QStringLiteral("有线电视收费管理系统"), 0, 0);
    expectAt(QStringLiteral("2004年 有 线 电 视 收 费 专 用 收 据"), 35, 5);
    expectAt(QStringLiteral("2004 年 03 月 20 日"), 55, 12);
    // Values: x from the origin, y from the frame top 30 mm down.
    expectAt(QStringLiteral("Y031114000123"), 20, 30 - 13);
    expectAt(QStringLiteral("0000002"), 120, 30 - 13);
    expectAt(QStringLiteral("解放路1号"), 20, 30 - 7);
    expectAt(QStringLiteral("居民"), 120, 30 - 7);
    expectAt(QStringLiteral("壹佰贰拾捌元伍角"), 22, 30 + 36);
    expectAt(QStringLiteral("128.50"), 128, 30 + 36);
    expectAt(QStringLiteral("备注"), 22, 30 + 41);
    expectAt(QStringLiteral("管理员"), 22, 30 + 47.5);
    expectAt(QStringLiteral("项目1"), 5, 30 + 10);
    expectAt(QStringLiteral("1.00"), 110, 30 + 10);
    expectAt(QStringLiteral("项目2"), 5, 30 + 16);
    expectAt(QStringLiteral("说 明: 本收据经收款员盖章方为有效。"), 2, 30 + 53);
    expectAt(QStringLiteral("项            目"), 25, 30 + 3);
    int boxes = 0, lines = 0;
    for (const PrintOp& op : rec.ops()) {
        if (op.kind == PrintOp::Kind::Box) {
            ++boxes;
            EXPECT_NEAR(op.y2 - op.y1, 70 * 36.7, kEps);
            EXPECT_NEAR(op.x2 - op.x1, 160 * mm, kEps);
        }
        lines += op.kind == PrintOp::Kind::Line;
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(lines, 4);
}

TEST_F(ReceiptTest, OverprintDrawsTheValuesAtTheSamePlacesAndNothingElse) {
    draw(receipt(2), false);
    // Holds copies, because the second draw replaces the recording. The multi-hash keeps every
    // operation where one text is drawn more than once, and each of them must then match the
    // overprinted place.
    QMultiHash<QString, PrintOp> framed;
    for (const PrintOp& op : rec.ops())
        if (op.kind == PrintOp::Kind::Text)
            framed.insert(op.text, op);
    draw(receipt(2), true);
    QSet<QString> drawn;
    for (const PrintOp& op : rec.ops()) {
        EXPECT_EQ(op.kind, PrintOp::Kind::Text);
        drawn << op.text;
        // Every value overprinted is drawn on the framed receipt too, at the same place.
        const QList<PrintOp> same = framed.values(op.text);
        EXPECT_FALSE(same.isEmpty()) << op.text;
        for (const PrintOp& f : same) {
            EXPECT_NEAR(f.x1, op.x1, kEps) << op.text;
            EXPECT_NEAR(f.y1, op.y1, kEps) << op.text;
        }
    }
    EXPECT_TRUE(drawn.contains(QStringLiteral("2004 年 03 月 20 日")));
    EXPECT_TRUE(drawn.contains(QStringLiteral("项目2")));
    EXPECT_FALSE(drawn.contains(QStringLiteral("用户编号:")));
    EXPECT_FALSE(drawn.contains(QStringLiteral("2004年 有 线 电 视 收 费 专 用 收 据")));
    // The set counts distinct texts: the date, one further text, the eight fixed values, and a
    // name and an amount for each of two items, 14 in all.
    EXPECT_EQ(drawn.size(), 1 + 1 + 8 + 4);
}

TEST_F(ReceiptTest, ManyItemLinesStayAboveTheTotalsRow) {
    for (bool taoDa : {false, true}) {
        for (float S : {1.0f, 0.33f}) {
            draw(receipt(7), taoDa, S);
            const double frameTop = (10 + 30) * mm * S;
            // The rule above the totals lies 34 mm below the frame top. At the 6 mm pitch a
            // seventh line would start at 10 + 6 * 6 = 46 mm, past the rule, so seven lines have
            // to be set closer.
            const double rule = frameTop + 34 * mm * S;
            double last = 0;
            for (int k = 1; k <= 7; ++k) {
                const PrintOp* op = text(QStringLiteral("项目%1").arg(k));
                // Ends the whole test on a missing line, which also lets the checks after the loop
                // use 项目1 and 项目7 without testing for null.
                ASSERT_NE(op, nullptr);
                EXPECT_GT(op->y1, last);
                last = op->y1;
                EXPECT_LE(op->y2, rule + kEps) << "line " << k << " crosses the totals rule";
            }
            EXPECT_NEAR(text(QStringLiteral("项目1"))->y1, frameTop + 10 * mm * S, kEps);
            // The seventh line starts where a fourth would at full pitch: 10 + 3 * 6 = 28 mm, so
            // six steps share 18 mm, 3 mm each on average.
            EXPECT_NEAR(text(QStringLiteral("项目7"))->y1, frameTop + 28 * mm * S, kEps);
            // The totals are drawn at their own size again.
            EXPECT_NEAR(text(QStringLiteral("管理员"))->fontSize, 10 * S, 0.01);
        }
    }
    // Four lines keep the 6 mm pitch and the full size.
    draw(receipt(4), false);
    EXPECT_NEAR(text(QStringLiteral("项目4"))->y1, (40 + 28) * mm, kEps);
    EXPECT_NEAR(text(QStringLiteral("项目4"))->fontSize, 10, 0.01);
}

TEST_F(ReceiptTest, MissingAndOddValuesLeaveTheirPlacesBlank) {
    QVariantList v = receipt(1);
    // A name without its amount makes the list odd, 11 values; the name must still be drawn as the
    // second line, at 10 + 6 = 16 mm.
    v << QStringLiteral("孤项");
    draw(v, false);
    expectAt(QStringLiteral("孤项"), 5, 30 + 16);
    // Keeps indexes 0 to 4, so the list ends with the amount in words and the figure at index 5 is
    // absent.
    draw(receipt(0).mid(0, 5), false);
    EXPECT_NE(text(QStringLiteral("壹佰贰拾捌元伍角")), nullptr);
    EXPECT_EQ(text(QStringLiteral("128.50")), nullptr);
    // The note stands below the missing values, so finding it shows that a short list does not cut
    // the drawing off early.
    EXPECT_NE(text(QStringLiteral("说 明: 本收据经收款员盖章方为有效。")), nullptr);
}

} // namespace
