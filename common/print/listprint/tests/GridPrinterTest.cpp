/*
 * Exercises the grid component from building a grid through page setup and printing to the
 * preview. Each test gets its own temporary folder and a local database with the print schema, and
 * dialogs are answered from a script, so a file answer must be queued before the print that asks
 * for it. Printed output is judged from the PDF itself, read back as text and compared with the
 * page plan for the same printer. Previews are posted to the event loop, so the preview tests run
 * that loop themselves, and a timer plays the user where the real dialog opens.
 */
#include "TestSupport.h"

#include "AppError.h"
#include "DbSetup.h"
#include "GridPrinter.h"
#include "RecordSet.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tvtest;
using tv::GridPrinter;

namespace {

class GridPrinterTest : public DialogTest {
protected:
    // The folder is checked before the database file is created in it; a failed ASSERT in SetUp
    // keeps the test body from running.
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        db = tv::Db::createLocal(dir.filePath(QStringLiteral("print.dat")));
        tv::setup::applySchema(*db, tv::setup::Target::Print);
    }
    // The preview handler is static, so it outlives the test that set it. Clearing it keeps a
    // lambda that refers to a finished test's locals from being called by the next one.
    void TearDown() override {
        GridPrinter::setPreviewHandler({});
        DialogTest::TearDown();
    }
    // Writes the row with plain SQL rather than through storeSetup, so that LoadSetup is checked
    // against values the component did not produce. Paper, font size and header line are fixed,
    // and `margin` goes to all four sides; the tests pass orientation 2 and expect landscape.
    void storeRow(const QString& title, int orientation, double margin) {
        db->execute(
            QStringLiteral(
                "INSERT INTO \"PrintSetup\" (\"Title\", \"PaperSize\", \"Orientation\", \"MarginLeft\", "
                "\"MarginTop\", \"MarginRight\", \"MarginBottom\", \"FontSize\", \"HeaderLines\") "
                "VALUES (?, 'A5', ?, ?, ?, ?, ?, 12, ?)"),
            {title, orientation, margin, margin, margin, margin, QStringLiteral("城东营业厅")});
    }
    // Text of a PDF as an independent reader sees it, page by page.
    QStringList pdfPages(const QString& file) {
        // Needs the pdftotext program on the path. If it cannot run, the output is empty and so is
        // the returned list, which makes the callers' page counts fail.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(30000);
        // Noto CJK maps some ideographs to their radical forms in the text layer: NFKC folds them back.
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput())
                                .normalized(QString::NormalizationForm_KC)
                                .split(u'\f');
        // A form feed ends each page, so the split leaves an empty piece after the last one:
        // "A\fB\f" gives three parts, of which two are kept. Blank pages at the very end are
        // dropped as well.
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    // A file that cannot be opened and an empty file both give an empty array, so a caller that
    // compares contents must first check that the file has a size.
    static QByteArray readAll(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared before `db` on purpose of order: members are destroyed in reverse, so the Db object
    // is gone before the folder holding its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<tv::Db> db;
};

TEST_F(GridPrinterTest, BuildsFromCollections) {
    GridPrinter g;
    g.GridKind = 1;
    // Seven cells under three names make rows of 3, 3 and 1. The null cell must become an empty
    // text and the date an ISO date.
    const QVariantList cells{1, QStringLiteral("甲"), QDate(2003, 11, 13), 2, QVariant(), QStringLiteral("x"),
                             3};
    ASSERT_TRUE(g.MakeFromCollections(
        0, {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("日期")}, cells));
    ASSERT_EQ(g.grid().rows.size(), 3);
    EXPECT_EQ(g.grid().rows[0], QStringList({"1", "甲", "2003-11-13"}));
    EXPECT_EQ(g.grid().rows[1], QStringList({"2", "", "x"}));
    EXPECT_EQ(g.grid().rows[2], QStringList({"3", "", ""})); // a short last row is padded

    // For one record there are no heads; each name and its value become one row of two texts, and
    // a null value again gives an empty text.
    g.GridKind = 0; // one record: names with their values
    ASSERT_TRUE(g.MakeFromCollections(0, {QStringLiteral("户号"), QStringLiteral("电话")},
                                      {QStringLiteral("0001"), QVariant()}));
    EXPECT_TRUE(g.grid().heads.isEmpty());
    EXPECT_EQ(g.grid().rows[1], QStringList({"电话", ""}));

    // Without names there is nothing to build, which is reported by the return value and not by an
    // exception.
    EXPECT_FALSE(g.MakeFromCollections(0, {}, {}));
}

TEST_F(GridPrinterTest, BuildsFromTheVisibleColumnsAndRowsOfAList) {
    GridPrinter g;
    // A missing source list, by contrast, raises an AppError instead of returning false.
    EXPECT_THROW(g.MakeFromList(), tv::AppError);
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("户号"), QStringLiteral("隐藏"), QStringLiteral("名称")});
    list.setColumnHidden(1, true);
    // The items belong to `list`, which deletes them. Column 1 and row 1 are hidden in the middle,
    // so the expected grid shows that later columns and rows close up: rows "0" and "2" remain,
    // each with its first and third text.
    for (int i = 0; i < 3; ++i)
        new QTreeWidgetItem(&list,
                            {QString::number(i), QStringLiteral("h"), QStringLiteral("用户%1").arg(i)});
    list.topLevelItem(1)->setHidden(true);
    g.setSourceList(&list);
    ASSERT_TRUE(g.MakeFromList());
    EXPECT_EQ(g.grid().heads, QStringList({"户号", "名称"}));
    EXPECT_EQ(g.grid().rows, QList<QStringList>({{"0", "用户0"}, {"2", "用户2"}}));
}

