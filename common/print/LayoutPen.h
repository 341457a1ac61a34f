#pragma once
// What every fixed layout draws with: the current drawing target, positions in millimetres from
// the layout's origin at the current scale, and steps whose failure leaves them out.

#include "AppError.h"
#include "PrintSurface.h"
#include "basPrintTv.h"

#include <QString>

namespace tv::basPrintTv {

inline PrintSurface& out()
{
    if (!pPrintOut)
        throw AppError(91, QStringLiteral("对象变量或 With 块变量未设置"));
    return *pPrintOut;
}

// Millimetres a value keeps clear of whatever stands to its right.
inline constexpr double kValueGap = 1;

// Positions of one drawing: the origin and the scale are fixed when the drawing starts.
struct Pen {
    PrintSurface& o;
    double S;
    double X0;
    double Y0;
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
    try {
        f();
    } catch (const AppError&) {
        // past a layout's skip point a failing step is left off the sheet and the drawing goes on
    }
}

inline const QString kUnderscores15 = QString(15, u'_');

} // namespace tv::basPrintTv
