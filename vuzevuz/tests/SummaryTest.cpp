/*
 * Drives the summary wizard and its result window as a clerk would and checks the resulting cell
 * texts, buttons, messages and printouts. One group of tests feeds hand-made records straight into
 * the result window: startList empties it, ListItemAdd appends one table per call, and doSum then
 * adds the statistics rows. The other group runs the whole path on a real database, from ticking
 * tables and fields to pressing Finish, which fills that same window. Both lean on static state,
 * such as the current windows, the scripted dialogs, the clock and the override pointers, so what
 * a test sets there has to be put back before the next one.
 */
#include "VzFixture.h"

#include "Underneath.h"

#include "ClsHZ.h"
#include "GridPrinter.h"
#include "fFind.h"
#include "fPView.h"
#include "fWizHZ.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tv;
using namespace tv::vuzevuz;
using tvtest::dialogs;

namespace {

// Reads the texts by logical column index, so the result follows the order in which the columns
// were added.
QStringList headers(QTreeWidget* l) {
    QStringList h;
    for (int i = 0; i < l->columnCount(); ++i)
        h << l->headerItem()->text(i);
    return h;
}

// Turns each top-level row into one string with its cells joined by a bar. An empty cell leaves
// nothing between its bars: "甲|2||否|" is five cells, of which the third and the last are empty.
QStringList rowTexts(QTreeWidget* l) {
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < l->columnCount(); ++c)
            cells << l->topLevelItem(i)->text(c);
        out << cells.join(u'|');
    }
    return out;
}

// Both arguments are taken by value and moved on, so the tests can pass braced lists without a
// further copy.
Records records(std::vector<FieldInfo> fields, QList<QVariantList> rows) {
    return {std::move(fields), std::move(rows)};
}

// The field name is what ties tables together: two tables that both carry kNo share one column,
// wherever the field stands in their records.
const FieldInfo kNo{QStringLiteral("编号"), FieldKind::Text};
const FieldInfo kAmount{QStringLiteral("金额"), FieldKind::Currency};
const FieldInfo kDate{QStringLiteral("日期"), FieldKind::Date};
const FieldInfo kOn{QStringLiteral("在职"), FieldKind::Boolean};
const FieldInfo kLevel{QStringLiteral("级"), FieldKind::TinyInt};
const FieldInfo kFactor{QStringLiteral("系数"), FieldKind::Double};

// Gives each test a result window with an empty list, without a database or the wizard.
class ResultWindowTest : public tvtest::DialogTest {
protected:
    void SetUp() override {
        tvtest::DialogTest::SetUp();
        // The window is reached through a static accessor, so it could outlive a test. Resetting
        // both before and after keeps rows left by one test out of the next, even if an earlier
        // fixture did not tidy up.
        resetWindows();
        v = fPView::instance();
        v->startList();
    }
    void TearDown() override {
        resetWindows();
        tvtest::DialogTest::TearDown();
    }
    fPView* v = nullptr;
};

TEST_F(ResultWindowTest, MergesTablesByFieldName) {
    // 日期 is in the records but not among the picked names, so it gets no column. The picked names,
    // not the record's fields, decide what is shown.
    v->ListItemAdd(records({kNo, kAmount, kOn, kDate},
                           {{QStringLiteral("1"), QStringLiteral("12.5"), true, QStringLiteral("2002-10-01")},
                            {QStringLiteral("2"), QVariant(), false, QVariant()}}),
                   {QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("在职")},
                   QStringLiteral("甲"));
    // A table without records adds no rows and no column for its own field.
    v->ListItemAdd(records({kNo, kFactor}, {}), {QStringLiteral("系数")}, QStringLiteral("空"));
    // The fields stand in another order here, and 编号 holds "9" but is not picked for this table.
    // Its cell must therefore stay blank although the column exists from the first table, and 系数
    // is appended as a new last column.
    v->ListItemAdd(records({kAmount, kNo, kFactor}, {{QStringLiteral("3.0000"), QStringLiteral("9"), 0.25}}),
                   {QStringLiteral("金额"), QStringLiteral("系数")}, QStringLiteral("乙"));
    EXPECT_EQ(headers(v->Lvw),
              (QStringList{QStringLiteral("表名称"), QStringLiteral("编号"), QStringLiteral("金额"),
                           QStringLiteral("在职"), QStringLiteral("系数")}));
    // There are four types for five header columns: the leading table name column has no entry, so
    // index 0 belongs to 编号.
    EXPECT_EQ(v->cValCol, (QList<int>{DaoType::Text, DaoType::Currency, DaoType::Boolean, DaoType::Double}));
    // A null amount gives an empty cell while a false Boolean gives 否, so missing and false stay
    // distinguishable. The text "3.0000" loses its trailing zeros.
    EXPECT_EQ(rowTexts(v->Lvw), (QStringList{QStringLiteral("甲|1|12.5|是|"), QStringLiteral("甲|2||否|"),
                                             QStringLiteral("乙||3||0.25")}));
}

