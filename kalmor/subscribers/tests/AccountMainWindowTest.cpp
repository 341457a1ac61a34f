// The account window inside the real main window: other windows moving the shared register while
// an entry is open, and the exit waiting for every window's consent.

#include "AppError.h"
#include "Clock.h"
#include "Db.h"
#include "FeeStore.h"
#include "Handoffs.h"
#include "RecordSet.h"
#include "RegisterSearch.h"
#include "RegisterSubscribers.h"
#include "RegisterTariffs.h"
#include "ServerShared.h"
#include "Shared.h"
#include "SubscriberEnv.h"
#include "SubscriberStore.h"
#include "TariffEnv.h"
#include "TestDb.h"
#include "fFindUser.h"
#include "fJiBue.h"
#include "fMain.h"
#include "fNewUser.h"
#include "fSFLX.h"
#include "fUser.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tv;
using namespace tv::kalmor;
using tvtest::dialogs;

namespace {

// The text both the account window and the subscriber type window show when they are left or
// closed with an entry open. The tests compare it whole, so a change of wording in either window
// has to be repeated here.
const QString kRefusal = QStringLiteral(
    "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");

// Works over two connections: the windows use Shared::cnn, while db() seeds the rows and reads
// them back. An expectation on stored() therefore sees what reached the database, not what a
// window still holds in memory.
class AccountInMainWindow : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed day keeps everything that depends on dates independent of when the tests run;
        // the end dates set further down are chosen against it.
        Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        db().execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城区')"));
        db().execute(QStringLiteral("INSERT INTO \"安装人员\" (\"Name\") VALUES ('王师傅')"));
        db().execute(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\") VALUES ('普通')"));
        // Rights are columns of SysUser, not rows. Each name adds one quoted column, one
        // placeholder and one bound true, so three rights give four columns, four question marks
        // and four values. The operator's name is bound first because its column comes first.
        QStringList rights{QStringLiteral("用户管理"), QStringLiteral("修改数据"), QStringLiteral("资料录入")};
        QString cols, marks;
        QVariantList binds{QStringLiteral("测试员")};
        for (const QString& r : rights) {
            cols += QStringLiteral(", ") + qid(r);
            marks += QStringLiteral(", ?");
            binds << db().bindBool(true);
        }
        db().execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\"%1) VALUES (?%2)").arg(cols, marks), binds);
        // 150 subscribers 000001 .. 000150, plate P001 .. P150.
        for (int i = 1; i <= 150; ++i)
            db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"接通状态\") "
                                        "VALUES (?, ?, ?, '城区', 1)"),
                         {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("用户%1").arg(i),
                          QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))});

        // Opened after the rows are in, and before the recordsets, which all read through this
        // connection.
        Shared::cnn = temp().openAnother();
        Db& cnn = *Shared::cnn;
        ServerShared::rsUsers = std::make_unique<RecordSet>(RecordSet::openPaged(cnn, kUsersTable));
        ServerShared::rsAreas = std::make_unique<RecordSet>(RecordSet::openTable(cnn, kAreaTable));
        Shared::rsSystem = std::make_unique<RecordSet>(RecordSet::openTable(cnn, QStringLiteral("System")));
        ServerShared::rsUserType = std::make_unique<RecordSet>(RecordSet::openTable(cnn, kUserTypeTable));
        // The condition matches no row, so the log recordset has its columns without reading
        // earlier entries.
        Shared::rsLog = std::make_unique<RecordSet>(
            cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"), QVariantList{}, QStringLiteral("上机日志"));
        // Has to be the name put into SysUser above, since that row carries the rights.
        Shared::sCZYName = QStringLiteral("测试员");

        main = std::make_unique<fMain>();
        registerSubscriberWindows(*main);
        registerSearchWindows(*main);
        kalmor::registerTariffs(*main);
        // The size TheAccountWindowFitsAnEightHundredBySixHundredScreen measures against.
        main->resize(800, 600);
        main->show();
        // QApplication::focusWidget() is null unless a window of the program is active, and the
        // typing test sends its keys there.
        QApplication::setActiveWindow(main.get());
    }

    // Also runs after a skipped or failed SetUp, so each window is looked up without creating it
    // and may be null. The order matters: entries are given up, windows deleted, then the main
    // window, and only then the data closed, because the windows work on the shared recordsets.
    void TearDown() override
    {
        // A test stopped by a failed ASSERT can leave an entry open, and a window with an open
        // entry resists being closed.
        if (fNewUser* w = fNewUser::instance(false)) {
            if (w->editing())
                w->cmdCancel_Click();
        }
        if (kalmor::fJiBue* w = kalmor::fJiBue::instance(false); w && w->editing())
            w->cmdCancel_Click();
        QApplication::processEvents();
        delete fNewUser::instance(false);
        delete fFindUser::instance(false);
        // The receiver and the hand-off below may hold lambdas that refer to locals of the
        // finished test, so both are emptied before another test can reach them.
        fFindUser::setBatchReceiver({});
        setWorkOrderHandoff({});
        delete fUser::instance(false);
        delete kalmor::fSFLX::instance(false);
        delete kalmor::fJiBue::instance(false);
        main.reset();
        Shared::closeData();
        Shared::sCZYName.clear();
        // These surroundings and the clock belong to the whole process; left set, they would carry
        // over into the next test.
        subscriberEnv() = SubscriberEnv();
        kalmor::tariffEnv() = {};
        Clock::reset();
        tvtest::DbTest::TearDown();
    }

    // Goes through the menu command, as the clerk does, and then only looks the instance up, so
    // the result is null if the command opened nothing.
    fNewUser* openAccountWindow()
    {
        main->runCommand(QStringLiteral("mnuNewUser"));
        QApplication::processEvents();
        return fNewUser::instance(false);
    }

    // Null when the widget is not inside an MDI frame; callers check before using it.
    QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    // The window the clerk types into: the active child, and the topmost one.
    void expectInFront(QWidget* w)
    {
        QMdiSubWindow* sub = frameOf(w);
        // An ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(main->mdiArea->activeSubWindow(), sub);
        // Stacking order runs from bottom to top, so the last entry is the topmost. Being active
        // is checked separately because an active child could still be covered.
        EXPECT_EQ(main->mdiArea->subWindowList(QMdiArea::StackingOrder).last(), sub);
    }

    QString stored(const QString& huHao, const QString& column)
    {
        // A column name cannot be bound, so it is quoted into the text; the number is bound. A
        // Null column reads as an empty string.
        return db().scalar(QStringLiteral("SELECT %1 FROM \"用户资料\" WHERE \"户号\" = ?").arg(qid(column)), {huHao})
            .toString();
    }

    std::unique_ptr<fMain> main;
};

