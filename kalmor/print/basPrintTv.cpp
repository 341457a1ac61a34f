/*
 * Draws four printed forms onto the surface pPrintOut points to, placing values from cPrintContent
 * at fixed positions. The content, the surface and iPrintMode have to be set first;
 * LoadPrintSettings then fetches the margins and flags stored for that mode, and DrawLayout picks
 * the form. A layout starts with a Pen, which fixes origin and scale from the globals, draws frame
 * and captions unless bTaoDa is set, and fetches its values through item(). Since the globals are
 * shared between drawings, DrawingState can save them and put them back around another one.
 */
#include "basPrintTv.h"

#include "AppError.h"
#include "Clock.h"
#include "Dialogs.h"
#include "PrintValue.h"
#include "Settings.h"
#include "TextNum.h"

#include <QSet>
#include <cmath>

namespace tv::basPrintTv {

PrintContent cPrintContent;
int iPrintMode = 0;
PrintSurface* pPrintOut = nullptr;
float sngScale = 1;
float sngLeft = 10;
float sngTop = 10;
bool bTaoDa = false;
bool bSale = false;
float sngBi = 1;

namespace {

QSet<QString>& reported()
{
    static QSet<QString> s;
    return s;
}

void reportOnce(const QString& section, const QString& key, const QString& stored, const QString& fallback)
{
    // The bad value is part of the key, so the same one is reported once, while a different one in
    // the same setting gets its own message.
    const QString id = section.toLower() + u'/' + key + u'/' + stored;
    if (reported().contains(id))
        return;
    reported().insert(id);
    msgBox(QStringLiteral("打印设置 %1 中 %2 的值“%3”无法识别，已改用默认值 %4。")
               .arg(section, key, stored, fallback),
           Buttons::OK, Icon::Exclamation);
}

float readSingle(const QString& section, const QString& key, float def)
{
    const QString stored = Settings::get(kAppName, section, key);
    if (stored.isNull())
        return def;
    bool ok = false;
    const double d = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 3.0e38) {
        reportOnce(section, key, stored, singleText(def));
        return def;
    }
    return float(d);
}

bool readFlag(const QString& section, const QString& key, bool def)
{
    const QString stored = Settings::get(kAppName, section, key);
    if (stored.isNull())
        return def;
    const QString t = stored.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    // Numbers count as flags too: 0 is false and any other finite number true, so "-1" reads as
    // True.
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d != 0;
    reportOnce(section, key, stored, def ? QStringLiteral("True") : QStringLiteral("False"));
    return def;
}

PrintSurface& out()
{
    // Pen's constructor comes through here, so a drawing without a surface fails before it has put
    // anything down.
    if (!pPrintOut)
        throw AppError(91, QStringLiteral("对象变量或 With 块变量未设置"));
    return *pPrintOut;
}

// Millimetres a value keeps clear of whatever stands to its right.
constexpr double kValueGap = 1;

// Positions of one drawing: the origin and the scale are fixed when the drawing starts.
struct Pen {
    PrintSurface& o;
    double S;
    double X0;
    double Y0;
    // Members are initialised in declaration order, so S has to stand above X0 and Y0. The margins
    // are scaled as well: with sngLeft 10 and sngScale 0.5 the origin lies 5 mm from the surface's
    // left edge.
    Pen() : o(out()), S(sngScale), X0(sngLeft * kTwipsPerMm * S), Y0(sngTop * kTwipsPerMm * S) {}

    double mm(double v) const { return v * kTwipsPerMm * S; }
    double tw(double v) const { return v * S; }
    void font(double points) { o.setFontSize(points * S); }
    void at(double x, double y, const QString& text, double maxWidth = 0)
    {
        o.setCurrentX(x);
        o.setCurrentY(y);
        o.print(text, maxWidth);
    }
    // Millimetres from the origin.
    void atMm(double x, double y, const QString& text) { at(X0 + mm(x), Y0 + mm(y), text); }
    // A value at (x, y) that keeps 1 mm clear of what stands at `right` (mm from the origin):
    // the next caption, a rule or the frame's edge.
    void valueMm(double x, double y, const QString& text, double right) { at(X0 + mm(x), Y0 + mm(y), text, mm(right - x - kValueGap)); }
    void lineMm(double x1, double y1, double x2, double y2) { o.line(X0 + mm(x1), Y0 + mm(y1), X0 + mm(x2), Y0 + mm(y2)); }
    void outerWidth() { o.setDrawWidth(2 * S); }
    void innerWidth() { o.setDrawWidth(1); }
};

// One drawing step past a layout's skip point: a failure leaves the step out and the drawing goes on.
template <class F> void skip(F&& f)
{
    // Only AppError is swallowed; other exceptions still end the drawing. Whatever follows the
    // failure inside f is lost too, so things that should be drawn independently need separate
    // calls.
    try {
        f();
    } catch (const AppError&) {
    }
}

const QString kUnderscores15 = QString(15, u'_');

} // namespace