TEST_F(ResultWindowTest, StatisticsRows) {
    // 5, 3 and 8 in one table; the other table has no such field and counts 0 in every statistic.
    v->ListItemAdd(
        records({kAmount, kDate, kLevel, kNo},
                {{QStringLiteral("5"), QStringLiteral("2002-10-01"), 1, QStringLiteral("a")},
                 {QStringLiteral("3"), QStringLiteral("2001-01-31"), 2, QStringLiteral("b")},
                 {QStringLiteral("8"), QVariant(), 3, QStringLiteral("c")}}),
        {QStringLiteral("金额"), QStringLiteral("日期"), QStringLiteral("级"), QStringLiteral("编号")},
        QStringLiteral("甲"));
    // The flags stand for average, maximum, minimum and total, in that order, which is also the
    // order of the added rows.
    v->doSum(StatFlags{true, true, true, true});
    const QStringList rows = rowTexts(v->Lvw);
    ASSERT_EQ(rows.size(), 7);
    // The average is (5 + 3 + 8) / 3, written with 15 significant digits. Dates get a maximum and
    // a minimum but no average or total, and the null date is passed over in both. The TinyInt and
    // text columns stay blank in all four rows.
    EXPECT_EQ(
        rows.mid(3),
        (QStringList{QStringLiteral("|平均:5.33333333333333|||"), QStringLiteral("|最大:8|最大:2002-10-1||"),
                     QStringLiteral("|最小:3|最小:2001-1-31||"), QStringLiteral("|合计:16|||")}));

    // Starting the list again must drop the seven rows above, because the next check skips exactly
    // the three new data rows.
    v->startList();
    v->ListItemAdd(records({kAmount}, {{QStringLiteral("10")}, {QStringLiteral("20")}}),
                   {QStringLiteral("金额")}, QStringLiteral("甲"));
    v->ListItemAdd(records({kNo}, {{QStringLiteral("x")}}), {QStringLiteral("编号")}, QStringLiteral("乙"));
    // The row of 乙 has no 金额 and enters as 0: the average is (10 + 20 + 0) / 3 = 10 and the
    // minimum is 0. Leaving that row out would give 15 and 10 instead.
    v->doSum(StatFlags{true, false, true, false});
    EXPECT_EQ(rowTexts(v->Lvw).mid(3),
              (QStringList{QStringLiteral("|平均:10|"), QStringLiteral("|最小:0|")}));
}

// Ten times 0.1 is 1, and 1 + 1233.5 makes 1234.5. A tenth has no exact binary form, so the total
// has to come out without a trace of rounding.
TEST_F(ResultWindowTest, MoneyTotalsAreExact) {
    QList<QVariantList> rows;
    for (int i = 0; i < 10; ++i)
        rows << QVariantList{QStringLiteral("0.1")};
    rows << QVariantList{QStringLiteral("1233.5")};
    // The records name two fields, but the rows hold a value for the first one alone. 系数 is not
    // picked, so the total row has just two cells.
    v->ListItemAdd(records({kAmount, kFactor}, rows), {QStringLiteral("金额")}, QStringLiteral("甲"));
    v->doSum(StatFlags{false, false, false, true});
    EXPECT_EQ(rowTexts(v->Lvw).last(), QStringLiteral("|合计:1234.5"));
}