// The edit starts on 000001 and is saved while the shared cursor rests on 000101. A save that
// wrote to the cursor's row would rename 用户101, which is why name and plate of both rows are
// checked.
TEST_P(AccountInMainWindow, AnEditIsSavedIntoItsOwnRowWhateverTheManagerDid)
{
    fNewUser* w = openAccountWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->txtHuHao->text(), "000001");
    w->cmdEdit->click();
    w->txtName->setText(QStringLiteral("新名字"));

    // The subscriber manager from the toolbar: its first page moves the shared cursor past row 100.
    dialogs().answer(Answer::OK);
    main->tbrButtonClick(6);
    QApplication::processEvents();
    EXPECT_EQ(dialogs().messages(), QStringList{kRefusal}) << "refused once";
    expectInFront(w);
    fUser* manager = fUser::instance(false);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->Lvw->topLevelItemCount(), 100);
    EXPECT_EQ(manager->Lvw->topLevelItem(0)->text(0), "000001");
    // The page took rows 000001 to 000100, so the cursor stands on the next one.
    EXPECT_EQ(ServerShared::rsUsers->text(col::HuHao), "000101");

    // One button both starts and confirms the edit; this caption shows that the edit outlived the
    // filling of the list.
    EXPECT_EQ(w->cmdEdit->text(), "确定修改 &O");
    w->cmdEdit->click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(stored("000001", col::MingCheng), "新名字");
    EXPECT_EQ(stored("000001", col::PaiHao), "P001");
    EXPECT_EQ(stored("000101", col::MingCheng), "用户101");
    EXPECT_EQ(stored("000101", col::PaiHao), "P101");
    EXPECT_EQ(w->txtHuHao->text(), "000001");
}

