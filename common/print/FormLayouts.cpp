#include "FormLayouts.h"

#include "Clock.h"
#include "LayoutPen.h"

namespace tv::basPrintTv {

// ---- registration form ----

void drawCard(const CardForm& form)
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
    auto at = [&](const FormText& t) { p.at(p.X0 + p.mm(t.x), R + p.mm(t.y), t.text); };
    if (framed) {
        for (const FormText& c : form.captions)
            step([&] { at(c); });
    }
    const double XA = p.X0 + p.mm(kCardLeft);
    const double XB = p.X0 + p.mm(kCardRight);
    const double XEnd = p.X0 + p.tw(5670);
    for (size_t i = 0; i < form.values.size(); ++i) {
        const CardValue& v = form.values[i];
        step([&] {
            const double w = p.o.halfWidth(QStringLiteral("A"));
            const double x = (v.right ? XB : XA) + v.widths * w;
            const double limit = (v.right || v.spans ? XEnd : XB) - p.mm(kValueGap);
            p.at(x, R + p.mm(v.y), item(int(i) + 1), limit - x);
        });
    }
    if (form.lastTexts) {
        for (const FormText& t : form.lastTexts())
            step([&] { at(t); });
    }
}

// ---- receipt ----

namespace {

// Inside and under the frame, from its top edge: the total row, the remark and the signatures.
const std::vector<FormText>& receiptFooter()
{
    static const std::vector<FormText> captions = {
        {2, 36, QStringLiteral("合计(大写):")},
        {108, 36, QStringLiteral("(小写):")},
        {2, 41, QStringLiteral("备 注:")},
        {2, 47.5, QStringLiteral("制 票:")},
        {70, 47.5, QStringLiteral("收费员:")},
        {108, 47.5, QStringLiteral("收款单位:")},
        {2, 53, QStringLiteral("说 明: 本收据经收款员盖章方为有效。")},
    };
    return captions;
}

// Item rows start 10 mm below the frame's top edge, the item text at 5 mm up to the column rule
// at 84 mm, its amount at 110 mm up to the frame's edge.
constexpr double kFirstRow = 10;
constexpr double kColumnRule = 84;
constexpr double kFrameWidth = 160;

} // namespace

void drawReceipt(const ReceiptForm& form)
{
    Pen p;
    const bool framed = !bTaoDa;
    p.font(form.header.points);
    p.o.setFontUnderline(false);
    p.atMm(0, 0, form.header.text());
    if (framed) {
        p.font(14);
        p.o.setFontUnderline(true);
        p.atMm(35, 5, form.title());
    }
    auto date = [&] { p.atMm(form.date.x, form.date.y, Clock::today().toString(QStringLiteral("yyyy 年 MM 月 dd 日"))); };
    if (form.date.beforeSkipPoint) {
        p.o.setFontBold(false);
        p.font(10);
        p.o.setFontUnderline(false);
        date();
    }

    // From here on a step that fails is left out and the drawing goes on.
    const double top = p.Y0 + p.mm(form.frameTop);
    auto at = [&](double x, double y, const QString& text, double right = 0) {
        const double w = right > 0 ? p.mm(right - x - kValueGap) : 0;
        p.at(p.X0 + p.mm(x), top + p.mm(y), text, w);
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        p.o.line(p.X0 + p.mm(x1), top + p.mm(y1), p.X0 + p.mm(x2), top + p.mm(y2));
    };
    if (framed) {
        // The frame is 70 × 36.7 twips high: it holds the item rows, the total row and the
        // remark; the signatures and the note stand below it.
        skip([&] { p.outerWidth(); });
        skip([&] { p.o.box(p.X0, top, p.X0 + p.mm(kFrameWidth), top + p.tw(2569)); });
        skip([&] { p.innerWidth(); });
        for (double y : {8.5, 34.0, 40.0})
            skip([&] { line(0, y, kFrameWidth, y); });
        skip([&] { line(kColumnRule, 0, kColumnRule, 34); });
    }
    if (form.number) {
        skip([&] { p.font(12); });
        skip([&] { p.o.setFontBold(true); });
        skip([&] { p.o.setFontUnderline(false); });
        skip([&] { p.atMm(form.number->x, form.number->y, item(form.number->pos)); });
        skip([&] { p.o.setFontBold(false); });
    }
    skip([&] { p.font(10); });
    skip([&] { p.o.setFontUnderline(false); });
    if (!form.date.beforeSkipPoint)
        skip(date);
    if (framed) {
        for (const auto* list : {&form.captions, &receiptFooter()}) {
            for (const FormText& c : *list) {
                skip([&] { p.o.setFontBold(c.bold); });
                skip([&] { at(c.x, c.y, c.text); });
            }
        }
        skip([&] { p.o.setFontBold(false); });
    }
    for (const ReceiptValue& v : form.values)
        skip([&] { at(v.x, v.y, item(v.pos), v.right); });

    // The item rows. More than fit above the total row are drawn closer together, in a font
    // shrunk with the pitch, so that the last still stands above the total row's rule.
    const int count = itemCount();
    const int rows = count >= form.items.first ? (count - form.items.first + 2) / 2 : 0;
    double pitch = form.items.pitch;
    if (rows > form.items.rowsThatFit) {
        pitch = form.items.pitch * (form.items.rowsThatFit - 1) / (rows - 1);
        skip([&] { p.font(10 * pitch / form.items.pitch); });
    }
    double y = kFirstRow;
    for (int k = form.items.first; k <= count; k += 2) {
        skip([&] { at(5, y, item(k), kColumnRule); });
        skip([&] { at(110, y, item(k + 1), kFrameWidth); });
        y += pitch;
    }
    if (rows > form.items.rowsThatFit)
        skip([&] { p.font(10); });
}

