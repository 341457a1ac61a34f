// The layouts as they come out on paper, drawn with the CJK faces of this system: every text sits
// inside the row it was drawn for (no rule runs through it), values start where the layout puts
// them and keep to their columns.

#include "PrintTestSupport.h"
#include "PrintValue.h"
#include "TestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPainter>

using namespace printtest;
using tv::PrintOp;

namespace {

constexpr double mm = tv::kTwipsPerMm;
constexpr int kDpi = 300;

// Long, but ordinary: an 18-digit identity card number, a long address, a long remark.
QVariantList pageValues(int mode)
{
    switch (mode) {
    case 1:
        return {"000123", "欧阳明月", "110101199003078899", "城关A-10001", "居民用户", QDate(2003, 12, 31),
                "城关镇解放路东段123号幸福小区3单元501室", "主机数:1分机数:12", 1234.5, 20.0, QDate(2013, 12, 31)};
    case 2:
        return {QDate(2003, 12, 31), "城关镇解放路东段123号幸福小区3单元501室", "", "", "", ""};
    case 3:
        return {7, "NO.00012", "城关镇A-10001", "欧阳明月", 1, "000123", "城关镇解放路东段123号幸福小区3单元",
                1, "壹仟贰佰叁拾肆元伍角", "1234.50", "补交二〇〇三年全年维护费用及滞纳金", "李四",
                "有线电视维护费(2003.11 - 2004.10)", "120.00", "分机维护费", "10.00"};
    default:
        return {"迁户", "有线电视", "0000007", "000123", "居民用户", "欧阳明月", "城关A-10001", "", "王五",
                "13800000000", "住宅有线", "请上午施工", "原终端地址:城关镇解放路1号", "新终端地址:城关镇人民路2号",
                QDateTime(QDate(2003, 11, 13), QTime(9, 30)), QDateTime(QDate(2003, 11, 14), QTime(0, 0)),
                QDate(2003, 11, 13), "", ""};
    }
}

QImage page()
{
    QImage img(int(210 / 25.4 * kDpi), int(150 / 25.4 * kDpi), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(kDpi / 0.0254));
    img.setDotsPerMeterY(qRound(kDpi / 0.0254));
    img.fill(Qt::white);
    return img;
}

// Draws a layout on a device surface over an image of the page.
void drawLayout(tv::DeviceSurface& s, int mode, bool taoDa, float scale)
{
    Setup st;
    st.mode = mode;
    st.values = pageValues(mode);
    st.taoDa = taoDa;
    st.scale = scale;
    using namespace tv::basPrintTv;
    cPrintContent = std::make_shared<QVariantList>(st.values);
    iPrintMode = mode;
    pPrintOut = &s;
    sngScale = scale;
    sngLeft = 10;
    sngTop = 10;
    bTaoDa = taoDa;
    DrawLayout(mode);
}

// The texts of a drawing alone, rendered as the printer renders them.
QImage textsOnly(const tv::DeviceSurface& drawn, QImage img)
{
    tv::DeviceSurface s(&img);
    for (const PrintOp& op : drawn.ops()) {
        if (op.kind != PrintOp::Kind::Text)
            continue;
        s.setFontName(op.fontName);
        s.setFontSize(op.fontSize);
        s.setFontBold(op.bold);
        s.setFontUnderline(op.underline);
        s.setCurrentX(op.x1);
        s.setCurrentY(op.y1);
        s.print(op.text, op.scaleX < 1 ? op.x2 - op.x1 : 0);
    }
    QPainter p(&img);
    p.setPen(Qt::black);
    s.render(p);
    return img;
}

// Pixels of text ink on the straight path between two points (twips).
int inkOnPath(const QImage& texts, double x1, double y1, double x2, double y2)
{
    const double k = kDpi / tv::kTwipsPerInch;
    const QPointF a(x1 * k, y1 * k), b(x2 * k, y2 * k);
    const int n = int(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()))) + 1;
    int ink = 0;
    for (int i = 0; i <= n; ++i) {
        const QPointF p = a + (b - a) * (double(i) / n);
        const int x = int(p.x()), y = int(p.y());
        if (x >= 0 && y >= 0 && x < texts.width() && y < texts.height() && qGray(texts.pixel(x, y)) < 128)
            ++ink;
    }
    return ink;
}

