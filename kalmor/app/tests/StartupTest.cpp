/*
 * Drives the program's start-up through the data choice, the login and the month check, then looks
 * at the dialogs, settings and database rows it leaves behind. A test first queues what the clerk
 * will do, with chooseData, login or onModal for the windows and dialogs() for message boxes and
 * typed prompts; start() then runs into those answers one by one, so the order of the queued lines
 * must follow the order in which the program asks. The connection, the operator's name and the
 * local-or-server flag are shared static state, so a test that starts more than once closes the
 * data or builds new windows in between.
 */
#include "CoreFixture.h"

#include "Clock.h"
#include "DbSetup.h"
#include "OpenData.h"
#include "Password.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "UnwritableSettings.h"
#include "fLinkData.h"

#include "Routines.h"
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>
#include <memory>

using namespace tvtest;
using tv::Answer;

namespace {

// Compared whole after Abort, but only as the ending after a failed Retry, where the error text
// stands in front of it.
const QString kServerPrompt = QStringLiteral(
    "终止系统运行吗? 提示:此系统的数据库名称必须为TV,如果要继续，请输入SQLServer2000数据库服务器的名称！");
// Only the beginning of the question: a blank line and the reason for the failure follow it, so
// the tests match it with startsWith.
const QString kConnectQuestion = QStringLiteral("打开SqlServer数据库时发生错误，请按配置方法创建数据库，或按"
                                                "忽略连接本地数据库'Tv.mdb(必须将Tv.mdb放在安装目录下)");

// Adds to the common fixture a look into the System row and a way to set the server before a
// start.
class Startup : public CoreTest {
protected:
    // Reads through openLocal() and not through Shared::cnn, so it also works after a start that
    // ended early. The column name goes into the statement's text, so pass fixed names only.
    QVariant systemValue(const char* column) {
        return openLocal()->scalar(
            QStringLiteral("SELECT \"%1\" FROM \"System\"").arg(QString::fromLatin1(column)));
    }
    // Call it before start(), which takes the server's address from the settings.
    void useServer(const QString& hostPort) {
        tv::Settings::save(tv::kalmor::kProgramApp, QStringLiteral("system"), QStringLiteral("Server"), hostPort);
    }
};

TEST_F(Startup, LocalFileFirstStartLoginAndMonth) {
    // The clock is fixed because the recorded month, the recorded date and the text of the date
    // question all follow from it.
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    chooseData(false);
    login(tv::kAdminName, {QStringLiteral("kai-men 12"), kAdminPassword}); // letter case counts
    // OK closes the wrong-password message, Yes confirms today's date. A first start has no
    // recorded month to compare with, so it asks.
    dialogs().answer(Answer::OK).answer(Answer::Yes);
    ASSERT_TRUE(start());
    EXPECT_EQ(
        dialogs().messages(),
        QStringList(
            {QStringLiteral("密码错误!"),
             QStringLiteral("请确认今天日期是：2003年11月13日 "
                            "如果不是，请设置正确的时间！(如果录入了用户资料，将不可人为非法更改时间！ )")}));
    EXPECT_FALSE(mainWindow->ended());
    EXPECT_TRUE(tv::kalmor::ServerShared::bLocalDb);
    EXPECT_EQ(tv::Shared::sCZYName, tv::kAdminName);
    EXPECT_EQ(mainWindow->panel(3)->text(), tv::kAdminName);
    EXPECT_TRUE(mainWindow->mnuCZY->isEnabled());
    EXPECT_EQ(mainWindow->panel(1)->text(), QStringLiteral("就绪"));
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("有线电视收费管理系统"));
    // The month is kept as one number, years since 2000 times 100 plus the month: 2003-11 gives 3
    // * 100 + 11 = 311.
    EXPECT_EQ(systemValue("Month").toInt(), 311);
    EXPECT_EQ(tv::Db::readDate(systemValue("Date")), QDate(2003, 11, 13));
    // The choice made in the data window is kept as the words True and False, here False for the
    // local file.
    EXPECT_EQ(tv::Settings::get(tv::kalmor::kProgramApp, QStringLiteral("System"), QStringLiteral("LinkData")),
              QStringLiteral("False"));
}

