// The server edition's own printed forms: the registration form (layout 1), the receipt
// (layout 3) and the work order (layout 4, and any other number), drawn at their fixed positions
// by the shared print engine. The move record (layout 2) is the engine's own.

#include "ServerLayouts.h"

#include "Clock.h"
#include "LayoutPen.h"
#include "PrintValue.h"
#include "TextNum.h"

namespace tv::basPrintTv {

// ---- layout 1: registration form ----

void PrintUserCard()
{
    Pen p;
    const bool framed = !bTaoDa;
    p.font(9);
    p.o.setFontUnderline(false);
    p.at(p.X0, p.Y0, organisationName());
    if (framed) {
        p.font(16);
        p.at(p.X0 + p.tw(1984), p.Y0 + p.tw(226), QStringLiteral("用 户 登 记 表"));
    }
    // Framed, every later step that fails is left out; in overprint the first failure ends the
    // drawing and reaches the caller.
    auto step = [framed](auto&& f) {
        if (framed)
            skip(f);
        else
            f();
    };
    if (framed) {
        step([&] { p.outerWidth(); });
        step([&] { p.o.box(p.X0, p.Y0 + p.tw(600), p.X0 + p.tw(5670), p.Y0 + p.tw(3435)); });
    }
    const double R = p.Y0 + p.tw(600);
    step([&] { p.font(10); });
    const double XA = p.X0 + p.mm(3);
    const double XB = p.X0 + p.mm(50);
    if (framed) {
        const struct { bool right; double y; QString text; } captions[] = {
            {false, 5, QStringLiteral("用户编号:") + kUnderscores15},
            {true, 5, QStringLiteral("用户名称:") + kUnderscores15},
            {false, 12.5, QStringLiteral("身份证号:") + kUnderscores15},
            {true, 12.5, QStringLiteral("有线牌号:") + kUnderscores15},
            {false, 20, QStringLiteral("用户类型:") + kUnderscores15},
            {true, 20, QStringLiteral("报装日期:") + kUnderscores15},
            {false, 28, QStringLiteral("地址：") + QString(43, u'_')},
            {false, 36, QStringLiteral("装机数量:") + kUnderscores15},
            {true, 36, QStringLiteral("初装费用:") + kUnderscores15},
            {false, 44, QStringLiteral("维护费用:") + kUnderscores15},
            {true, 44, QStringLiteral("服务期限:") + kUnderscores15},
        };
        for (const auto& c : captions)
            step([&] { p.at(c.right ? XB : XA, R + p.mm(c.y), c.text); });
    }
    const struct { bool right; int widths; double y; } values[] = {
        {false, 10, 5}, {true, 10, 5}, {false, 10, 12.5}, {true, 10, 12.5}, {false, 10, 20}, {true, 10, 20},
        {false, 6, 28}, {false, 10, 36}, {true, 10, 36},  {false, 10, 44}, {true, 10, 44},
    };
    // A left-column value ends short of the right column, a right-column value (and the address,
    // which spans the card) short of the frame's right edge.
    const double XEnd = p.X0 + p.tw(5670);
    for (int i = 0; i < 11; ++i) {
        const auto& v = values[i];
        step([&] {
            const double w = p.o.halfWidth(QStringLiteral("A"));
            const double x = (v.right ? XB : XA) + v.widths * w;
            const double limit = (v.right || v.widths == 6 ? XEnd : XB) - p.mm(kValueGap);
            p.at(x, R + p.mm(v.y), item(i + 1), limit - x);
        });
    }
}

// ---- layout 3: receipt ----

void PrintPayReceipt()
{
    Pen p;
    const bool framed = !bTaoDa;
    p.font(12);
    p.o.setFontUnderline(false);
    p.atMm(0, 0, item(1));
    if (framed) {
        p.font(14);
        p.o.setFontUnderline(true);
        p.atMm(35, 5, QStringLiteral("  文化广播电视服务中心收款收据"));
    }
    if (framed) {
        skip([&] { p.outerWidth(); });
        skip([&] { p.o.box(p.X0, p.Y0 + p.mm(28), p.X0 + p.mm(160), p.Y0 + p.mm(28) + p.tw(2569)); });
        skip([&] { p.innerWidth(); });
        for (double y : {36.5, 62.0, 68.0})
            skip([&] { p.lineMm(0, y, 160, y); });
        skip([&] { p.lineMm(84, 28, 84, 62); });
    }
    skip([&] { p.font(12); });
    skip([&] { p.o.setFontBold(true); });
    skip([&] { p.o.setFontUnderline(false); });
    skip([&] { p.atMm(130, 10, item(2)); });
    skip([&] { p.o.setFontBold(false); });
    skip([&] { p.font(10); });
    skip([&] { p.atMm(60, 11, Clock::today().toString(QStringLiteral("yyyy 年 MM 月 dd 日"))); });
    if (framed) {
        const struct { double x, y; const char16_t* text; bool bold; } captions[] = {
            {0, 18, u"有线牌号:", false},
            {55, 18, u"用户名称:", false},
            {0, 23, u"户号:", false},
            {55, 23, u"用户地址:", false},
            {130, 23, u"主机数:", false},
            {25, 31, u"项            目", true},
            {110, 31, u"金        额", true},
            {2, 64, u"合计(大写):", false},
            {108, 64, u"(小写):", false},
            {2, 69, u"备 注:", false},
            {2, 75.5, u"制 票:", false},
            {70, 75.5, u"收费员:", false},
            {108, 75.5, u"收款单位:", false},
            {2, 81, u"说 明: 本收据经收款员盖章方为有效。", false},
        };
        for (const auto& c : captions) {
            skip([&] { p.o.setFontBold(c.bold); });
            skip([&] { p.atMm(c.x, c.y, QString::fromUtf16(c.text)); });
        }
        skip([&] { p.o.setFontBold(false); });
    }
    // Each value keeps to its place: `right` is where the next caption, rule or edge stands.
    const struct { int pos; double x, y, right; } values[] = {
        {3, 18, 18, 55}, {4, 73, 18, 160}, {6, 18, 23, 55}, {7, 73, 23, 130}, {5, 148, 23, 160},
        {9, 22, 64, 108}, {10, 126, 64, 160}, {11, 20, 69, 160}, {12, 20, 75.5, 70},
    };
    for (const auto& v : values)
        skip([&] { p.valueMm(v.x, v.y, item(v.pos), v.right); });

    // Item rows from 38 mm, 5 mm apart. The frame has room for five above the total row at 64 mm;
    // more rows are drawn closer together, in a font shrunk with the pitch, so none ever lands on
    // the total row.
    const int count = itemCount();
    const int rows = count > 12 ? (count - 12 + 1) / 2 : 0;
    double pitch = 5;
    if (rows > 5) {
        pitch = 20.0 / (rows - 1);
        skip([&] { p.font(10 * pitch / 5); });
    }
    double y = 38;
    for (int i = 13; i <= count; i += 2) {
        skip([&] { p.valueMm(5, y, item(i), 84); });
        skip([&] { p.valueMm(110, y, item(i + 1), 160); });
        y += pitch;
    }
    if (rows > 5)
        skip([&] { p.font(10); });
}

// ---- layout 4: work order ----

void PrintWorkOrder()
{
    Pen p;
    const bool framed = !bTaoDa;
    p.font(9);
    p.o.setFontUnderline(false);
    p.atMm(0, 2, QString());
    if (framed) {
        p.font(14);
        p.o.setFontBold(true);
        p.o.setFontUnderline(false);
        p.atMm(68, 4, QStringLiteral("派 工 单"));
    }
    skip([&] { p.font(10); });
    skip([&] { p.o.setFontBold(false); });
    skip([&] { p.o.setFontUnderline(false); });
    if (framed) {
        skip([&] { p.outerWidth(); });
        skip([&] { p.o.box(p.X0, p.Y0 + p.mm(24), p.X0 + p.mm(160), p.Y0 + p.mm(94)); });
        skip([&] { p.innerWidth(); });
        for (double y : {31, 38, 52, 59, 73, 80, 87})
            skip([&] { p.lineMm(0, y, 160, y); });
        const struct { double x, y1, y2; } rules[] = {
            {16, 24, 59}, {120, 31, 52}, {140, 31, 52}, {25, 73, 94}, {88, 73, 87}, {125, 73, 87},
        };
        for (const auto& r : rules)
            skip([&] { p.lineMm(r.x, r.y1, r.x, r.y2); });
        const struct { double x, y; const char16_t* text; } captions[] = {
            {1, 12, u"业务类别:"},     {95, 12, u"网络类型:"},     {1, 18, u"工单编号:"},
            {50, 18, u"受理流水号:"},  {95, 18, u"客户单位:"},     {1, 26, u"客户名称"},
            {1, 33, u"服务号码"},      {122, 33, u"任务等级"},     {1, 40, u"联 系 人"},
            {1, 45, u"联系电话"},      {122, 43, u"用户类型"},     {1, 54, u"施工备注"},
            {1, 75, u"受理开始时间"},  {93, 75, u"预约完工日期"},  {2, 82, u"打 印 日 期"},
            {93, 82, u"完 工 日 期"},  {2, 89, u"施 工 备 注"},    {2, 96, u"施工人员签字："},
            {43, 96, u"用户意见："},   {60, 96, u"□ 满意 □ 较满意 □ 一般 □ 不满意"},
            {128, 96, u"用户签字："},
        };
        for (const auto& c : captions)
            skip([&] { p.atMm(c.x, c.y, QString::fromUtf16(c.text)); });
    }
    // `right`: where the next caption or rule stands, or the frame's right edge.
    const struct { double x, y, right; } values[] = {
        {18, 12, 95},   {112, 12, 160}, {18, 18, 50},   {70, 18, 95},   {112, 18, 160}, {20, 26, 160}, {20, 33, 120},
        {143, 33, 160}, {20, 40, 120},  {20, 46, 120},  {143, 43, 160}, {20, 54, 160},  {1, 60, 160},  {1, 66, 160},
        {30, 75, 88},   {128, 75, 160}, {30, 82, 88},   {128, 82, 160}, {30, 89, 160},
    };
    for (int i = 0; i < 19; ++i)
        skip([&] { p.valueMm(values[i].x, values[i].y, item(i + 1), values[i].right); });
}

LayoutTable serverLayouts()
{
    LayoutTable t;
    t.byMode = {{1, &PrintUserCard}, {2, &PrintMoveRecord}, {3, &PrintPayReceipt}};
    t.other = &PrintWorkOrder;
    return t;
}

} // namespace tv::basPrintTv
