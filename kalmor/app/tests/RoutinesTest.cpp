/*
 * Checks the shared helper routines by calling them directly and comparing return values, widget
 * state, message boxes and database rows. Tests that meet a dialog queue its answer first through
 * dialogs(), then call the routine, then read back what was shown. The database tests open the
 * data through openData() or put a connection into tv::Shared themselves, and set the operator's
 * name there before a routine that depends on it. That shared state outlives a single call, so the
 * order of set-up, call and clean-up inside a test matters.
 */
#include "CoreFixture.h"

#include "AppError.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"

#include "DbSetup.h"
#include "OpenData.h"
#include "fSplash.h"
#include <QComboBox>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <thread>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tvtest;

namespace {

TEST(FilterKey, AllowedCharacters) {
    struct Case {
        int key;
        const char* allowed;
        bool backspace;
        int result;
        // The key is passed by reference and may be rewritten even when it is refused: 0x3002
        // against digits alone returns 0, yet leaves '.' behind.
        int keyAfter;
    };
    const Case cases[] = {
        {0x3002, "0123456789.", false, '.', '.'}, // full-width stop becomes "."
        {'a', "ABC", false, 'a', 'a'},            // compared in upper case, returned unchanged
        {'7', "0123456789", false, '7', '7'},
        {'x', "0123456789", false, 0, 'x'},
        {13, "0123456789", false, 0, 13}, // Enter is not allowed
        {8, "0123456789", false, 0, 8},   // backspace only with the flag
        {8, "0123456789", true, 8, 8},
        {'-', "0123456789.。-", false, '-', '-'},
        {0x3002, "0123456789", false, 0, '.'}, // converted, then refused
    };
    for (const Case& c : cases) {
        // A copy, since the table is const and FilterKey writes to its argument.
        int key = c.key;
        EXPECT_EQ(tv::FilterKey(key, QString::fromUtf8(c.allowed), c.backspace), c.result) << c.key;
        EXPECT_EQ(key, c.keyAfter) << c.key;
    }
}

class RoutinesUi : public DialogTest {};

TEST_F(RoutinesUi, SetDefaultTextPromptsOnce) {
    QWidget w;
    auto* edit = new QLineEdit(&w);
    w.show();
    EXPECT_TRUE(tv::SetDefaultText(edit, QStringLiteral("有线")));
    EXPECT_EQ(edit->text(), QStringLiteral("有线"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("有线"));
    // The tag "T" is the mark that the default was already offered; the next call finds it and
    // returns false although the box is empty again.
    EXPECT_EQ(tv::tagOf(edit), QStringLiteral("T"));
    edit->clear(); // the clerk empties it again: no second prompt
    EXPECT_FALSE(tv::SetDefaultText(edit, QStringLiteral("有线")));
    EXPECT_TRUE(edit->text().isEmpty());

    auto* other = new QLineEdit(&w);
    EXPECT_TRUE(tv::SetDefaultText(other, QString())); // empty default still marks and stops
    EXPECT_EQ(tv::tagOf(other), QStringLiteral("T"));
    EXPECT_TRUE(other->text().isEmpty());

    // A box that already holds text is neither changed nor marked.
    auto* filled = new QLineEdit(QStringLiteral("x"), &w);
    EXPECT_FALSE(tv::SetDefaultText(filled, QStringLiteral("y")));
    EXPECT_TRUE(tv::tagOf(filled).isEmpty());
}

TEST_F(RoutinesUi, SelectComboTextTakesFirstEqualEntry) {
    QComboBox c;
    c.setEditable(true);
    c.addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("乙"), QStringLiteral("丙")});
    // Starts on the last entry, and setEditText changes the text without moving the index.
    // Arriving at 1 therefore shows a search from the top that stops at the first of the two equal
    // entries (1 and 2).
    c.setCurrentIndex(3);
    c.setEditText(QStringLiteral("乙"));
    EXPECT_TRUE(tv::SelectComboText(&c));
    EXPECT_EQ(c.currentIndex(), 1);
    c.setEditText(QStringLiteral("丁"));
    EXPECT_FALSE(tv::SelectComboText(&c));
}