// Totals, maxima and minima must keep their decimals at sizes where an average is already cut to
// 15 significant digits.
TEST_F(ResultWindowTest, LargeTotalsStayExact) {
    const FieldInfo kLong{QStringLiteral("人数"), FieldKind::Integer};
    // One set of values for a single column, with the four statistics expected for it. The label
    // goes into the failure trace, since the cases share the same checks.
    struct Case {
        const char* what;
        FieldInfo field;
        QVariantList values;
        QString avg, max, min, sum;
    };
    // In the first case the exact average is 900000000000000.25, and its fraction falls away at 15
    // digits. In the second, 999999999999997.25 / 2 is 499999999999998.625, which rounds up to
    // 499999999999999. The third uses whole numbers far beyond 32 bits, so neither the values nor
    // their total may pass through a 32-bit integer.
    const Case cases[] = {
        // Amounts as the server hands NUMERIC over: text, beyond what Money holds once added up.
        {"currency", kAmount, {QStringLiteral("900000000000000.0000"), QStringLiteral("900000000000000.5000")},
         QStringLiteral("900000000000000"), QStringLiteral("900000000000000.5"), QStringLiteral("900000000000000"),
         QStringLiteral("1800000000000000.5")},
        {"one amount past the range", kAmount, {QStringLiteral("1000000000000000.25"), QStringLiteral("-3")},
         QStringLiteral("499999999999999"), QStringLiteral("1000000000000000.25"), QStringLiteral("-3"),
         QStringLiteral("999999999999997.25")},
        {"long", kLong, {qlonglong(500000000000000), qlonglong(600000000000000)},
         QStringLiteral("550000000000000"), QStringLiteral("600000000000000"), QStringLiteral("500000000000000"),
         QStringLiteral("1100000000000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one window, so the list has to be emptied or the statistics would take
        // in the previous case's values.
        v->startList();
        QList<QVariantList> rows;
        for (const QVariant& x : c.values)
            rows << QVariantList{x};
        v->ListItemAdd(records({c.field}, rows), {c.field.name}, QStringLiteral("甲"));
        v->doSum(StatFlags{true, true, true, true});
        const QStringList texts = rowTexts(v->Lvw);
        // One row per value plus four statistics. The slice below starts right after the data
        // rows, so a wrong count would shift it and blur the real failure.
        ASSERT_EQ(texts.size(), c.values.size() + 4);
        EXPECT_EQ(texts.mid(c.values.size()),
                  (QStringList{QStringLiteral("|平均:") + c.avg, QStringLiteral("|最大:") + c.max,
                               QStringLiteral("|最小:") + c.min, QStringLiteral("|合计:") + c.sum}));
    }
}

// With all four statistics asked for but no data rows, not even a statistics row may appear, so an
// average never has to divide by zero.
TEST_F(ResultWindowTest, NoDataRowsNoStatistics) {
    v->ListItemAdd(records({kAmount}, {}), {QStringLiteral("金额")}, QStringLiteral("甲"));
    v->doSum(StatFlags{true, true, true, true});
    EXPECT_EQ(v->Lvw->topLevelItemCount(), 0);
}

TEST_F(ResultWindowTest, PrintAndPreview) {
    ModHZ::sWizCompany = QStringLiteral("城东营业厅");
    // The heading prints the current date, so the clock is pinned to make its text predictable.
    // The month and day come out without leading zeros: 2002-10-8.
    Clock::setNow(QDateTime(QDate(2002, 10, 8), QTime(9, 0)));
    v->sTitle = QStringLiteral("汇总表一览");
    v->ListItemAdd(records({kNo}, {{QStringLiteral("1")}}), {QStringLiteral("编号")}, QStringLiteral("甲"));
    v->cBelowGrd = {QStringLiteral("甲表"), QStringLiteral("丙表")};

    std::vector<GridPrinter::Grid> previews;
    QStringList head, foot;
    // The handler stands in for the preview window and copies what would have been shown. It keeps
    // references to locals of this test, so it must not stay installed after they are gone.
    GridPrinter::setPreviewHandler([&](GridPrinter& g) {
        previews.push_back(g.grid());
        head = g.headLine();
        foot = g.footLine();
    });
    // Two requests are made before the event loop runs again, and neither may be lost or merged
    // with the other.
    v->DoPrint(true);
    v->DoPrint(true);
    // A preview need not have run by the time DoPrint returns, so pending events are handled
    // before the handler is removed and the previews are counted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Removed before the first ASSERT, because a failing ASSERT leaves the function at once and
    // would leave a handler with dangling references.
    GridPrinter::setPreviewHandler({});
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].heads, (QStringList{QStringLiteral("表名称"), QStringLiteral("编号")}));
    EXPECT_EQ(head,
              (QStringList{QStringLiteral("编制单位:城东营业厅"), QStringLiteral("汇总时间:2002-10-8")}));
    // The foot is a label followed by the entries of cBelowGrd, one line each and in their given
    // order.
    EXPECT_EQ(foot, (QStringList{QStringLiteral("表:"), QStringLiteral("甲表"), QStringLiteral("丙表")}));

    // Printing goes to the printer without a preview, the heading once each time.
    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
    // The override points at a local printer, so it is set back to null as soon as the printing is
    // over.
    fPView::printerOverride = &pdf;
    // Printing to a PDF asks for a file name, and the answer has to be queued beforehand because
    // the question comes up inside DoPrint.
    dialogs().file(dir.filePath(QStringLiteral("p.pdf")));
    v->DoPrint(false);
    fPView::printerOverride = nullptr;
    QProcess p;
    // The dash sends the extracted text to standard output. If the tool cannot be started,
    // waitForFinished returns false and the test stops there.
    p.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("p.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The label opens the foot lines. More than one would mean that the lines of the two previews
    // had piled up in this printout.
    EXPECT_EQ(text.count(QStringLiteral("表:")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("汇总表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("汇总时间:2002-10-8")));
    EXPECT_TRUE(text.contains(QStringLiteral("丙表")));
    Clock::reset();
}

// A printout that cannot be made (the file chosen for it cannot be written) is told with the
// library's text, and nothing is claimed printed; a print to file the clerk cancels says nothing.
TEST_F(ResultWindowTest, APrintoutThatCannotBeMadeIsTold) {
    ModHZ::sWizErrMsg = QStringLiteral("如有问题，请与程序开发商联系!");
    v->ListItemAdd(records({kNo}, {{QStringLiteral("1")}}), {QStringLiteral("编号")}, QStringLiteral("甲"));
    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
    fPView::printerOverride = &pdf;
    // The folder does not exist, so the file cannot be created there.
    const QString unwritable = dir.filePath(QStringLiteral("没有的文件夹/p.pdf"));
    // The order of the answers matters: the file question comes first, then the error message that
    // is closed with OK.
    dialogs().file(unwritable).answer(Answer::OK);
    v->DoPrint(false);
    // The message is a fixed beginning with sWizErrMsg joined on directly, which is why that text
    // is set at the start of the test.
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("打印机错误如有问题，请与程序开发商联系!")});
    // The file question counts as shown although it adds nothing to messages(), so the error box
    // is the second entry, at index 1.
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].icon, Icon::Critical);
    EXPECT_FALSE(QFileInfo::exists(unwritable));

    // Without this the error message from the first half would still be listed and the check for
    // silence would fail.
    dialogs().clearShown();
    dialogs().file(QString());
    v->DoPrint(false);
    EXPECT_TRUE(dialogs().messages().isEmpty());
    fPView::printerOverride = nullptr;
}