// The data choice and a server name typed at the prompt are not kept by the store (the program's
// settings file cannot be written): the clerk is told each time, and the start goes on with what
// he chose for this run.
TEST_F(Startup, ChoicesTheStoreDoesNotKeepAreToldAndTheStartGoesOn) {
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    UnwritableSettings unwritable(tv::kalmor::kProgramApp);
    // Such a notice must name the key that was lost as well as the reason, or the clerk could not
    // tell which choice is meant.
    auto notKept = [](const QString& shown, const char* key) {
        EXPECT_TRUE(shown.contains(QString::fromLatin1(key)) && shown.contains(QStringLiteral("无法写入文件")))
            << shown.toStdString();
    };
    chooseData(false);
    login(tv::kAdminName, {kAdminPassword});
    // OK is for the notice about the data choice, Yes for the date question of a first start.
    dialogs().answer(Answer::OK).answer(Answer::Yes);
    ASSERT_TRUE(start());
    // Stops the test here if the count is wrong, since the next line takes the first message by
    // its index.
    ASSERT_EQ(dialogs().messages().size(), 2);
    notKept(dialogs().messages()[0], "LinkData");
    EXPECT_TRUE(tv::kalmor::ServerShared::bLocalDb);
    EXPECT_EQ(tv::Shared::sCZYName, tv::kAdminName);
}

TEST_F(Startup, AServerNameTheStoreDoesNotKeepIsTold) {
    UnwritableSettings unwritable(tv::kalmor::kProgramApp);
    chooseData(true);
    dialogs().answer(Answer::OK).answer(Answer::Abort); // the choice not kept, the server not reached
    // The typed name cannot be saved either, so a further OK is needed before the data choice
    // comes round again.
    dialogs().type(QStringLiteral("127.0.0.1:2")).answer(Answer::OK);
    chooseData(true);
    dialogs().answer(Answer::OK).answer(Answer::Abort);
    dialogs().cancelInput(); // give up
    ASSERT_FALSE(start());
    QStringList told;
    // The questions about the unreachable server are among the messages too, so the notices are
    // picked out by their text.
    for (const QString& m : dialogs().messages())
        if (m.contains(QStringLiteral("无法写入文件")))
            told << m;
    // One notice for each of the two data choices and one for the typed server between them, which
    // is why the server's is told[1].
    ASSERT_EQ(told.size(), 3) << dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("Server"))) << told[1].toStdString();
}

TEST_F(Startup, OtherOperatorHasNoOperatorsMenuAndEmptyIdNeverMatches) {
    addOperator(QStringLiteral("小王"), QStringLiteral("wang"), true);
    // An operator whose Id is NULL: no typed password may match it, neither an empty one nor any
    // text.
    openLocal()->execute(
        QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\") VALUES ('无口令', NULL)"));
    addSubscriber(QStringLiteral("0001"));
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    // With a subscriber present and the recorded month equal to the clock's, nothing is asked
    // after the login, so the password message is the only one to answer.
    setMonth(311);
    chooseData(false);
    // Runs while the login window is open and presses its real controls, since login() covers one
    // operator only and this test changes operator halfway.
    onModal([](QDialog& d) {
        auto* e = qobject_cast<tv::kalmor::fEnter*>(&d);
        ASSERT_NE(e, nullptr);
        e->cboCZY->setCurrentIndex(e->cboCZY->findText(QStringLiteral("无口令")));
        e->txtId->clear();
        e->cmdOk->click(); // empty password: only the focus moves
        // This attempt is the one that brings the error message. If the empty password before it
        // had brought one too, the exact list checked below would hold two.
        e->txtId->setText(QStringLiteral("x"));
        e->cmdOk->click();
        e->cboCZY->setCurrentIndex(e->cboCZY->findText(QStringLiteral("小王")));
        e->txtId->setText(QStringLiteral("wang"));
        e->cmdOk->click();
    });
    dialogs().answer(Answer::OK);
    ASSERT_TRUE(start());
    EXPECT_EQ(dialogs().messages(), QStringList({QStringLiteral("密码错误!")}));
    EXPECT_EQ(tv::Shared::sCZYName, QStringLiteral("小王"));
    // The administrator finds this menu enabled in the first test; an ordinary operator must not.
    EXPECT_FALSE(mainWindow->mnuCZY->isEnabled());
}