TEST_F(RoutinesUi, ShowErrorByNumber) {
    struct Case {
        int number;
        QString shown; // empty: nothing shown
    };
    // Added only where the number has no wording of its own: number 5 shows the error's own text
    // followed by this, while 3022 ignores that text and 364 stays silent.
    const QString tail = QStringLiteral("如有问题，请与程序开发商联系!");
    const Case cases[] = {
        {364, QString()},
        {3017, QStringLiteral("记录内容太多!")},
        {3021, QStringLiteral("没有当前记录!")},
        {3022, QStringLiteral("重复的记录,请检查原因!")},
        {3421, QStringLiteral("由于数据类型不同或转换错误，导致更新数据失败!")},
        {5, QStringLiteral("磁盘已满") + tail},
    };
    for (const Case& c : cases) {
        dialogs().clearShown();
        if (!c.shown.isEmpty())
            dialogs().answer(tv::Answer::OK);
        tv::ShowError(tv::AppError(c.number, QStringLiteral("磁盘已满")));
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(dialogs().shown().empty()) << c.number;
        } else {
            // ASSERT rather than EXPECT, because the next lines index element 0 and must not run
            // on an empty list.
            ASSERT_EQ(dialogs().shown().size(), 1u) << c.number;
            EXPECT_EQ(dialogs().shown()[0].text, c.shown);
            EXPECT_EQ(dialogs().shown()[0].icon, tv::Icon::Exclamation);
        }
    }
}

TEST_F(RoutinesUi, ActiveListColoursFontAndMarks) {
    tv::kalmor::fMain m;
    QTreeWidget list;
    // The choosers below take no list argument; they work on whichever list is active.
    tv::setLvwActive(&list);
    // Answers are used in order: yellow for the background, then an empty one that stands for
    // Cancel in the text colour dialog.
    dialogs().color(QColor(Qt::yellow)).color(std::nullopt);
    tv::ChooseListBackColor();
    EXPECT_EQ(list.palette().color(QPalette::Base), QColor(Qt::yellow));
    tv::ChooseListForeColor(); // cancelled: unchanged
    EXPECT_NE(list.palette().color(QPalette::Text), QColor(Qt::yellow));

    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSize(15);
    f.setBold(true);
    dialogs().font(f);
    tv::ChooseListFont();
    EXPECT_EQ(list.font().pointSize(), 15);
    EXPECT_TRUE(list.font().bold());

    tv::setListGridLines(&list, true);
    tv::setListFullRowSelect(&list, true);
    tv::setListMultiSelect(&list, false);
    // Carries the active list's settings over to the main window's menu checks, which is why a
    // main window has to exist here.
    tv::SyncListMenus();
    EXPECT_TRUE(m.mnuPopGrid->isChecked());
    EXPECT_TRUE(m.mnuPopFullRow->isChecked());
    EXPECT_FALSE(m.mnuMulicSel->isChecked());
    EXPECT_FALSE(m.mnuPopSel->isChecked());
    // Cleared while the list still lives, so no later test finds this local widget as the active
    // one.
    tv::setLvwActive(nullptr);
}

// Routines on a real database.
class DataRoutines : public CoreTest {
protected:
    void openData() {
        // The choice of the local file must be queued first, since OpenData shows that dialog
        // before it connects.
        chooseData(false);
        ASSERT_TRUE(tv::kalmor::OpenData());
    }
    // Counts over a connection of its own, so it sees only rows that were really committed.
    int logRows() { return openLocal()->scalar(QStringLiteral("SELECT COUNT(*) FROM \"上机日志\"")).toInt(); }
};