// Runs the event loop until `done` holds or five seconds have passed.
template <typename F> bool waitFor(F done) {
    QElapsedTimer t;
    t.start();
    // The time is checked between passes, so a modal loop started by one of the events can hold
    // this up for longer than five seconds.
    while (!done() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more, so a condition met during the very last pass still counts.
    return done();
}

TEST_F(ResultWindowTest, PreviewRunsTheRealPreviewWindowAndOutlivesIt) {
    v->sTitle = QStringLiteral("汇总表一览");
    v->ListItemAdd(records({kNo, kAmount}, {{QStringLiteral("1"), QStringLiteral("2.5")}}),
                   {QStringLiteral("编号"), QStringLiteral("金额")}, QStringLiteral("甲"));
    // The clerk looks at the preview a while, then closes it.
    int shown = 0;
    int pages = 0;
    QTimer closer;
    closer.setInterval(50);
    // The timer keeps firing inside the modal loop of the preview, which is the one place from
    // which the dialog can be closed here. Ticks before the dialog is visible do nothing.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // The page count has to be read before reject, while the preview widget is still in use.
        if (auto* w = d->findChild<QPrintPreviewWidget*>())
            pages = w->pageCount();
        ++shown;
        d->reject();
    });
    closer.start();
    v->DoPrint(true);
    // Waiting on the counter works whether the preview runs inside DoPrint or later from the event
    // loop.
    ASSERT_TRUE(waitFor([&] { return shown == 1; }));
    EXPECT_EQ(pages, 1);
    // Whatever was posted while the preview ran has run; the window previews again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    v->DoPrint(true);
    ASSERT_TRUE(waitFor([&] { return shown == 2; }));
    // Qt holds deferred deletions back for the event loop level they belong to, so they are
    // delivered explicitly before looking for leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No printer object may remain a child of the window, or one more would gather with each
    // preview.
    EXPECT_TRUE(v->findChildren<GridPrinter*>().isEmpty());
}

