// The windows of their own that the server edition opens over its main window: the export window,
// the print preview and the blank receipts. Each belongs to the main window, so the window manager
// keeps it above the main window and a click on the main window never hides it.

#include "OwnedWindow.h"
#include "TestSupport.h"

#include "FeesModule.h"
#include "MirrelApi.h"
#include "SystemPrinter.h"
#include "TblPrint.h"
#include "fDanJu.h"
#include "fMain.h"
#include "fPrint.h"

#include <QDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWindow>

namespace {

class OwnedWindows : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        main.show();
        tv::QtDialogs::setParentWidget(&main);
    }
    void TearDown() override
    {
        tv::QtDialogs::setParentWidget(nullptr);
        DialogTest::TearDown();
    }
    tv::kalmor::fMain main;
};

using tvtest::ownedByMain;

TEST_F(OwnedWindows, TheBlankReceiptsThePreviewAndTheExportWindowBelongToTheMainWindow)
{
    tv::kalmor::runBlankReceipts(main);
    auto* receipts = main.findChild<tv::kalmor::fDanJu*>();
    EXPECT_TRUE(ownedByMain(receipts, &main));
    ASSERT_TRUE(receipts);
    EXPECT_EQ(receipts->windowTitle(), QStringLiteral("打印空白单据"));
    EXPECT_TRUE(receipts->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    delete receipts;

    QTemporaryDir dir;
    QPrinter& p = tv::SystemPrinter::printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(dir.filePath("out.pdf"));
    tv::TblPrint job;
    job.iPrintTvMode = 1;
    job.SetInfo();
    job.doSetup();
    tv::fPrint* preview = tv::fPrint::instance();
    EXPECT_TRUE(ownedByMain(preview, &main));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("资料打印"));
    EXPECT_TRUE(preview->isMaximized());
    delete preview;
    p.setOutputFileName(QString());

    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("户号"), QStringLiteral("名称")});
    new QTreeWidgetItem(&list, {QStringLiteral("000001"), QStringLiteral("张三")});
    std::unique_ptr<tv::MirrelApi> out = tv::createMirrel(tvtest::binDir());
    out->setLvw(&list);
    ASSERT_TRUE(out->DataOutWhithListView(1, dir.path(), QStringLiteral("用户")));
    auto* exportWindow = main.findChild<QDialog*>(QStringLiteral("DataOut"));
    EXPECT_TRUE(ownedByMain(exportWindow, &main));
    ASSERT_TRUE(exportWindow);
    EXPECT_EQ(exportWindow->windowTitle(), QStringLiteral("数据资料输出到文件"));
    delete exportWindow;
}

} // namespace