// What the program sent from the moment the login showed: each statement's text and its bound
// values, one line each.
using Sent = std::shared_ptr<QStringList>;

// 老李's password, blanks and all.
const QString kPlain = QStringLiteral("旧 口令");

// One scenario run against both kinds of database: prepare() fills the data before the start,
// loginWatched() queues the login and the recording, and check() judges the result while the
// program's connection is still open.
class PlainPasswordAtLogin : public Startup {
protected:
    // 老李's password as an older database kept it, in the clear; a subscriber and this month's
    // mark, so the start-up asks nothing after the login.
    void prepare(tv::Db& db) {
        // Id receives the password itself and not a hash. The yes/no column goes through bindBool
        // of the database in hand, so the same statement serves the local file and the server.
        db.execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\", \"收费管理\") VALUES (?, ?, ?)"),
                   {QStringLiteral("老李"), kPlain, db.bindBool(true)});
        db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\") VALUES (?)"), {QStringLiteral("0001")});
        // 311 is November 2003, the month the clock is set to below, so the month check passes
        // without a question.
        db.execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = ?"), {311});
        tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    }
    // Logs 老李 in, first with a wrong password, then with his own, watching the connection.
    Sent loginWatched() {
        // Held by a shared pointer because the lambdas run later, inside start(), when this
        // function has already returned.
        Sent sent = std::make_shared<QStringList>();
        onModal([sent](QDialog& d) {
            auto* e = qobject_cast<tv::kalmor::fEnter*>(&d);
            ASSERT_NE(e, nullptr);
            // The observer is set from inside the login window because the connection does not
            // exist before the program has opened its data.
            tv::Shared::cnn->setStatementObserver([sent](const QString& sql, const QVariantList& binds) {
                QStringList line{sql};
                // Bound values are recorded next to the text, since a password passed as a
                // parameter would not appear in the statement itself.
                for (const QVariant& v : binds)
                    line << v.toString();
                sent->append(line.join(QStringLiteral(" | ")));
            });
            e->cboCZY->setCurrentIndex(e->cboCZY->findText(QStringLiteral("老李")));
            // The first attempt differs from the real password only by the missing blank, so it
            // would wrongly succeed if blanks were dropped before comparing.
            for (const QString& typed : {QStringLiteral("旧口令"), kPlain}) {
                e->txtId->setText(typed);
                e->cmdOk->click();
            }
        });
        dialogs().answer(Answer::OK);
        return sent;
    }
    // Logged in, his password now kept hashed, and neither typed password in anything sent.
    void check(const Sent& sent) {
        EXPECT_EQ(dialogs().messages(), QStringList({QStringLiteral("密码错误!")}));
        EXPECT_EQ(tv::Shared::sCZYName, QStringLiteral("老李"));
        // Read back through the program's own connection, so the same lines work for the local
        // file and for the server.
        const QString id = tv::Shared::cnn
                               ->scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"),
                                        {QStringLiteral("老李")})
                               .toString();
        EXPECT_TRUE(tv::password::isHash(id)) << id.toStdString();
        // A hash alone proves little: it must also still accept the password as it was typed,
        // blank included.
        EXPECT_TRUE(tv::password::checkOperator(*tv::Shared::cnn, QStringLiteral("老李"), kPlain));
        // The hash went out as a bound value of the update: the watch saw the upgrade.
        EXPECT_EQ(sent->filter(QStringLiteral("UPDATE \"SysUser\" SET \"Id\" = ? WHERE \"Name\" = ? | ") + id).size(), 1)
            << sent->join(u'\n').toStdString();
        // Looks through every recorded line for both passwords, so the failed attempt is covered
        // as well as the successful one.
        for (const QString& line : *sent) {
            EXPECT_FALSE(line.contains(kPlain)) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("旧口令"))) << line.toStdString();
        }
    }
};