// Runs the wizard against a database with two known tables: 工资甲 with amounts 5 and 3, and 工资乙 with
// 8.25. They share 编号 and 金额, which most tests here summarize.
class WizardTest : public vztest::VzTest {
protected:
    void SetUp() override {
        vztest::VzTest::SetUp();
        // A return inside the base SetUp does not stop this one, so a skipped or failed setup is
        // caught here before the tables are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        addJia(QStringLiteral("001"), QStringLiteral("甲一"), QStringLiteral("5"), QDate(2002, 9, 30), true,
               1, 3);
        addJia(QStringLiteral("002"), QStringLiteral("甲二"), QStringLiteral("3"), QDate(2002, 10, 2), false,
               2, 5);
        addYi(QStringLiteral("101"), QStringLiteral("8.25"), 1.5);
        hz.showWiz(db(), QStringLiteral("如有问题，请与程序开发商联系!"), QStringLiteral("城东营业厅"));
        w = fWizHZ::existing();
    }
    void TearDown() override {
        // conditionNext replaces a static function, so the original goes back even if the test
        // ended early.
        fWizHZ::runModal = saved;
        vztest::VzTest::TearDown();
    }
    // Both tables ticked, then 编号 and 金额, on to the last step.
    void toLastStep() {
        // The order is binding: the field list is filled by the first move forward, so 编号 and 金额
        // cannot be ticked before it.
        tick(w->LstRecord, QStringLiteral("工资甲"));
        tick(w->LstRecord, QStringLiteral("工资乙"));
        w->cmdNav_Click(1);
        tick(w->LstField, QStringLiteral("编号"));
        tick(w->LstField, QStringLiteral("金额"));
        w->cmdNav_Click(1);
    }
    QListWidgetItem* table(const QString& t) {
        // Gives null for a table the wizard does not list, which lets a test check that a table is
        // kept out.
        const auto items = w->LstRecord->findItems(t, Qt::MatchExactly);
        return items.isEmpty() ? nullptr : items.first();
    }
    void tick(QListWidget* l, const QString& t, bool on = true) {
        const auto items = l->findItems(t, Qt::MatchExactly);
        // A failing ASSERT leaves this helper but not the calling test, which then carries on
        // without the tick.
        ASSERT_EQ(items.size(), 1) << t.toStdString();
        // Ticking also makes the row current. The condition button works on the current table, so
        // the table ticked last is the one that gets the condition.
        l->setCurrentItem(items.first());
        items.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // The condition the query window builds when the wizard opens it: 编号 = value, or cancelled.
    void conditionNext(const QString& value) {
        // Takes the place of running the dialog modally and operates its controls directly. The
        // value is captured by copy because the function is called after this helper has returned.
        // It stays installed until replaced, so several clicks can use it. The cast requires that
        // the dialog handed over is the query window.
        fWizHZ::runModal = [value](QDialog& d) {
            auto& f = static_cast<fFind&>(d);
            EXPECT_FALSE(f.CboView->isEnabled());
            if (value.isEmpty()) {
                f.CmdCanCel_Click();
                return;
            }
            f.ListFindItem->setCurrentRow(0);
            f.ListFindItem_Click();
            f.OptDongYu->setChecked(true);
            f.TxtTiaoJianZhi->setText(value);
            // The condition must be added to the list before the search button takes it over, and
            // the field, the operator and the value must be set before that.
            f.CmdFindAdd_Click();
            f.CmdFind_Click();
        };
    }
    ClsHZ hz;
    fWizHZ* w = nullptr;
    // Filled when the fixture is constructed, before a test can replace the function, so it holds
    // the original.
    std::function<void(QDialog&)> saved = fWizHZ::runModal;
};

TEST_P(WizardTest, StepsAndButtons) {
    ASSERT_TRUE(w && w->isVisible());
    // The object that opened the wizard and the static accessor must lead to the same result
    // window and the same grid.
    EXPECT_EQ(hz.Lvw(), fPView::existing()->Lvw);
    EXPECT_EQ(hz.fView(), fPView::existing());
    // SysUser must not be offered for a summary.
    EXPECT_FALSE(table(QStringLiteral("SysUser")));
    ASSERT_TRUE(table(QStringLiteral("工资甲")));
    EXPECT_FALSE(w->cmdNav[1]->isEnabled());
    tick(w->LstRecord, QStringLiteral("工资甲"));
    EXPECT_TRUE(w->cmdNav[1]->isEnabled());
    EXPECT_TRUE(w->CmdSql->isEnabled());
    tick(w->LstRecord, QStringLiteral("工资甲"), false);
    EXPECT_FALSE(w->cmdNav[1]->isEnabled());
    EXPECT_FALSE(w->CmdSql->isEnabled());

    // Ticked with 乙 first on purpose: the field order below must follow the list, not the order of
    // ticking.
    tick(w->LstRecord, QStringLiteral("工资乙"));
    tick(w->LstRecord, QStringLiteral("工资甲"));
    w->cmdNav_Click(1);
    EXPECT_EQ(w->step(), 2);
    // Union of the field names in order of first appearance, all unticked.
    QStringList fields;
    for (int i = 0; i < w->LstField->count(); ++i) {
        fields << w->LstField->item(i)->text();
        EXPECT_EQ(w->LstField->item(i)->checkState(), Qt::Unchecked);
    }
    const QStringList jia{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("金额"),
                          QStringLiteral("日期"), QStringLiteral("在职"), QStringLiteral("级"),
                          QStringLiteral("人数"), QStringLiteral("性别")};
    const QStringList yi{QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("系数")};
    // The tables' order in the list decides.
    const bool jiaFirst = w->LstRecord->row(table(QStringLiteral("工资甲"))) <
                          w->LstRecord->row(table(QStringLiteral("工资乙")));
    // If 工资乙 is listed first, its three fields lead, followed by what only 工资甲 has: 姓名 from mid(1,
    // 1), then 日期 and the rest from mid(3). Position 2 is 金额, which is already there.
    EXPECT_EQ(fields, jiaFirst ? jia + QStringList{QStringLiteral("系数")}
                               : yi + QStringList{jia.mid(1, 1) + jia.mid(3)});
    EXPECT_FALSE(w->cmdNav[1]->isEnabled());
    tick(w->LstField, QStringLiteral("金额"));
    // 金额 alone does not open the way forward; it opens once 编号 is ticked as well.
    EXPECT_FALSE(w->cmdNav[1]->isEnabled());
    tick(w->LstField, QStringLiteral("编号"));
    EXPECT_TRUE(w->cmdNav[1]->isEnabled());
    w->cmdNav_Click(1);
    // On the last step Finish takes over from Next, so the two are never both open here.
    EXPECT_TRUE(w->cmdNav[2]->isEnabled());
    EXPECT_FALSE(w->cmdNav[1]->isEnabled());
    // Back to the fields: the choice starts again.
    w->cmdNav_Click(0);
    EXPECT_EQ(w->step(), 2);
    EXPECT_FALSE(w->cmdNav[1]->isEnabled());
    // Cancelling hides the wizard and also puts it back to step 1, ready for the next opening.
    w->cmdNav_Click(3);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->step(), 1);
}

