/*
 * Turns recorded drawings into print jobs on one shared printer. Printer and surface are created
 * together on first use; callers draw on the surface, and EndDoc replays its operations through
 * sendPages and then clears it. The second EndDoc prints a list of separate surfaces as one
 * document and leaves the shared one alone.
 */
#include "SystemPrinter.h"

#include "AppError.h"
#include "Dialogs.h"

#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace tv {

namespace {

struct Global {
    std::unique_ptr<QPrinter> printer;
    // Declared after the printer whose pointer it is built with, so it is destroyed first.
    std::unique_ptr<DeviceSurface> surface;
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
    }
    return g;
}

} // namespace

QPrinter& SystemPrinter::printer() { return *global().printer; }

DeviceSurface& SystemPrinter::surface() { return *global().surface; }

void SystemPrinter::KillDoc() { surface().cls(); }

namespace {

// Plays the pages onto the printer as one document; false when the printer cannot be opened.
void sendPages(QPrinter& p, const std::vector<const DeviceSurface*>& pages)
{
    const bool askFile = p.outputFormat() == QPrinter::PdfFormat && p.outputFileName().isEmpty();
    if (askFile) {
        const QString path = Dialogs::instance().saveFile(QStringLiteral("打印到文件"), QStringLiteral("资料打印.pdf"),
                                                          QStringLiteral("PDF 文件 (*.pdf)"));
        if (path.isEmpty())
            throw AppError(ErrNo::Silent, QString());
        p.setOutputFileName(path);
    }
    QPainter painter;
    const bool ok = painter.begin(&p);
    if (ok) {
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                p.newPage();
            painter.setPen(Qt::black);
            pages[i]->render(painter);
        }
        painter.end();
    }
    // The chosen name serves one job; clearing it, even after a failed open, makes the next job
    // ask again.
    if (askFile)
        p.setOutputFileName(QString());
    if (!ok)
        throw AppError(482, QStringLiteral("打印机错误"));
}

} // namespace

void SystemPrinter::EndDoc()
{
    DeviceSurface& s = surface();
    if (s.ops().empty())
        return;
    try {
        sendPages(printer(), {&s});
    } catch (...) {
        // A cancelled file dialog also discards the drawing, so it cannot turn up in the next job.
        KillDoc();
        throw;
    }
    KillDoc();
}

void SystemPrinter::EndDoc(const std::vector<DeviceSurface>& pages)
{
    std::vector<const DeviceSurface*> drawn;
    for (const DeviceSurface& page : pages) {
        if (!page.ops().empty())
            drawn.push_back(&page);
    }
    // Pages without operations give no blank sheet, and if no page is left, no file is asked for.
    if (!drawn.empty())
        sendPages(printer(), drawn);
}

// A point is 20 twips, so paper 595 points wide gives 11900.
int SystemPrinter::pageWidthTwips() { return qRound(printer().pageLayout().fullRectPoints().width() * 20.0); }

int SystemPrinter::pageHeightTwips() { return qRound(printer().pageLayout().fullRectPoints().height() * 20.0); }

} // namespace tv
