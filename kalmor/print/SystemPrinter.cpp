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

void SystemPrinter::EndDoc()
{
    QPrinter& p = printer();
    DeviceSurface& s = surface();
    if (s.ops().empty())
        return;
    const bool askFile = p.outputFormat() == QPrinter::PdfFormat && p.outputFileName().isEmpty();
    if (askFile) {
        const QString path = Dialogs::instance().saveFile(QStringLiteral("打印到文件"), QStringLiteral("资料打印.pdf"),
                                                          QStringLiteral("PDF 文件 (*.pdf)"));
        if (path.isEmpty()) {
            KillDoc();
            throw AppError(ErrNo::Silent, QString());
        }
        p.setOutputFileName(path);
    }
    QPainter painter;
    const bool ok = painter.begin(&p);
    if (ok) {
        painter.setPen(Qt::black);
        s.render(painter);
        painter.end();
    }
    if (askFile)
        p.setOutputFileName(QString());
    KillDoc();
    if (!ok)
        throw AppError(482, QStringLiteral("打印机错误"));
}

int SystemPrinter::pageWidthTwips() { return qRound(printer().pageLayout().fullRectPoints().width() * 20.0); }

int SystemPrinter::pageHeightTwips() { return qRound(printer().pageLayout().fullRectPoints().height() * 20.0); }

} // namespace tv