TEST_P(WizardTest, ConditionsAndTheSummary) {
    // A condition for 工资乙 first; cancelling the builder stores nothing and disables the button.
    tick(w->LstRecord, QStringLiteral("工资甲"));
    tick(w->LstRecord, QStringLiteral("工资乙"));
    conditionNext(QString());
    w->CmdSql_Click();
    EXPECT_TRUE(w->queries().isEmpty());
    EXPECT_FALSE(w->CmdSql->isEnabled());

    conditionNext(QStringLiteral("999"));
    w->CmdSql_Click();
    ASSERT_EQ(w->queries().size(), 1);
    // Setting it again asks; No keeps the first, Yes replaces it.
    conditionNext(QStringLiteral("101"));
    dialogs().answer(Answer::No);
    w->CmdSql_Click();
    EXPECT_TRUE(w->queries().first().second.contains(QStringLiteral("999")));
    dialogs().answer(Answer::Yes);
    w->CmdSql_Click();
    EXPECT_TRUE(w->queries().first().second.contains(QStringLiteral("'101'")));
    // Two questions for three conditions built: the first had nothing to replace and was set
    // without asking.
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("已设定了数据表工资乙' 的输出条件,替换原来的条件吗?"),
                           QStringLiteral("已设定了数据表工资乙' 的输出条件,替换原来的条件吗?")}));

    w->cmdNav_Click(1);
    tick(w->LstField, QStringLiteral("编号"));
    tick(w->LstField, QStringLiteral("金额"));
    tick(w->LstField, QStringLiteral("日期"));
    w->cmdNav_Click(1);
    // The average and the total appear below without being ticked here, so they are on from the
    // start and the maximum joins them.
    w->cekMax->setChecked(true);
    w->cmdNav_Click(2);
    EXPECT_FALSE(w->isVisible());

    fPView* v = fPView::existing();
    ASSERT_TRUE(v && v->isVisible());
    EXPECT_EQ(v->sTitle, QStringLiteral("汇总表一览"));
    EXPECT_EQ(headers(v->Lvw), (QStringList{QStringLiteral("表名称"), QStringLiteral("编号"),
                                            QStringLiteral("金额"), QStringLiteral("日期")}));
    // The conditioned table comes first, whatever its place in the list.
    EXPECT_EQ(v->cBelowGrd, (QStringList{QStringLiteral("工资乙"), QStringLiteral("工资甲")}));
    QStringList rows = rowTexts(v->Lvw);
    // The rows of 工资甲 may come from the database in either order, so those two are sorted. The
    // first row keeps its place, because the position of 工资乙 is part of what is checked.
    std::sort(rows.begin() + 1, rows.begin() + 3);
    // The average is (8.25 + 5 + 3) / 3 = 16.25 / 3. 工资乙 has no 日期, so its cell is empty and the
    // latest date comes from 工资甲.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("工资乙|101|8.25|"), QStringLiteral("工资甲|001|5|2002-9-30"),
                        QStringLiteral("工资甲|002|3|2002-10-2"), QStringLiteral("||平均:5.41666666666667|"),
                        QStringLiteral("||最大:8.25|最大:2002-10-2"), QStringLiteral("||合计:16.25|")}));
}