TEST_F(PlainPasswordAtLogin, OnTheLocalFileIsHashedAndNeverSent) {
    // Has to come before start(), because the login reads the operators from this file.
    prepare(*openLocal());
    chooseData(false);
    const Sent sent = loginWatched();
    ASSERT_TRUE(start());
    check(sent);
}

TEST_F(PlainPasswordAtLogin, OnTheServerIsHashedAndNeverSent) {
    if (pgServer().isEmpty())
        GTEST_SKIP() << "TV_TEST_PG not set";
    // Twelve random hexadecimal digits keep runs that share a server from meeting in one database.
    const QString name = QStringLiteral("tv_plain_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    tv::setup::createServer(pgServer(), kAdminPassword, name);
    // The throwaway database goes however the test ends.
    struct Dropped {
        // Copies of its own, so the destructor does not depend on other variables still being
        // alive.
        QString server, name;
        // The connection is closed first because PostgreSQL refuses to drop a database that is in
        // use. Errors are swallowed because an exception leaving a destructor would end the whole
        // test program.
        ~Dropped() {
            tv::Shared::closeData();
            try {
                tv::setup::dropServer(server, name);
            } catch (...) {
            }
        }
    } dropped{pgServer(), name};
    prepare(*tv::Db::openServer(pgServer(), name));
    // Name, address and choice must all be set before start(), which connects with them.
    tv::kalmor::setServerDatabaseName(name);
    useServer(pgServer());
    chooseData(true);
    const Sent sent = loginWatched();
    // A failed ASSERT returns from the test at once; the dropped object above still removes the
    // database.
    ASSERT_TRUE(start());
    EXPECT_FALSE(tv::kalmor::ServerShared::bLocalDb);
    check(sent);
}

TEST_F(Startup, CancelInDataChoiceEndsBeforeLogin) {
    chooseData(true, false); // the selection was changed, then cancelled
    ASSERT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
    // Cancelling is a quiet way out: neither a message nor a prompt may appear.
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(tv::Settings::get(tv::kalmor::kProgramApp, QStringLiteral("System"), QStringLiteral("LinkData")),
              QStringLiteral("True"));
    // No recorded month means the start ended before the month check could write anything.
    EXPECT_TRUE(systemValue("Month").isNull());
    EXPECT_FALSE(tv::kalmor::fLinkData::bLinkSql);
}

TEST_F(Startup, CancelAtLoginEnds) {
    chooseData(false);
    // The data is already open when the login is cancelled, yet the System row must stay
    // untouched, as the last check shows.
    onModal([](QDialog& d) { qobject_cast<tv::kalmor::fEnter*>(&d)->cmdCancel->click(); });
    ASSERT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
    EXPECT_TRUE(systemValue("Month").isNull());
}

TEST_F(Startup, FirstStartAnsweredNoWritesNothing) {
    chooseData(false);
    login(tv::kAdminName, {kAdminPassword});
    // No to the date question means the clock is wrong. The start must end with both Month and
    // Date still NULL, or a wrong month would be on record.
    dialogs().answer(Answer::No);
    ASSERT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
    EXPECT_TRUE(systemValue("Month").isNull());
    EXPECT_TRUE(systemValue("Date").isNull());
}

TEST_F(Startup, MissingSystemRowEnds) {
    // The operators are in another table, so the login still succeeds and the missing row shows
    // only afterwards.
    openLocal()->execute(QStringLiteral("DELETE FROM \"System\""));
    chooseData(false);
    login(tv::kAdminName, {kAdminPassword});
    dialogs().answer(Answer::OK);
    ASSERT_FALSE(start());
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral(
                  "表'System'中没有系统数据，无法启动系统，请打开表'system'添加一条系统记录！ ")}));
    EXPECT_TRUE(mainWindow->ended());
}