TEST_F(DataRoutines, CheckRightReadsTheOperatorsOwnRow) {
    addOperator(QStringLiteral("小李"), QStringLiteral("pw"), QVariant()); // 收费管理 is Null
    openData();
    tv::Shared::sCZYName = QStringLiteral("小李");
    dialogs().answer(tv::Answer::OK);
    // A Null right counts as no right.
    EXPECT_FALSE(tv::CheckRight(QStringLiteral("收费管理")));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().messages()[0],
              QStringLiteral("对不起，您无'收费管理'权限!请通过管理员为您设置该权限!"));
    EXPECT_EQ(dialogs().shown()[0].icon, tv::Icon::Critical);
    EXPECT_EQ(dialogs().beeps(), 1);

    dialogs().answer(tv::Answer::OK); // a column that does not exist refuses the same way
    EXPECT_FALSE(tv::CheckRight(QStringLiteral("不存在")));

    // The rights belong to the operator logged in, wherever the shared cursor stands.
    tv::Shared::sCZYName = tv::kAdminName;
    // Puts the cursor on the row whose right is Null. A check that read the current row would
    // refuse here.
    tv::Shared::rsSysUser->findFirst(QStringLiteral("Name"), QStringLiteral("小李"));
    dialogs().clearShown();
    EXPECT_TRUE(tv::CheckRight(QStringLiteral("收费管理")));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DataRoutines, WriteLogAfterAFailedWriteLeavesOneRow) {
    openData();
    tv::Shared::sCZYName = tv::kAdminName;
    // Two answers for two boxes: first the reason for the failure, then the notice that the log
    // was not updated.
    dialogs().answer(tv::Answer::OK).answer(tv::Answer::OK);
    EXPECT_FALSE(tv::WriteLog(QString(300, u'长'), true)); // longer than the column
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral("记录内容太多!"), QStringLiteral("不能更新日志文件!")}));
    EXPECT_EQ(logRows(), 0);

    // Writing again straight away shows that the failed row was dropped and does not block or join
    // the next one.
    EXPECT_TRUE(tv::WriteLog(QStringLiteral("系统设置"), true));
    EXPECT_TRUE(tv::WriteLog(QStringLiteral("交接班"), false));
    auto db = openLocal();
    // Both rows can carry the same time, so the operation breaks the tie; descending, 系统设置 comes
    // before 交接班, the order in which they were written.
    auto q = db->exec(QStringLiteral("SELECT \"操作员\", \"操作\", \"是否完成\", \"时间\" FROM \"上机日志\" "
                                     "ORDER BY \"时间\", \"操作\" DESC"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                    QString::number(tv::Db::readBool(q.value(2)));
    EXPECT_EQ(rows, QStringList({QStringLiteral("管理员|系统设置|1"), QStringLiteral("管理员|交接班|0")}));
}

TEST_F(DataRoutines, WriteLogWaitsOutAnotherDesksWrite) {
    openData();
    tv::Shared::sCZYName = tv::kAdminName;
    // The other desk's write is waited for inside SQLite, well within the busy timeout: the other
    // desk lets go once the log's write waits for it.
    const QString path = dir.filePath(QStringLiteral("Tv.mdb"));
    // locked: the other desk holds the write lock. waited: the log's write ran into it. returned:
    // WriteLog is back, which ends the desk's loop even if no wait was ever noticed; without it
    // join() could hang.
    std::atomic<bool> locked{false}, waited{false}, returned{false};
    tv::Shared::cnn->setLockWaitObserver([&] { waited = true; });
    std::thread desk([&] {
        // Opened inside the thread, because a Qt SQL connection may only be used by the thread
        // that created it.
        auto other = tv::Db::openLocal(path);
        // IMMEDIATE takes the write lock at once instead of at the first write.
        other->execute(QStringLiteral("BEGIN IMMEDIATE"));
        other->execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城北')"));
        locked = true;
        while (!waited && !returned)
            QThread::msleep(1);
        other->execute(QStringLiteral("COMMIT"));
    });
    // WriteLog must not start before the lock is held, or there would be nothing to wait for.
    while (!locked)
        QThread::msleep(5);
    const bool stored = tv::WriteLog(QStringLiteral("系统设置"), true);
    returned = true;
    desk.join();
    // The observer refers to a local variable, so it is removed before that goes out of scope.
    tv::Shared::cnn->setLockWaitObserver({});
    // Without this check the test would also pass if the two writes had never met.
    EXPECT_TRUE(waited) << "the log's write did not wait for the other desk";
    EXPECT_TRUE(stored);
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(logRows(), 1);
}

TEST_F(DataRoutines, ServerGoneIsReportedAsSuchAndCameBackIsUsed) {
    if (pgServer().isEmpty())
        GTEST_SKIP() << "TV_TEST_PG not set";
    // A random suffix keeps runs on the same server apart; the Id128 form has no braces or
    // hyphens.
    const QString name = QStringLiteral("tv_rights_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    tv::setup::createServer(pgServer(), kAdminPassword, name);
    // Connected to another database, so this session survives the shut-out below and can undo it.
    auto admin = tv::Db::openServer(pgServer(), QStringLiteral("postgres"));
    tv::Shared::cnn = tv::Db::openServer(pgServer(), name);
    tv::Shared::sCZYName = tv::kAdminName;
    ASSERT_TRUE(tv::CheckRight(QStringLiteral("收费管理")));

    // The server stops taking this program: its backend ends and no new one is let in.
    admin->execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(tv::qid(name)));
    // Runs after new connections are barred; the other way round, the program could reconnect
    // between the two statements. The count makes one scalar of a call that runs once per backend.
    admin->scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = ?"),
                  {name});
    dialogs().answer(tv::Answer::OK);
    EXPECT_FALSE(tv::CheckRight(QStringLiteral("收费管理")));
    ASSERT_EQ(dialogs().messages().size(), 1);
    // A lost connection must not be reported as a missing right, and the beep belongs to the
    // refusal alone.
    EXPECT_FALSE(dialogs().messages()[0].startsWith(QStringLiteral("对不起，您无")))
        << dialogs().messages()[0].toStdString();
    EXPECT_TRUE(dialogs().messages()[0].startsWith(QStringLiteral("与数据库服务器")))
        << dialogs().messages()[0].toStdString();
    EXPECT_EQ(dialogs().beeps(), 0);

    // Back again: the next check works without a restart.
    admin->execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(tv::qid(name)));
    dialogs().clearShown();
    EXPECT_TRUE(tv::CheckRight(QStringLiteral("收费管理")));
    EXPECT_TRUE(dialogs().shown().empty());
    // PostgreSQL will not drop a database that still has sessions, so the program's connection is
    // closed first.
    tv::Shared::closeData();
    admin.reset();
    tv::setup::dropServer(pgServer(), name);
}

