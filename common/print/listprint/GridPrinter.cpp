/*
 * Lays a table of text out on pages and prints or previews it. The table comes from a list widget
 * or from flat collections, the page setup from a record found by title, and both end in one plan
 * of font size, column widths, column bands and rows per page. The plan is measured on a small
 * image at the printer's resolution, and the painting follows it. Filling the table in preview
 * mode only queues the preview for the event loop, so a caller can still set titles and setup
 * afterwards. A direct print applies the setup and paints at once; a preview also compares the
 * printer's layout before and after the dialog and hands a changed one to the store.
 */
#include "GridPrinter.h"

#include "AppError.h"
#include "Dialogs.h"
#include "RecordSet.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <exception>

namespace tv {

namespace {

// One handler shared by all printers in the program, created on first use. It is returned by
// reference so that the setter can assign to it.
GridPrinter::PreviewHandler& previewHandler() {
    static GridPrinter::PreviewHandler h;
    return h;
}

const QString kDefaultFace = QStringLiteral("Noto Serif CJK SC");

// Reads back the key that storeSetup writes, ignoring case, by trying each page size in turn. An
// unknown key falls back to A4.
QPageSize::PageSizeId paperFromKey(const QString& key) {
    for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
        const auto id = QPageSize::PageSizeId(i);
        if (QPageSize::key(id).compare(key, Qt::CaseInsensitive) == 0)
            return id;
    }
    return QPageSize::A4;
}

// Lays text into a cell: elided when the column is too narrow.
void drawCell(QPainter& p, const QRectF& r, const QString& text, Qt::Alignment align) {
    // Measured on the painter's own device, so the widths are in the same pixels as the cell
    // rectangle.
    const QFontMetricsF fm(p.font(), p.device());
    const qreal pad = fm.averageCharWidth() * 0.4;
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    p.drawText(inner, int(align | Qt::AlignVCenter), fm.elidedText(text, Qt::ElideRight, inner.width()));
}

// A single part is centred; otherwise the parts go left, centre and right. With two parts the
// second stands in the centre, since value() gives an empty text for the missing third.
void drawThreePart(QPainter& p, const QRectF& line, const QStringList& parts) {
    if (parts.isEmpty())
        return;
    if (parts.size() == 1) {
        p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, parts[0]);
        return;
    }
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, parts.value(0));
    p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, parts.value(1));
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, parts.value(2));
}

// A printout that failed, told in the error box as every other print tells it ("打印机错误" and the
// call to the developer), unless the failure is one nobody shows.
void tellPrintFailure(const std::exception& e) {
    const auto* app = dynamic_cast<const AppError*>(&e);
    if (app && app->number() == ErrNo::Silent)
        return;
    const QString text = app ? app->description() : QString::fromUtf8(e.what());
    msgBox(text + QStringLiteral("如有问题，请与程序开发商联系!"), Buttons::OK, Icon::Exclamation);
}

// A list holding nothing but empty texts counts as no list. The measuring and the painting both
// ask this, so a line is reserved exactly when it is drawn.
bool anyText(const QStringList& l) {
    for (const QString& s : l)
        if (!s.isEmpty())
            return true;
    return false;
}

