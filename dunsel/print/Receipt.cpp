#include "Receipt.h"

#include "Clock.h"
#include "FormLayouts.h"
#include "basPrintTv.h"

namespace tv::dunsel {

using namespace tv::basPrintTv;

void PrintPayReceipt()
{
    // The title carries the year of drawing; the date belongs to the heading, so a failure there
    // ends the drawing. The receipt has no number of its own above the frame.
    static const ReceiptForm form{
        .header = {9, &organisationName},
        .title =
            [] {
                return Clock::today().toString(QStringLiteral("yyyy")) + QStringLiteral("年 有 线 电 视 收 费 专 用 收 据");
            },
        .date = {55, 12, true},
        .number = std::nullopt,
        .frameTop = 30,
        .captions = {{25, 3, QStringLiteral("项            目")}, {110, 3, QStringLiteral("金        额")},
                     {0, -13, QStringLiteral("用户编号:")}, {0, -7, QStringLiteral("用户地址:")},
                     {100, -13, QStringLiteral("收费流水号:")}, {100, -7, QStringLiteral("产品类型:")}},
        .values = {{1, 20, -13, 100}, {2, 120, -13, 160}, {3, 20, -7, 100}, {4, 120, -7, 160},
                   {5, 22, 36, 108}, {6, 128, 36, 160}, {7, 22, 41, 160}, {8, 22, 47.5, 70}},
        .items = {9, 6, 4},
    };
    drawReceipt(form);
}

} // namespace tv::dunsel