TEST_F(DataRoutines, FillingCombosListsAndSubItems) {
    openData();
    auto db = openLocal();
    for (const char* n : {"城东", "城西"})
        db->execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"), {QString::fromUtf8(n)});
    tv::RecordSet rs(
        *tv::Shared::cnn,
        QStringLiteral("SELECT '甲' AS a UNION ALL SELECT NULL UNION ALL SELECT '丙' ORDER BY 1 DESC"));
    QComboBox combo;
    combo.addItem(QStringLiteral("旧"));
    tv::FillComboFromRecordset(rs, &combo, QStringLiteral("a"));
    // Three rows give two entries: the Null is skipped, and the old entry was cleared before
    // filling.
    EXPECT_EQ(combo.count(), 2);
    EXPECT_TRUE(rs.eof());
    tv::FillComboFromRecordset(rs, &combo, QStringLiteral("缺少")); // errors are skipped
    EXPECT_EQ(combo.count(), 0);

    QListWidget list;
    tv::RecordSet areas = tv::RecordSet::openTable(*tv::Shared::cnn, QStringLiteral("区域"));
    tv::FillListFromRecordset(areas, &list, QStringLiteral("名称"));
    EXPECT_EQ(list.count(), 2);
    // Unlike the combo version, the list version passes the error on.
    EXPECT_THROW(tv::FillListFromRecordset(areas, &list, QStringLiteral("缺少")), tv::AppError);

    // Filling ran through the records, and AddFieldSubItem reads the current one.
    areas.moveFirst();
    QTreeWidgetItem item(QStringList{QStringLiteral("1")});
    tv::AddFieldSubItem(areas, QStringLiteral("名称"), &item);
    // Column 0 already holds "1", so the field lands in the next column.
    EXPECT_EQ(item.text(1), areas.text(QStringLiteral("名称")));
    EXPECT_THROW(tv::AddFieldSubItem(areas, QStringLiteral("缺少"), &item), tv::AppError);

    areas.edit();
    areas.setValue(QStringLiteral("名称"), QStringLiteral("城北"));
    tv::CancelPendingEdit(areas);
    EXPECT_EQ(areas.editMode(), tv::EditMode::None);
    tv::CancelPendingEdit(areas); // nothing pending: no harm
}

} // namespace

namespace {

// Types each character as a key press carrying that text (Chinese ones included).
void typeText(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        // Digits get their real key code ('5' gives Key_5); for other characters only the text
        // tells the filter what was typed.
        QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown,
                        Qt::NoModifier, QString(ch));
        // sendEvent delivers before it returns, so the widget's text can be checked right after
        // the loop.
        QCoreApplication::sendEvent(w, &press);
    }
}

TEST_F(RoutinesUi, KeyFilterOnALineEdit) {
    QLineEdit edit;
    tv::installKeyFilter(&edit, QStringLiteral("0123456789."), true);
    edit.show();
    // The letter and 元 are swallowed and the full-width stop arrives as ".", which leaves 123.5.
    typeText(&edit, QStringLiteral("12a3。5元"));
    EXPECT_EQ(edit.text(), QStringLiteral("123.5"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("123."));

    QLineEdit noBack(QStringLiteral("42"));
    tv::installKeyFilter(&noBack, QStringLiteral("0123456789"), false);
    noBack.show();
    // With the cursor at the end, a Backspace that got through would leave "4"; at the start it
    // would change nothing and prove nothing.
    noBack.end(false);
    QTest::keyClick(&noBack, Qt::Key_Backspace);
    EXPECT_EQ(noBack.text(), QStringLiteral("42"));
}

TEST(Splash, ScreenAndSize) {
    EXPECT_TRUE(tv::kalmor::fSplash::screenWarning(QSize(800, 600)).isEmpty());
    EXPECT_EQ(tv::kalmor::fSplash::screenWarning(QSize(1024, 768)),
              QStringLiteral(" 请将屏幕分辩率设为800*600,将字体设为标准字体或125%大字体以获得最佳效果。"));
    // A twip is 1/1440 inch, so 15 per pixel means 96 dpi and 12 means 120 dpi. Whole-number
    // division gives 400 x 300 and 418 x 265; for 10 the size comes back invalid.
    EXPECT_EQ(tv::kalmor::fSplash::sizeForTwipsPerPixel(15), QSize(6010 / 15, 4500 / 15));
    EXPECT_EQ(tv::kalmor::fSplash::sizeForTwipsPerPixel(12), QSize(5016 / 12, 3180 / 12));
    EXPECT_FALSE(tv::kalmor::fSplash::sizeForTwipsPerPixel(10).isValid());
}

} // namespace
