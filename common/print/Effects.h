#pragma once
// Three-dimensional borders and shadows drawn around a control onto the area that contains it.
// The preview window gives its sheet a white outline and a drop shadow (style 4) this way.
// Coordinates handed in are twips of the container; one screen pixel is tx (ty) twips.

#include <QColor>

class QPainter;

namespace tv {

// Where the effects draw: straight lines and rectangle outlines in twips, in a colour, with a
// width in pixels. The canvas keeps no drawing state, so nothing needs restoring afterwards.
class EffectCanvas {
public:
    virtual ~EffectCanvas();
    virtual void line(double x1, double y1, double x2, double y2, QRgb colour, int widthPx) = 0;
    virtual void box(double x1, double y1, double x2, double y2, QRgb colour, int widthPx) = 0;
};

// A painter whose device coordinates are pixels of tx by ty twips.
class PainterEffectCanvas : public EffectCanvas {
public:
    explicit PainterEffectCanvas(QPainter& p);
    void line(double x1, double y1, double x2, double y2, QRgb colour, int widthPx) override;
    void box(double x1, double y1, double x2, double y2, QRgb colour, int widthPx) override;

private:
    QPainter& p_;
};

// A control's place in its container, in twips.
struct ControlRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct EffectColours {
    QRgb highlight = 0, face = 0, shadow = 0;
};

// Sets the colours once and reads the screen's twips per pixel on every call (12 counts as 15).
void InitEffects();
// The same with given twips per pixel (tests, and screens the caller has measured itself).
void InitEffects(int twipsPerPixelX, int twipsPerPixelY);
int effectTwipsPerPixelX();
int effectTwipsPerPixelY();
EffectColours effectColours();

// Draws a style (0 to 6) around the control; offset and width in pixels.
void DrawControlEffect(EffectCanvas& canvas, const ControlRect& control, int offset, int style, int width);
// Draws a style (0 to 5) around a rectangle given in pixels.
void DrawEffectFrame(EffectCanvas& canvas, int style, int width, int left, int top, int right, int bottom);
// Style 6: a two-pixel sunken border.
void DrawSunkenWell(EffectCanvas& canvas, const ControlRect& control);

} // namespace tv