TEST_F(GridPrinterTest, PageSetupPerTitle) {
    storeRow(QStringLiteral("欠费用户"), 2, 20);
    tv::RecordSet rs = tv::RecordSet::openTable(*db, QStringLiteral("PrintSetup"));
    GridPrinter g;
    EXPECT_TRUE(g.LoadSetup(true, &rs, QStringLiteral("欠费用户")));
    EXPECT_TRUE(g.setup().landscape);
    EXPECT_EQ(g.setup().paper, QPageSize::A5);
    EXPECT_EQ(g.setup().marginsMm, QMarginsF(20, 20, 20, 20));
    EXPECT_EQ(g.setup().fontSize, 12);
    EXPECT_EQ(g.setup().headerLines, QStringList({"城东营业厅"}));

    // The same object has just loaded a landscape A5 setup, so this also proves that a title
    // without a row resets everything and inherits nothing from the title before it.
    EXPECT_FALSE(g.LoadSetup(true, &rs, QStringLiteral("用户资料"))); // none kept: defaults
    EXPECT_EQ(g.setup(), GridPrinter::PageSetup());
}

// Both users load with mayStore set to true, so AdminMode is the only difference between the write
// that is dropped and the one that is kept.
TEST_F(GridPrinterTest, OnlyTheAdministratorStoresAChangedSetup) {
    tv::RecordSet rs = tv::RecordSet::openTable(*db, QStringLiteral("PrintSetup"));
    GridPrinter::PageSetup changed;
    changed.landscape = true;
    changed.marginsMm = QMarginsF(5, 6, 7, 8);

    GridPrinter clerk;
    clerk.LoadSetup(true, &rs, QStringLiteral("用户资料"));
    clerk.storeSetup(changed);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"PrintSetup\"")).toInt(), 0);

    GridPrinter admin;
    admin.AdminMode = true;
    admin.LoadSetup(true, &rs, QStringLiteral("用户资料"));
    admin.storeSetup(changed);
    // The setup is stored twice without loading again in between, so the component itself must
    // notice that the title now has a row; a second insert would make the count 2.
    changed.marginsMm = QMarginsF(9, 9, 9, 9);
    admin.storeSetup(changed); // a second change updates the same row
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"PrintSetup\"")).toInt(), 1);

    // A new component and a newly opened recordset make sure that the values come from the
    // database and not from what `admin` still holds.
    GridPrinter later;
    tv::RecordSet again = tv::RecordSet::openTable(*db, QStringLiteral("PrintSetup"));
    ASSERT_TRUE(later.LoadSetup(true, &again, QStringLiteral("用户资料")));
    EXPECT_TRUE(later.setup().landscape);
    EXPECT_EQ(later.setup().marginsMm, QMarginsF(9, 9, 9, 9));
}

