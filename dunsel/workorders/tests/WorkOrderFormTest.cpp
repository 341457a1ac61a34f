// The printed work order drawn on the recording surface, in the normal and the overprint mode.
#include "PrintTestSupport.h"
#include "PrintValue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace tv;
using printtest::drawOn;

namespace {

// Draws print layout 4 on a surface that records each drawing operation, then looks the operations
// up by text or kind and compares their positions. Values are named V1 to V19 after their place in
// the list, so a text found at the wrong spot shows which value was misplaced. Positions are given
// in millimetres from the frame's top left corner and converted with this factor, 56.7 surface
// units to the millimetre.
constexpr double kMm = 56.7;

QVariantList values()
{
    // Index 14 would hold V15; a date takes its place to check that dates are formatted on their
    // way to paper.
    QVariantList v = printtest::texts(19);
    v[14] = QDate(2024, 3, 15);
    return v;
}

class WorkOrderForm : public tvtest::DialogTest {};

void expectAt(const RecordingSurface& rec, const QString& text, double xMm, double yMm, double left = 10, double top = 10)
{
    const PrintOp* op = rec.findText(text);
    // Ends this helper alone when the text is missing, before op is used; the calling test goes on
    // with its next check.
    ASSERT_NE(op, nullptr) << text.toStdString();
    EXPECT_NEAR(op->x1, (left + xMm) * kMm, printtest::kEps) << text.toStdString();
    EXPECT_NEAR(op->y1, (top + 24 + yMm) * kMm, printtest::kEps) << text.toStdString();
}

TEST_F(WorkOrderForm, NormalModeDrawsTheFrameCaptionsAndValues)
{
    RecordingSurface rec;
    drawOn(rec, {4, values(), false, 1});
    expectAt(rec, QStringLiteral("派 工 单"), 68, -20);
    EXPECT_TRUE(rec.findText(QStringLiteral("派 工 单"))->bold);
    EXPECT_NEAR(rec.findText(QStringLiteral("派 工 单"))->fontSize, 14, printtest::kEps);
    const auto boxes = rec.all(PrintOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    // With margins of 10 the frame runs from (10, 34) to (170, 104) mm: 160 wide and 70 high.
    EXPECT_NEAR(boxes[0]->x1, 10 * kMm, printtest::kEps);
    EXPECT_NEAR(boxes[0]->y1, 34 * kMm, printtest::kEps);
    EXPECT_NEAR(boxes[0]->x2, 170 * kMm, printtest::kEps);
    EXPECT_NEAR(boxes[0]->y2, 104 * kMm, printtest::kEps);
    EXPECT_EQ(rec.all(PrintOp::Kind::Line).size(), 13u);
    const struct { const char16_t* text; double x, y; } captions[] = {
        {u"业务类别:", 1, -12}, {u"受理流水号:", 50, -6}, {u"联系电话", 1, 21}, {u"产品类型", 122, 19},
        {u"施 工 备 注", 2, 65}, {u"用户签字：", 128, 72}, {u"□ 满意 □ 较满意 □ 一般 □ 不满意", 60, 72},
    };
    for (const auto& c : captions)
        expectAt(rec, QString::fromUtf16(c.text), c.x, c.y);
    expectAt(rec, QStringLiteral("V1"), 18, -12);
    expectAt(rec, QStringLiteral("V10"), 20, 22); // the telephone 1 mm below its caption
    expectAt(rec, QStringLiteral("V13"), 1, 36);
    expectAt(rec, QStringLiteral("V19"), 30, 65);
    // The expected text comes from the same formatting function, so this checks the place and not
    // the date format.
    expectAt(rec, tv::printText(QDate(2024, 3, 15)), 30, 51);
    EXPECT_NEAR(rec.findText(QStringLiteral("V1"))->fontSize, 10, printtest::kEps);
    EXPECT_FALSE(rec.findText(QStringLiteral("V1"))->bold);
}

TEST_F(WorkOrderForm, OverprintDrawsTheValuesAloneAtTheSamePlaces)
{
    RecordingSurface rec;
    // The last two numbers are the left and top margins, 15 and 20 mm. They differ from the
    // default of 10 so that a fixed offset would be noticed.
    drawOn(rec, {4, values(), true, 1, 15, 20});
    EXPECT_EQ(rec.findText(QStringLiteral("派 工 单")), nullptr);
    EXPECT_EQ(rec.findText(QStringLiteral("业务类别:")), nullptr);
    EXPECT_TRUE(rec.all(PrintOp::Kind::Box).empty());
    EXPECT_TRUE(rec.all(PrintOp::Kind::Line).empty());
    // The header line and the nineteen values.
    EXPECT_EQ(rec.all(PrintOp::Kind::Text).size(), 20u);
    // The same offsets as in normal mode must hold, or the values would miss the fields of a
    // preprinted sheet.
    expectAt(rec, QStringLiteral("V3"), 18, -6, 15, 20);
    expectAt(rec, QStringLiteral("V16"), 128, 51, 15, 20);
    // The header line 2 mm below the top margin.
    EXPECT_NEAR(rec.all(PrintOp::Kind::Text).front()->y1, 22 * kMm, printtest::kEps);
}

TEST_F(WorkOrderForm, MissingValuesStayBlankAndSurplusOnesAreNotPrinted)
{
    RecordingSurface few;
    // Ten values end with V10. The remaining places stay empty while their captions are still
    // drawn.
    drawOn(few, {4, values().mid(0, 10), false, 1});
    EXPECT_NE(few.findText(QStringLiteral("V10")), nullptr);
    EXPECT_EQ(few.findText(QStringLiteral("V11")), nullptr);
    EXPECT_NE(few.findText(QStringLiteral("用户签字：")), nullptr);
    QVariantList many = values();
    // A twentieth value has no place in the layout and must be dropped without disturbing the
    // others.
    many << QStringLiteral("V20");
    RecordingSurface more;
    drawOn(more, {4, many, false, 1});
    EXPECT_EQ(more.findText(QStringLiteral("V20")), nullptr);
    // Any other layout number draws the work order too.
    RecordingSurface other;
    drawOn(other, {7, values(), false, 1});
    EXPECT_NE(other.findText(QStringLiteral("派 工 单")), nullptr);
}

} // namespace
