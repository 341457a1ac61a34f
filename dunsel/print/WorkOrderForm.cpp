#include "WorkOrderForm.h"

#include "LayoutPen.h"

namespace tv::basPrintTv {

void PrintDesktopWorkOrder()
{
    Pen p;
    const bool framed = !bTaoDa;
    // The frame's top edge lies 24 mm below the top margin; positions are millimetres from it.
    const double top = 24;
    auto at = [&](double x, double y, const QString& text) { p.atMm(x, y + top, text); };

    // The heading and the title: a failure here ends the drawing and reaches the engine.
    p.font(9);
    p.o.setFontUnderline(false);
    at(0, -22, organisationName());
    if (framed) {
        p.font(14);
        p.o.setFontBold(true);
        p.o.setFontUnderline(false);
        at(68, -20, QStringLiteral("派 工 单"));
    }
    // From here on a step that fails is left out.
    skip([&] { p.font(10); });
    skip([&] { p.o.setFontBold(false); });
    skip([&] { p.o.setFontUnderline(false); });
    if (framed) {
        skip([&] { p.outerWidth(); });
        skip([&] { p.o.box(p.X0, p.Y0 + p.mm(top), p.X0 + p.mm(160), p.Y0 + p.mm(top + 70)); });
        skip([&] { p.innerWidth(); });
        for (double y : {7, 14, 28, 35, 49, 56, 63})
            skip([&] { p.lineMm(0, y + top, 160, y + top); });
        const struct { double x, y1, y2; } rules[] = {
            {16, 0, 35}, {120, 7, 28}, {140, 7, 28}, {25, 49, 70}, {88, 49, 63}, {125, 49, 63},
        };
        for (const auto& r : rules)
            skip([&] { p.lineMm(r.x, r.y1 + top, r.x, r.y2 + top); });
        const struct { double x, y; const char16_t* text; } captions[] = {
            {1, -12, u"业务类别:"},    {95, -12, u"网络类型:"},    {1, -6, u"工单编号:"},
            {50, -6, u"受理流水号:"},  {95, -6, u"客户单位:"},     {1, 2, u"客户名称"},
            {1, 9, u"服务号码"},       {122, 9, u"任务等级"},      {1, 16, u"联 系 人"},
            {1, 21, u"联系电话"},      {122, 19, u"产品类型"},     {1, 30, u"施工备注"},
            {1, 51, u"受理开始时间"},  {93, 51, u"预约完工日期"},  {2, 58, u"打 印 日 期"},
            {93, 58, u"完 工 日 期"},  {2, 65, u"施 工 备 注"},    {2, 72, u"施工人员签字："},
            {43, 72, u"用户意见："},   {60, 72, u"□ 满意 □ 较满意 □ 一般 □ 不满意"},
            {128, 72, u"用户签字："},
        };
        for (const auto& c : captions)
            skip([&] { at(c.x, c.y, QString::fromUtf16(c.text)); });
    }
    // `right`: where the next caption or rule stands, or the frame's right edge, so a long value
    // keeps to its cell.
    const struct { double x, y, right; } values[] = {
        {18, -12, 95},  {112, -12, 160}, {18, -6, 50},  {70, -6, 95},  {112, -6, 160}, {20, 2, 160},  {20, 9, 120},
        {143, 9, 160},  {20, 16, 120},   {20, 22, 120}, {143, 19, 160}, {20, 30, 160}, {1, 36, 160},  {1, 42, 160},
        {30, 51, 88},   {128, 51, 160},  {30, 58, 88},  {128, 58, 160}, {30, 65, 160},
    };
    for (int i = 0; i < 19; ++i)
        skip([&] { p.valueMm(values[i].x, values[i].y + top, item(i + 1), values[i].right); });
}

} // namespace tv::basPrintTv