// ---- work order ----

void drawWorkOrder(const WorkOrderForm& form)
{
    Pen p;
    const bool framed = !bTaoDa;
    // The heading and the title: a failure here ends the drawing and reaches the engine.
    p.font(9);
    p.o.setFontUnderline(false);
    p.atMm(0, 2, form.firstLine());
    if (framed) {
        p.font(14);
        p.o.setFontBold(true);
        p.o.setFontUnderline(false);
        p.atMm(68, 4, QStringLiteral("派 工 单"));
    }
    // From here on a step that fails is left out.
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
        const FormText captions[] = {
            {1, 12, QStringLiteral("业务类别:")},     {95, 12, QStringLiteral("网络类型:")},
            {1, 18, QStringLiteral("工单编号:")},     {50, 18, QStringLiteral("受理流水号:")},
            {95, 18, QStringLiteral("客户单位:")},    {1, 26, QStringLiteral("客户名称")},
            {1, 33, QStringLiteral("服务号码")},      {122, 33, QStringLiteral("任务等级")},
            {1, 40, QStringLiteral("联 系 人")},      {1, 45, QStringLiteral("联系电话")},
            {122, 43, form.typeCaption},              {1, 54, QStringLiteral("施工备注")},
            {1, 75, QStringLiteral("受理开始时间")},  {93, 75, QStringLiteral("预约完工日期")},
            {2, 82, QStringLiteral("打 印 日 期")},   {93, 82, QStringLiteral("完 工 日 期")},
            {2, 89, QStringLiteral("施 工 备 注")},   {2, 96, QStringLiteral("施工人员签字：")},
            {43, 96, QStringLiteral("用户意见：")},   {60, 96, QStringLiteral("□ 满意 □ 较满意 □ 一般 □ 不满意")},
            {128, 96, QStringLiteral("用户签字：")},
        };
        for (const FormText& c : captions)
            skip([&] { p.atMm(c.x, c.y, c.text); });
    }
    // `right`: where the next caption or rule stands, or the frame's right edge, so a long value
    // keeps to its cell. The telephone stands 1 mm below its caption.
    const struct { double x, y, right; } values[] = {
        {18, 12, 95},   {112, 12, 160}, {18, 18, 50},   {70, 18, 95},   {112, 18, 160}, {20, 26, 160}, {20, 33, 120},
        {143, 33, 160}, {20, 40, 120},  {20, 46, 120},  {143, 43, 160}, {20, 54, 160},  {1, 60, 160},  {1, 66, 160},
        {30, 75, 88},   {128, 75, 160}, {30, 82, 88},   {128, 82, 160}, {30, 89, 160},
    };
    for (int i = 0; i < 19; ++i)
        skip([&] { p.valueMm(values[i].x, values[i].y, item(i + 1), values[i].right); });
}

} // namespace tv::basPrintTv
