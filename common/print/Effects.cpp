/*
 * Draws light and dark edges around controls to make them look raised, sunken or framed. Control
 * positions come in twips, are cut to whole pixels, offset there, and go back to twips for the
 * EffectCanvas; PainterEffectCanvas divides by the same factors to reach the painter's units. The
 * factors and colours are shared by the whole file, so InitEffects has to run before the first
 * drawing and whenever the screen scale changes.
 */
#include "Effects.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QScreen>

namespace tv {

namespace {

EffectColours g_colours;
int g_tx = 15;
int g_ty = 15;

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kLightGrey = 0xC0C0C0;
constexpr QRgb kDarkGrey = 0x808080;
constexpr QRgb kWhite = 0xFFFFFF;

// 12 twips per pixel (1440 / 12 = 120 dpi) is treated as 15, the factor for 96 dpi.
int normalised(int twipsPerPixel) { return twipsPerPixel == 12 ? 15 : twipsPerPixel; }

} // namespace

EffectCanvas::~EffectCanvas() = default;

PainterEffectCanvas::PainterEffectCanvas(QPainter& p) : p_(p) {}

static QPen effectPen(QRgb colour, int widthPx)
{
    // fromRgb ignores the alpha bits, so colours written without them still draw opaque.
    QPen pen(QColor::fromRgb(colour));
    pen.setWidth(widthPx);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void PainterEffectCanvas::line(double x1, double y1, double x2, double y2, QRgb colour, int widthPx)
{
    p_.save();
    p_.setPen(effectPen(colour, widthPx));
    p_.drawLine(QPointF(x1 / g_tx, y1 / g_ty), QPointF(x2 / g_tx, y2 / g_ty));
    p_.restore();
}

void PainterEffectCanvas::box(double x1, double y1, double x2, double y2, QRgb colour, int widthPx)
{
    p_.save();
    p_.setPen(effectPen(colour, widthPx));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(QRectF(QPointF(x1 / g_tx, y1 / g_ty), QPointF(x2 / g_tx, y2 / g_ty)).normalized());
    p_.restore();
}

void InitEffects()
{
    int tx = 15, ty = 15;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const double dx = s->logicalDotsPerInchX(), dy = s->logicalDotsPerInchY();
        // 96 dpi gives 1440 / 96 = 15. With no screen or a resolution of 0 the default of 15
        // stays.
        if (dx > 0)
            tx = int(1440.0 / dx);
        if (dy > 0)
            ty = int(1440.0 / dy);
    }
    InitEffects(tx, ty);
}

void InitEffects(int twipsPerPixelX, int twipsPerPixelY)
{
    // A highlight of 0 means the colours are not set yet; later calls change only the scale.
    if (g_colours.highlight == 0) {
        g_colours.highlight = kWhite;
        g_colours.face = kLightGrey;
        g_colours.shadow = kDarkGrey;
    }
    // Zero and negative values become 15, which keeps the divisions by g_tx and g_ty from dividing
    // by zero.
    g_tx = normalised(twipsPerPixelX > 0 ? twipsPerPixelX : 15);
    g_ty = normalised(twipsPerPixelY > 0 ? twipsPerPixelY : 15);
}

int effectTwipsPerPixelX() { return g_tx; }
int effectTwipsPerPixelY() { return g_ty; }
EffectColours effectColours() { return g_colours; }

void DrawControlEffect(EffectCanvas& canvas, const ControlRect& c, int offset, int style, int width)
{
    // The well has a fixed shape, so offset and width do not apply to it.
    if (style == 6) {
        DrawSunkenWell(canvas, c);
        return;
    }
    const int left = c.left / g_tx - offset;
    const int top = c.top / g_ty - offset;
    // The - 1 picks the last pixel inside the control. With factor 15, left 150, width 300 and
    // offset 1, left is 10 - 1 = 9 and right is 449 / 15 + 1 = 30.
    const int right = (c.left + c.width - 1) / g_tx + offset;
    const int bottom = (c.top + c.height - 1) / g_ty + offset;
    DrawEffectFrame(canvas, style, width, left, top, right, bottom);
}

void DrawEffectFrame(EffectCanvas& canvas, int style, int width, int leftPx, int topPx, int rightPx, int bottomPx)
{
    const double tx = g_tx, ty = g_ty;
    const double left = leftPx * tx, right = rightPx * tx;
    const double top = topPx * ty, bottom = bottomPx * ty;
    const QRgb hi = g_colours.highlight, face = g_colours.face, sh = g_colours.shadow;
    double dx = 0, dy = 0;

    switch (style) {
    case 4:
        canvas.box(left, top, right, bottom, hi, 1);
        canvas.line(right + 3 * tx, top + 8 * ty, right + 3 * tx, bottom, sh, 4);
        canvas.line(left + 8 * tx, bottom + 3 * ty, right + 3 * tx, bottom + 3 * ty, sh, 4);
        break;
    case 0:
    case 1: {
        // Styles 0 and 1 differ only in which side is light; 0 has the highlight at the top left.
        const QRgb lt = style == 0 ? hi : sh;
        const QRgb rb = style == 0 ? sh : hi;
        for (int i = 1; i <= width; ++i) {
            canvas.line(left - dx, top - dy, left - dx, bottom + dy, lt, 1);
            canvas.line(left - dx, top - dy, right + dx, top - dy, lt, 1);
            // The extra pixel here and in the next line makes the two edges meet in the bottom
            // right corner.
            canvas.line(right + dx, top - dy, right + dx, bottom + dy + ty, rb, 1);
            canvas.line(left - dx, bottom + dy, right + dx + tx, bottom + dy, rb, 1);
            dx += tx, dy += ty;
        }
        break;
    }
    case 2:
    case 3: {
        // h moves the boxes outward for thick pens and e adds a pixel for even widths: width 3
        // gives h 1, e 0; width 4 gives h 1, e 1.
        const int h = (width / 2) + (width % 2) - 1;
        const int e = width % 2 == 0 ? 1 : 0;
        dx = h * tx, dy = h * ty;
        const QRgb first = style == 2 ? hi : sh;
        const QRgb second = style == 2 ? sh : hi;
        canvas.box(left - dx, top - dy, right + dx + 2 * tx + e * tx, bottom + dy + 2 * ty + e * ty, first, width);
        // The same box moved one pixel up and left and drawn on top, so the first colour shows
        // along its lower right side.
        canvas.box(left - dx - tx, top - dy - ty, right + dx + tx + e * tx, bottom + dy + ty + e * ty, second, width);
        break;
    }
    case 5:
        // Nested one-pixel boxes growing outward; a width of 0 draws nothing.
        for (int i = 1; i <= width; ++i) {
            canvas.box(left - dx, top - dy, right + dx, bottom + dy, face, 1);
            dx += tx, dy += ty;
        }
        break;
    default:
        break;
    }
}

void DrawSunkenWell(EffectCanvas& canvas, const ControlRect& c)
{
    const double tx = g_tx, ty = g_ty;
    const int x = c.left / g_tx, y = c.top / g_ty, w = c.width / g_tx, h = c.height / g_ty;
    auto ln = [&](int x1, int y1, int x2, int y2, QRgb col) { canvas.line(x1 * tx, y1 * ty, x2 * tx, y2 * ty, col, 1); };
    // Two rings, the inner first. With x 10 and w 20 the inner verticals lie at 9 and 30, the
    // outer at 8 and 31. Where lines meet, the later one covers the earlier, so the order decides
    // the corner pixels.
    ln(x - 1, y - 1, x - 1, y + h + 1, kBlack);
    ln(x - 1, y - 1, x + w, y - 1, kBlack);
    ln(x, y + h, x + w + 1, y + h, kLightGrey);
    ln(x + w, y - 1, x + w, y + h + 1, kLightGrey);
    ln(x - 2, y - 2, x - 2, y + h + 1, kDarkGrey);
    ln(x - 2, y - 2, x + w + 1, y - 2, kDarkGrey);
    ln(x - 1, y + h + 1, x + w + 2, y + h + 1, kWhite);
    ln(x + w + 1, y - 1, x + w + 1, y + h + 1, kWhite);
}

} // namespace tv
