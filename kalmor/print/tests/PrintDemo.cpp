// A hand tool for looking at the layouts: "printdemo pdf DIR" prints each layout, framed and in
// overprint, to DIR/layoutN-framed.pdf and DIR/layoutN-overprint.pdf; "printdemo preview N"
// opens the preview window on layout N with sample values.

#include "ServerEdition.h"
#include "Settings.h"
#include "SystemPrinter.h"
#include "TblPrint.h"
#include "fPrint.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Prints the four layouts to PDF files or opens one of them in the preview, in both cases through
// a TblPrint job filled from sample(). The first argument picks the branch; without arguments the
// PDFs go to the current folder. Only the preview branch runs the event loop.
QVariantList sample(int mode)
{
    switch (mode) {
    case 1:
        return {"000123", "张三", "110101190001010011", "城关A-101", "居民用户", QDate(2003, 1, 2), "城关镇解放路1号3单元",
                "主机数:1分机数:1", 400.0, 20.0, QDate(2003, 12, 31)};
    case 2:
        return {"", "", QDate(2003, 11, 13), "城关镇人民路2号", "", ""};
    case 3:
        return {7, "NO.00012", "城关A-101", "张三", 1, "000123", "城关镇解放路1号", 1, "壹佰叁拾元整", "130.00",
                "备注文字", "李四", "有线电视维护费(2003.11 - 2004.10)", "120.00", "分机维护费", "10.00"};
    default:
        return {"迁户", "有线电视", "0000007", "000123", "居民用户", "张三", "城关A-101", "", "王五", "13800000000",
                "住宅有线", "请上午施工", "原终端地址:城关镇解放路1号", "新终端地址:城关镇人民路2号",
                QDateTime(QDate(2003, 11, 13), QTime(9, 30)), QDateTime(QDate(2003, 11, 14), QTime(0, 0)),
                QDate(2003, 11, 13), "", ""};
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tv::kalmor::installServerEdition();
    // A throwaway folder, so the overprint switches saved below don't touch the user's own
    // settings. It is removed when main returns and has to outlive the jobs.
    QTemporaryDir settings;
    tv::Settings::setFolder(settings.path());
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pdf");
    if (what == u"pdf") {
        const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
        QPrinter& p = tv::SystemPrinter::printer();
        p.setOutputFormat(QPrinter::PdfFormat);
        for (int mode = 1; mode <= 4; ++mode) {
            for (bool over : {false, true}) {
                // The job has no overprint field set here; the choice goes through the layout's
                // saved settings and is therefore written before the job is created.
                tv::Settings::save(tv::kAppName, QStringLiteral("Print%1").arg(mode), QStringLiteral("bTaoDa"),
                                   over ? QStringLiteral("True") : QStringLiteral("False"));
                // Changed for each job, or the next PDF would replace the one before.
                p.setOutputFileName(QStringLiteral("%1/layout%2-%3.pdf").arg(dir).arg(mode).arg(over ? "overprint" : "framed"));
                tv::TblPrint job;
                job.iPrintTvMode = mode;
                *job.cContent = sample(mode);
                job.bWithPrinter = true;
                job.doPrint(0);
            }
        }
        return 0;
    }
    // Without a number the receipt is shown. Text that is no number converts to 0, for which
    // sample() returns the work order's values.
    const int mode = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    tv::TblPrint job;
    job.iPrintTvMode = mode;
    *job.cContent = sample(mode);
    job.SetInfo();
    job.doSetup();
    return app.exec();
}