// The preview opens large but inside the screen, its page as wide as the view; on a small screen
// it zooms further in, so that the grid's text is never smaller than a clerk reads comfortably
// (the whole page stays one zoom button away).
// `tableShare` is the widest table's share of the paper's width.
void sizePreview(QPrintPreviewDialog& dlg, qreal gridPt, qreal tableShare) {
    QScreen* screen = dlg.screen() ? dlg.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Nine tenths of the free screen, but at least 400 by 300: 1920 by 1040 gives 1728 by 936.
        // The floor can exceed a tiny screen, so the result is bounded by the screen again before
        // use.
        const QSize size(std::max(400, avail.width() * 9 / 10), std::max(300, avail.height() * 9 / 10));
        dlg.resize(size.boundedTo(avail.size()));
        dlg.move(avail.center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    }
    auto* view = dlg.findChild<QPrintPreviewWidget*>();
    if (!view)
        return;
    view->fitToWidth();
    // Put off until the event loop runs, because the zoom factor of the fitted page is only
    // meaningful once the dialog has been laid out. With the view as context, the call is dropped
    // if the view is gone by then.
    QTimer::singleShot(0, view, [view, gridPt, tableShare] {
        constexpr qreal kReadablePx = 11;
        // Height of the grid's font at zoom 1: 10 pt at 96 dpi is about 13.3 px. If the fitted
        // zoom is 0.6 the text is only 8 px high, so the zoom is raised to 11 / 13.3, about 0.83.
        const qreal px = gridPt / 72.0 * view->logicalDpiY();
        if (px > 0 && view->zoomFactor() * px < kReadablePx) {
            view->setZoomFactor(kReadablePx / px);
            // The grid stands in the middle of the page: the view starts there when the whole
            // grid is in sight, else at the grid's left edge, where reading starts.
            if (auto* area = view->findChild<QAbstractScrollArea*>()) {
                QScrollBar* bar = area->horizontalScrollBar();
                const int range = bar->maximum() - bar->minimum();
                if (range > 0) {
                    // Range plus page step is the full width of the scrolled content. With a range
                    // of 600 and a page step of 400 it is 1000, with 0.4 of it in sight: a table
                    // share of 0.3 starts at the middle, 300, and a share of 0.8 at 1000 * 0.2 / 2
                    // = 100.
                    const qreal scene = range + bar->pageStep();
                    const qreal inSight = bar->pageStep() / scene;
                    if (tableShare <= inSight)
                        bar->setValue(bar->minimum() + range / 2);
                    else
                        bar->setValue(bar->minimum() + int(scene * (1 - tableShare) / 2));
                }
            }
        }
    });
}

// Fonts and heights in device pixels, used by both the planning and the painting. A height added
// to top or bottom needs a matching step in renderTo, or the rows will run into the foot.
struct Metrics {
    QFont body, title, small;
    qreal rowH = 0, titleH = 0, smallH = 0;
    qreal footH = 0; // the caller's footer lines, run together and wrapped to the page
    qreal top = 0;    // height of everything above the grid
    qreal bottom = 0; // height of everything below it
};

} // namespace

GridPrinter::GridPrinter(QObject* parent) : QObject(parent) {}

// Deletes only the printer made here on demand; printer_ is left alone.
GridPrinter::~GridPrinter() {
    delete ownPrinter_;
}

// Replaces the handler for every GridPrinter, not just this one. While one is set, showPreview
// calls it instead of opening the dialog.
void GridPrinter::setPreviewHandler(PreviewHandler handler) {
    previewHandler() = std::move(handler);
}

// Null and invalid values become blank, so a missing date prints as nothing. Dates have a fixed
// format that does not depend on the locale.
QString GridPrinter::cellText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    default:
        return v.toString();
    }
}

// Replaces both lists on each call and turns the values into text at once. The two numbers are not
// used.
void GridPrinter::SetHeadFoot(const QVariantList& head, const QVariantList& foot, int, int) {
    head_.clear();
    foot_.clear();
    for (const QVariant& v : head)
        head_ << cellText(v);
    for (const QVariant& v : foot)
        foot_ << cellText(v);
}

bool GridPrinter::MakeFromCollections(int, const QStringList& names, const QVariantList& cells, int,
                                      const QPixmap*, int, int) {
    grid_ = Grid();
    if (names.isEmpty())
        return false;
    // A short cells list leaves the remaining values blank, because value() does not fail past the
    // end. No heads are set in this kind, so no heading row is printed or reserved.
    if (GridKind == 0) {
        // One record: a line per field, its name and its value.
        for (int i = 0; i < names.size(); ++i)
            grid_.rows.append({names[i], cellText(cells.value(i))});
    } else {
        grid_.heads = names;
        const int n = int(names.size());
        // The cells arrive as one flat list, row after row. Three names and seven cells make three
        // rows, the last with one value and two blanks.
        for (int start = 0; start < cells.size(); start += n) {
            QStringList row;
            for (int c = 0; c < n; ++c)
                row << cellText(cells.value(start + c));
            grid_.rows.append(row);
        }
    }
    schedulePreview();
    return true;
}

