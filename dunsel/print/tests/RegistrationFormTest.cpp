// The registration form on the recording surface: captions and values at their places, in the
// normal and the overprint mode, and the date of issue taken at drawing time.

#include "RegistrationForm.h"

#include "Clock.h"
#include "PrintSurface.h"
#include "PrintTestSupport.h"
#include "TestSupport.h"

using namespace tv;

namespace {

QVariantList card()
{
    // The order is fixed, since the card takes its values by position. The tenth, 1 January 2020,
    // differs on purpose from the clock's day, so a card that printed it as the date of issue
    // would fail the test.
    return {QStringLiteral("张三"), QStringLiteral("A0001"),  QStringLiteral("KD1"),
            QStringLiteral("10.0.0.1"), QStringLiteral("普通"), QDate(2026, 11, 3),
            QStringLiteral("城东路 1 号"), QStringLiteral("300"), QStringLiteral("5551234"),
            QDate(2020, 1, 1)};
}

// Each test draws with the clock held at 20 November 2026 and with PrintUserCard as the layout of
// mode 1, the number that opens each job below.
class RegistrationFormTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        tvtest::DialogTest::SetUp();
        Clock::setNow(QDateTime(QDate(2026, 11, 20), QTime(9, 0)));
        basPrintTv::LayoutTable t;
        t.byMode[1] = &dunsel::PrintUserCard;
        basPrintTv::setLayouts(t);
    }
    void TearDown() override
    {
        // The clock is shared by the whole program, so the set day must not outlive the test.
        Clock::reset();
        tvtest::DialogTest::TearDown();
    }
    const PrintOp* find(const RecordingSurface& rec, const QString& text) { return rec.findText(text); }
};

} // namespace

TEST_F(RegistrationFormTest, NormalModeCaptionsFrameAndValues)
{
    RecordingSurface rec;
    printtest::drawOn(rec, {1, card(), false, 1, 10, 10});
    const double mm = kTwipsPerMm;
    // Y0 is the top of the card and Y1 the top of its frame, 600 twips lower. The title is
    // measured from Y0, captions and values from Y1.
    const double X0 = 10 * mm, Y0 = 10 * mm, Y1 = Y0 + 600;
    // Values start a number of half-width characters after their column. "用户名称:" takes 9 of them,
    // two for each Chinese character and one for the colon, so the name at 10 leaves one blank.
    const double W = rec.halfWidth(QStringLiteral("A"));
    auto at = [&](const QString& t, double x, double y) {
        const auto* op = find(rec, t);
        // A fatal assertion inside a lambda leaves only the lambda, so one missing text is
        // reported and the remaining places are still checked.
        ASSERT_NE(op, nullptr) << t;
        EXPECT_NEAR(op->x1, x, printtest::kEps) << t;
        EXPECT_NEAR(op->y1, y, printtest::kEps) << t;
    };
    at(QStringLiteral("用 户 登 记 表"), X0 + 1984, Y0 + 226);
    at(QStringLiteral("用户名称:") + QString(16, u'_'), X0 + 3 * mm, Y1 + 5 * mm);
    at(QStringLiteral("地址：") + QString(45, u'_'), X0 + 3 * mm, Y1 + 28 * mm);
    at(QStringLiteral("联系电话:") + QString(16, u'_'), X0 + 50 * mm, Y1 + 36 * mm);
    at(QStringLiteral("张三"), X0 + 3 * mm + 10 * W, Y1 + 5 * mm);
    at(QStringLiteral("A0001"), X0 + 50 * mm + 10 * W, Y1 + 5 * mm);
    at(QStringLiteral("城东路 1 号"), X0 + 3 * mm + 6 * W, Y1 + 28 * mm);
    at(QStringLiteral("300"), X0 + 3 * mm + 8 * W, Y1 + 36 * mm);
    // The sixth value, a QDate, is expected without leading zeros: the 3rd prints as "3", not
    // "03".
    at(QStringLiteral("2026-11-3"), X0 + 50 * mm + 10 * W, Y1 + 20 * mm);
    // The date of issue is the drawing day, not the job's element 10.
    at(QStringLiteral(" 2026 "), X0 + 25 * mm, Y1 + 44 * mm);
    // The blanks belong to the text drawn: dateOfIssue puts one before and one after each number.
    at(QStringLiteral(" 11 "), X0 + 46 * mm, Y1 + 44 * mm);
    at(QStringLiteral(" 20 "), X0 + 60 * mm, Y1 + 44 * mm);
    const auto boxes = rec.all(PrintOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0]->x1, X0, printtest::kEps);
    EXPECT_NEAR(boxes[0]->y1, Y1, printtest::kEps);
    // The frame is 5670 twips wide and 3435 - 600 = 2835 high, about 100 by 50 mm.
    EXPECT_NEAR(boxes[0]->x2, X0 + 5670, printtest::kEps);
    EXPECT_NEAR(boxes[0]->y2, Y0 + 3435, printtest::kEps);
    EXPECT_EQ(boxes[0]->drawWidth, 2);
}

TEST_F(RegistrationFormTest, OverprintDrawsValuesOnlyAtTheSamePlaces)
{
    RecordingSurface normal, over;
    printtest::drawOn(normal, {1, card(), false, 0.5, 12, 8});
    // The same job but for the overprint flag, so each value's place can be compared with the
    // normal drawing without working it out again.
    printtest::drawOn(over, {1, card(), true, 0.5, 12, 8});
    EXPECT_EQ(find(over, QStringLiteral("用 户 登 记 表")), nullptr);
    EXPECT_EQ(find(over, QStringLiteral("发证日期：")), nullptr);
    EXPECT_TRUE(over.all(PrintOp::Kind::Box).empty());
    // The " 20 " at the end is no job value but the day of issue, which overprint draws as well,
    // while its caption "发证日期：" is left out.
    for (const QString& t : {QStringLiteral("张三"), QStringLiteral("A0001"), QStringLiteral("KD1"),
                             QStringLiteral("10.0.0.1"), QStringLiteral("普通"), QStringLiteral("城东路 1 号"),
                             QStringLiteral("300"), QStringLiteral("5551234"), QStringLiteral(" 20 ")}) {
        const auto* a = find(normal, t);
        const auto* b = find(over, t);
        ASSERT_TRUE(a && b) << t;
        EXPECT_NEAR(a->x1, b->x1, printtest::kEps) << t;
        EXPECT_NEAR(a->y1, b->y1, printtest::kEps) << t;
    }
}

TEST_F(RegistrationFormTest, FewerValuesLeaveBlanksInTheNormalMode)
{
    RecordingSurface rec;
    // Values three to nine are missing. The caption of the ninth, the telephone, must still
    // appear, and so must the date of issue, which comes from the clock.
    printtest::drawOn(rec, {1, {QStringLiteral("张三"), QStringLiteral("A0001")}, false, 1, 10, 10});
    EXPECT_NE(find(rec, QStringLiteral("张三")), nullptr);
    EXPECT_NE(find(rec, QStringLiteral("联系电话:") + QString(16, u'_')), nullptr);
    EXPECT_NE(find(rec, QStringLiteral(" 2026 ")), nullptr);
    // In overprint the first missing value ends the drawing and reaches the print command.
    RecordingSurface over;
    EXPECT_ANY_THROW(printtest::drawOn(over, {1, {QStringLiteral("张三")}, true, 1, 10, 10}));
}
