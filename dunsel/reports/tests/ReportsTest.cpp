// The desktop's day view of charges and charge statistics on a desktop data file, at a set clock.

#include "TestDb.h"
#include "TestSupport.h"

#include "DesktopCharges.h"
#include "DesktopLists.h"
#include "DesktopReports.h"
#include "MainFrame.h"
#include "Modal.h"
#include "RecordSet.h"
#include "GridPrinter.h"
#include "ListHost.h"
#include "Shared.h"
#include "fPView.h"
#include "fRPDangBanVuzEvuz.h"
#include "fViewMoney.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <optional>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;

namespace {

class ReportsTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        tvtest::DialogTest::SetUp();
        installDesktopLists();
        for (const char* n : {"甲", "乙", "旧人"})
            db().execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\") VALUES (?)"), {QString::fromUtf8(n)});
        // Amounts whose sums a binary double would not hold exactly.
        charge("0000001", {2003, 5, 1}, "甲", "0.1", "0.2");   // the first day of May
        charge("0000002", {2003, 5, 31}, "甲", "0.2", "0.1");  // its last day
        charge("0000003", {2003, 5, 10}, "乙", "100.05", "0");
        charge("0000004", {2003, 5, 12}, "旧人", "50", "1.15"); // his operator row goes below
        charge("0000005", {2003, 4, 30}, "甲", "9", "9");       // before May
        charge("0000006", {2003, 6, 1}, "乙", "9", "9");        // after it
        db().execute(QStringLiteral("DELETE FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("旧人")});
        Shared::sCZYName = QStringLiteral("甲");
        GridPrinter::setPreviewHandler([this](GridPrinter& g) {
            previewTitle = g.ReportTitle;
            preview = g.grid();
        });
    }
    void TearDown() override
    {
        GridPrinter::setPreviewHandler({});
        Shared::PrintHelper.reset();
        if (fPView::exists())
            delete &fPView::instance();
        fPView::setEdition({});
        Shared::sCZYName.clear();
        tvtest::DialogTest::TearDown();
    }
    Db& db() { return data.db(); }
    std::function<Db*()> dataFile()
    {
        return [this] { return &db(); };
    }
    void charge(const char* no, QDate day, const char* by, const char* paid, const char* discount)
    {
        db().execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\", \"实缴合计\", \"优惠金额\", \"收费日期\", "
                                    "\"收费方式\", \"操作员\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {QString::fromUtf8(no), QStringLiteral("A0001"), Money::parse(paid)->toSql(),
                      Money::parse(discount)->toSql(), db().bindDate(day), QStringLiteral("现金"), QString::fromUtf8(by)});
    }
    QStringList numbers(const QString& where = QString())
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"收费编号\" FROM \"收费资料\" %1 ORDER BY 1").arg(where));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The operator log: operator|action|done, oldest first.
    QStringList logRows()
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"操作员\", \"操作\", \"是否完成\", \"时间\" FROM \"上机日志\" ORDER BY rowid"));
        QStringList out;
        while (q.next()) {
            out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
            EXPECT_EQ(Db::readDateTime(q.value(3)), Clock::now());
        }
        return out;
    }
    // The first column of the rows the list viewer shows.
    QStringList viewed()
    {
        QStringList out;
        QTreeWidget* l = fPView::instance().Lvw;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0);
        return out;
    }

    tvtest::DesktopDb data;
    QString previewTitle;
    GridPrinter::Grid preview;
};

// ---- day view ----

