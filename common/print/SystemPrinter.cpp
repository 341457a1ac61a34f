/*
 * Keeps one printer and one page surface for the run, made on first use, and plays recorded pages
 * onto the printer. Layouts draw on surface(); the EndDoc without arguments sends what was
 * recorded and clears it, whether sending works or throws. The forms' paper and copies are held
 * apart from the printer's own settings, and sendPages swaps them in for one document.
 */
#include "SystemPrinter.h"

#include "AppError.h"
#include "Dialogs.h"

#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <memory>

namespace tv {

namespace {

struct Global {
    // Declared before the surface, so it is destroyed after the surface that was built on its
    // pointer.
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<DeviceSurface> surface;
    QPageLayout formsLayout; // the paper of the forms, as last chosen in the printer set-up
    int formsCopies = 1;
};

Global& global()
{
    static Global g;
    if (!g.printer) {
        g.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            g.printer->setOutputFormat(QPrinter::PdfFormat);
            g.printer->setResolution(600);
        }
        g.surface = std::make_unique<DeviceSurface>(g.printer.get());
        g.formsLayout = g.printer->pageLayout();
    }
    return g;
}

} // namespace

QPrinter& SystemPrinter::printer() { return *global().printer; }

bool SystemPrinter::setup()
{
    Global& g = global();
    const bool chosen = Dialogs::instance().printerSetup(*g.printer);
    if (chosen) {
        g.formsLayout = g.printer->pageLayout();
        g.formsCopies = std::max(1, g.printer->copyCount());
    }
    return chosen;
}

DeviceSurface& SystemPrinter::surface() { return *global().surface; }

void SystemPrinter::KillDoc() { surface().cls(); }

namespace {

// Plays the pages onto the printer as one document; false when the printer cannot be opened.
void sendPages(QPrinter& p, const std::vector<const DeviceSurface*>& pages)
{
    // A file name already set on the printer skips the question. One asked for here is cleared
    // again after the document, so the next document asks anew.
    const bool askFile = p.outputFormat() == QPrinter::PdfFormat && p.outputFileName().isEmpty();
    if (askFile) {
        const QString path = Dialogs::instance().saveFile(QStringLiteral("打印到文件"), QStringLiteral("资料打印.pdf"),
                                                          QStringLiteral("PDF 文件 (*.pdf)"));
        // Leaves before the printer's paper or copies are touched, so there is nothing to put
        // back.
        if (path.isEmpty())
            throw AppError(ErrNo::Silent, QString());
        p.setOutputFileName(path);
    }
    // The forms' own paper and copies while the page goes out; list printing's afterwards.
    const QPageLayout listLayout = p.pageLayout();
    const int listCopies = p.copyCount();
    p.setPageLayout(global().formsLayout);
    p.setCopyCount(global().formsCopies);
    QPainter painter;
    const bool ok = painter.begin(&p);
    if (ok) {
        for (size_t i = 0; i < pages.size(); ++i) {
            // begin opens the first page itself, so three pages need two calls of newPage.
            if (i > 0)
                p.newPage();
            painter.setPen(Qt::black);
            pages[i]->render(painter);
        }
        painter.end();
    }
    // Put back before the failure below is thrown, so list printing keeps its settings even when
    // the printer would not open.
    p.setPageLayout(listLayout);
    p.setCopyCount(listCopies);
    if (askFile)
        p.setOutputFileName(QString());
    if (!ok)
        throw AppError(482, QStringLiteral("打印机错误"));
}

} // namespace

void SystemPrinter::EndDoc()
{
    DeviceSurface& s = surface();
    // An empty page starts no document and asks for no file name.
    if (s.ops().empty())
        return;
    try {
        sendPages(printer(), {&s});
    } catch (...) {
        KillDoc();
        throw;
    }
    KillDoc();
}

void SystemPrinter::EndDoc(const std::vector<DeviceSurface>& pages)
{
    std::vector<const DeviceSurface*> drawn;
    for (const DeviceSurface& page : pages) {
        // Pages with nothing drawn are left out: of three pages with an empty middle one, two are
        // sent.
        if (!page.ops().empty())
            drawn.push_back(&page);
    }
    if (!drawn.empty())
        sendPages(printer(), drawn);
}

// A point is 20 twips, so A4 paper, 595 points wide, gives 11900.
int SystemPrinter::pageWidthTwips() { return qRound(global().formsLayout.fullRectPoints().width() * 20.0); }

int SystemPrinter::pageHeightTwips() { return qRound(global().formsLayout.fullRectPoints().height() * 20.0); }

} // namespace tv
