// The printer chosen in the main window's printer set-up is the printer the forms print on.

#include "Shared.h"
#include "SystemPrinter.h"
#include "TblPrint.h"
#include "TestSupport.h"
#include "MainFrame.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class PrinterChoiceTest : public tvtest::DialogTest {};

// The page size as an independent reader sees it ("595 x 842 pts (A4)").
QString pdfPageSize(const QString& file)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {file});
    if (!pdfinfo.waitForFinished())
        return QStringLiteral("<no pdfinfo>");
    for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Page size:")))
            return line.mid(10).trimmed();
    return QString();
}

TEST_F(PrinterChoiceTest, TheFormsPrintOnThePrinterChosenInThePrinterSetUp)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath("chosen.pdf");
    tv::MainFrame main;
    tvtest::dialogs().printer(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(chosen);
        p.setPageOrientation(QPageLayout::Landscape);
    });
    main.runCommand(QStringLiteral("mnuPrintSetup"));

    EXPECT_EQ(tv::sharedPrinter(), &tv::SystemPrinter::printer());
    EXPECT_EQ(tv::SystemPrinter::printer().pageLayout().orientation(), QPageLayout::Landscape);

    // A list printed meanwhile leaves its own paper, margins and copies on the printer.
    QPrinter& p = tv::SystemPrinter::printer();
    const QPageLayout list(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(30, 30, 30, 30),
                           QPageLayout::Millimeter);
    p.setPageLayout(list);
    p.setCopyCount(3);

    tv::printJob(4, QVariantList(19, QStringLiteral("值")), false);
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_TRUE(tvtest::dialogs().messages().isEmpty());
    // The form went out on the paper chosen in the set-up, the list's settings are back.
    EXPECT_EQ(pdfPageSize(chosen), QStringLiteral("842 x 595 pts (A4)"));
    EXPECT_EQ(tv::SystemPrinter::pageWidthTwips(), 842 * 20); // A4 landscape
    EXPECT_TRUE(p.pageLayout().isEquivalentTo(list));
    EXPECT_EQ(p.copyCount(), 3);
    p.setCopyCount(1);
    p.setOutputFileName(QString());
}

} // namespace