// Stands in for the work order window and notes only the numbers it is handed.
struct WorkOrdersStarted : WorkOrderHandoff {
    QStringList started;
    void startWorkOrder(const QString& huHao, bool) override { started << huHao; }
};

// 查找用户 hands the row clicked to the account window while that window shows another
// subscriber: 修改资料 edits the one clicked, 删除用户 asks about him and deletes him and no
// other; 增加业务 and 增加收费 take the rows of the search, whatever the account window shows.
TEST_P(AccountInMainWindow, TheSearchActsOnTheSubscriberClickedNotOnTheOneTheAccountWindowShows)
{
    const QString names[] = {QStringLiteral("王一"), QStringLiteral("王二"), QStringLiteral("王三")};
    // Gives 000101 to 000103 names that share 王, so the search finds exactly these three among the
    // 用户 names. Their end date lies after the fixed day, 10 March 2026, so their service is still
    // running when the deletion is tried.
    for (int i = 0; i < 3; ++i)
        db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"名称\" = ?, \"终止日期\" = ?, \"报装日期\" = ? "
                                    "WHERE \"户号\" = ?"),
                     {names[i], db().bindDate(QDate(2026, 12, 31)), db().bindDate(QDate(2020, 1, 1)),
                      QStringLiteral("00010%1").arg(i + 1)});
    fNewUser* w = openAccountWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->FindUser(QStringLiteral("000101")));
    ASSERT_EQ(w->txtName->text(), QStringLiteral("王一"));

    main->runCommand(QStringLiteral("mnuQueryUser"));
    QApplication::processEvents();
    fFindUser* find = fFindUser::instance(false);
    ASSERT_NE(find, nullptr);
    find->txtName->setText(QStringLiteral("王"));
    find->cmdBeginFind_Click();
    ASSERT_EQ(find->Lvw->topLevelItemCount(), 3);
    // Looks in the first column, which holds the number, and demands exactly one match. A failed
    // ASSERT leaves only the lambda.
    auto click = [&](const QString& huHao) {
        const QList<QTreeWidgetItem*> items = find->Lvw->findItems(huHao, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        find->Lvw_ItemClick(items[0]);
    };

    click(QStringLiteral("000103"));
    find->cmdEdit->click();
    expectInFront(w);
    ASSERT_TRUE(w->editing());
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000103"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("王三"));
    w->txtDH->setText(QStringLiteral("5550103"));
    w->cmdEdit->click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(stored(QStringLiteral("000103"), col::DianHua), QStringLiteral("5550103"));
    EXPECT_EQ(stored(QStringLiteral("000101"), col::DianHua), QString());
    EXPECT_EQ(stored(QStringLiteral("000101"), col::MingCheng), QStringLiteral("王一"));
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000103"));
    // No box at all: neither handing over the row nor saving it asked anything.
    EXPECT_TRUE(dialogs().shown().empty());

    // Back on 王一, to the search, and 删除用户 on 王三.
    ASSERT_TRUE(w->FindUser(QStringLiteral("000101")));
    main->runCommand(QStringLiteral("mnuQueryUser"));
    QApplication::processEvents();
    dialogs().answer(Answer::Yes).answer(Answer::Yes);
    // No row is clicked again: the search still holds 000103 from before, although the account
    // window has since gone back to 000101.
    find->cmdDelete->click();
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("用户:'000103',服务未到期或欠费,真的要删除吗？"),
                           QStringLiteral("删除此用户将不可撤消操作， 确实要删除用户: '000103'")}));
    // The condition is appended as it stands, so it begins with a space; an empty one counts the
    // whole register, 150 less the one deleted.
    const auto count = [&](const QString& where) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\"") + where).toInt();
    };
    EXPECT_EQ(count(QStringLiteral(" WHERE \"户号\" = '000103'")), 0);
    EXPECT_EQ(count(QString()), 149);
    EXPECT_EQ(stored(QStringLiteral("000101"), col::MingCheng), QStringLiteral("王一"));
    // The row that followed him is shown.
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000104"));

    // The work order and the batch take the search's rows.
    ASSERT_TRUE(w->FindUser(QStringLiteral("000101")));
    main->runCommand(QStringLiteral("mnuQueryUser"));
    QApplication::processEvents();
    WorkOrdersStarted orders;
    setWorkOrderHandoff([&] { return &orders; });
    click(QStringLiteral("000102"));
    find->cmdYeWu->click();
    EXPECT_EQ(orders.started, QStringList{QStringLiteral("000102")});
    QStringList batch;
    fFindUser::setBatchReceiver([&](const QList<kalmor::Subscriber>& rows, bool) {
        for (const kalmor::Subscriber& r : rows)
            batch << r.huHao;
    });
    find->cmdSouFei->click();
    // Sorted because the order of the batch is not what is tested. 王三 is deleted by now, which
    // leaves two of the three.
    batch.sort();
    EXPECT_EQ(batch, (QStringList{QStringLiteral("000101"), QStringLiteral("000102")}));
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000101"));
}

