// The server edition's own printed forms: the registration form (layout 1), the receipt
// (layout 3) and the work order (layout 4, and any other number), drawn by the forms both
// editions share. The move record (layout 2) is the engine's own.

#include "ServerLayouts.h"

#include "FormLayouts.h"
#include "LayoutPen.h"

namespace tv::kalmor {

using namespace basPrintTv;

// ---- layout 1: registration form ----

namespace {
// A label of four characters and a colon over 15 underscores, in the left or the right column.
FormText underlined(bool right, double y, const QString& label)
{
    return {right ? kCardRight : kCardLeft, y, label + kUnderscores15};
}
} // namespace

// The subscriber's number, identity card and plate, his sets, fees and the end date he has paid up to.
void PrintUserCard()
{
    static const CardForm form{
        .captions = {underlined(false, 5, QStringLiteral("用户编号:")), underlined(true, 5, QStringLiteral("用户名称:")),
                     underlined(false, 12.5, QStringLiteral("身份证号:")), underlined(true, 12.5, QStringLiteral("有线牌号:")),
                     underlined(false, 20, QStringLiteral("用户类型:")), underlined(true, 20, QStringLiteral("报装日期:")),
                     {kCardLeft, 28, QStringLiteral("地址：") + QString(43, u'_')},
                     underlined(false, 36, QStringLiteral("装机数量:")), underlined(true, 36, QStringLiteral("初装费用:")),
                     underlined(false, 44, QStringLiteral("维护费用:")), underlined(true, 44, QStringLiteral("服务期限:"))},
        .values = {{false, 10, 5}, {true, 10, 5}, {false, 10, 12.5}, {true, 10, 12.5}, {false, 10, 20}, {true, 10, 20},
                   {false, 6, 28, true}, {false, 10, 36}, {true, 10, 36}, {false, 10, 44}, {true, 10, 44}},
        .lastTexts = nullptr,
    };
    drawCard(form);
}

// ---- layout 3: receipt ----

// Headed by the receipt's sequence number, with its number in bold at the top right; the plate,
// name, subscriber number, address and main sets above the frame.
void PrintPayReceipt()
{
    // Value 8, the extension sets, travels with the job and is not printed.
    static const ReceiptForm form{
        .header = {12, [] { return item(1); }},
        .title = [] { return QStringLiteral("  文化广播电视服务中心收款收据"); },
        .date = {60, 11, false},
        .number = ReceiptValue{2, 130, 10, 0},
        .frameTop = 28,
        .captions = {{0, -10, QStringLiteral("有线牌号:")}, {55, -10, QStringLiteral("用户名称:")}, {0, -5, QStringLiteral("户号:")},
                     {55, -5, QStringLiteral("用户地址:")}, {130, -5, QStringLiteral("主机数:")},
                     {25, 3, QStringLiteral("项            目"), true}, {110, 3, QStringLiteral("金        额"), true}},
        .values = {{3, 18, -10, 55}, {4, 73, -10, 160}, {6, 18, -5, 55}, {7, 73, -5, 130}, {5, 148, -5, 160},
                   {9, 22, 36, 108}, {10, 126, 36, 160}, {11, 20, 41, 160}, {12, 20, 47.5, 70}},
        .items = {13, 5, 5},
    };
    drawReceipt(form);
}

// ---- layout 4: work order ----

// Its first line is empty; value 11 stands under "用户类型".
void PrintWorkOrder()
{
    static const WorkOrderForm form{[] { return QString(); }, QStringLiteral("用户类型")};
    drawWorkOrder(form);
}

LayoutTable serverLayouts()
{
    LayoutTable t;
    t.byMode = {{1, &PrintUserCard}, {2, &PrintMoveRecord}, {3, &PrintPayReceipt}};
    t.other = &PrintWorkOrder;
    return t;
}

} // namespace tv::kalmor