TEST_F(Startup, MonthChecksOnARegisterWithSubscribers) {
    // A recorded month, the clock's date, whether the program may start, and the month that must
    // be on record afterwards.
    struct Case {
        int recorded;
        QDate today;
        bool starts;
        int monthAfter;
    };
    // The same month or the one right after it starts. 311 moves on to 312, and December's 312
    // moves on to 401, not 313. February 2004 would be 402, two months after... 311 and its row is
    // left alone; a clock still in 311 when 312 is on record is refused as well.
    const Case cases[] = {
        {311, QDate(2003, 12, 2), true, 312},  {312, QDate(2004, 1, 2), true, 401},
        {311, QDate(2003, 11, 20), true, 311}, {311, QDate(2004, 2, 2), false, 311},
        {312, QDate(2003, 11, 2), false, 312},
    };
    // With a subscriber on the register the months are compared, instead of the date being asked
    // for as on a first start.
    addSubscriber(QStringLiteral("0001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        setMonth(c.recorded);
        tv::Clock::setNow(QDateTime(c.today, QTime(8, 0)));
        loginWindow.reset(); // a child of the main window: goes first
        mainWindow = std::make_unique<tv::kalmor::fMain>();
        loginWindow = std::make_unique<tv::kalmor::fEnter>(mainWindow.get());
        // The size check below counts only what this round has shown.
        dialogs().clearShown();
        chooseData(false);
        login(tv::kAdminName, {kAdminPassword});
        // Only a refused start shows a message; an answer queued for the other cases would have
        // nothing to answer.
        if (!c.starts)
            dialogs().answer(Answer::OK);
        EXPECT_EQ(start(), c.starts);
        EXPECT_EQ(systemValue("Month").toInt(), c.monthAfter);
        if (!c.starts) {
            ASSERT_EQ(dialogs().shown().size(), 1u);
            EXPECT_EQ(dialogs().shown()[0].title, QStringLiteral("时间错误警告"));
            EXPECT_EQ(dialogs().shown()[0].icon, tv::Icon::Critical);
        }
        // Lets go of this round's connection before the next one sets a new month and starts
        // again.
        tv::Shared::closeData();
    }
}

TEST_F(Startup, UnreachableServerEachAnswer) {
    useServer(QStringLiteral("127.0.0.1:1")); // nothing listens there
    // Ignore runs on the local file.
    chooseData(true);
    login(tv::kAdminName, {kAdminPassword});
    // Ignore turns to the local file, which is itself at its first start and so asks for the date.
    dialogs().answer(Answer::Ignore).answer(Answer::Yes);
    ASSERT_TRUE(start());
    EXPECT_TRUE(tv::kalmor::ServerShared::bLocalDb);
    // The question carries the server's reason in Chinese, then the server's own words.
    const QString question = dialogs().messages().value(0);
    EXPECT_TRUE(question.startsWith(kConnectQuestion + QStringLiteral("\n\n不能连接服务器“127.0.0.1:1”上的数据库“tv”："
                                                                      "服务器没有在这个地址和端口上接受连接")))
        << question;
    EXPECT_TRUE(question.contains(QStringLiteral("\n服务器的回答：")) && question.contains(QStringLiteral("refused")))
        << question;
    EXPECT_EQ(dialogs().shown()[0].buttons, tv::Buttons::AbortRetryIgnore);
}

TEST_F(Startup, UnreachableServerAbortThenPromptSavesServerAndTriesAgain) {
    useServer(QStringLiteral("127.0.0.1:1"));
    chooseData(true);
    // Abort leads to the server prompt; the typed name is then followed by a new data choice and a
    // new attempt.
    dialogs().answer(Answer::Abort);
    dialogs().type(QStringLiteral("127.0.0.1:2")); // another server, also unreachable
    chooseData(true);
    dialogs().answer(Answer::Abort);
    dialogs().cancelInput(); // give up
    ASSERT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
    // Question, prompt, question, prompt: the first prompt is therefore at index 1.
    ASSERT_GE(dialogs().shown().size(), 4u);
    EXPECT_EQ(dialogs().shown()[1].kind, tv::ScriptedDialogs::Kind::Input);
    EXPECT_EQ(dialogs().shown()[1].text, kServerPrompt); // no error text after Abort
    EXPECT_EQ(dialogs().shown()[1].title, QStringLiteral("数据源设置"));
    // The typed server has replaced port 1 in the settings, although it could not be reached
    // either.
    EXPECT_EQ(tv::Settings::get(tv::kalmor::kProgramApp, QStringLiteral("System"), QStringLiteral("Server")),
              QStringLiteral("127.0.0.1:2"));
}

TEST_F(Startup, UnreachableServerRetryFailsOnceMoreAndPromptsWithTheError) {
    useServer(QStringLiteral("127.0.0.1:1"));
    chooseData(true);
    // Retry connects once more straight away. When that fails too, the question is not repeated
    // and the prompt opens with the error in front.
    dialogs().answer(Answer::Retry);
    dialogs().cancelInput();
    ASSERT_FALSE(start());
    ASSERT_EQ(dialogs().shown().size(), 2u); // one question only, then the prompt
    EXPECT_EQ(dialogs().shown()[1].kind, tv::ScriptedDialogs::Kind::Input);
    // The error's description first, in Chinese with the server's own words, on lines of its own.
    EXPECT_TRUE(dialogs().shown()[1].text.endsWith(u'\n' + kServerPrompt));
    EXPECT_TRUE(dialogs().shown()[1].text.startsWith(
        QStringLiteral("不能连接服务器“127.0.0.1:1”上的数据库“tv”：服务器没有在这个地址和端口上接受连接")))
        << dialogs().shown()[1].text;
    EXPECT_TRUE(dialogs().shown()[1].text.contains(QStringLiteral("服务器的回答：")));
    EXPECT_TRUE(dialogs().shown()[1].text.contains(QStringLiteral("Connection refused")));
}

TEST_F(Startup, MissingOrDamagedLocalFileIsNamedWithItsCause) {
    const QString mdb = dir.filePath(QStringLiteral("Tv.mdb"));
    const QString junk = QStringLiteral("这不是数据库");
    // The label for the trace, whether the file stays away, and the words that must name the
    // cause.
    struct Case {
        const char* what;
        bool remove;
        QString cause;
    };
    for (const Case& c : {Case{"missing", true, QStringLiteral("找不到数据文件")},
                          Case{"damaged", false, QStringLiteral("它不是本系统的数据文件，或者文件已损坏")}}) {
        SCOPED_TRACE(c.what);
        // Removed in both cases; the damaged case then writes a new file, so nothing of the good
        // one is left.
        QFile::remove(mdb);
        if (!c.remove) {
            QFile f(mdb);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // 18 bytes of UTF-8 text repeated 500 times make 9000 bytes, so the file is neither
            // empty nor tiny, just not a database.
            f.write(junk.toUtf8().repeated(500));
        }
        dialogs().clearShown();
        chooseData(false);
        dialogs().answer(Answer::OK);
        chooseData(false, false); // the data choice comes again; the clerk gives up there
        ASSERT_FALSE(start());
        EXPECT_TRUE(mainWindow->ended());
        ASSERT_EQ(dialogs().shown().size(), 1u); // no question about the server, no server prompt
        EXPECT_EQ(dialogs().shown()[0].icon, tv::Icon::Critical);
        EXPECT_TRUE(dialogs().shown()[0].text.contains(mdb)) << dialogs().shown()[0].text.toStdString();
        EXPECT_TRUE(dialogs().shown()[0].text.contains(c.cause)) << dialogs().shown()[0].text.toStdString();
        // A failed start leaves its main window ended, so the next case gets new ones. The login
        // window is its child and must go first, or it would be deleted twice.
        loginWindow.reset();
        mainWindow = std::make_unique<tv::kalmor::fMain>();
        loginWindow = std::make_unique<tv::kalmor::fEnter>(mainWindow.get());
    }
}

TEST_F(Startup, MissingOrDamagedPrintFileIsNamedAndEnds) {
    const QString print = dir.filePath(QStringLiteral("print.dat"));
    // The print file is checked before the data choice, so no chooseData is queued here.
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        QFile::remove(print);
        if (damaged) {
            QFile f(print);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // 8192 equal bytes: the file exists and opens, but its content is no database.
            f.write(QByteArray(8192, '\x5a'));
        }
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        ASSERT_FALSE(start());
        EXPECT_TRUE(mainWindow->ended());
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().shown()[0].kind, tv::ScriptedDialogs::Kind::Message);
        EXPECT_TRUE(dialogs().shown()[0].text.contains(print)) << dialogs().shown()[0].text.toStdString();
        EXPECT_TRUE(dialogs().shown()[0].text.contains(damaged ? QStringLiteral("不是本系统的数据文件")
                                                               : QStringLiteral("找不到数据文件")));
        loginWindow.reset();
        mainWindow = std::make_unique<tv::kalmor::fMain>();
        loginWindow = std::make_unique<tv::kalmor::fEnter>(mainWindow.get());
    }
}