// Takes the visible columns in the order shown on the screen and the top-level items that are not
// hidden; child items are not visited. The old grid is cleared first, so a call that throws or
// returns false leaves an empty one and queues no preview.
bool GridPrinter::MakeFromList(int, int, const QPixmap*, int, int) {
    grid_ = Grid();
    if (!source_)
        throw AppError(91, QStringLiteral("没有设置要打印的列表"));
    QTreeWidget* l = source_;
    QList<int> cols;
    const QHeaderView* h = l->header();
    for (int visual = 0; visual < h->count(); ++visual) {
        // The user may have dragged columns about, so the header is walked by position, while the
        // item texts are read by logical index.
        const int logical = h->logicalIndex(visual);
        if (!l->isColumnHidden(logical))
            cols << logical;
    }
    if (cols.isEmpty())
        return false;
    for (int c : cols)
        grid_.heads << l->headerItem()->text(c);
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = l->topLevelItem(i);
        if (it->isHidden())
            continue;
        QStringList row;
        for (int c : cols)
            row << it->text(c);
        grid_.rows.append(row);
    }
    schedulePreview();
    return true;
}

// Resets the setup to its defaults and notes the source, title and permission before any early
// return. That lets storeSetup add a record later for a title that was not found here. Returns
// true only when a record was read.
bool GridPrinter::LoadSetup(bool mayStore, RecordSet* printSetup, const QString& title) {
    setup_ = PageSetup();
    setupSource_ = printSetup;
    setupTitle_ = title;
    mayStore_ = mayStore;
    if (!printSetup || printSetup->recordCount() == 0)
        return false;
    if (!printSetup->findFirst(QStringLiteral("Title"), title))
        return false;
    RecordSet& rs = *printSetup;
    if (!rs.isNull(QStringLiteral("PaperSize")))
        setup_.paper = paperFromKey(rs.text(QStringLiteral("PaperSize")));
    // 2 means landscape and any other value portrait; storeSetup writes 2 or 1.
    setup_.landscape = rs.integer(QStringLiteral("Orientation")) == 2;
    // Only a null field gets the default of 15 mm; a stored margin of 0 stays 0.
    auto margin = [&](const char* field, qreal def) {
        const QString f = QString::fromLatin1(field);
        return rs.isNull(f) ? def : rs.number(f);
    };
    setup_.marginsMm = QMarginsF(margin("MarginLeft", 15), margin("MarginTop", 15), margin("MarginRight", 15),
                                 margin("MarginBottom", 15));
    setup_.fontName = rs.text(QStringLiteral("FontName"));
    // A null, zero or negative size is ignored and the default size stays.
    if (!rs.isNull(QStringLiteral("FontSize")) && rs.number(QStringLiteral("FontSize")) > 0)
        setup_.fontSize = rs.number(QStringLiteral("FontSize"));
    setup_.fontBold = rs.flag(QStringLiteral("FontBold"));
    setup_.fontItalic = rs.flag(QStringLiteral("FontItalic"));
    // Splitting an empty text would give one empty line, which would still take up a line's height
    // on every page, so empty text gives no lines at all.
    auto lines = [&](const char* field) {
        const QString t = rs.text(QString::fromLatin1(field));
        return t.isEmpty() ? QStringList() : t.split(u'\n');
    };
    setup_.headerLines = lines("HeaderLines");
    setup_.footerLines = lines("FooterLines");
    return true;
}

// The setup in memory is replaced in any case, so the next print from this object uses it. It
// reaches the record set only when storing was allowed at loading, AdminMode is on, and a source
// and a title are known.
void GridPrinter::storeSetup(const PageSetup& s) {
    setup_ = s;
    if (!mayStore_ || !AdminMode || !setupSource_ || setupTitle_.isEmpty())
        return;
    RecordSet& rs = *setupSource_;
    // An existing record for the title is edited in place; otherwise a new one is added, which
    // needs its title set for LoadSetup to find it again.
    if (rs.recordCount() > 0 && rs.findFirst(QStringLiteral("Title"), setupTitle_)) {
        rs.edit();
    } else {
        rs.addNew();
        rs.setValue(QStringLiteral("Title"), setupTitle_);
    }
    rs.setValue(QStringLiteral("PaperSize"), QPageSize::key(s.paper));
    rs.setValue(QStringLiteral("Orientation"), s.landscape ? 2 : 1);
    rs.setValue(QStringLiteral("MarginLeft"), s.marginsMm.left());
    rs.setValue(QStringLiteral("MarginTop"), s.marginsMm.top());
    rs.setValue(QStringLiteral("MarginRight"), s.marginsMm.right());
    rs.setValue(QStringLiteral("MarginBottom"), s.marginsMm.bottom());
    rs.setValue(QStringLiteral("FontName"), s.fontName.isEmpty() ? QVariant() : QVariant(s.fontName));
    rs.setValue(QStringLiteral("FontSize"), s.fontSize);
    rs.setValue(QStringLiteral("FontBold"), s.fontBold);
    rs.setValue(QStringLiteral("FontItalic"), s.fontItalic);
    rs.setValue(QStringLiteral("HeaderLines"),
                s.headerLines.isEmpty() ? QVariant() : QVariant(s.headerLines.join(u'\n')));
    rs.setValue(QStringLiteral("FooterLines"),
                s.footerLines.isEmpty() ? QVariant() : QVariant(s.footerLines.join(u'\n')));
    // A failed update must not leave the record set in the middle of an edit, so the edit is
    // cancelled before the error goes on to the caller.
    try {
        rs.update();
    } catch (...) {
        rs.cancelUpdate();
        throw;
    }
}