TEST_P(WizardTest, UntickedTablesAreNotSummarized) {
    tick(w->LstRecord, QStringLiteral("工资乙"));
    conditionNext(QStringLiteral("101"));
    w->CmdSql_Click();
    // The stored condition stays behind when the tick goes. It must not bring the table back into
    // the summary.
    tick(w->LstRecord, QStringLiteral("工资乙"), false);
    tick(w->LstRecord, QStringLiteral("工资甲"));
    w->cmdNav_Click(1);
    w->doSel(true);
    EXPECT_TRUE(w->cmdNav[1]->isEnabled());
    w->cmdNav_Click(1);
    w->cmdNav_Click(2);
    EXPECT_EQ(fPView::existing()->cBelowGrd, QStringList{QStringLiteral("工资甲")});
}

TEST_P(WizardTest, FinishLocksTheWizardWhileItWorks) {
    toLastStep();
    w->cmdNav_Click(2);
    // A QPointer turns null when the window is deleted, which both the timer below and the final
    // checks depend on.
    QPointer<fPView> earlier = fPView::existing();
    ASSERT_TRUE(earlier && earlier->isVisible());
    const QStringList expected = rowTexts(earlier->Lvw);
    // Three data rows plus the average and the total.
    ASSERT_EQ(expected.size(), 5);

    // The same summary again; while it yields the clerk presses Finish again and Esc, and closes
    // the earlier result window once the first table's rows are in it.
    hz.showWiz(db(), QString(), QStringLiteral("城东营业厅"));
    toLastStep();
    int yields = 0;
    // Both flags gather over all ticks: locked can only fall to false and printable can only rise
    // to true, so a single bad moment is enough to fail the test.
    bool locked = true;
    bool printable = false;
    QTimer clerk;
    // With an interval of 0 the timer fires whenever the wizard lets events through during its
    // work.
    clerk.setInterval(0);
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        if (!w->isVisible() || !w->lblTip->isVisibleTo(w))
            return; // not summarizing
        ++yields;
        for (QPushButton* b : w->cmdNav)
            locked = locked && !b->isEnabled();
        // Neither the click nor Esc may have an effect. A second Finish would start a summary
        // inside the running one, and Esc would close the wizard under it.
        QTest::mouseClick(w->cmdNav[2], Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Escape);
        // By then the window is partly filled, and its print button must still be off. Once it has
        // been deleted the pointer is null, and later ticks skip this block.
        if (earlier && w->Prb->value() >= 2) {
            printable = printable || earlier->cmdPrV->isEnabled();
            earlier->close();
            // Forces the deletion now, so the summary really has to go on without the window it
            // was filling.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
    clerk.start();
    // The whole summary runs inside this click, and the timer acts from within it. When the call
    // returns the work is over and the timer can stop.
    QTest::mouseClick(w->cmdNav[2], Qt::LeftButton);
    clerk.stop();
    EXPECT_GE(yields, 4);
    EXPECT_TRUE(locked);
    EXPECT_FALSE(printable);
    EXPECT_FALSE(earlier);
    EXPECT_FALSE(w->isVisible());
    fPView* now = fPView::existing();
    ASSERT_TRUE(now && now->isVisible());
    // The new window must hold the full result, including the rows of the first table that went
    // down with the earlier window.
    EXPECT_EQ(rowTexts(now->Lvw), expected);
    EXPECT_TRUE(now->cmdPrV->isEnabled());

    // The wizard comes back usable.
    hz.showWiz(db(), QString(), QString());
    EXPECT_TRUE(w->cmdNav[3]->isEnabled());
    EXPECT_TRUE(w->LstRecord->isEnabled());
}

// A table that cannot be read when Finish is pressed (another desk holds it, the server is gone): the
// clerk is told with the library's text, no summary is shown without it, and the wizard stays on its
// last step for another try, which summarizes every table once they can be read.
TEST_P(WizardTest, ATableThatCannotBeReadIsToldAndNoSummaryIsShownWithoutIt) {
    ModHZ::sWizErrMsg = QStringLiteral("如有问题，请与程序开发商联系!");
    toLastStep();
    // Presses Finish under a given failure and checks that the wizard is left ready for another
    // attempt. A failing ASSERT in here leaves the lambda, not the test.
    auto finishUnder = [&](const QString& says) {
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        QTest::mouseClick(w->cmdNav[2], Qt::LeftButton);
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().messages()[0].startsWith(says)) << dialogs().messages()[0].toStdString();
        EXPECT_TRUE(dialogs().messages()[0].endsWith(ModHZ::sWizErrMsg));
        EXPECT_EQ(dialogs().shown()[0].icon, Icon::Critical);
        // Clears away a result window that is closed but not yet deleted, so the next check sees
        // the settled state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(fPView::existing() && fPView::existing()->isVisible());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->step(), 3);
        EXPECT_TRUE(w->cmdNav[2]->isEnabled());
        EXPECT_FALSE(w->cmdNav[1]->isEnabled());
        EXPECT_TRUE(w->Frame1->isVisibleTo(w));
    };
    {
        SCOPED_TRACE("another desk holds 工资乙");
        // The table is held for as long as this object lives. The braces end the hold before the
        // next attempt.
        tvtest::TableHeld held(temp().openAnother(), QStringLiteral("工资乙"), db());
        finishUnder(isLocal() ? QStringLiteral("数据文件正被其他工作站使用，请稍后再试。")
                              : QStringLiteral("数据正被其他工作站修改，请稍后再试。"));
    }
    if (!isLocal()) {
        SCOPED_TRACE("the server is gone");
        tvtest::ServerGone gone(temp().name());
        finishUnder(QStringLiteral("与数据库服务器“"));
    }
    // Nothing is chosen again: the ticks made before the failures must still be in place for this
    // attempt to give all rows.
    QTest::mouseClick(w->cmdNav[2], Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    fPView* v = fPView::existing();
    ASSERT_TRUE(v && v->isVisible());
    EXPECT_EQ(v->Lvw->topLevelItemCount(), 5); // three rows and the average and total
}

// The field list cannot read a ticked table's fields (the file held on a local database, the server
// gone): the clerk is told which failed.
TEST_P(WizardTest, FieldsThatCannotBeReadAreTold) {
    ModHZ::sWizErrMsg = QStringLiteral("如有问题，请与程序开发商联系!");
    tick(w->LstRecord, QStringLiteral("工资乙"));
    // Queued before the move forward, since the message comes up inside cmdNav_Click.
    dialogs().answer(Answer::OK);
    if (isLocal()) {
        tvtest::TableHeld held(temp().openAnother(), QStringLiteral("工资乙"), db());
        w->cmdNav_Click(1);
    } else {
        tvtest::ServerGone gone(temp().name());
        w->cmdNav_Click(1);
    }
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages()[0].endsWith(ModHZ::sWizErrMsg)) << dialogs().messages()[0].toStdString();
    // A failed read must not leave part of a field list behind.
    EXPECT_EQ(w->LstField->count(), 0);
}

} // namespace