TEST_F(Startup, UnreachableServerIgnoreAndNoLocalFileNamesTheFile) {
    useServer(QStringLiteral("127.0.0.1:1"));
    QFile::remove(dir.filePath(QStringLiteral("Tv.mdb")));
    chooseData(true);
    // Ignore falls back to the local file, which was removed above, and OK closes the message that
    // names it.
    dialogs().answer(Answer::Ignore).answer(Answer::OK);
    chooseData(true, false);
    ASSERT_FALSE(start());
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().shown()[0].text.startsWith(kConnectQuestion + QStringLiteral("\n\n不能连接服务器")));
    EXPECT_TRUE(dialogs().shown()[1].text.contains(dir.filePath(QStringLiteral("Tv.mdb"))));
}

TEST_F(Startup, OpenDataAgainClosesWhatWasOpen) {
    chooseData(false);
    ASSERT_TRUE(tv::kalmor::OpenData());
    // Only borrowed, as Shared::cnn owns the connection. Do not use it after the second
    // OpenData().
    tv::Db* first = tv::Shared::cnn.get();
    ASSERT_NE(first, nullptr);
    chooseData(false);
    ASSERT_TRUE(tv::kalmor::OpenData());
    // The operators must be readable again through the new connection, not merely opened.
    EXPECT_NE(tv::Shared::rsSysUser, nullptr);
    EXPECT_GE(tv::Shared::rsSysUser->recordCount(), 1);
}