TEST(PrintedPage, NoRuleRunsThroughAnyText)
{
    for (int mode : {1, 2, 3, 4}) {
        for (float scale : {1.0f, 1.5f}) {
            SCOPED_TRACE(QStringLiteral("layout %1 at %2").arg(mode).arg(scale).toStdString());
            QImage img = page();
            tv::DeviceSurface s(&img);
            drawLayout(s, mode, false, scale);
            const QImage texts = textsOnly(s, img);
            for (const PrintOp& op : s.ops()) {
                struct Edge { double x1, y1, x2, y2; };
                std::vector<Edge> edges;
                if (op.kind == PrintOp::Kind::Line)
                    edges.push_back({op.x1, op.y1, op.x2, op.y2});
                else if (op.kind == PrintOp::Kind::Box)
                    edges = {{op.x1, op.y1, op.x2, op.y1}, {op.x2, op.y1, op.x2, op.y2},
                             {op.x1, op.y2, op.x2, op.y2}, {op.x1, op.y1, op.x1, op.y2}};
                for (const Edge& e : edges)
                    EXPECT_EQ(inkOnPath(texts, e.x1, e.y1, e.x2, e.y2), 0)
                        << "rule from (" << e.x1 / mm << ", " << e.y1 / mm << ") to (" << e.x2 / mm << ", "
                        << e.y2 / mm << ") mm runs through text";
            }
        }
    }
}

const PrintOp* textOp(const tv::DeviceSurface& s, const QString& text)
{
    for (const PrintOp& op : s.ops())
        if (op.kind == PrintOp::Kind::Text && op.text == text)
            return &op;
    return nullptr;
}

TEST(PrintedPage, CardValuesStartTenHalfWidthLettersIntoTheirColumnAndEndBeforeTheNext)
{
    for (bool taoDa : {false, true}) {
        SCOPED_TRACE(taoDa ? "overprint" : "framed");
        QImage img = page();
        tv::DeviceSurface s(&img);
        drawLayout(s, 1, taoDa, 1);
        const double X0 = 10 * mm, XA = X0 + 3 * mm, XB = X0 + 50 * mm, XEnd = X0 + 5670;
        const double w = 100; // "A" at 10 pt in a face with half-width letters
        const struct { int pos; double x, limit; } cases[] = {
            {1, XA + 10 * w, XB},   {2, XB + 10 * w, XEnd}, {3, XA + 10 * w, XB}, {4, XB + 10 * w, XEnd},
            {7, XA + 6 * w, XEnd},  {8, XA + 10 * w, XB},   {9, XB + 10 * w, XEnd},
        };
        const QVariantList v = pageValues(1);
        for (const auto& c : cases) {
            const QString text = tv::printText(v[c.pos - 1]);
            SCOPED_TRACE(text.toStdString());
            const PrintOp* op = textOp(s, text);
            ASSERT_NE(op, nullptr);
            EXPECT_NEAR(op->x1, c.x, kEps);
            EXPECT_LE(op->x2, c.limit - 1 * mm + kEps);
        }
        // The identity card number is squeezed to fit; a short value is drawn as the face draws it.
        EXPECT_LT(textOp(s, "110101199003078899")->scaleX, 1);
        EXPECT_EQ(textOp(s, "000123")->scaleX, 1);
    }
}

TEST(PrintedPage, ReceiptAndWorkOrderValuesKeepToTheirColumns)
{
    struct Case {
        int mode;
        const char* text;
        double rightMm; // where the next caption, rule or edge stands
    } cases[] = {
        {3, "城关镇解放路东段123号幸福小区3单元", 130}, // before "主机数:"
        {3, "补交二〇〇三年全年维护费用及滞纳金", 160},
        {3, "有线电视维护费(2003.11 - 2004.10)", 84},
        {4, "原终端地址:城关镇解放路1号", 160},
        {4, "2003-11-13 9:30:00", 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QImage img = page();
        tv::DeviceSurface s(&img);
        drawLayout(s, c.mode, false, 1);
        const PrintOp* op = textOp(s, QString::fromUtf8(c.text));
        ASSERT_NE(op, nullptr);
        EXPECT_LE(op->x2, 10 * mm + (c.rightMm - 1) * mm + kEps);
    }
}

TEST(PrintedPage, ASqueezedValueIsDrawnNarrowerOnThePage)
{
    // The squeeze reaches the paper: the ink of a long value ends where its column does.
    QImage img = page();
    tv::DeviceSurface s(&img);
    drawLayout(s, 1, true, 1);
    const QImage texts = textsOnly(s, img);
    const PrintOp* id = textOp(s, "110101199003078899");
    ASSERT_NE(id, nullptr);
    const double k = kDpi / tv::kTwipsPerInch;
    const int y1 = int(id->y1 * k), y2 = int((id->y1 + 200) * k);
    int right = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = int(id->x1 * k); x < int((10 + 50) * mm * k); ++x) // up to the right column
            if (qGray(texts.pixel(x, y)) < 128)
                right = std::max(right, x);
    EXPECT_LE(right / k, 10 * mm + 49 * mm);
    EXPECT_GT(right / k, 10 * mm + 45 * mm);
}

} // namespace