TEST_F(ReportsTest, TheDayTreeHoldsTodaysMonthOnly)
{
    Clock::setNow(QDateTime(QDate(2003, 5, 12), QTime(9, 0)));
    fViewMoney w(dataFile());
    QTreeWidgetItem* root = w.trvMoeny->topLevelItem(0);
    ASSERT_EQ(root->text(0), QStringLiteral("本月收费记录"));
    ASSERT_EQ(root->childCount(), 12);
    EXPECT_EQ(root->child(11)->text(0), QStringLiteral("5月12日"));
    EXPECT_EQ(w.currentNode(), root);
    EXPECT_FALSE(w.cmdView->isEnabled());
    EXPECT_FALSE(w.cmdDel->isEnabled());

    // OK at once lists the month node: May's charges, its last day too, neither April's last nor
    // June's first; the window closes.
    QPointer<fViewMoney> alive(&w);
    w.show();
    w.cmdOk_Click();
    EXPECT_EQ(viewed(), (QStringList{"0000001", "0000003", "0000004", "0000002"}));
    EXPECT_EQ(fPView::instance().title(), QStringLiteral("本月收费记录"));
    EXPECT_FALSE(w.isVisible());

    // A day lists that day's charges only.
    w.trvMoeny_NodeClick(root->child(0));
    EXPECT_TRUE(w.cmdView->isEnabled());
    w.cmdView_Click();
    EXPECT_EQ(viewed(), QStringList{"0000001"});
    EXPECT_EQ(fPView::instance().title(), QStringLiteral("5月1日"));

    // Opened on the first of a month: the month and one day.
    Clock::setNow(QDateTime(QDate(2004, 2, 1), QTime(8, 0)));
    fViewMoney first(dataFile());
    EXPECT_EQ(first.trvMoeny->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(first.trvMoeny->topLevelItem(0)->child(0)->text(0), QStringLiteral("2月1日"));
}

TEST_F(ReportsTest, EveryDeletionIsLoggedWithItsCountAndAllIsAskedOnce)
{
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    Shared::sCZYName = QStringLiteral("管理员");
    fViewMoney w(dataFile());
    QTreeWidgetItem* root = w.trvMoeny->topLevelItem(0);

    const struct {
        int day; // 0: the month node; -1: 删除所有
        const char* question;
        int removed;
        QStringList left;
        const char* logged;
    } steps[] = {
        {1, "删除5月1日的收费记录吗?", 1, {"0000002", "0000003", "0000004", "0000005", "0000006"},
         "删除2003-05-01的收费记录1条"},
        {0, "删除本月收费记录的收费记录吗?", 3, {"0000005", "0000006"}, "删除2003-05-01至2003-05-31的收费记录3条"},
        {-1, "真的删除所有收费记录吗?所有月份的收费记录都将被删除!", 2, {}, "删除所有收费记录2条"},
    };
    QStringList log;
    for (const auto& step : steps) {
        dialogs().clearShown();
        dialogs().answer(Answer::Yes).answer(Answer::OK);
        if (step.day < 0) {
            w.cmdDelAll_Click();
        } else {
            w.trvMoeny_NodeClick(step.day ? root->child(step.day - 1) : root);
            w.cmdDel_Click();
        }
        const QStringList m = dialogs().messages();
        ASSERT_EQ(m.size(), 2) << step.logged;
        EXPECT_EQ(m[0], QString::fromUtf8(step.question));
        EXPECT_EQ(dialogs().shown().front().buttons, Buttons::YesNo);
        EXPECT_EQ(m[1], QStringLiteral("共有%1条记录被删除!").arg(step.removed));
        EXPECT_EQ(numbers(), step.left) << step.logged;
        log << QStringLiteral("管理员|") + QString::fromUtf8(step.logged) + QStringLiteral("|1");
        EXPECT_EQ(logRows(), log);
    }
    EXPECT_EQ(w.trvMoeny->topLevelItemCount(), 0); // the month node went with its days
}

TEST_F(ReportsTest, DeletingAllIsTheAdministratorsAndNoKeepsEverything)
{
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    fViewMoney w(dataFile());
    const QStringList all = numbers();

    // Not the administrator: refused with a beep, not asked.
    dialogs().answer(Answer::OK);
    w.cmdDelAll_Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("必须由系统管理员删除所有收费记录的权限!")});
    EXPECT_EQ(dialogs().beeps(), 1);

    // The administrator answering No, and No to a day: nothing deleted, nothing logged.
    Shared::sCZYName = QStringLiteral("管理员");
    dialogs().clearShown();
    dialogs().answer(Answer::No);
    w.cmdDelAll_Click();
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_EQ(dialogs().shown().front().icon, Icon::Exclamation);
    w.trvMoeny_NodeClick(w.trvMoeny->topLevelItem(0)->child(0));
    dialogs().answer(Answer::No);
    w.cmdDel_Click();
    EXPECT_EQ(numbers(), all);
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(ReportsTest, ADeletionWhoseLogRowFailsDeletesNothing)
{
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    // A name the log's column cannot hold: the log row fails after the charges were deleted.
    Shared::sCZYName = QString(60, u'长');
    fViewMoney w(dataFile());
    w.trvMoeny_NodeClick(w.trvMoeny->topLevelItem(0));
    dialogs().answer(Answer::Yes).answer(Answer::OK);
    w.cmdDel_Click();
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages()[1], QStringLiteral("记录内容太多!"));
    EXPECT_EQ(numbers().size(), 6);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(w.trvMoeny->topLevelItemCount(), 1); // the tree keeps the node
}