// A printer that was set from outside takes precedence. Otherwise one is created at first need and
// kept, so settings made on it last from one call to the next.
QPrinter* GridPrinter::printer() {
    if (printer_)
        return printer_;
    if (!ownPrinter_)
        ownPrinter_ = new QPrinter(QPrinter::HighResolution);
    return ownPrinter_;
}

namespace {

// A paint device at a printer's resolution, for measuring without starting a document on it.
QImage probeAt(int res) {
    // Font metrics depend on the device's resolution, not its size, so a tiny one-bit image is
    // enough. Qt wants dots per metre: 600 dpi becomes 600 / 0.0254, about 23622.
    QImage probe(8, 8, QImage::Format_Mono);
    probe.setDotsPerMeterX(qRound(res / 0.0254));
    probe.setDotsPerMeterY(qRound(res / 0.0254));
    return probe;
}

qreal sum(const QVector<qreal>& v) {
    qreal t = 0;
    for (qreal x : v)
        t += x;
    return t;
}

} // namespace

void GridPrinter::applySetup(QPrinter& printer) const {
    QPageLayout layout(QPageSize(setup_.paper),
                       setup_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, setup_.marginsMm,
                       QPageLayout::Millimeter);
    // The layout has to be on the printer before the width is measured below, since the paintable
    // width comes from its paper and margins.
    printer.setPageLayout(layout);
    printer.setDocName(ReportTitle);
    if (setup_.landscape || (grid_.rows.isEmpty() && grid_.heads.isEmpty()))
        return;
    // Too wide for portrait at the setup's font: the wider side of the paper comes first.
    const int res = printer.resolution();
    QImage probe = probeAt(res);
    const qreal width = printer.pageLayout().paintRectPixels(res).width();
    // A4 with margins of 15 mm has 180 mm across in portrait and 267 mm in landscape. The turn is
    // made on the printer only and setup_ keeps portrait; showPreview takes its snapshot after
    // this, so an automatic turn does not count as a change by the user.
    if (sum(naturalWidths(gridFont(), probe)) > width) {
        layout.setOrientation(QPageLayout::Landscape);
        printer.setPageLayout(layout);
    }
}

// Starts from the current setup, because a printer's layout knows only paper, orientation and
// margins; font, header lines and footer lines are carried over.
GridPrinter::PageSetup GridPrinter::setupFrom(QPrinter& printer) const {
    PageSetup s = setup_;
    const QPageLayout l = printer.pageLayout();
    s.paper = l.pageSize().id();
    s.landscape = l.orientation() == QPageLayout::Landscape;
    s.marginsMm = l.margins(QPageLayout::Millimeter);
    return s;
}

// Falls back to the default face and to 10 pt, so the size is always positive, which the scaling
// in plan relies on.
QFont GridPrinter::gridFont() const {
    QFont f(setup_.fontName.isEmpty() ? kDefaultFace : setup_.fontName);
    f.setPointSizeF(setup_.fontSize > 0 ? setup_.fontSize : 10);
    f.setBold(setup_.fontBold);
    f.setItalic(setup_.fontItalic);
    return f;
}

