#include "Receipt.h"

#include "Clock.h"
#include "LayoutPen.h"

namespace tv::dunsel {

using namespace tv::basPrintTv;

namespace {

// The item rows: from 10 mm below the frame top, 6 mm apart; four fit above the rule at 34 mm.
constexpr double kFirstRow = 10;
constexpr double kPitch = 6;
constexpr int kRowsThatFit = 4;

} // namespace

void PrintPayReceipt() {
    Pen p;
    const bool framed = !bTaoDa;
    p.font(9);
    p.o.setFontUnderline(false);
    p.at(p.X0, p.Y0, organisationName());
    if (framed) {
        p.font(14);
        p.o.setFontUnderline(true);
        p.atMm(35, 5,
               Clock::today().toString(QStringLiteral("yyyy")) +
                   QStringLiteral("年 有 线 电 视 收 费 专 用 收 据"));
    }
    p.o.setFontBold(false);
    p.font(10);
    p.o.setFontUnderline(false);
    p.atMm(55, 12, Clock::today().toString(QStringLiteral("yyyy 年 MM 月 dd 日")));

    // From here on a step that fails is left out and the drawing goes on.
    const double Y1 = p.Y0 + p.mm(30);
    auto atFrame = [&](double x, double y, const QString& text, double right = 0) {
        const double w = right > 0 ? p.mm(right - x - kValueGap) : 0;
        p.at(p.X0 + p.mm(x), Y1 + p.mm(y), text, w);
    };
    auto lineFrame = [&](double x1, double y1, double x2, double y2) {
        p.o.line(p.X0 + p.mm(x1), Y1 + p.mm(y1), p.X0 + p.mm(x2), Y1 + p.mm(y2));
    };
    if (framed) {
        skip([&] { p.outerWidth(); });
        skip([&] { p.o.box(p.X0, Y1, p.X0 + p.mm(160), Y1 + p.tw(70 * 36.7)); });
        skip([&] { p.innerWidth(); });
        for (double y : {8.5, 34.0, 40.0})
            skip([&] { lineFrame(0, y, 160, y); });
        skip([&] { lineFrame(84, 0, 84, 34); });
    }
    skip([&] { p.font(10); });
    skip([&] { p.o.setFontUnderline(false); });
    if (framed) {
        const struct {
            double x, y;
            const char16_t* text;
        } captions[] = {
            {25, 3, u"项            目"},
            {110, 3, u"金        额"},
            {0, -13, u"用户编号:"},
            {0, -7, u"用户地址:"},
            {100, -13, u"收费流水号:"},
            {100, -7, u"产品类型:"},
            {2, 36, u"合计(大写):"},
            {108, 36, u"(小写):"},
            {2, 41, u"备 注:"},
            {2, 47.5, u"制 票:"},
            {70, 47.5, u"收费员:"},
            {108, 47.5, u"收款单位:"},
            {2, 53, u"说 明: 本收据经收款员盖章方为有效。"},
        };
        for (const auto& c : captions)
            skip([&] { atFrame(c.x, c.y, QString::fromUtf16(c.text)); });
    }
    // Each value keeps clear of what stands to its right: the next caption, a rule or the edge.
    const struct {
        int pos;
        double x, y, right;
    } values[] = {
        {1, 20, -13, 100}, {2, 120, -13, 160}, {3, 20, -7, 100}, {4, 120, -7, 160},
        {5, 22, 36, 108},  {6, 128, 36, 160},  {7, 22, 41, 160}, {8, 22, 47.5, 70},
    };
    for (const auto& v : values)
        skip([&] { atFrame(v.x, v.y, item(v.pos), v.right); });

    // The item lines. More than fit are drawn closer together, in a font shrunk with the pitch,
    // so that the last still stands above the rule of the totals row.
    const int count = itemCount();
    const int rows = count >= 9 ? (count - 8 + 1) / 2 : 0;
    double pitch = kPitch;
    if (rows > kRowsThatFit) {
        pitch = kPitch * (kRowsThatFit - 1) / (rows - 1);
        skip([&] { p.font(10 * pitch / kPitch); });
    }
    double y = kFirstRow;
    for (int k = 9; k <= count; k += 2) {
        skip([&] { atFrame(5, y, item(k), 84); });
        skip([&] { atFrame(110, y, item(k + 1), 160); });
        y += pitch;
    }
    if (rows > kRowsThatFit)
        skip([&] { p.font(10); });
}

} // namespace tv::dunsel