TEST_P(AccountInMainWindow, TheManagerListsStoredRowsWhileAnAccountIsBeingAdded)
{
    fNewUser* w = openAccountWindow();
    w->cmdNew->click();
    w->txtName->setText(QStringLiteral("张三"));
    dialogs().answer(Answer::OK);
    main->tbrButtonClick(6);
    QApplication::processEvents();
    EXPECT_EQ(dialogs().messages(), QStringList{kRefusal});
    fUser* manager = fUser::instance(false);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->Lvw->topLevelItemCount(), 100);
    // Row 0 has to be 000001 and row 99 000100; an unsaved new row among them would break the
    // sequence.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(manager->Lvw->topLevelItem(i)->text(0), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    expectInFront(w);
    EXPECT_TRUE(w->editing());
    EXPECT_EQ(w->txtName->text(), "张三");

    // Keys go to the window in front: the entry goes on where it was.
    w->txtName->setFocus();
    // Sent to whatever has the focus, not to txtName directly, so the test fails if the manager
    // took the keyboard. setText left the cursor at the end, hence the A after 张三.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
    EXPECT_EQ(w->txtName->text(), "张三A");
}

TEST_P(AccountInMainWindow, TheAccountWindowFitsAnEightHundredBySixHundredScreen)
{
    // The program's own font: Chinese text in the CJK face.
    const QFont before = QApplication::font();
    QFont f = before;
    f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK SC")});
    // Set before the window is opened, since its layout is measured with this font.
    QApplication::setFont(f);
    // Puts the font back from a destructor, so a failed ASSERT on the way out does not leave it
    // changed.
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{before};
    fNewUser* w = openAccountWindow();
    QMdiSubWindow* sub = frameOf(w);
    ASSERT_NE(sub, nullptr);
    // The frame's geometry is relative to this viewport, which is what remains of 800 by 600 after
    // the main window's own bars.
    const QRect area = main->mdiArea->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry())) << sub->width() << "x" << sub->height() << " in " << area.width()
                                                << "x" << area.height();
    // Every control is whole inside the window.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible())
            continue;
        // Controls may be nested, and geometry() would be relative to the direct parent, so the
        // corner is mapped into the window first.
        const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(r)) << c->objectName();
    }
}