TEST_F(Startup, MissingTableInTheLocalFileNamesFileAndTable) {
    openLocal()->execute(QStringLiteral("DROP TABLE \"工程申请\""));
    chooseData(false);
    // OpenData() is called directly, so the exception reaches the test instead of being turned
    // into a message by the start.
    try {
        tv::kalmor::OpenData();
        ADD_FAILURE() << "opened a local file without its work-order table";
    } catch (const tv::kalmor::DataFileError& e) {
        // The same exception type serves the print file and the data file, and this tells them
        // apart.
        EXPECT_FALSE(e.isPrintFile());
        EXPECT_TRUE(e.description().contains(dir.filePath(QStringLiteral("Tv.mdb"))));
        EXPECT_TRUE(e.description().contains(QStringLiteral("工程申请")));
    }
    EXPECT_EQ(mainWindow->panel(1)->text(), QStringLiteral("打开数据时出错！"));
    // A failed opening must not leave a half-opened connection for others to use.
    EXPECT_EQ(tv::Shared::cnn, nullptr);
}

TEST_F(Startup, ServerDatabase) {
    if (pgServer().isEmpty())
        GTEST_SKIP() << "TV_TEST_PG not set";
    const QString name = QStringLiteral("tv_start_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    tv::setup::createServer(pgServer(), kAdminPassword, name);
    tv::kalmor::setServerDatabaseName(name);
    useServer(pgServer());
    // January 2010 is recorded as 10 * 100 + 1 = 1001, a month number with four digits.
    tv::Clock::setNow(QDateTime(QDate(2010, 1, 2), QTime(9, 0)));
    chooseData(true);
    login(tv::kAdminName, {kAdminPassword});
    dialogs().answer(Answer::Yes);
    // Kept in a variable and checked without ASSERT, so a failed start still reaches the lines at
    // the end that drop the database.
    const bool started = start();
    EXPECT_TRUE(started);
    EXPECT_FALSE(tv::kalmor::ServerShared::bLocalDb);
    EXPECT_TRUE(mainWindow->mnuCZY->isEnabled());
    if (started) {
        EXPECT_EQ(tv::Shared::cnn->scalar(QStringLiteral("SELECT \"Month\" FROM \"System\"")).toInt(), 1001);
        EXPECT_TRUE(tv::WriteLog(QStringLiteral("系统设置"), true));
        EXPECT_EQ(tv::Shared::cnn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"上机日志\"")).toInt(), 1);
    }
    // The connection has to be closed before the drop, as the server refuses to drop a database in
    // use.
    tv::Shared::closeData();
    tv::setup::dropServer(pgServer(), name);
}

} // namespace