namespace {

// The caller's footer lines as one text: every line is printed, however many there are.
QString footText(const QStringList& foot) {
    QStringList parts;
    for (const QString& s : foot)
        if (!s.isEmpty())
            parts << s;
    return parts.join(QStringLiteral("  "));
}

// Adds up the space above and below the grid in the order in which renderTo draws it. Title and
// small print follow the base font, while the row height follows the body font, which plan may
// have shrunk.
Metrics metricsFor(QPaintDevice* device, qreal width, const QFont& base, const QFont& body,
                   const QString& subTitle, const QStringList& headLines, const QStringList& head,
                   const QStringList& footLines, const QStringList& foot) {
    Metrics m;
    m.body = body;
    m.title = base;
    m.title.setPointSizeF(base.pointSizeF() * 1.6);
    m.title.setBold(true);
    m.small = base;
    // With a 10 pt base the small print is 9 pt and the title 16 pt; a small base cannot push the
    // small print below the readable minimum.
    m.small.setPointSizeF(std::max(GridPrinter::kMinFontPt, base.pointSizeF() * 0.9));
    m.small.setBold(false);
    m.small.setItalic(false);
    m.rowH = QFontMetricsF(m.body, device).height() * 1.5;
    m.titleH = QFontMetricsF(m.title, device).height() * 1.4;
    m.smallH = QFontMetricsF(m.small, device).height() * 1.3;
    m.top = m.titleH;
    if (!subTitle.isEmpty())
        m.top += m.smallH;
    m.top += m.smallH * headLines.size();
    if (anyText(head))
        m.top += m.smallH;
    m.top += m.smallH * 0.5;
    m.bottom = m.smallH * (footLines.size() + 1); // footer lines and the page number
    if (anyText(foot)) {
        // The rectangle is practically endless in height, so only the page width wraps the text
        // and the result is the height of all its lines. At least one line's height is kept.
        const QRectF r = QFontMetricsF(m.small, device)
                             .boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, footText(foot));
        m.footH = std::max(m.smallH, r.height() * 1.15);
        m.bottom += m.footH;
    }
    return m;
}

} // namespace

// Gives the width each column needs for its longest text. The column count is the largest found in
// the heads and rows, as a grid may have no heads or rows of uneven length; missing cells measure
// as empty.
QVector<qreal> GridPrinter::naturalWidths(const QFont& font, QPaintDevice& device) const {
    int cols = int(grid_.heads.size());
    for (const QStringList& r : grid_.rows)
        cols = std::max(cols, int(r.size()));
    QVector<qreal> widths(cols, 0);
    const QFontMetricsF fm(font, &device);
    // The heads are painted in bold, which usually runs wider, so they are measured in bold too.
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF fmBold(bold, &device);
    // More than the 0.8 of a character that drawCell takes off for its two sides, so a column at
    // its natural width is not elided over a rounding difference.
    const qreal pad = fm.averageCharWidth() * 1.2;
    for (int c = 0; c < cols; ++c) {
        qreal w = fmBold.horizontalAdvance(grid_.heads.value(c));
        for (const QStringList& r : grid_.rows)
            w = std::max(w, fm.horizontalAdvance(r.value(c)));
        widths[c] = std::ceil(w + pad);
    }
    return widths;
}