// In every case the exit question is answered with Yes and the window with the open entry then
// stops the exit. Both ways out are tried, and nothing may be closed or stored by the refused
// attempts.
TEST_P(AccountInMainWindow, TheProgramEndsOnlyWhenEveryWindowAgrees)
{
    struct Case {
        const char* name;
        // A function, so the window opens only when its case has its turn; opened together, the
        // entries would stop each other's exits.
        std::function<QWidget*()> start; // opens a window with an unfinished entry
        QList<Answer> answers;           // to the exit question and the window's own box
        QString windowText;
        std::function<void()> finish;
    };
    const Case cases[] = {
        {"account being added",
         [this] {
             fNewUser* w = openAccountWindow();
             w->cmdNew->click();
             return static_cast<QWidget*>(w);
         },
         {Answer::Yes, Answer::OK}, kRefusal, [] { fNewUser::instance(false)->cmdCancel_Click(); }},
        {"charge type being added",
         [this] {
             main->runCommand(QStringLiteral("mnuLeiXing"));
             kalmor::fSFLX* w = kalmor::fSFLX::instance(false);
             w->cmdAdd->click();
             return static_cast<QWidget*>(w);
         },
         {Answer::Yes, Answer::No}, QStringLiteral("取消增加吗？"),
         [this] {
             // Closing this window asks the same question again; Yes now drops the entry and lets
             // it close.
             dialogs().answer(Answer::Yes);
             frameOf(kalmor::fSFLX::instance(false))->close();
         }},
        {"subscriber type being added",
         [this] {
             main->runCommand(QStringLiteral("mnuJiBue"));
             kalmor::fJiBue* w = kalmor::fJiBue::instance(false);
             w->cmdNew->click();
             return static_cast<QWidget*>(w);
         },
         {Answer::Yes, Answer::OK}, kRefusal, [] { kalmor::fJiBue::instance(false)->cmdCancel_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager stands in front: the window with the entry is asked all the same.
        QWidget* w = c.start();
        QApplication::processEvents();
        dialogs().clearShown();
        // First the exit command, then the main window's close box, with the entry still open from
        // the first attempt.
        for (bool frame : {false, true}) {
            for (Answer a : c.answers)
                dialogs().answer(a);
            if (frame)
                main->close();
            else
                main->mnuExit->trigger();
            QApplication::processEvents();
            // The second attempt adds to the messages of the first, two and then four, so only the
            // last two are compared.
            EXPECT_EQ(dialogs().messages().mid(dialogs().messages().size() - 2),
                      (QStringList{QStringLiteral("退出系统吗?"), c.windowText}));
            EXPECT_TRUE(main->isVisible());
            EXPECT_FALSE(main->ended());
            EXPECT_NE(Shared::cnn, nullptr) << "the connection stays open";
            ASSERT_NE(frameOf(w), nullptr);
            EXPECT_TRUE(frameOf(w)->isVisible());
            expectInFront(w);
        }
        // Without this the entry would still be open and stop the exit in the next case.
        c.finish();
        QApplication::processEvents();
    }
    // The given-up entries left no rows: the register keeps its 150 and no charge type was added.
    EXPECT_EQ(ServerShared::rsUsers->recordCount(), 150);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费类型\"")).toInt(), 0);

    // With the entries finished, and the manager hiding on close, the program ends and only then
    // the connection goes.
    main->tbrButtonClick(6);
    QApplication::processEvents();
    dialogs().clearShown();
    dialogs().answer(Answer::Yes);
    main->mnuExit->trigger();
    // A single question: no entry is open, and the manager raises no objection.
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("退出系统吗?")});
    EXPECT_TRUE(main->ended());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(Shared::cnn, nullptr);
}

TV_INSTANTIATE_DB_TEST(AccountInMainWindow);

} // namespace
