/*
 * Turns drawing calls into a list of operations, each carrying its own copy of the font and line
 * width, and later plays the list back through a painter in recorded order. The setters only
 * change the state that the next operation copies. Printing also asks the subclass for text
 * metrics, so a device surface needs its device set before text is recorded on it, not just before
 * playback. Measuring and playback both build their font through fontOf, so the squeeze worked out
 * while recording matches the face that is drawn.
 */
#include "PrintSurface.h"

#include "AppError.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QtEndian>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace tv {

namespace {

AppError invalidProperty() { return AppError(380, QStringLiteral("无效的属性值")); }

} // namespace

QString cjkFamily(const QString& faceName)
{
    static const QStringList serif = {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"),
                                      QStringLiteral("NSimSun")};
    for (const QString& s : serif)
        if (faceName.compare(s, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Noto Serif CJK SC");
    return QStringLiteral("Noto Sans CJK SC");
}

PrintSurface::PrintSurface() : fontName_(QStringLiteral("宋体")) {}

PrintSurface::~PrintSurface() = default;

void PrintSurface::setFontSize(double points)
{
    // The negated test also catches NaN, which would slip past a plain "points <= 0".
    if (!(points > 0) || !std::isfinite(points))
        throw invalidProperty();
    fontSize_ = points;
}

void PrintSurface::setDrawWidth(double pixels)
{
    if (!std::isfinite(pixels))
        throw invalidProperty();
    // Half to even, as the property has always rounded (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
    const double r = std::nearbyint(pixels);
    // Tested after rounding: 0.5 has become 0 and is refused, while 0.6 has become 1 and passes.
    if (r < 1 || r > 32767)
        throw invalidProperty();
    drawWidth_ = int(r);
}

PrintOp PrintSurface::makeOp(PrintOp::Kind kind) const
{
    PrintOp op;
    op.kind = kind;
    op.fontName = fontName_;
    op.fontSize = fontSize_;
    op.bold = bold_;
    op.underline = underline_;
    op.drawWidth = drawWidth_;
    return op;
}

void PrintSurface::line(double x1, double y1, double x2, double y2)
{
    PrintOp op = makeOp(PrintOp::Kind::Line);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    ops_.push_back(op);
    x_ = x2, y_ = y2;
}

void PrintSurface::box(double x1, double y1, double x2, double y2)
{
    PrintOp op = makeOp(PrintOp::Kind::Box);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    ops_.push_back(op);
    x_ = x2, y_ = y2;
}

void PrintSurface::print(const QString& text, double maxWidth)
{
    PrintOp op = makeOp(PrintOp::Kind::Text);
    const double h = textHeight(text);
    double w = textWidth(text);
    if (maxWidth > 0 && w > maxWidth) {
        // With maxWidth 900 and a measured width of 1200, scaleX is 0.75 and the recorded cell
        // ends 900 twips from its left edge.
        op.scaleX = maxWidth / w;
        w = maxWidth;
    }
    op.x1 = x_, op.y1 = y_;
    op.x2 = x_ + w, op.y2 = y_ + h;
    op.text = text;
    ops_.push_back(op);
    // The next line starts at the sheet's left edge, not under this text, so a caller printing in
    // columns has to set x again before each call. An empty text moves down a line too.
    x_ = 0;
    y_ += h;
}

void PrintSurface::cls()
{
    ops_.clear();
    x_ = 0, y_ = 0;
}

QFont PrintSurface::currentFont() const
{
    PrintOp op = makeOp(PrintOp::Kind::Text);
    return DeviceSurface::fontOf(op);
}

QFont DeviceSurface::fontOf(const PrintOp& op)
{
    QFont f(cjkFamily(op.fontName));
    f.setPointSizeF(op.fontSize);
    f.setBold(op.bold);
    f.setUnderline(op.underline);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

double DeviceSurface::baselineShare(const QFont& font)
{
    static QHash<QString, double> known;
    // The size stays out of the key because the share is a ratio of the face's own measures; a
    // bold face may declare different ones.
    const QString key = font.family() + (font.bold() ? u'b' : u'r');
    if (auto it = known.constFind(key); it != known.constEnd())
        return *it;
    QFont probe(font);
    probe.setPixelSize(1000);
    probe.setUnderline(false);
    double share = 0;
    // The em box as the face itself declares it (typographic ascender and descender).
    const QByteArray os2 = QRawFont::fromFont(probe).fontTable("OS/2");
    // The two 16-bit fields read here end at byte 72, so a shorter table goes to the fallback.
    if (os2.size() >= 72) {
        const double asc = qFromBigEndian<qint16>(os2.constData() + 68);
        const double desc = qFromBigEndian<qint16>(os2.constData() + 70);
        // A descender below the baseline is negative, so subtracting it adds its depth: 880 and
        // -120 give 880 / 1000 = 0.88.
        if (asc > 0 && asc - desc > 0)
            share = asc / (asc - desc);
    }
    if (share <= 0) {
        // Without the table: the ascent's part of the line, squeezed into one em.
        const QFontMetricsF fm(probe);
        share = fm.ascent() + fm.descent() > 0 ? fm.ascent() / (fm.ascent() + fm.descent()) : 0.86;
    }
    known.insert(key, share);
    return share;
}

// ---- recording ----

double RecordingSurface::textWidth(const QString& text) const { return text.size() * fontSize() * 10.0; }

// 1.2 em at 20 twips per point: a 9 pt line is 216 twips high.
double RecordingSurface::textHeight(const QString&) const { return fontSize() * 24.0; }

// The pointer leads into the recorded list, so it must not be kept across further drawing or
// cls().
const PrintOp* RecordingSurface::findText(const QString& text) const
{
    for (const PrintOp& op : ops())
        if (op.kind == PrintOp::Kind::Text && op.text == text)
            return &op;
    return nullptr;
}

std::vector<const PrintOp*> RecordingSurface::all(PrintOp::Kind kind) const
{
    std::vector<const PrintOp*> r;
    for (const PrintOp& op : ops())
        if (op.kind == kind)
            r.push_back(&op);
    return r;
}

// ---- device ----

DeviceSurface::DeviceSurface(QPaintDevice* device) : device_(device) {}

double DeviceSurface::dpiX() const { return device_ ? device_->logicalDpiX() : 96.0; }
double DeviceSurface::dpiY() const { return device_ ? device_->logicalDpiY() : 96.0; }

double DeviceSurface::textWidth(const QString& text) const
{
    QFontMetricsF fm = device_ ? QFontMetricsF(currentFont(), device_) : QFontMetricsF(currentFont());
    // The advance comes in device pixels: 300 of them at 600 dpi are 720 twips.
    return fm.horizontalAdvance(text) * kTwipsPerInch / dpiX();
}

double DeviceSurface::textHeight(const QString&) const
{
    QFontMetricsF fm = device_ ? QFontMetricsF(currentFont(), device_) : QFontMetricsF(currentFont());
    return fm.height() * kTwipsPerInch / dpiY();
}

void DeviceSurface::render(QPainter& painter) const
{
    const double kx = dpiX() / kTwipsPerInch;
    const double ky = dpiY() / kTwipsPerInch;
    // Read before the loop, because the operations replace the painter's pen.
    const QColor colour = painter.pen().color();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const PrintOp& op : ops()) {
        const QPointF a(op.x1 * kx, op.y1 * ky);
        const QPointF b(op.x2 * kx, op.y2 * ky);
        switch (op.kind) {
        case PrintOp::Kind::Line:
        case PrintOp::Kind::Box: {
            QPen pen(colour);
            // Not multiplied by kx or ky: the width is already in device pixels, unlike the
            // coordinates.
            pen.setWidthF(op.drawWidth);
            // Square caps run half the pen width past each end, so rules that meet at a corner
            // leave no notch.
            pen.setCapStyle(Qt::SquareCap);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            if (op.kind == PrintOp::Kind::Line)
                painter.drawLine(a, b);
            else
                painter.drawRect(QRectF(a, b).normalized());
            break;
        }
        case PrintOp::Kind::Text: {
            if (op.text.isEmpty())
                break;
            const QFont f = fontOf(op);
            painter.setFont(f);
            painter.setPen(QPen(colour));
            // The em in device pixels: 9 pt at 600 dpi is 75.
            const double em = op.fontSize * painter.device()->logicalDpiY() / 72.0;
            painter.save();
            // drawText puts the baseline at the origin, hence the shift down from the text's top.
            // Moving before scaling keeps the left edge in place while the squeeze pulls in the
            // right one.
            painter.translate(a.x(), a.y() + em * baselineShare(f));
            painter.scale(op.scaleX, 1);
            painter.drawText(QPointF(0, 0), op.text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

} // namespace tv