TEST_F(GridPrinterTest, PrintsEveryRowOnPagesWithHeadsRepeated) {
    GridPrinter g;
    // The text layer of CJK glyphs is not read back reliably (radical forms): ASCII texts here,
    // Chinese output is looked at in the rendered pages.
    g.ReportTitle = QStringLiteral("Arrears");
    // More footer lines than the three parts of a header line: every one is printed.
    g.SetHeadFoot({QVariant(), QDate(2003, 11, 13), QString()},
                  {QStringLiteral("Tables:"), QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                   QStringLiteral("Delta")});
    // Two cells per row, 240 in all. The key in the first column is different for each row, so the
    // rows can be counted in the PDF text later.
    QVariantList cells;
    const int rows = 120;
    for (int i = 1; i <= rows; ++i)
        cells << QStringLiteral("号%1").arg(i) << QStringLiteral("用户%1").arg(i);
    ASSERT_TRUE(g.MakeFromCollections(0, {QStringLiteral("Number"), QStringLiteral("Name")}, cells));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = qEnvironmentVariableIsSet("TV_KEEP_PDF") ? qEnvironmentVariable("TV_KEEP_PDF")
                                                                 : dir.filePath(QStringLiteral("list.pdf"));
    printer.setOutputFileName(pdf);
    g.setPrinter(&printer);
    // Queued before PrintGrid because printing to a PDF asks for its file even when the printer
    // already has an output name.
    dialogs().file(pdf);
    g.PrintGrid(1);

    // rowsPerPage measures the page as the printer's layout stands, so the setup is applied first
    // to get the same page that was printed.
    g.applySetup(printer);
    const int perPage = g.rowsPerPage(printer);
    // Division rounded up: with 50 rows to a page, (120 + 49) / 50 gives 3 pages, the last one
    // partly filled.
    const int expectedPages = (rows + perPage - 1) / perPage;
    // With a single page neither the repeated heads nor the page break could be checked, and
    // pages[1] below would not exist.
    ASSERT_GE(expectedPages, 2);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), expectedPages);
    QSet<QString> keys;
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Arrears"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Number"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("2003-11-13"))) << p;
        // The spacing between the footer texts depends on the layout of the text reader, so any
        // run of white space, line breaks included, is accepted between them.
        EXPECT_TRUE(pages[p].contains(QRegularExpression(QStringLiteral("Tables:\\s+Alpha\\s+Beta\\s+Gamma\\s+Delta"))))
            << p;
        // The \D after each number stops a match on its first digits only: on page 1 the pattern
        // does not accept "第 12". The end of the page is shown when it fails.
        EXPECT_TRUE(pages[p].contains(
            QRegularExpression(QStringLiteral("第\\s*%1\\D.*共\\s*%2\\D").arg(p + 1).arg(expectedPages))))
            << pages[p].right(80).toStdString();
        // The column head is the ASCII word "Number", so words starting with 号 come from the rows
        // alone.
        for (const QString& word : pages[p].split(QRegularExpression(QStringLiteral("\\s+"))))
            if (word.startsWith(u'号'))
                keys.insert(word);
    }
    EXPECT_EQ(keys.size(), rows); // every row printed once
    EXPECT_TRUE(keys.contains(QStringLiteral("号%1").arg(rows)));
    // Page 2 must hold the row that follows a full first page. The space after the number keeps a
    // longer one from matching: for 11 rows to a page, "号12 " is not found in "号120 ".
    EXPECT_TRUE(pages[1].contains(QStringLiteral("号%1 ").arg(perPage + 1)));
}

// Two letters for a number: the text layer of the CJK face does not give its digits back.
QString letters(int n) {
    // Works for 0 to 675; above that the first character leaves a to z. For example 27 gives "bb"
    // (27 / 26 = 1, 27 % 26 = 1) and 39 gives "bn".
    return QString(QChar(u'a' + n / 26)) + QChar(u'a' + n % 26);
}

