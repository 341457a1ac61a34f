// The printer chosen in the main window's printer set-up is the printer the forms print on.

#include "Shared.h"
#include "SystemPrinter.h"
#include "TblPrint.h"
#include "TestSupport.h"
#include "fMain.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Answers the main window's printer set-up with a scripted choice, a PDF file in landscape, then
// prints a form and checks that the job landed in that file.
class PrinterChoiceTest : public tvtest::DialogTest {};

TEST_F(PrinterChoiceTest, TheFormsPrintOnThePrinterChosenInThePrinterSetUp)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath("chosen.pdf");
    tv::fMain main;
    tvtest::dialogs().printer(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(chosen);
        p.setPageOrientation(QPageLayout::Landscape);
    });
    main.runCommand(QStringLiteral("mnuPrintSetup"));

    // Compares addresses: both names must lead to one printer object, so a choice made through
    // either is seen by the other.
    EXPECT_EQ(tv::sharedPrinter(), &tv::SystemPrinter::printer());
    EXPECT_EQ(tv::SystemPrinter::printer().pageLayout().orientation(), QPageLayout::Landscape);
    tv::printJob(4, QVariantList(19, QStringLiteral("值")), false);
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_TRUE(tvtest::dialogs().messages().isEmpty());
    // The printer outlives this test, so its file name and orientation are put back.
    tv::SystemPrinter::printer().setOutputFileName(QString());
    tv::SystemPrinter::printer().setPageOrientation(QPageLayout::Portrait);
}

} // namespace