// GoogleTest runs parameterized tests only once they are instantiated. The parameter selects the
// kind of database, which the tests ask for through isLocal().
TV_INSTANTIATE_DB_TEST(WizardTest);

namespace {

TEST_F(ResultWindowTest, EmbossedTitle) {
    // The parent is declared before the labels, so the labels are destroyed first and the parent
    // does not try to delete them.
    QWidget parent;
    QLabel front(QStringLiteral("设计标题"), &parent), shadow(&parent), light(&parent);
    front.setGeometry(10, 20, 100, 30);
    struct Case {
        short style;
        QPoint shadowAt, lightAt;
    };
    // The front label stands at (10, 20). Style 1 puts the shadow one pixel right and down and the
    // light one pixel left and up; style 2 swaps the two.
    for (const Case& c : {Case{1, {11, 21}, {9, 19}}, Case{2, {9, 19}, {11, 21}}}) {
        // Moves both labels away from their expected places, so the second case cannot pass on
        // positions left over from the first.
        shadow.move(0, 0);
        light.move(0, 0);
        DoLabel3D(&front, &shadow, &light, QString(), c.style, 0xFF0000, 1);
        EXPECT_EQ(shadow.text(), QStringLiteral("设计标题"));
        EXPECT_EQ(light.text(), QStringLiteral("设计标题"));
        EXPECT_EQ(shadow.pos(), c.shadowAt);
        EXPECT_EQ(light.pos(), c.lightAt);
        EXPECT_EQ(shadow.size(), front.size());
    }
    // A title passed in replaces the text that was otherwise copied from the front label.
    DoLabel3D(&front, &shadow, &light, QStringLiteral("汇总表一览"), 1, 0xFF0000, 1);
    EXPECT_EQ(light.text(), QStringLiteral("汇总表一览"));
}

TEST_F(ResultWindowTest, ExportOpensTheExportWindow) {
    v->ListItemAdd(records({kNo}, {{QStringLiteral("1")}}), {QStringLiteral("编号")}, QStringLiteral("甲"));
    // The export window is recognized by comparing the top-level widgets before and after, since
    // the call hands back no pointer to it.
    const auto before = QApplication::topLevelWidgets();
    fPView::exportFolderOverride = tvtest::binDir();
    v->CmdToOut_Click();
    // The override is static, so it is cleared right after use and later exports go back to the
    // usual folder.
    fPView::exportFolderOverride.clear();
    QWidgetList opened;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible())
            opened << w;
    EXPECT_EQ(opened.size(), 1);
    // Deleted here so that the window does not stay open into later tests.
    qDeleteAll(opened);

    // Without the export library nothing happens and nothing is shown.
    QTemporaryDir empty;
    fPView::exportFolderOverride = empty.path();
    v->CmdToOut_Click();
    fPView::exportFolderOverride.clear();
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

} // namespace