namespace {

TEST_F(Startup, DoubleClickOnLoginClearsDataPathAndOpensTheDataAgain) {
    // A leftover path, kept under kAppName and not under kProgramApp like the other settings here.
    tv::Settings::save(tv::kAppName, QStringLiteral("App"), QStringLiteral("DataPath"),
                       QStringLiteral("/old/TV.Dat"));
    chooseData(false);
    // Called without showing the window: it opens the data and fills the list of operators.
    loginWindow->doLoadDATA();
    ASSERT_NE(tv::Shared::cnn, nullptr);
    EXPECT_EQ(loginWindow->cboCZY->count(), 1);
    EXPECT_FALSE(loginWindow->cmdOk->isEnabled());

    // Queued for the double click, which opens the data anew and so brings the data choice again.
    chooseData(false);
    QTest::mouseDClick(loginWindow.get(), Qt::LeftButton);
    EXPECT_TRUE(tv::Settings::get(tv::kAppName, QStringLiteral("App"), QStringLiteral("DataPath")).isEmpty());
    EXPECT_EQ(loginWindow->cboCZY->count(), 1); // filled again, not doubled
    EXPECT_NE(tv::Shared::cnn, nullptr);
}

} // namespace

namespace {

TEST_F(Startup, OperatorGoneFromTheListDisablesOk) {
    addOperator(QStringLiteral("小张"), QStringLiteral("zhang"), true);
    chooseData(false);
    loginWindow->doLoadDATA();
    ASSERT_EQ(loginWindow->cboCZY->count(), 2);
    // remove() deletes the record that findFirst() has just moved to, so the search must succeed
    // first. The list was filled earlier and still offers the name.
    ASSERT_TRUE(tv::Shared::rsSysUser->findFirst(QStringLiteral("Name"), QStringLiteral("小张")));
    tv::Shared::rsSysUser->remove(); // deleted at another workstation's operators window
    // An operator who still exists enables OK, so its being disabled at the end is the work of the
    // missing one.
    loginWindow->cboCZY->setCurrentIndex(loginWindow->cboCZY->findText(tv::kAdminName));
    EXPECT_TRUE(loginWindow->cmdOk->isEnabled());
    // Queued before the selection, because selecting the name is what brings up the message.
    dialogs().answer(Answer::OK);
    loginWindow->cboCZY->setCurrentIndex(loginWindow->cboCZY->findText(QStringLiteral("小张")));
    EXPECT_EQ(dialogs().messages(), QStringList({QStringLiteral("没有找到操作员!")}));
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_FALSE(loginWindow->cmdOk->isEnabled());
}

} // namespace