DrawingState DrawingState::current()
{
    return DrawingState{cPrintContent, iPrintMode, pPrintOut, sngScale, sngLeft, sngTop, bTaoDa, bSale, sngBi};
}

void DrawingState::restore() const
{
    cPrintContent = content;
    iPrintMode = mode;
    pPrintOut = out;
    sngScale = scale;
    sngLeft = left;
    sngTop = top;
    bTaoDa = taoDa;
    bSale = sale;
    sngBi = bi;
}

// Seven significant digits suit a float: 0.1f is written as 0.1 and not as 0.1000000015. The text
// has a decimal point whatever the system's locale, which is the form readSingle parses.
QString singleText(float v) { return QString::number(double(v), 'g', 7); }

QString settingsSection(int mode) { return QStringLiteral("Print") + QString::number(mode); }

// iPrintMode has to be set first, since it names the section: mode 3 reads "Print3". sngScale is
// not stored and keeps its value.
void LoadPrintSettings()
{
    const QString section = settingsSection(iPrintMode);
    sngLeft = readSingle(section, QStringLiteral("sngLeft"), 10);
    sngTop = readSingle(section, QStringLiteral("sngTop"), 10);
    bTaoDa = readFlag(section, QStringLiteral("bTaoDa"), false);
    bSale = readFlag(section, QStringLiteral("bSale"), false);
    sngBi = readSingle(section, QStringLiteral("sngBi"), 1);
}

void SavePrintSettings()
{
    const QString section = settingsSection(iPrintMode);
    Settings::save(kAppName, section, QStringLiteral("sngLeft"), singleText(sngLeft));
    Settings::save(kAppName, section, QStringLiteral("sngTop"), singleText(sngTop));
    Settings::save(kAppName, section, QStringLiteral("bTaoDa"), bTaoDa ? QStringLiteral("True") : QStringLiteral("False"));
    Settings::save(kAppName, section, QStringLiteral("bSale"), bSale ? QStringLiteral("True") : QStringLiteral("False"));
    Settings::save(kAppName, section, QStringLiteral("sngBi"), singleText(sngBi));
}

void forgetReportedSettings() { reported().clear(); }

int itemCount() { return cPrintContent ? int(cPrintContent->size()) : 0; }

QString item(int position)
{
    // Positions count from 1. A value missing from the list raises an error, which skip() turns
    // into a blank place but which ends the drawing where the call is not wrapped.
    if (position < 1 || position > itemCount())
        throw AppError(ErrNo::Generic, QStringLiteral("无效的过程调用或参数"));
    return printText(cPrintContent->at(position - 1));
}

QString organisationName()
{
    return Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("Title"), QStringLiteral("有线电视收费管理系统"));
}

void DrawLayout(int mode)
{
    switch (mode) {
    case 1: PrintUserCard(); break;
    case 2: PrintMoveRecord(); break;
    case 3: PrintPayReceipt(); break;
    // A number outside 1 to 3 draws the work order rather than failing; that includes 0, the
    // initial iPrintMode.
    default: PrintWorkOrder(); break;
    }
}

// ---- layout 1: registration form ----

void PrintUserCard()
{
    Pen p;
    // Overprint leaves out title, frame and captions but keeps the coordinates of the values, so
    // they fall into the blanks of a form already printed on the paper.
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
    // The table follows the order of the content: entry i takes value i + 1. With only 8 values
    // supplied, the framed card leaves the last three places blank, while overprint stops at value
    // 9 with the earlier ones already drawn.
    for (int i = 0; i < 11; ++i) {
        const auto& v = values[i];
        step([&] {
            // Measured after the font is set to 10 points, because values are offset by character
            // widths. A caption of four wide characters and a colon takes 4 x 2 + 1 = 9 half
            // widths, so a value at 10 starts over the underscores; the address caption, three
            // wide characters, takes 6.
            const double w = p.o.halfWidth(QStringLiteral("A"));
            const double x = (v.right ? XB : XA) + v.widths * w;
            // Width 6 occurs only in the address entry, so it marks the one left-hand value that
            // may run on to the frame's edge.
            const double limit = (v.right || v.widths == 6 ? XEnd : XB) - p.mm(kValueGap);
            p.at(x, R + p.mm(v.y), item(i + 1), limit - x);
        });
    }
}

// ---- layout 2: move record ----