// No setup is loaded, so each case starts from the default one: A4 portrait, 15 mm margins, 10
// point. Only the number of columns forces a change.
TEST_F(GridPrinterTest, WideListsAreFittedNeverElided) {
    struct Case {
        int columns;
        bool landscape;
        bool smallerFont;
        bool carried; // columns carried onto further pages
    };
    // The cases follow the order in which the fitting measures are taken, each keeping the earlier
    // ones: 5 columns fit in portrait, 10 need landscape, 13 also a smaller font, and 40 are
    // carried onto further pages as well.
    const Case cases[] = {
        {5, false, false, false},
        {10, true, false, false},
        {13, true, true, false},
        {40, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        GridPrinter g;
        g.ReportTitle = QStringLiteral("Wide");
        g.SetHeadFoot({QStringLiteral("Unit"), QDate(2003, 11, 13), QString()}, {QVariant()});
        QStringList names;
        for (int col = 0; col < c.columns; ++col)
            names << QStringLiteral("Head") + letters(col);
        QVariantList cells;
        const int rows = 30;
        // Each cell text is unique and has ten characters: row 2, column 27 is "RowacColbb". Both
        // the count and the length are relied on below.
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < c.columns; ++col)
                cells << QStringLiteral("Row") + letters(r) + QStringLiteral("Col") + letters(col);
        ASSERT_TRUE(g.MakeFromCollections(0, names, cells));

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = qEnvironmentVariableIsSet("TV_KEEP_PDF") ? qEnvironmentVariable("TV_KEEP_PDF") + QStringLiteral("/wide%1.pdf").arg(c.columns) : dir.filePath(QStringLiteral("wide%1.pdf").arg(c.columns));
        g.setPrinter(&printer);
        dialogs().file(pdf);
        g.PrintGrid(1);

        EXPECT_EQ(printer.pageLayout().orientation() == QPageLayout::Landscape, c.landscape);
        // planFor uses the printer's page as PrintGrid left it, already turned where needed, so
        // the plan describes the pages just written.
        const GridPrinter::Plan plan = g.planFor(printer);
        EXPECT_GE(plan.body.pointSizeF(), GridPrinter::kMinFontPt);
        EXPECT_EQ(plan.body.pointSizeF() < g.setup().fontSize, c.smallerFont) << plan.body.pointSizeF();
        EXPECT_EQ(plan.bands.size() > 1, c.carried) << plan.bands.size();

        const QStringList pages = pdfPages(pdf);
        // Each band of columns takes its own page for each chunk of rows, so one chunk in three
        // bands would make three pages.
        ASSERT_EQ(pages.size(), plan.pages());
        QSet<QString> seen;
        for (const QString& page : pages) {
            // U+2026 is the ellipsis that Qt puts in place of cut text.
            EXPECT_FALSE(page.contains(QChar(0x2026))) << page.left(400);
            EXPECT_TRUE(page.contains(QStringLiteral("Headaa"))) << "rows are identified on every page";
            // Only complete texts of ten characters count, so a cut or wrapped cell is missed and
            // the total falls short. The first column recurs in each band, but the set counts it
            // once: 30 rows of 40 columns give 1200.
            for (const QString& word : page.split(QRegularExpression(QStringLiteral("\\s+"))))
                if (word.startsWith(QStringLiteral("Row")) && word.size() == 10)
                    seen.insert(word);
        }
        EXPECT_EQ(seen.size(), rows * c.columns); // every cell whole
    }
}

