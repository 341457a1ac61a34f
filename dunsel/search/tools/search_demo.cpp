// search_demo TVDAT SHOTDIR: works the desktop subscriber search in each of its modes, the
// subscriber manager and the region and installer lists on a desktop data file inside a main
// window, as the clerk would through the menu commands, saving a picture of each step into
// SHOTDIR. A data file without subscribers gets a few first.
#include "DataFileTool.h"
#include "Db.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "Money.h"
#include "PickListWindows.h"
#include "RegisterDesktopLists.h"
#include "RegisterDesktopSearch.h"
#include "Shared.h"
#include "ShotSupport.h"
#include "fFindUser.h"
#include "fUser.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextStream>
#include <QTreeWidget>

using namespace tv;
using tvshots::saveShot;
using tvtools::settle;

namespace {

// Given to openDataFile in main before the first picture, then passed to each saveShot call.
QString shotDir;

// Fills a data file that has no subscribers. A single existing subscriber is enough to leave the
// whole file as it is, regions, installers and charges included.
void seed(Db& db)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\"")).toInt() > 0)
        return;
    db.execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('东区'), ('西区'), ('城南')"));
    db.execute(QStringLiteral("INSERT INTO \"安装人员\" (\"Name\") VALUES ('老王'), ('小李')"));
    struct Row {
        const char *number, *name, *balance;
        int billing;
        const char *installed, *paidUpTo, *region;
    };
    // Values follow the order of Row's fields; balances are signed text, turned into Money on
    // insert. The names hold a "%" and a "_", the two wildcards of SQL LIKE, and A000005 alone has
    // billing off.
    const Row rows[] = {
        {"A000001", "张三", "-30", 1, "2026-01-10", "2026-05-31", "西区"},
        {"A000002", "李四", "60", 1, "2025-05-01", "2026-08-31", "东区"},
        {"A000003", "百分%号商店", "0", 1, "2026-06-01", "2026-06-30", "东区"},
        {"A000004", "王_五", "-20", 1, "2024-03-01", "2026-06-01", "城南"},
        {"A000005", "赵六", "15", 0, "2020-01-01", "2026-06-30", "城南"},
    };
    // r.number + 5 moves the pointer past five characters, so "A000001" leaves "01" and the
    // address becomes 幸福路01号.
    for (const Row& r : rows)
        db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"名称\", \"地址\", \"区域\", \"电话\", "
                                  "\"当前余额\", \"计费状态\", \"安装日期\", \"终止日期\", \"安装人员\") "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromUtf8(r.number), QString::fromUtf8(r.name), QStringLiteral("幸福路%1号").arg(r.number + 5),
                    QString::fromUtf8(r.region), QStringLiteral("6612345"),
                    Db::bindMoney(Money::fromText(QString::fromUtf8(r.balance))), r.billing,
                    QString::fromUtf8(r.installed), QString::fromUtf8(r.paidUpTo), QStringLiteral("老王")});
    // A000002 has three charges in June and A000004 one in March, so a June range covers three of
    // the four rows. Each is stored as 30 yuan.
    const char* charges[][3] = {{"0000001", "A000002", "2026-06-01"},
                                {"0000002", "A000002", "2026-06-10"},
                                {"0000003", "A000002", "2026-06-20"},
                                {"0000004", "A000004", "2026-03-05"}};
    for (const auto& c : charges)
        db.execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\", \"实缴合计\", \"收费日期\", "
                                  "\"收费方式\", \"操作员\") VALUES (?, ?, ?, ?, '现金', '管理员')"),
                   {QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), Db::bindMoney(Money::yuan(30)),
                    QString::fromUtf8(c[2])});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!tvtools::openDataFile(argc, argv, "search_demo", shotDir))
        return 2;
    Db& db = *Shared::cnn;
    // Runs before a window is opened, so the lists find the rows on their first read.
    seed(db);

    MainFrame main;
    main.setWindowTitle(QStringLiteral("Brevan有线电视收费系统"));
    main.resize(1000, 680);
    main.show();
    registerDesktopLists(main);
    dunsel::registerDesktopSearch(main);

    // Installed by address before the first command, so it has to live as long as windows may
    // still ask or tell something. Answers are scripted through type, and messages are collected
    // for the line printed at the end.
    ScriptedDialogs dialogs;
    dialogs.onUnexpected = [](const QString& what) { QTextStream(stderr) << "unexpected dialog: " << what << "\n"; };
    Dialogs::install(&dialogs);

    // The search: every subscriber by his own data, then a name with "%" in it.
    main.runCommand(QStringLiteral("mnuQueryUser"));
    // The window is used without a null check, so the command above must have opened it.
    dunsel::fFindUser* f = dunsel::fFindUser::instance(false);
    f->dtpEnd->setDate(QDate(2026, 6, 30));
    f->cmdBeginFind->click();
    saveShot(&main, shotDir, QStringLiteral("01-search-data-all.png"));
    // As a LIKE wildcard "%" would match every name; taken literally it matches just 百分%号商店 among
    // the seeded rows. The picture shows the difference.
    f->txtName->setText(QStringLiteral("%"));
    f->cmdBeginFind->click();
    saveShot(&main, shotDir, QStringLiteral("02-search-name-percent.png"));
    f->txtName->clear();
    // Paid ahead in June: one row per charge.
    f->tbsOptions->setCurrentIndex(1);
    f->OptYiShouFei->setChecked(true);
    f->dtpYiShou1->setDate(QDate(2026, 6, 1));
    f->dtpYiShou2->setDate(QDate(2026, 6, 30));
    f->cmdBeginFind->click();
    saveShot(&main, shotDir, QStringLiteral("03-search-paid-june.png"));
    // In arrears, paid up to a day from May on: each subscriber once.
    f->OptQianFei->setChecked(true);
    // Both seeded debtors end inside this range: A000001 on 31 May 2026 and A000004 on 1 June
    // 2026.
    f->dtpEnd1->setDate(QDate(2026, 5, 1));
    f->dtpEnd2->setDate(QDate(2026, 6, 30));
    f->cmdBeginFind->click();
    saveShot(&main, shotDir, QStringLiteral("04-search-arrears.png"));
    // This tab is only shown; no search is run from it.
    f->tbsOptions->setCurrentIndex(2);
    saveShot(&main, shotDir, QStringLiteral("05-search-type-tab.png"));
    f->cmdClose->click();
    settle();

    // The subscriber manager.
    main.runCommand(QStringLiteral("mnuViewUser"));
    if (auto* sub = main.mdiArea->activeSubWindow())
        sub->showMaximized();
    saveShot(&main, shotDir, QStringLiteral("06-subscriber-list.png"));
    if (dunsel::fUser* u = dunsel::fUser::instance(false)) {
        // Index 3 is the fourth row, which the five seeded subscribers provide.
        u->Lvw->setCurrentItem(u->Lvw->topLevelItem(3));
        // Selecting an item in code does not emit Qt's click signal, so the click handlers are
        // called directly.
        u->Lvw_ItemClick(u->Lvw->topLevelItem(3));
        u->Lvw_ColumnClick(4);
        saveShot(&main, shotDir, QStringLiteral("07-subscriber-list-sorted.png"));
        // Undoes the maximising before the close: by default QMdiArea also maximises the next
        // subwindow activated while the active one is maximised.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(u->parentWidget()))
            sub->showNormal();
        u->close();
    }
    settle();

    // Regions and installers.
    main.runCommand(QStringLiteral("mnuQiYi"));
    // The answer has to be waiting before the click, because the add button asks for the region's
    // name while the click is being handled.
    dialogs.type(QStringLiteral("开发区"));
    fQiYi::instance(false)->cmdAdd->click();
    saveShot(&main, shotDir, QStringLiteral("08-regions.png"));
    fQiYi::instance(false)->cmdClose->click();
    settle();
    main.runCommand(QStringLiteral("mnuAZRY"));
    saveShot(&main, shotDir, QStringLiteral("09-installers.png"));
    QTextStream(stdout) << "messages: " << dialogs.messages().join(QStringLiteral(" | ")) << "\n";
    // The windows that hold the data go before it, and the data before the application.
    delete dunsel::fUser::instance(false);
    main.closeChildren();
    settle();
    Shared::closeData();
    return 0;
}