void PrintMoveRecord()
{
    Pen p;
    const bool framed = !bTaoDa;
    p.font(9);
    p.o.setFontUnderline(false);
    p.at(p.X0, p.Y0, organisationName());
    if (framed) {
        p.font(14);
        p.o.setFontUnderline(true);
        p.at(p.X0 + p.tw(1984), p.Y0 + p.tw(226), QStringLiteral("用 户 移 机 登 记"));
    }
    const double R = p.Y0 + p.tw(600);
    // From here on failures are skipped in both modes, unlike the registration form, where
    // overprint lets them through.
    skip([&] { p.font(10); });
    skip([&] { p.o.setFontUnderline(false); });
    // Twips below the table's top, about 12 mm apart. All four are rules, and the first three also
    // place the labels and values; the row under the last rule stays empty.
    const double rows[] = {680, 1360, 2041, 2721};
    const double W = p.tw(6237), H = p.tw(3402);
    if (framed) {
        skip([&] { p.outerWidth(); });
        skip([&] { p.o.box(p.X0, R, p.X0 + W, R + H); });
        skip([&] { p.innerWidth(); });
        for (double r : rows)
            skip([&] { p.o.line(p.X0, R + p.tw(r), p.X0 + W, R + p.tw(r)); });
        for (double x : {20.0, 40.0})
            skip([&] { p.o.line(p.X0 + p.mm(x), R, p.X0 + p.mm(x), R + H); });
        skip([&] { p.at(p.X0 + p.mm(5), R + p.mm(5), QStringLiteral("序 号")); });
        skip([&] { p.at(p.X0 + p.mm(25), R + p.mm(5), QStringLiteral("时 间")); });
        skip([&] { p.at(p.X0 + p.mm(65), R + p.mm(5), QStringLiteral("地      址")); });
        const QString labels[] = {QStringLiteral("一次移机"), QStringLiteral("二次移机"), QStringLiteral("三次移机")};
        for (int k = 0; k < 3; ++k)
            skip([&] { p.at(p.X0 + p.mm(2), R + p.tw(5 * kTwipsPerMm + rows[k]), labels[k]); });
    }
    // Dates end short of the rule at 40 mm, addresses short of the table's right edge.
    for (int pos = 1; pos <= 6; ++pos) {
        // Values come as pairs of date and address. Value 5 gives row 2 and x 22, the third date,
        // with 39 - 22 = 17 mm of room; value 6 gives row 2 and x 42, the third address.
        const int row = (pos - 1) / 2;
        const double x = pos % 2 == 1 ? 22 : 42;
        const double limit = pos % 2 == 1 ? p.mm(40 - kValueGap) : W - p.mm(kValueGap);
        skip([&] { p.at(p.X0 + p.mm(x), R + p.tw(5 * kTwipsPerMm + rows[row]), item(pos), limit - p.mm(x)); });
    }
}

// ---- layout 3: receipt ----

void PrintPayReceipt()
{
    Pen p;
    const bool framed = !bTaoDa;
    p.font(12);
    p.o.setFontUnderline(false);
    // Not wrapped in skip(), so an empty content list ends the receipt here with an error, in
    // overprint too.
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
    // pos ties a value to its place, whatever the table's order: value 5 is printed after 7, and 8
    // has no place. Value 3 starts at 18 mm and the next caption stands at 55, which leaves 55 -
    // 18 - 1 = 36 mm.
    for (const auto& v : values)
        skip([&] { p.valueMm(v.x, v.y, item(v.pos), v.right); });

    // Item rows from 38 mm, 5 mm apart. The frame has room for five above the total row at 64 mm;
    // more rows are drawn closer together, in a font shrunk with the pitch, so none ever lands on
    // the total row.
    const int count = itemCount();
    // Values from 13 on are pairs of item and amount. A single one left over still counts as a
    // row, so 15 values give (15 - 12 + 1) / 2 = 2 rows.
    const int rows = count > 12 ? (count - 12 + 1) / 2 : 0;
    double pitch = 5;
    if (rows > 5) {
        // Spreads the rows over the 20 mm that five of them take, from 38 to 58 mm: nine rows give
        // 20 / 8 = 2.5 mm and a 5-point font. The test above also keeps the divisor from being
        // zero.
        pitch = 20.0 / (rows - 1);
        skip([&] { p.font(10 * pitch / 5); });
    }
    double y = 38;
    for (int i = 13; i <= count; i += 2) {
        skip([&] { p.valueMm(5, y, item(i), 84); });
        // When an odd value is left over, item(i + 1) fails and the amount stays blank. The pitch
        // is added outside skip(), so a failed row still keeps its space.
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
        // The gap from 59 to 73 mm is a double-height row without a caption, filled by values 13
        // and 14.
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
    // Entry i takes value i + 1, and a short list leaves the later places blank. Value 8, for
    // example, gets 160 - 143 - 1 = 16 mm up to the frame's edge.
    for (int i = 0; i < 19; ++i)
        skip([&] { p.valueMm(values[i].x, values[i].y, item(i + 1), values[i].right); });
}

} // namespace tv::basPrintTv