// ---- statistics ----

TEST_F(ReportsTest, PeriodOptions)
{
    fRPDangBanVuzEvuz w(dataFile());
    const struct {
        int option;
        QDate today, first, last;
    } cases[] = {
        {1, {2003, 12, 10}, {2003, 12, 1}, {2003, 12, 31}},
        {1, {2004, 2, 10}, {2004, 2, 1}, {2004, 2, 29}}, // leap February
        {1, {2003, 2, 10}, {2003, 2, 1}, {2003, 2, 28}},
        {2, {2003, 5, 15}, {2003, 4, 1}, {2003, 6, 30}},
        {2, {2003, 11, 15}, {2003, 10, 1}, {2003, 12, 31}},
        {2, {2003, 1, 1}, {2003, 1, 1}, {2003, 3, 31}},
        {3, {2003, 5, 17}, {2003, 1, 1}, {2003, 12, 31}},
    };
    for (const auto& c : cases) {
        Clock::setNow(QDateTime(c.today, QTime(14, 30, 12)));
        w.Options_Click(c.option);
        EXPECT_EQ(w.dtpTimeStart->dateTime(), QDateTime(c.first, QTime(0, 0))) << c.option << " " << c.today.toString();
        EXPECT_EQ(w.dtpEnd->dateTime(), QDateTime(c.last, QTime(23, 59, 59))) << c.option << " " << c.today.toString();
        EXPECT_TRUE(w.Options[c.option]->isChecked());
    }
    // 自定义 keeps the period; a picker's own change marks it.
    w.Options_Click(0);
    EXPECT_EQ(w.dtpTimeStart->dateTime(), QDateTime(QDate(2003, 1, 1), QTime(0, 0)));
    w.Options_Click(1);
    w.dtpEnd->setDateTime(QDateTime(QDate(2003, 5, 20), QTime(12, 0)));
    EXPECT_TRUE(w.Options[0]->isChecked());
    EXPECT_EQ(w.dtpEnd->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST_F(ReportsTest, StatisticsCountTheFirstDayAndADeletedOperatorsCharges)
{
    DesktopChargeStats stats(db());
    EXPECT_EQ(stats.operators(), (QStringList{"管理员", "甲", "乙"}));
    const QString may = QStringLiteral("03年05月01日至03年05月31日");
    const QVariantList head{QStringLiteral("管理员"), may, 0, "0.00", "0.00", QStringLiteral("操作员收费记录"),
                            QStringLiteral("甲"), may, 2, "0.30", "0.30", QStringLiteral("操作员收费记录"),
                            QStringLiteral("乙"), may, 1, "100.05", "0.00", QStringLiteral("操作员收费记录"),
                            // deleted since, he keeps his row, so the rows add up to the total
                            QStringLiteral("旧人"), may, 1, "50.00", "1.15", QStringLiteral("操作员收费记录")};
    const QVariantList total{QStringLiteral("所有操作员"), may, 4, "150.35", "1.45", QStringLiteral("所有操作员收费记录")};
    // The start picked at any hour of the first day, the end at any hour of the last.
    for (const QTime& startHour : {QTime(0, 0), QTime(14, 30)}) {
        const fees::Period p{QDateTime(QDate(2003, 5, 1), startHour), QDateTime(QDate(2003, 5, 31), QTime(0, 0))};
        const QVariantList cells = DesktopChargeStats::cells(stats.byOperator(p, stats.operators()));
        ASSERT_EQ(cells.size(), head.size() + total.size());
        for (int i = 0; i < cells.size(); ++i)
            EXPECT_EQ(cells[i].toString(), (i < head.size() ? head[i] : total[i - head.size()]).toString())
                << "cell " << i << " from " << startHour.toString();
    }
    // Exact: whole ten-thousandths, not doubles.
    const fees::Period p{QDateTime(QDate(2003, 5, 1), QTime(0, 0)), QDateTime(QDate(2003, 5, 31), QTime(23, 59))};
    EXPECT_EQ(stats.byOperator(p, {}).last().paid, *Money::parse("150.35"));

    // One operator chosen: one row over every charge of the period.
    std::optional<DesktopStatsRow> one = stats.wholePeriod(p);
    ASSERT_TRUE(one);
    EXPECT_EQ(DesktopChargeStats::cells({*one}),
              (QVariantList{QStringLiteral("所有操作员"), may, 4, "150.35", "1.45", QStringLiteral("按操作员统计收费记录")}));
    // A custom period ending before it starts has nothing.
    EXPECT_FALSE(stats.wholePeriod({p.end, p.start}));
}

TEST_F(ReportsTest, TheWindowListsRecordsAndPreviewsTheTable)
{
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    auto* w = new fRPDangBanVuzEvuz(dataFile());
    QPointer<fRPDangBanVuzEvuz> alive(w);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("收费记录表"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("操作员:"));
    ASSERT_EQ(w->cbo->count(), 4);
    EXPECT_EQ(w->cbo->itemText(3), QStringLiteral("所有操作员"));
    EXPECT_EQ(w->cbo->currentText(), QString());
    EXPECT_EQ(w->dtpTimeStart->dateTime(), QDateTime(QDate(2003, 5, 31), QTime(0, 0)));

    // No operator chosen: today's charges of all operators; the count line names none.
    w->cmdOk_Click();
    EXPECT_EQ(viewed(), QStringList{"0000002"});
    EXPECT_TRUE(fPView::instance().lblNUM[0]->text().startsWith(QStringLiteral("操作员：  总数: 1")))
        << fPView::instance().lblNUM[0]->text();
    EXPECT_EQ(fPView::instance().title(), QStringLiteral("收费记录明细表"));
    EXPECT_FALSE(w->isVisible()); // hidden, still loaded

    // This month for 甲: his two, the first day's included; the deleted operator's for all.
    w->show();
    w->Options_Click(1);
    w->cbo->setCurrentText(QStringLiteral("甲"));
    w->cmdOk_Click();
    EXPECT_EQ(viewed(), (QStringList{"0000001", "0000002"}));
    w->show();
    w->Options_Click(1);
    w->cbo->setCurrentIndex(3);
    w->cmdOk_Click();
    EXPECT_EQ(viewed(), (QStringList{"0000001", "0000003", "0000004", "0000002"}));

    // One operator chosen and no charge in the period: said, the window stays.
    w->show();
    w->Options_Click(0);
    w->dtpTimeStart->setDateTime(QDateTime(QDate(2002, 1, 1), QTime(0, 0)));
    w->dtpEnd->setDateTime(QDateTime(QDate(2002, 12, 31), QTime(0, 0)));
    w->cbo->setCurrentText(QStringLiteral("管理员"));
    dialogs().answer(Answer::OK);
    w->cmdTongJi_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("没有收费资料!"));
    EXPECT_TRUE(alive);
    printHelper().flushPreview();
    EXPECT_TRUE(previewTitle.isEmpty());

    // All operators this month: the table in the preview, the window unloaded.
    w->Options_Click(1);
    w->cbo->setCurrentIndex(3);
    w->cmdTongJi_Click();
    printHelper().flushPreview();
    EXPECT_EQ(previewTitle, QStringLiteral("收费统计表"));
    EXPECT_EQ(preview.heads, (QStringList{"操作员", "  起  始  时  间 ", "记录数量", "实 缴 合 计", "优 惠 金 额", "说    明"}));
    ASSERT_EQ(preview.rows.size(), 5);
    EXPECT_EQ(preview.rows[3].first(), QStringLiteral("旧人"));
    EXPECT_EQ(preview.rows[4], (QStringList{"所有操作员", "03年05月01日至03年05月31日", "4", "150.35", "1.45",
                                            "所有操作员收费记录"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

// Shown again after 记 录 (it stays loaded), the window holds today's period once more and marks it
// as the clerk's own, whatever option was marked before: 统 计 counts what the mark and the pickers
// both say.
TEST_F(ReportsTest, ShownAgainTheMarkAndThePickersAgree)
{
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    auto* w = new fRPDangBanVuzEvuz(dataFile());
    w->show();
    for (int option : {1, 2, 3, 0}) {
        SCOPED_TRACE(option);
        w->Options_Click(option);
        w->cmdOk_Click();
        ASSERT_FALSE(w->isVisible());
        w->show();
        EXPECT_EQ(w->period().start, QDateTime(QDate(2003, 5, 31), QTime(0, 0)));
        EXPECT_EQ(w->period().end, Clock::now());
        EXPECT_TRUE(w->Options[0]->isChecked());
    }
    w->cbo->setCurrentIndex(3);
    w->cmdTongJi_Click();
    printHelper().flushPreview();
    ASSERT_FALSE(preview.rows.isEmpty());
    EXPECT_EQ(preview.rows.last(), (QStringList{"所有操作员", "03年05月31日至03年05月31日", "1", "0.20", "0.10",
                                                "所有操作员收费记录"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- the main window's commands ----

TEST_F(ReportsTest, TheCommandsCheckTheRightAndTheDayViewIsLogged)
{
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    // The program's shared connection with the operators and the log, as after a login.
    Shared::cnn = data.openAnother();
    Shared::rsSysUser = std::make_unique<RecordSet>(RecordSet::openTable(*Shared::cnn, QStringLiteral("SysUser")));
    Shared::rsLog = std::make_unique<RecordSet>(*Shared::cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"),
                                                QVariantList{}, QStringLiteral("上机日志"));
    int modals = 0;
    setModalHook([&](QDialog& d) {
        ++modals;
        auto* w = qobject_cast<fRPDangBanVuzEvuz*>(&d);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isModal());
        w->cmdCanCel_Click();
    });
    MainFrame frame;
    registerDesktopReports(frame);
    auto dayViews = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<fViewMoney*>(w) && w->isVisible() ? 1 : 0;
        return n;
    };

    // 甲 lacks the right: refused, no window, nothing logged.
    ASSERT_TRUE(Shared::rsSysUser->findFirst(QStringLiteral("Name"), QStringLiteral("甲")));
    const QString refused = QStringLiteral("对不起，您无'账务辅助'权限!请通过管理员为您设置该权限!");
    dialogs().answer(Answer::OK).answer(Answer::OK);
    frame.runCommand(QStringLiteral("mnuViewSF"));
    frame.runCommand(QStringLiteral("mnuJieZhang"));
    EXPECT_EQ(dialogs().messages(), (QStringList{refused, refused}));
    EXPECT_EQ(dayViews(), 0);
    EXPECT_EQ(modals, 0);
    EXPECT_TRUE(logRows().isEmpty());

    // The administrator: the day view modeless, once, with "查看金额" each time; the statistics modal.
    Shared::sCZYName = QStringLiteral("管理员");
    ASSERT_TRUE(Shared::rsSysUser->findFirst(QStringLiteral("Name"), QStringLiteral("管理员")));
    frame.runCommand(QStringLiteral("mnuViewSF"));
    frame.runCommand(QStringLiteral("mnuViewSF"));
    EXPECT_EQ(dayViews(), 1);
    EXPECT_EQ(logRows(), (QStringList{"管理员|查看金额|1", "管理员|查看金额|1"}));
    frame.runCommand(QStringLiteral("mnuJieZhang"));
    EXPECT_EQ(modals, 1);

    setModalHook({});
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<fViewMoney*>(w))
            delete w;
    Shared::closeData();
}

} // namespace
