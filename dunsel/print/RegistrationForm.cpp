#include "RegistrationForm.h"

#include "Clock.h"
#include "LayoutPen.h"
#include "basPrintTv.h"

namespace tv::dunsel {

using namespace tv::basPrintTv;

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
    // On the framed card every later step that fails is left out (a missing value stays blank);
    // in overprint the first failure ends the drawing and reaches the print command.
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
    const double C1 = p.X0 + p.mm(3);
    const double C2 = p.X0 + p.mm(50);
    if (framed) {
        const struct { double x; double y; QString text; } captions[] = {
            {C1, 5, QStringLiteral("用户名称:") + QString(16, u'_')},
            {C2, 5, QStringLiteral("有线编号:") + QString(15, u'_')},
            {C1, 12.5, QStringLiteral("宽带编号:") + QString(15, u'_')},
            {C2, 12.5, QStringLiteral("宽带IP:") + QString(16, u'_')},
            {C1, 20, QStringLiteral("用户类型:") + QString(14, u'_')},
            {C2, 20, QStringLiteral("安装日期:") + QString(14, u'_')},
            {C1, 28, QStringLiteral("地址：") + QString(45, u'_')},
            {C1, 36, QStringLiteral("初装费:") + QString(17, u'_')},
            {C1, 44, QStringLiteral("发证日期：")},
            {p.X0 + p.mm(38), 44, QStringLiteral("年")},
            {p.X0 + p.mm(53), 44, QStringLiteral("月")},
            {p.X0 + p.mm(68), 44, QStringLiteral("日")},
            {C2, 36, QStringLiteral("联系电话:") + QString(16, u'_')},
        };
        for (const auto& c : captions)
            step([&] { p.at(c.x, R + p.mm(c.y), c.text); });
    }
    const struct { bool right; int widths; double y; } values[] = {
        {false, 10, 5}, {true, 10, 5},  {false, 10, 12.5}, {true, 10, 12.5}, {false, 10, 20},
        {true, 10, 20}, {false, 6, 28}, {false, 8, 36},    {true, 10, 36},
    };
    // A left-column value ends short of the right column, a right-column value (and the address,
    // which spans the card) short of the frame's right edge.
    const double XEnd = p.X0 + p.tw(5670);
    for (int i = 0; i < 9; ++i) {
        const auto& v = values[i];
        step([&] {
            const double w = p.o.halfWidth(QStringLiteral("A"));
            const double x = (v.right ? C2 : C1) + v.widths * w;
            const double limit = (v.right || i == 6 ? XEnd : C2) - p.mm(kValueGap);
            p.at(x, R + p.mm(v.y), item(i + 1), limit - x);
        });
    }
    // The date of issue is the day the card is drawn: a card printed again later carries the
    // later day. Numbers print with a blank in the sign's place and one after.
    const QDate today = Clock::today();
    auto number = [](int n) { return QStringLiteral(" ") + QString::number(n) + QStringLiteral(" "); };
    const struct { double x; int n; } parts[] = {{25, today.year()}, {46, today.month()}, {60, today.day()}};
    for (const auto& d : parts)
        step([&] { p.at(p.X0 + p.mm(d.x), R + p.mm(44), number(d.n)); });
}

} // namespace tv::dunsel