// The steps depend on each other: the font size settles the widths, the widths settle the bands,
// and the row height of the final font settles the rows per page.
GridPrinter::Plan GridPrinter::plan(QPaintDevice& device, const QSizeF& area) const {
    Plan pl;
    const QFont base = gridFont();
    pl.body = base;
    pl.widths = naturalWidths(base, device);
    const qreal avail = area.width();
    const qreal baseSize = base.pointSizeF();
    if (sum(pl.widths) > avail && baseSize > kMinFontPt) {
        // Text widths follow the font size closely: start from the estimate, then step down until
        // the measured grid fits, never below the readable minimum.
        qreal size = std::floor(baseSize * avail / sum(pl.widths) * 2) / 2;
        size = std::clamp(size, kMinFontPt, baseSize);
        for (;;) {
            pl.body.setPointSizeF(size);
            pl.widths = naturalWidths(pl.body, device);
            // Ends for certain, as each further round takes off up to half a point until the
            // minimum is reached. A grid still too wide then is split into bands below.
            if (sum(pl.widths) <= avail || size <= kMinFontPt)
                break;
            size = std::max(kMinFontPt, size - 0.5);
        }
    }

    // Bands of columns, each no wider than the page; the first column starts every band when it
    // is narrow enough to identify the rows without crowding the others out.
    const int cols = int(pl.widths.size());
    if (cols > 0) {
        const bool repeatFirst = cols > 1 && sum(pl.widths) > avail && pl.widths[0] <= avail / 3;
        pl.widths[0] = std::min(pl.widths[0], avail);
        // The room left beside a repeated first column. Capping the other columns to it means that
        // any one of them fits on a page together with the first.
        const qreal limit = repeatFirst ? avail - pl.widths[0] : avail;
        QList<int> band{0};
        qreal bandW = pl.widths[0];
        bool own = true; // the band holds a column not repeated from the one before
        for (int c = 1; c < cols; ++c) {
            pl.widths[c] = std::min(pl.widths[c], limit); // a single overlong text is cut, not the page
            // With 900 available and widths 200, 400, 400, 300 the first column repeats and the
            // bands are {0,1} and {0,2,3}. The half pixel forgives rounding, and the flag keeps a
            // band holding only the repeated column from being closed as a page of its own.
            if (bandW + pl.widths[c] > avail + 0.5 && own) {
                pl.bands.append(band);
                band = repeatFirst ? QList<int>{0} : QList<int>{};
                bandW = repeatFirst ? pl.widths[0] : 0;
                own = false;
            }
            band.append(c);
            bandW += pl.widths[c];
            own = true;
        }
        pl.bands.append(band);
    } else {
        // One empty band keeps the number of bands above zero, which renderTo divides by.
        pl.bands.append(QList<int>{});
    }

    const Metrics m = metricsFor(&device, area.width(), base, pl.body, SubTitle, setup_.headerLines, head_,
                                 setup_.footerLines, foot_);
    const qreal rowsH = area.height() - m.top - m.bottom - (grid_.heads.isEmpty() ? 0 : m.rowH);
    // At least one row per page, even when heads and feet use up the height, so the division below
    // is never by zero. Chunks round up: 45 rows at 20 per page give 3, and an empty grid still
    // gives 1.
    pl.perPage = std::max(1, int(std::floor(rowsH / m.rowH)));
    const int rows = int(grid_.rows.size());
    pl.rowChunks = std::max(1, (rows + pl.perPage - 1) / pl.perPage);
    return pl;
}

// Uses the layout the printer has now, so a change of paper or margins made in the preview leads
// to a new plan at the next paint.
GridPrinter::Plan GridPrinter::planFor(QPrinter& printer) const {
    const int res = printer.resolution();
    QImage probe = probeAt(res);
    return plan(probe, printer.pageLayout().paintRectPixels(res).size());
}

// Does not apply the setup itself: the answer is for the layout already on the printer.
int GridPrinter::rowsPerPage(QPrinter& printer) {
    return planFor(printer).perPage;
}