TEST_F(GridPrinterTest, WithoutAPrinterEachPrintAsksForItsFile) {
    GridPrinter g;
    g.ReportTitle = QStringLiteral("List");
    ASSERT_TRUE(g.MakeFromCollections(0, {QStringLiteral("Number")}, {QStringLiteral("001")}));
    // No printer was set, so this is the component's own one; the same pointer is used through the
    // whole test to see what each print leaves behind.
    QPrinter* pr = g.printer();
    pr->setOutputFormat(QPrinter::PdfFormat); // what a machine without a printer offers

    const QString first = dir.filePath(QStringLiteral("first.pdf"));
    dialogs().file(first);
    g.PrintGrid(1);
    ASSERT_TRUE(QFileInfo(first).size() > 0);
    // The file chosen for one print must not stay on the printer, or the next print would have a
    // name without asking.
    EXPECT_TRUE(pr->outputFileName().isEmpty());
    const QByteArray before = readAll(first);

    // The next print asks again; declining writes nothing and shows no error.
    dialogs().file(QString());
    // The title changes so that a print written over the first file would also change its bytes,
    // which the comparison below would show.
    g.ReportTitle = QStringLiteral("Other");
    try {
        g.PrintGrid(1);
        ADD_FAILURE() << "a declined file still printed";
    } catch (const tv::AppError& e) {
        // Declining is reported as an AppError with the Silent number, which lets callers stop
        // without a message.
        EXPECT_EQ(e.number(), tv::ErrNo::Silent);
    }
    EXPECT_EQ(readAll(first), before);

    // A file named earlier in the printer set-up is not written over unasked either.
    const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
    pr->setOutputFileName(chosen);
    const QString second = dir.filePath(QStringLiteral("second.pdf"));
    dialogs().file(second);
    g.PrintGrid(1);
    EXPECT_TRUE(QFileInfo(second).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // The name set beforehand is put back after the print, though the output went to the file from
    // the dialog.
    EXPECT_EQ(pr->outputFileName(), chosen);
    // One dialog per PrintGrid call: the first file, the declined one and the second file.
    EXPECT_EQ(dialogs().shown().size(), 3u);
    EXPECT_EQ(dialogs().shown().back().kind, tv::ScriptedDialogs::Kind::SaveFile);
}

TEST_F(GridPrinterTest, StatisticsPreviewOpensLargeAndReadable) {
    GridPrinter g;
    g.PreviewMode = true;
    g.ReportTitle = QStringLiteral("收费统计表");
    g.SetHeadFoot({QVariant(), QDate(2003, 5, 31), QString()}, {QVariant()});
    const QStringList names{QStringLiteral("收费员"), QStringLiteral("  起  始  时  间 "), QStringLiteral("记录数量"),
                            QStringLiteral("主机维护费"), QStringLiteral("分机维护费"), QStringLiteral("滞纳金"),
                            QStringLiteral("实收合计"), QStringLiteral("说    明")};
    const QString period = QStringLiteral("03年05月01日至03年05月31日");
    QVariantList cells;
    // Eight cells to a row, in the order of the eight names; the width check at the end finds a
    // cell by r * 8 + c.
    cells << QStringLiteral("收费员甲") << period << 12 << QStringLiteral("1860.00") << QStringLiteral("2952.00")
          << QStringLiteral("50.00") << QStringLiteral("4862.00") << QStringLiteral("收费员收费记录");
    cells << QStringLiteral("所有收费员") << period << 12 << QStringLiteral("1860.00") << QStringLiteral("2952.00")
          << QStringLiteral("50.00") << QStringLiteral("4862.00") << QStringLiteral("所有收费员收费记录");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    g.setPrinter(&printer);
    ASSERT_TRUE(g.MakeFromCollections(0, names, cells));

    QSize dialog;
    qreal textPx = 0;
    bool closed = false;
    // The preview is modal, so a timer acts for the user. Ticks before the dialog is visible, or
    // after it has closed, find no preview and return.
    QTimer clerk;
    clerk.setInterval(100);
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* view = d ? d->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!view || !d->isVisible())
            return;
        // Size and zoom are read before reject(), while the dialog is still laid out on the
        // screen.
        dialog = d->size();
        // The grid's text as the clerk sees it on the screen.
        textPx = g.planFor(printer).body.pointSizeF() / 72.0 * view->logicalDpiY() * view->zoomFactor();
        if (qEnvironmentVariableIsSet("TV_SHOT_DIR"))
            d->grab().save(qEnvironmentVariable("TV_SHOT_DIR") + QStringLiteral("/statistics-preview.png"));
        d->reject();
        closed = true;
    });
    clerk.start();
    QElapsedTimer waited;
    waited.start();
    // The posted preview opens only when this loop handles events; the ten-second limit ends the
    // wait if it does not appear.
    while (!closed && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(closed);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Multiplied before dividing, because 8 / 10 alone is 0 in integers: a screen 1920 wide asks
    // for at least 1536.
    EXPECT_GE(dialog.width(), screen.width() * 8 / 10);
    EXPECT_GE(dialog.height(), screen.height() * 8 / 10);
    EXPECT_LE(dialog.width(), screen.width());
    // Screen height of the text is points / 72 * screen dpi * zoom: 10 points at 96 dpi and zoom
    // 1.2 come to 16 pixels.
    EXPECT_GE(textPx, 9.0);
    // Every heading and cell whole, at the setup's own font, on one page.
    const GridPrinter::Plan plan = g.planFor(printer);
    EXPECT_EQ(plan.pages(), 1);
    EXPECT_EQ(plan.body.pointSizeF(), g.setup().fontSize);
    // An image with the printer's resolution makes the metrics count in the same device pixels as
    // plan.widths. Qt wants dots per metre, so 1200 dpi becomes 1200 / 0.0254, about 47244.
    QImage probe(8, 8, QImage::Format_Mono);
    probe.setDotsPerMeterX(qRound(printer.resolution() / 0.0254));
    probe.setDotsPerMeterY(qRound(printer.resolution() / 0.0254));
    QFont bold = plan.body;
    bold.setBold(true);
    const QFontMetricsF fm(plan.body, &probe), fmBold(bold, &probe);
    for (int c = 0; c < names.size(); ++c) {
        EXPECT_LT(fmBold.horizontalAdvance(names[c]), plan.widths[c]) << c;
        // Row 1, column 2 is cells[10]. The comparison is strict, so a text exactly as wide as its
        // column fails too.
        for (int r = 0; r < 2; ++r)
            EXPECT_LT(fm.horizontalAdvance(cells[r * 8 + c].toString()), plan.widths[c]) << c;
    }
}

