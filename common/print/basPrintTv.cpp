/*
 * Holds the drawing state that all layouts share, loads and saves its per-layout settings, and
 * finds and runs the layout for a number. A job sets the content, layout number and target first,
 * then loads the settings, because their section is named from iPrintMode. DrawLayout then calls
 * the registered function, which fetches its texts through item(). Until setLayouts has filled the
 * table, every number fails.
 */
#include "basPrintTv.h"

#include "AppError.h"
#include "Clock.h"
#include "Dialogs.h"
#include "PrintValue.h"
#include "Settings.h"
#include "TextNum.h"
#include "LayoutPen.h"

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
    // The stored text is part of the id, for example "print2/sngLeft/abc". The same bad value is
    // told once, while a different bad value under the same key is told again.
    const QString id = section.toLower() + u'/' + key + u'/' + stored;
    if (reported().contains(id))
        return;
    // Recorded before the box opens, so another read while the box is up does not report the value
    // a second time.
    reported().insert(id);
    msgBox(QStringLiteral("打印设置 %1 中 %2 的值“%3”无法识别，已改用默认值 %4。")
               .arg(section, key, stored, fallback),
           Buttons::OK, Icon::Exclamation);
}

float readSingle(const QString& section, const QString& key, float def)
{
    const QString stored = Settings::get(kAppName, section, key);
    // A null string counts as no stored value and takes the default silently. An empty but not
    // null text goes on and is reported, as it is no number.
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
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Numbers count as flags too: "0" is false, "1" and "-1" are true.
    if (ok && std::isfinite(d))
        return d != 0;
    reportOnce(section, key, stored, def ? QStringLiteral("True") : QStringLiteral("False"));
    return def;
}

} // namespace

DrawingState DrawingState::current()
{
    // The order must match the fields of DrawingState; scale, left, top and bi are all floats, so
    // a swap would still compile. The content is kept by shared pointer, which holds the earlier
    // job's list alive without copying it.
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

// Seven significant digits hide the rounding of a float: 0.85f gives "0.85", not
// "0.8500000238418579".
QString singleText(float v) { return QString::number(double(v), 'g', 7); }

QString settingsSection(int mode) { return QStringLiteral("Print") + QString::number(mode); }

void LoadPrintSettings()
{
    // iPrintMode must already be set here. sngScale is not among the keys; callers derive it from
    // sngBi.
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
    // Position 1 reads index 0. Without content itemCount is 0, so any position fails here before
    // the null list is touched.
    if (position < 1 || position > itemCount())
        throw AppError(ErrNo::Generic, QStringLiteral("无效的过程调用或参数"));
    return printText(cPrintContent->at(position - 1));
}

QString organisationName()
{
    return Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("Title"), QStringLiteral("有线电视收费管理系统"));
}

namespace {
LayoutTable& layoutStore()
{
    static LayoutTable t;
    return t;
}
} // namespace

const LayoutTable& layouts() { return layoutStore(); }

void setLayouts(const LayoutTable& table) { layoutStore() = table; }

void DrawLayout(int mode)
{
    const LayoutTable& t = layoutStore();
    const auto it = t.byMode.find(mode);
    // A number registered with a null function is treated like an unregistered one and goes on to
    // the fallback layout.
    if (it != t.byMode.end() && it->second)
        return it->second();
    if (t.other)
        return t.other();
    throw AppError(ErrNo::Generic, QStringLiteral("没有第 %1 种打印格式").arg(mode));
}

// ---- layout 2: move record ----

void PrintMoveRecord()
{
    Pen p;
    // In overprint mode the title, rules and labels are left out; the organisation name and the
    // six values are still drawn.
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
    skip([&] { p.font(10); });
    skip([&] { p.o.setFontUnderline(false); });
    // Rule offsets from the table's top, about 680.4 twips or 12 mm apart. They cut the height of
    // 3402 twips (60 mm) into five bands: the heading, three moves and one left blank.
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
        // Values come in pairs, time then address. Positions 3 and 4 both give row 1, the second
        // move, starting at 22 mm and 42 mm.
        const int row = (pos - 1) / 2;
        const double x = pos % 2 == 1 ? 22 : 42;
        const double limit = pos % 2 == 1 ? p.mm(40 - kValueGap) : W - p.mm(kValueGap);
        // The last argument is the width left from the start of the text: 18 mm less the gap for a
        // time, and 68 mm less the gap for an address, as the table is 110 mm wide.
        skip([&] { p.at(p.X0 + p.mm(x), R + p.tw(5 * kTwipsPerMm + rows[row]), item(pos), limit - p.mm(x)); });
    }
}

} // namespace tv::basPrintTv