// Paints the whole job and returns the number of pages. Throws when the printer cannot be started,
// before anything is drawn.
int GridPrinter::renderTo(QPrinter& printer) {
    const Plan pl = planFor(printer);
    const int rows = int(grid_.rows.size());
    const int pages = pl.pages();
    const int bands = int(pl.bands.size());

    QPainter p;
    if (!p.begin(&printer))
        throw AppError(482, QStringLiteral("打印机错误"));
    const qreal res = printer.resolution();
    // The painter's origin is the corner of the printable area, not of the paper, so the area
    // starts at 0,0 and only its size is taken from the layout.
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(int(res)).size());
    const Metrics m = metricsFor(p.device(), area.width(), gridFont(), pl.body, SubTitle, setup_.headerLines,
                                 head_, setup_.footerLines, foot_);

    // A line of three parts along the table, or along the page when the table is too narrow.
    auto partsRect = [&](qreal y, qreal left, qreal tableW, const QStringList& parts) {
        // Allows two average characters of space per part, so that neighbouring parts do not touch
        // when the line is confined to the table.
        const QFontMetricsF fm(m.small, p.device());
        qreal need = 0;
        for (const QString& s : parts)
            need += fm.horizontalAdvance(s) + fm.averageCharWidth() * 2;
        if (need > tableW)
            return QRectF(0, y, area.width(), m.smallH);
        return QRectF(left, y, tableW, m.smallH);
    };

    for (int page = 0; page < pages; ++page) {
        // Starting the painter has already opened the first page, so a new one is asked for only
        // between pages.
        if (page > 0)
            printer.newPage();
        // All bands of a block of rows come before the next block. With two bands, pages 0 and 1
        // show the first rows and pages 2 and 3 the next.
        const int chunk = page / bands;
        const QList<int>& cols = pl.bands[page % bands];
        qreal tableW = 0;
        for (int c : cols)
            tableW += pl.widths[c];
        const qreal left = std::max<qreal>(0, (area.width() - tableW) / 2);

        qreal y = 0;
        p.setPen(Qt::black);
        p.setFont(m.title);
        p.drawText(QRectF(0, y, area.width(), m.titleH), Qt::AlignCenter, ReportTitle);
        y += m.titleH;
        p.setFont(m.small);
        if (!SubTitle.isEmpty()) {
            p.drawText(QRectF(0, y, area.width(), m.smallH), Qt::AlignCenter, SubTitle);
            y += m.smallH;
        }
        for (const QString& line : setup_.headerLines) {
            p.drawText(QRectF(0, y, area.width(), m.smallH), Qt::AlignCenter, line);
            y += m.smallH;
        }
        if (anyText(head_)) {
            drawThreePart(p, partsRect(y, left, tableW, head_), head_);
            y += m.smallH;
        }
        y += m.smallH * 0.5;

        p.setFont(m.body);
        const qreal gridTop = y;
        // Draws one row at the current y and moves y down, so after the last row y is the bottom
        // edge that the grid lines need.
        auto drawRow = [&](const QStringList& cells, bool isHead) {
            qreal x = left;
            for (int c : cols) {
                const QRectF r(x, y, pl.widths[c], m.rowH);
                if (isHead)
                    p.fillRect(r, QColor(0xe8, 0xe8, 0xe8));
                drawCell(p, r, cells.value(c), isHead ? Qt::AlignHCenter : Qt::AlignLeft);
                x += pl.widths[c];
            }
            y += m.rowH;
        };
        if (!grid_.heads.isEmpty()) {
            QFont bold = m.body;
            bold.setBold(true);
            p.setFont(bold);
            drawRow(grid_.heads, true);
            p.setFont(m.body);
        }
        const int first = chunk * pl.perPage;
        const int last = std::min(rows, first + pl.perPage);
        for (int r = first; r < last; ++r)
            drawRow(grid_.rows[r], false);

        // Grid lines.
        QPen pen(Qt::black);
        // A line of 1/150 inch, 4 px at 600 dpi, and never thinner than one pixel. The lines are
        // drawn after the rows so that the grey of the heading does not cover them.
        pen.setWidthF(std::max<qreal>(1.0, res / 150.0));
        p.setPen(pen);
        // The half pixel makes up for rounding in the repeated additions; without it the bottom
        // line could be missed.
        for (qreal ly = gridTop; ly <= y + 0.5; ly += m.rowH)
            p.drawLine(QPointF(left, ly), QPointF(left + tableW, ly));
        qreal x = left;
        p.drawLine(QPointF(x, gridTop), QPointF(x, y));
        for (int c : cols) {
            x += pl.widths[c];
            p.drawLine(QPointF(x, gridTop), QPointF(x, y));
        }

        // Foot of the page.
        p.setFont(m.small);
        // Counted up from the bottom of the page, so the foot stands at the same height on a last
        // page with few rows.
        qreal fy = area.height() - m.bottom;
        for (const QString& line : setup_.footerLines) {
            p.drawText(QRectF(0, fy, area.width(), m.smallH), Qt::AlignCenter, line);
            fy += m.smallH;
        }
        if (anyText(foot_)) {
            const QString text = footText(foot_);
            const qreal need = QFontMetricsF(m.small, p.device()).horizontalAdvance(text);
            // The text stays under the table only if it fits there on one line. Otherwise it gets
            // the full page width, the width footH was measured for.
            const QRectF r = need <= tableW ? QRectF(left, fy, tableW, m.footH) : QRectF(0, fy, area.width(), m.footH);
            p.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap), text);
            fy += m.footH;
        }
        p.drawText(QRectF(0, fy, area.width(), m.smallH), Qt::AlignCenter,
                   QStringLiteral("第 %1 页  共 %2 页").arg(page + 1).arg(pages));
    }
    p.end();
    return pages;
}