// The preview's own print button prints through the preview: a printer that cannot be opened is
// told as printing tells it, while a preview closed without printing says nothing.
TEST_F(GridPrinterTest, PrintingFromThePreviewTellsAPrinterThatCannotBeOpened) {
    const struct {
        const char* what;
        const char* file; // the printer's output, under the test folder
        bool print;       // the print button, else the preview closed
        QStringList says;
    } cases[] = {
        {"printer cannot be opened", "missing/list.pdf", true, {QStringLiteral("打印机错误如有问题，请与程序开发商联系!")}},
        {"printed", "list.pdf", true, {}},
        {"closed without printing", "missing/closed.pdf", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The record of shown dialogs carries over between the cases, and the messages are
        // compared as a whole list below.
        dialogs().clearShown();
        // Nothing creates the folder "missing", so a file under it cannot be opened for writing.
        const QString file = dir.filePath(QString::fromUtf8(c.file));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        GridPrinter g;
        g.setPrinter(&printer);
        g.PreviewMode = true;
        g.ReportTitle = QStringLiteral("数据报表一览");
        // An answer is queued only where a message box is expected.
        if (!c.says.isEmpty())
            dialogs().answer(tv::Answer::OK);
        bool closed = false;
        // The wait ends with the component's own signal and not with the click.
        QObject::connect(&g, &GridPrinter::previewClosed, [&] { closed = true; });
        QTimer clerk;
        clerk.setInterval(50);
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* view = d ? d->findChild<QPrintPreviewWidget*>() : nullptr;
            if (!view || !d->isVisible())
                return;
            // Stopped before acting: printing may show a message that runs the event loop, and
            // another tick would then press the button again.
            clerk.stop();
            // What the print button does once the printer is chosen: print, then close as accepted.
            if (c.print) {
                view->print();
                d->accept();
            } else {
                d->reject();
            }
        });
        clerk.start();
        ASSERT_TRUE(g.MakeFromCollections(0, {QStringLiteral("名称")}, {QStringLiteral("甲"), QStringLiteral("乙")}));
        QElapsedTimer waited;
        waited.start();
        while (!closed && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(closed);
        EXPECT_EQ(dialogs().messages(), c.says);
        // QFileInfo gives size 0 for a file that does not exist, so one check covers the failed
        // print, the finished one and the preview closed unprinted.
        EXPECT_EQ(QFileInfo(file).size() > 0, c.print && c.says.isEmpty());
    }
}

TEST_F(GridPrinterTest, PreviewOpensAfterTheCallersCallsWithTheTitlesSetup) {
    storeRow(QStringLiteral("上机日志"), 2, 10);
    tv::RecordSet rs = tv::RecordSet::openTable(*db, QStringLiteral("PrintSetup"));
    int previews = 0;
    bool landscapeSeen = false;
    GridPrinter::setPreviewHandler([&](GridPrinter& g) {
        ++previews;
        landscapeSeen = g.setup().landscape;
    });
    GridPrinter g;
    g.PreviewMode = true;
    ASSERT_TRUE(g.MakeFromCollections(0, {QStringLiteral("操作")}, {QStringLiteral("交接班")}));
    // Loaded after the Make call, yet the preview must see landscape: this is the order callers
    // use, and it works because the preview was only posted.
    g.LoadSetup(true, &rs, QStringLiteral("上机日志"));
    EXPECT_EQ(previews, 0); // not while the caller is still setting up
    QCoreApplication::processEvents();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(landscapeSeen);

    // With preview mode off, building the same grid must post nothing, so the count stays at 1.
    g.PreviewMode = false;
    ASSERT_TRUE(g.MakeFromCollections(0, {QStringLiteral("操作")}, {QStringLiteral("交接班")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(previews, 1);
}

} // namespace
