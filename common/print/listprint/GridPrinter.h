#pragma once
// The list-printing component: previews or prints a grid built from a list or from a table given
// as column names and cells, under a title, with header and footer lines and a page setup kept
// per title in the table PrintSetup.
//
// The callers set the properties and the header and footer lines, build the grid with one of the
// Make functions, then (when it was built) load the title's page setup and, when not previewing,
// print. In preview mode the component opens its preview by itself once the caller's calls are
// done (it is posted to the event loop), and announces its end with previewClosed().
//
// A list wider than the page is fitted: landscape when the title's setup is portrait and the list
// is too wide for it, then a smaller grid font down to a readable minimum, then the columns are
// carried onto further pages with the first column repeated (it identifies the row).

#include <QFont>
#include <QMarginsF>
#include <QObject>
#include <QPageSize>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QPaintDevice;
class QPainter;
class QPixmap;
class QPrinter;
#include <QTreeWidget>

namespace tv {

class RecordSet;

class GridPrinter : public QObject {
    Q_OBJECT
public:
    // The page setup of one title (a row of PrintSetup).
    struct PageSetup {
        QPageSize::PageSizeId paper = QPageSize::A4;
        bool landscape = false;
        QMarginsF marginsMm{15, 15, 15, 15}; // left, top, right, bottom
        QString fontName;                    // empty: the default CJK serif face
        double fontSize = 10;
        bool fontBold = false;
        bool fontItalic = false;
        QStringList headerLines; // extra lines under the title
        QStringList footerLines; // extra lines above the page footer
        bool operator==(const PageSetup&) const = default;
    };

    // The built grid: column heads and rows of cell texts.
    struct Grid {
        QStringList heads;
        QList<QStringList> rows;
    };

    // How the grid goes onto pages of one size: the grid font, the column widths (device pixels),
    // the columns of each band of pages and the rows per page.
    struct Plan {
        QFont body;
        QVector<qreal> widths;
        QList<QList<int>> bands;
        int perPage = 1;
        int rowChunks = 1;
        int pages() const { return rowChunks * int(bands.size()); }
    };
    // The smallest grid font used before columns are carried onto further pages.
    static constexpr qreal kMinFontPt = 7;

    explicit GridPrinter(QObject* parent = nullptr);
    ~GridPrinter() override;

    // ---- properties ----
    QTreeWidget* SourceList() const { return source_; }
    void setSourceList(QTreeWidget* list) { source_ = list; }
    bool PreviewMode = false;
    int GridKind = 1;       // 0: one record (names and values), 1: a table
    bool AdminMode = false; // the administrator may store a changed page setup for the title
    QString SubTitle;
    QString ReportTitle;

    // Header lines (up to three: left, centre, right of the line under the title) and footer
    // lines (every one printed, run together and wrapped under the grid at the page foot).
    // Values: texts, numbers, dates.
    void SetHeadFoot(const QVariantList& head, const QVariantList& foot, int reserved1 = 0,
                     int reserved2 = 0);
    // Builds the grid from the names and the cells (row by row for a table; for one record the
    // names are the field names and the cells their values). True when built.
    bool MakeFromCollections(int reserved, const QStringList& names, const QVariantList& cells,
                             int reserved2 = 0, const QPixmap* picture = nullptr, int reserved3 = 0,
                             int reserved4 = 0);
    // Builds the grid from SourceList: its visible columns and its rows. True when built.
    bool MakeFromList(int reserved = 0, int reserved2 = 0, const QPixmap* picture = nullptr,
                      int reserved3 = 0, int reserved4 = 0);
    // Applies the page setup stored for `title` in the PrintSetup recordset (defaults when there
    // is none). `mayStore`: a setup changed in the preview may be written back (administrator only).
    bool LoadSetup(bool mayStore, RecordSet* printSetup, const QString& title);
    // Prints the built grid on the printer, laid out by the page setup.
    void PrintGrid(int copies = 1);

    // ---- for the program and tests ----
    const Grid& grid() const { return grid_; }
    const PageSetup& setup() const { return setup_; }
    QStringList headLine() const { return head_; }
    QStringList footLine() const { return foot_; }
    // The printer that PrintGrid prints on (not owned); without one the component keeps its own.
    void setPrinter(QPrinter* printer) { printer_ = printer; }
    QPrinter* printer();
    // Draws every page on a printer (or PDF) as its page layout stands; returns the page count.
    int renderTo(QPrinter& printer);
    // Rows that fit one page of that printer.
    int rowsPerPage(QPrinter& printer);
    // The layout of the grid on that printer's page as it stands.
    Plan planFor(QPrinter& printer) const;
    // Copies the page setup onto a printer; a portrait setup turns landscape when the grid is too
    // wide for portrait.
    void applySetup(QPrinter& printer) const;
    // Reads paper, orientation and margins back from a printer (after the preview's page set-up).
    PageSetup setupFrom(QPrinter& printer) const;
    // Stores the current page setup for the loaded title (when allowed).
    void storeSetup(const PageSetup& s);

    // The preview; tests replace it (the default opens a print preview window).
    using PreviewHandler = std::function<void(GridPrinter&)>;
    static void setPreviewHandler(PreviewHandler handler);
    // Opens the preview now if one is waiting (the posted preview does nothing afterwards).
    void flushPreview();
    bool previewPending() const { return previewPending_; }

signals:
    // The preview has closed (after PreviewMode built a grid); the owner may release the object.
    void previewClosed();

private:
    void schedulePreview();
    void showPreview();
    QFont gridFont() const;
    Plan plan(QPaintDevice& device, const QSizeF& area) const;
    QVector<qreal> naturalWidths(const QFont& font, QPaintDevice& device) const;
    static QString cellText(const QVariant& v);

    QPointer<QTreeWidget> source_;
    Grid grid_;
    PageSetup setup_;
    QStringList head_;
    QStringList foot_;
    QPrinter* printer_ = nullptr;
    QPrinter* ownPrinter_ = nullptr;
    RecordSet* setupSource_ = nullptr;
    QString setupTitle_;
    bool mayStore_ = false;
    bool previewPending_ = false;
};

} // namespace tv
