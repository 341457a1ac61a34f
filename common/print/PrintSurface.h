#pragma once
// The drawing target of the fixed layouts: a sheet addressed in twips (1440 per inch) with a
// current position, a font size with bold and underline, a line width in device pixels, straight
// lines, rectangle outlines and text placed by its top left corner.
//
// Every surface records what is drawn as a list of operations. A device surface measures text on
// a real paint device and plays the operations back onto a painter (the printer page, a PDF file,
// the preview sheet); the recording surface measures with a fixed rule so tests can check
// positions exactly. Because a page is only played back once it is complete, a drawing that
// fails halfway can be thrown away without anything reaching the printer.

#include <QString>
#include <vector>

class QPainter;
class QPaintDevice;
class QFont;

namespace tv {

inline constexpr double kTwipsPerMm = 56.7;
inline constexpr double kTwipsPerInch = 1440.0;

// The serif CJK face stands in for 宋体 (and its relatives); any other face gets the sans face.
QString cjkFamily(const QString& faceName);

struct PrintOp {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    // Twips. Text: (x1, y1) is the top left corner and (x2, y2) the bottom right of its cell.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    QString fontName;
    double fontSize = 0; // points, as set (already multiplied by the layout's scale)
    bool bold = false;
    bool underline = false;
    int drawWidth = 1; // device pixels
    // Text: horizontal squeeze (1 = as the font draws it) so a value keeps to its column.
    double scaleX = 1;
};

class PrintSurface {
public:
    virtual ~PrintSurface();

    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentX(double twips) { x_ = twips; }
    void setCurrentY(double twips) { y_ = twips; }

    // Points. A size that is not above zero is refused (AppError 380) and the old size stays.
    void setFontSize(double points);
    double fontSize() const { return fontSize_; }
    void setFontBold(bool b) { bold_ = b; }
    bool fontBold() const { return bold_; }
    void setFontUnderline(bool u) { underline_ = u; }
    bool fontUnderline() const { return underline_; }
    void setFontName(const QString& name) { fontName_ = name; }
    const QString& fontName() const { return fontName_; }

    // Device pixels, rounded half to even to a whole number; below 1 it is refused (AppError
    // 380) and the previous width stays.
    void setDrawWidth(double pixels);
    int drawWidth() const { return drawWidth_; }

    // A straight line, or the outline of a rectangle, between two points (twips).
    void line(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2);
    // Text at the current position (its top left corner); then the position goes to the start
    // of the next line. A text wider than maxWidth (twips, when above 0) is drawn squeezed
    // horizontally to that width, so it never runs into what stands to its right.
    void print(const QString& text, double maxWidth = 0);

    // Twips, in the current font.
    virtual double textWidth(const QString& text) const = 0;
    virtual double textHeight(const QString& text) const = 0;
    // Twips, as a face with half-width Latin letters (every letter half an em) measures the text.
    // The layouts step their values along in widths of "A" as the face they were drawn for
    // measured it; the CJK faces here draw Latin letters wider than that.
    double halfWidth(const QString& text) const { return text.size() * fontSize_ * 10.0; }

    // Clears the sheet: the operations are dropped and the position returns to the corner.
    // Font and line width stay as they are.
    void cls();

    const std::vector<PrintOp>& ops() const { return ops_; }

protected:
    PrintSurface();
    // The font of the current state for a device, with the face mapped to an installed CJK face.
    QFont currentFont() const;

private:
    PrintOp makeOp(PrintOp::Kind kind) const;

    std::vector<PrintOp> ops_;
    double x_ = 0, y_ = 0;
    double fontSize_ = 9;
    bool bold_ = false;
    bool underline_ = false;
    QString fontName_;
    int drawWidth_ = 1;
};

// Measures with a fixed rule: every character is half an em wide (fontSize × 10 twips) and a
// line is 1.2 em high. Tests read the recorded operations.
class RecordingSurface : public PrintSurface {
public:
    double textWidth(const QString& text) const override;
    double textHeight(const QString& text) const override;

    // Helpers for tests: the first text operation with exactly this text, or nullptr.
    const PrintOp* findText(const QString& text) const;
    std::vector<const PrintOp*> all(PrintOp::Kind kind) const;
};

// Measures on a paint device (printer, PDF writer, widget) and plays the operations back.
class DeviceSurface : public PrintSurface {
public:
    explicit DeviceSurface(QPaintDevice* device = nullptr);
    void setDevice(QPaintDevice* device) { device_ = device; }
    QPaintDevice* device() const { return device_; }

    double textWidth(const QString& text) const override;
    double textHeight(const QString& text) const override;

    // Draws the recorded operations with a painter that is active on the device, in the
    // painter's device coordinates (origin at the top left of the drawing area). The drawing
    // colour is the painter's pen colour.
    void render(QPainter& painter) const;

    // The font a recorded operation draws with.
    static QFont fontOf(const PrintOp& op);
    // How far below a text's top its baseline lies, as a share of the em. A line's glyphs sit in
    // the em box of the face, the top of that box at the text's top: the faces here have a far
    // larger ascent than the em box, and placing the baseline by the ascent would drop every text
    // below the row it was drawn for, onto the rule beneath.
    static double baselineShare(const QFont& font);

private:
    double dpiX() const;
    double dpiY() const;
    QPaintDevice* device_ = nullptr;
};

} // namespace tv