// Prints without a preview. Fewer than one copy counts as one, and cancelling the file dialog ends
// in a Silent error, which the caller has to expect.
void GridPrinter::PrintGrid(int copies) {
    QPrinter* pr = printer();
    applySetup(*pr);
    pr->setCopyCount(std::max(1, copies));
    // With no printer installed the printout is a PDF file: asked for every time, so a file
    // written before is never overwritten unasked (the file dialog confirms an existing name).
    if (pr->outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinterNames().isEmpty())
        pr->setOutputFormat(QPrinter::PdfFormat);
    const QString earlier = pr->outputFileName();
    const bool toFile = pr->outputFormat() == QPrinter::PdfFormat;
    if (toFile) {
        const QString proposed =
            earlier.isEmpty() ? (ReportTitle.trimmed().isEmpty() ? QStringLiteral("列表打印") : ReportTitle.trimmed()) +
                                    QStringLiteral(".pdf")
                              : earlier;
        const QString path = Dialogs::instance().saveFile(QStringLiteral("打印到文件"), proposed,
                                                          QStringLiteral("PDF 文件 (*.pdf)"));
        if (path.isEmpty())
            throw AppError(ErrNo::Silent, QString());
        pr->setOutputFileName(path);
    }
    // Puts the earlier file name back on leaving, also when the painting throws, so the path
    // chosen for this printout does not stay on the printer.
    struct Restore {
        QPrinter* pr;
        bool on;
        QString name;
        ~Restore() {
            if (on)
                pr->setOutputFileName(name);
        }
    } restore{pr, toFile, earlier};
    renderTo(*pr);
}

// Several fills in a row lead to one preview, showing the last grid. With this object as context,
// the timer does nothing if the object is deleted first.
void GridPrinter::schedulePreview() {
    if (!PreviewMode || previewPending_)
        return;
    previewPending_ = true;
    QTimer::singleShot(0, this, [this] { flushPreview(); });
}

void GridPrinter::flushPreview() {
    if (!previewPending_)
        return;
    // Cleared before the preview opens, so a fill made while it is open can queue another. If this
    // is called ahead of the timer, the timer later finds the flag cleared and returns.
    previewPending_ = false;
    showPreview();
}

void GridPrinter::showPreview() {
    // The handler and the dialog may run code that deletes this object, so the pointer is checked
    // before members are used again.
    QPointer<GridPrinter> self(this);
    if (previewHandler()) {
        previewHandler()(*this);
        if (self)
            emit previewClosed();
        return;
    }
    QPrinter* pr = printer();
    applySetup(*pr);
    // Read back from the printer rather than taken from setup_, so that adjustments by the printer
    // or the automatic landscape turn are part of the starting point for the later comparison.
    const PageSetup applied = setupFrom(*pr);
    {
        QPrintPreviewDialog dlg(pr);
        dlg.setWindowTitle(ReportTitle);
        // The preview's pages and its own print button both paint through this handler. The print
        // button prints and then closes the preview as accepted: the failure of the last paint
        // before an accepted close is the printout's, and is told once the preview has closed.
        std::exception_ptr failed;
        connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [self, &failed](QPrinter* target) {
            // Cleared at every paint, so an earlier page view that failed does not count against a
            // later printout that worked.
            failed = nullptr;
            if (!self)
                return;
            // An exception must not travel through Qt's event handling, so it is caught here and
            // kept for after exec().
            try {
                self->renderTo(*target);
            } catch (const std::exception&) {
                // Kept, not told here: a preview page that cannot be painted stays empty on the
                // screen and nothing is printed or stored, but a printout that fails is told below.
                failed = std::current_exception();
            }
        });
        const Plan pl = planFor(*pr);
        qreal widest = 0;
        for (const QList<int>& band : pl.bands) {
            qreal w = 0;
            for (int c : band)
                w += pl.widths[c];
            widest = std::max(widest, w);
        }
        // The full paper width, margins included, because the preview shows the whole sheet.
        const qreal paper = pr->pageLayout().fullRectPixels(pr->resolution()).width();
        sizePreview(dlg, pl.body.pointSizeF(), paper > 0 ? widest / paper : 1);
        if (dlg.exec() == QDialog::Accepted && failed) {
            try {
                std::rethrow_exception(failed);
            } catch (const std::exception& e) {
                tellPrintFailure(e);
            }
        }
    }
    // The printer may be this object's own and deleted with it, so pr must not be touched once the
    // object is gone.
    if (!self)
        return;
    try {
        // Only a change of paper, orientation or margins made while the preview was open is
        // stored; closing it untouched writes nothing.
        const PageSetup changed = setupFrom(*pr);
        if (!(changed == applied))
            storeSetup(changed);
    } catch (const AppError& e) {
        msgBox(e.description() + QStringLiteral("如有问题，请与程序开发商联系!"), Buttons::OK,
               Icon::Exclamation);
    }
    // Sent also when storing failed with an AppError, so a listener waiting for the close is still
    // told.
    emit previewClosed();
}

} // namespace tv
