#include "DesktopFixture.h"

#include "AppError.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileLock.h"
#include "DataFileTools.h"
#include "DbSetup.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Password.h"
#include "Settings.h"
#include "Shared.h"
#include "Underneath.h"
#include "UnwritableSettings.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

using namespace tvtest;
using tv::Answer;
using tv::dunsel::DesktopShared;

namespace {

const QString kLocate = QStringLiteral("本机中未确定收费系统的数据库'TV.Dat',请在本机或在网络上定位数据库！");
const QString kStop = QStringLiteral("终止系统运行吗?");

QString dateQuestion(const QString& day) {
    return QStringLiteral("请确认今天日期是：") + day +
           QStringLiteral(" 如果不是，请设置正确的时间！(如果录入了用户资料，将不可人为非法更改时间！ )");
}

bool nothingOpen() {
    return !tv::Shared::cnn && !tv::Shared::rsSysUser && !tv::Shared::rsLog && !tv::Shared::rsSystem &&
           !tv::Shared::rsPrintSetup && !DesktopShared::rsLevels;
}

class Startup : public DesktopTest {
protected:
    // A file that is no database at all.
    QString junkFile() {
        const QString path = dir.filePath(QStringLiteral("junk.dat"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no data file, just some text the clerk happened to pick\n");
        return path;
    }
};

TEST_F(Startup, WithoutDataPathTheChosenFileOpensAfterWrongThenRightPassword) {
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    dialogs()
        .answer(Answer::OK) // where is the data file
        .file(dataFile())
        .type(QStringLiteral("tv-dat 7")) // letter case counts
        .answer(Answer::OK)
        .type(kDataPassword)
        .answer(Answer::Yes); // today's date
    login(tv::kAdminName, {kAdminPassword});
    ASSERT_TRUE(start());
    EXPECT_EQ(dialogs().messages(),
              QStringList({kLocate, tv::dunsel::kDataPasswordWrong, dateQuestion(QStringLiteral("2003年11月13日"))}));
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_EQ(storedDataPath(), dataFile());
    EXPECT_EQ(DesktopShared::sDataFile, dataFile());
    EXPECT_FALSE(mainWindow->ended());
    EXPECT_EQ(tv::Shared::sCZYName, tv::kAdminName);
    EXPECT_EQ(mainWindow->panel(3)->text(), tv::kAdminName);
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("有线电视收费管理系统"));
    EXPECT_EQ(systemValue("Month").toInt(), 311);
    EXPECT_EQ(tv::Db::readDate(systemValue("Date")), QDate(2003, 11, 13));
}

// The path of the file opened is not kept by the store (the settings file cannot be written): the
// clerk is told once the file is open, and the start goes on.
TEST_F(Startup, ADataPathTheStoreDoesNotKeepIsToldAndTheStartGoesOn) {
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    UnwritableSettings unwritable;
    dialogs()
        .answer(Answer::OK) // where is the data file
        .file(dataFile())
        .type(kDataPassword)
        .answer(Answer::OK) // the path not kept
        .answer(Answer::Yes); // today's date
    login(tv::kAdminName, {kAdminPassword});
    ASSERT_TRUE(start());
    const QStringList shown = dialogs().messages();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], kLocate);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("DataPath")) && shown[1].contains(QStringLiteral("无法写入文件")))
        << shown[1].toStdString();
    EXPECT_EQ(shown[2], dateQuestion(QStringLiteral("2003年11月13日")));
    EXPECT_EQ(tv::Shared::sCZYName, tv::kAdminName);
}

// A double click whose clearing of the path the store does not take (the settings file cannot be
// written) is told, and looks for no other file: the data stays open.
TEST_F(Startup, ADoubleClickWhosePathTheStoreDoesNotClearIsToldAndLooksForNoFile) {
    rememberDataFile();
    dialogs().type(kDataPassword);
    loginWindow->doLoadDATA();
    ASSERT_EQ(loginWindow->cboCZY->count(), 1);
    UnwritableSettings unwritable;
    dialogs().answer(Answer::OK);
    QTest::mouseDClick(loginWindow.get(), Qt::LeftButton);
    const QStringList shown = dialogs().messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("DataPath")) && shown[0].contains(QStringLiteral("无法写入文件")))
        << shown[0].toStdString();
    EXPECT_FALSE(mainWindow->bUnload);
    EXPECT_NE(tv::Shared::cnn, nullptr);
    EXPECT_EQ(loginWindow->cboCZY->count(), 1);
}

TEST_F(Startup, AFailedFileIsNotRememberedAndNoBringsTheDialogAgain) {
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    const QString junk = junkFile();
    dialogs()
        .answer(Answer::OK)
        .file(junk)
        .answer(Answer::No) // do not stop: choose again
        .answer(Answer::OK)
        .file(dataFile())
        .type(kDataPassword)
        .answer(Answer::Yes);
    login(tv::kAdminName, {kAdminPassword});
    ASSERT_TRUE(start());
    const QStringList shown = dialogs().messages();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[1].contains(junk)) << shown[1];
    EXPECT_TRUE(shown[1].endsWith(kStop)) << shown[1];
    EXPECT_EQ(shown[2], kLocate);
    EXPECT_EQ(storedDataPath(), dataFile());
}

TEST_F(Startup, GivingUpAfterAFailedOpenEndsWithNothingRememberedOrOpen) {
    const QString junk = junkFile();
    dialogs().answer(Answer::OK).file(junk).answer(Answer::Yes);
    EXPECT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
    EXPECT_TRUE(mainWindow->bUnload);
    EXPECT_TRUE(storedDataPath().isEmpty());
    EXPECT_TRUE(nothingOpen());
}

TEST_F(Startup, CancelledPasswordIsAFailedOpenAndAStoredPathIsTriedFirst) {
    rememberDataFile();
    dialogs().cancelInput().answer(Answer::Yes);
    EXPECT_FALSE(start());
    const QStringList shown = dialogs().messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("没有输入数据文件的密码"))) << shown[0];
    EXPECT_TRUE(nothingOpen());
    // The path stays: it was not the file that failed.
    EXPECT_EQ(storedDataPath(), dataFile());
}

TEST_F(Startup, OpenDataIsAllOrNothing) {
    DesktopShared::sDataFile = dataFile();
    dialogs().type(kDataPassword);
    ASSERT_TRUE(tv::dunsel::OpenData());
    ASSERT_TRUE(tv::Shared::cnn && DesktopShared::rsLevels && tv::Shared::rsPrintSetup);

    // The server edition's file: a database, but not a desktop data file. Nothing is asked.
    QTemporaryDir other;
    tv::setup::createLocal(other.path(), kAdminPassword);
    DesktopShared::sDataFile = other.filePath(QStringLiteral("Tv.mdb"));
    try {
        tv::dunsel::OpenData();
        ADD_FAILURE() << "a file that is no desktop data file opened";
    } catch (const tv::AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("不是本系统的数据文件"))) << e.description();
    }
    EXPECT_TRUE(nothingOpen());

    // A desktop data file that lacks one of the shared tables: the error box, and nothing half-open.
    const QString broken = dir.filePath(QStringLiteral("broken.dat"));
    ASSERT_TRUE(QFile::copy(dataFile(), broken));
    tv::Db::openLocal(broken)->execute(QStringLiteral("DROP TABLE \"PrintSetup\""));
    DesktopShared::sDataFile = broken;
    dialogs().answer(Answer::OK);
    EXPECT_FALSE(tv::dunsel::OpenData());
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages()[0].contains(QStringLiteral("PrintSetup"))) << dialogs().messages()[0];
    EXPECT_TRUE(nothingOpen());
}

// A copy of the program starting while another restores the data file works on the restored file
// (the restore finished first) or keeps the restore out (it held the file first); it never goes
// on with a file the restore renamed away.
TEST_F(Startup, ACopyStartingDuringARestoreNeverWorksOnTheOldFile) {
    QDir(dir.path()).mkpath(QStringLiteral("backup"));
    // A backup that differs from the live file by one operator.
    auto backupWith = [&](const QString& name) {
        const QString path = dir.filePath(QStringLiteral("backup/") + name + QStringLiteral(".dat"));
        EXPECT_TRUE(QFile::copy(dataFile(), path));
        tv::Db::openLocal(path)->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\") VALUES (?)"), {name});
        return path;
    };
    auto has = [](tv::Db& db, const QString& name) {
        return db.scalar(QStringLiteral("SELECT count(*) FROM \"SysUser\" WHERE \"Name\" = ?"), {name}).toInt() == 1;
    };
    const QString first = backupWith(QStringLiteral("第一次")), second = backupWith(QStringLiteral("第二次"));
    DesktopShared::sDataFile = dataFile();

    // The other copy is replacing the file as this one starts: this one waits, then opens the new file.
    {
        tv::dunsel::DataFileLock restoring(dataFile());
        ASSERT_TRUE(restoring.lockExclusive());
        std::atomic<bool> returned{false};
        std::thread other([&] {
            // This copy is waiting for the lock once it has the lock file open beside the other
            // copy's (or it went on without it).
            const QString lockFile = tv::dunsel::DataFileLock::lockFilePath(dataFile());
            auto openings = [&] {
                int n = 0;
                const QDir fds(QStringLiteral("/proc/self/fd"));
                for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                    n += QFile::symLinkTarget(fds.filePath(fd)) == lockFile;
                return n;
            };
            while (openings() < 2 && !returned)
                QThread::msleep(1);
            tv::dunsel::DataFileTools::replaceLive(dataFile(), first);
            restoring.unlock();
        });
        dialogs().type(kDataPassword);
        bool opened = false;
        try {
            opened = tv::dunsel::OpenData();
        } catch (const tv::AppError& e) {
            ADD_FAILURE() << e.description();
        }
        returned = true;
        other.join();
        ASSERT_TRUE(opened);
    }
    EXPECT_TRUE(has(*tv::Shared::cnn, QStringLiteral("第一次")));
    tv::Shared::cnn->execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('东区')"));
    EXPECT_EQ(openData()->scalar(QStringLiteral("SELECT count(*) FROM \"区域\"")).toInt(), 1) << "written to the live file";
    tv::Shared::closeData();

    // The other copy tries to restore while this one is starting (its password asked): refused.
    tv::dunsel::forgetDataPassword();
    int refused = 0;
    {
        WhileAsked asked(tv::dunsel::kDataPasswordPrompt, [&] {
            try {
                tv::dunsel::DataFileTools::restore(dataFile(), second);
            } catch (const tv::AppError& e) {
                EXPECT_EQ(e.number(), tv::dunsel::ErrNo::FileLocked) << e.description();
                ++refused;
            }
        });
        dialogs().type(kDataPassword);
        ASSERT_TRUE(tv::dunsel::OpenData());
        EXPECT_EQ(asked.times(), 1);
    }
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(has(*openData(), QStringLiteral("第二次")));
    EXPECT_TRUE(has(*tv::Shared::cnn, QStringLiteral("第一次")));
    // Once this copy has closed its data the restore goes through, and the next start sees it.
    tv::Shared::closeData();
    tv::dunsel::DataFileTools::restore(dataFile(), second);
    ASSERT_TRUE(tv::dunsel::OpenData()); // the password accepted in this run still matches
    EXPECT_TRUE(has(*tv::Shared::cnn, QStringLiteral("第二次")));
}

TEST_F(Startup, DoubleClickOnTheLoginClearsDataPathEvenWhenTheClerkThenGivesUp) {
    rememberDataFile();
    dialogs().type(kDataPassword);
    loginWindow->doLoadDATA();
    ASSERT_EQ(loginWindow->cboCZY->count(), 1);
    EXPECT_EQ(loginWindow->cboCZY->currentIndex(), -1);
    EXPECT_FALSE(loginWindow->cmdOk->isEnabled());

    const QString junk = junkFile();
    dialogs().answer(Answer::OK).file(junk).answer(Answer::Yes);
    QTest::mouseDClick(loginWindow.get(), Qt::LeftButton);
    EXPECT_TRUE(storedDataPath().isEmpty());
    EXPECT_TRUE(mainWindow->bUnload);
}

TEST_F(Startup, OperatorPasswordsFollowTheHashRule) {
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    {
        auto db = openData();
        // A password an older file kept readable, and an operator without any.
        db->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\") VALUES ('老李', 'li 1')"));
        db->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\") VALUES ('无口令', '')"));
    }
    rememberDataFile();
    dialogs().type(kDataPassword).answer(Answer::OK).answer(Answer::OK).answer(Answer::Yes);
    onModal([](QDialog& d) {
        auto* e = qobject_cast<tv::dunsel::fEnter*>(&d);
        ASSERT_NE(e, nullptr);
        e->cboCZY->setCurrentIndex(e->cboCZY->findText(QStringLiteral("无口令")));
        e->cmdOk->click(); // empty box: focus only, no message
        e->txtId->setText(QStringLiteral("x"));
        e->cmdOk->click();
        e->cboCZY->setCurrentIndex(e->cboCZY->findText(QStringLiteral("老李")));
        e->txtId->setText(QStringLiteral("li"));
        e->cmdOk->click();
        e->txtId->setText(QStringLiteral("li 1"));
        e->cmdOk->click();
    });
    ASSERT_TRUE(start());
    EXPECT_EQ(dialogs().messages().mid(0, 2), QStringList({QStringLiteral("密码错误!"), QStringLiteral("密码错误!")}));
    EXPECT_EQ(tv::Shared::sCZYName, QStringLiteral("老李"));
    const QString stored =
        openData()->scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = '老李'")).toString();
    EXPECT_TRUE(tv::password::isHash(stored));
    EXPECT_FALSE(mainWindow->mnuCZY->isEnabled());
}

TEST_F(Startup, TheMaintenanceOptionsNeedThePasswordAndLeaveTheLoginOpen) {
    rememberDataFile();
    dialogs().type(kDataPassword);
    loginWindow->doLoadDATA();
    std::vector<QString> calls;
    tv::dunsel::maintenanceWindows().loginTool = [&](int option, QWidget* owner, const QString& name,
                                                     const QString& typed) {
        calls.push_back(QStringLiteral("%1 %2 %3").arg(option).arg(name, typed));
        EXPECT_EQ(owner, loginWindow.get());
    };
    tv::dunsel::fEnter& e = *loginWindow;
    EXPECT_FALSE(e.optionsShown());
    e.cmdOptions->click();
    EXPECT_TRUE(e.optionsShown());
    EXPECT_EQ(e.cmdOptions->text(), QStringLiteral("∧"));
    e.cboCZY->setCurrentIndex(e.cboCZY->findText(tv::kAdminName));
    e.optDo[1]->setChecked(true);
    dialogs().answer(Answer::OK);
    e.txtId->setText(QStringLiteral("wrong"));
    e.cmdOk->click();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("密码错误!"));

    e.txtId->setText(kAdminPassword);
    e.cmdOk->click(); // the file's password was given once this run: the reopen asks nothing
    e.optDo[2]->setChecked(true);
    e.cmdOk->click();
    e.optDo[3]->setChecked(true);
    e.cmdOk->click();
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("1 ") + tv::kAdminName + u' ' + kAdminPassword,
                                           QStringLiteral("2 ") + tv::kAdminName + u' ' + kAdminPassword,
                                           QStringLiteral("3 ") + tv::kAdminName + u' ' + kAdminPassword}));
    EXPECT_TRUE(tv::Shared::cnn && tv::Shared::rsSysUser && DesktopShared::rsLevels);
    EXPECT_TRUE(tv::Shared::sCZYName.isEmpty());

    // And then the login itself, on the reopened data.
    e.optDo[0]->setChecked(true);
    e.cmdOk->click();
    EXPECT_EQ(tv::Shared::sCZYName, tv::kAdminName);
    tv::dunsel::maintenanceWindows() = {};
}

TEST_F(Startup, NoToTodaysDateOnAnEmptyRegisterEndsWithoutRecordingIt) {
    tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
    rememberDataFile();
    dialogs().type(kDataPassword).answer(Answer::No);
    login(tv::kAdminName, {kAdminPassword});
    EXPECT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
    EXPECT_TRUE(systemValue("Month").isNull());
    EXPECT_TRUE(systemValue("Date").isNull());
}

class RecordingRuns : public tv::dunsel::BillingRuns {
public:
    bool offerMonthlyDeduction() override {
        ++monthly;
        return goOn;
    }
    void offerDailyLateFees() override { ++daily; }
    int monthly = 0;
    int daily = 0;
    bool goOn = true;
};

class ClockAtStart : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tv::dunsel::setBillingRuns(&runs);
        addSubscriber(QStringLiteral("A0001"), 10);
        rememberDataFile();
    }
    void TearDown() override {
        tv::dunsel::setBillingRuns(nullptr);
        DesktopTest::TearDown();
    }
    void startOn(const QDate& today, const QVariant& month, const QVariant& day, bool lateFees) {
        tv::Clock::setNow(QDateTime(today, QTime(9, 0)));
        setSystem(month, day);
        tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("XueNaJing"), lateFees);
        dialogs().type(kDataPassword);
        login(tv::kAdminName, {kAdminPassword});
    }
    RecordingRuns runs;
};

TEST_F(ClockAtStart, ARefusedClockEndsTheProgramWithItsWarning) {
    struct Case {
        int month;
        QDate day;
        QDate today;
        const char* marker;
    } cases[] = {
        {309, QDate(2003, 9, 30), QDate(2003, 11, 5), "差2个月"},
        {1011, QDate(2010, 11, 30), QDate(2011, 3, 2), "应该是1月份"},
        {1011, QDate(2010, 11, 30), QDate(2011, 1, 10), "差2个月"},
        {312, QDate(2003, 12, 1), QDate(2003, 11, 30), "系统日期值小于"},
        {311, QDate(2003, 11, 20), QDate(2003, 11, 13), "系统日期值小于"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        startOn(c.today, c.month, c.day, true);
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        EXPECT_FALSE(start());
        ASSERT_EQ(dialogs().shown().size(), 2u); // the password, the warning
        EXPECT_TRUE(dialogs().shown()[1].text.contains(QString::fromUtf8(c.marker))) << dialogs().shown()[1].text;
        EXPECT_EQ(dialogs().shown()[1].title, QStringLiteral("时间错误警告"));
        EXPECT_EQ(dialogs().shown()[1].icon, tv::Icon::Critical);
        EXPECT_TRUE(mainWindow->ended());
        EXPECT_EQ(runs.monthly + runs.daily, 0);
        // A fresh main window for the next case.
        tv::Shared::closeData();
        tv::dunsel::forgetDataPassword();
        loginWindow.reset();
        mainWindow = std::make_unique<tv::dunsel::fMain>();
        loginWindow = std::make_unique<tv::dunsel::fEnter>(mainWindow.get());
    }
}

TEST_F(ClockAtStart, ANewMonthOffersTheDeductionThenTheLateFees) {
    startOn(QDate(2003, 12, 5), 311, QDate(2003, 11, 30), true);
    ASSERT_TRUE(start());
    EXPECT_EQ(runs.monthly, 1);
    EXPECT_EQ(runs.daily, 1);
    EXPECT_FALSE(mainWindow->ended());
}

TEST_F(ClockAtStart, January2011AfterDecember2010IsANewMonth) {
    startOn(QDate(2011, 1, 10), 1012, QDate(2010, 12, 31), false);
    ASSERT_TRUE(start());
    EXPECT_EQ(runs.monthly, 1);
    EXPECT_EQ(runs.daily, 0); // late fees switched off
}

TEST_F(ClockAtStart, ARefusedDeductionEndsTheProgram) {
    runs.goOn = false;
    startOn(QDate(2003, 12, 5), 311, QDate(2003, 11, 30), true);
    EXPECT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
    EXPECT_EQ(runs.daily, 0);
}

TEST_F(ClockAtStart, TheLateFeesAreOfferedOnlyForADayBeforeToday) {
    startOn(QDate(2003, 11, 13), 311, QDate(2003, 11, 13), true);
    ASSERT_TRUE(start());
    EXPECT_EQ(runs.monthly, 0);
    EXPECT_EQ(runs.daily, 0);
}

TEST_F(ClockAtStart, ANullMonthEndsTheStartUpSilently) {
    startOn(QDate(2003, 11, 13), QVariant(), QVariant(), true);
    ASSERT_TRUE(start());
    EXPECT_EQ(dialogs().shown().size(), 1u); // the file's password only
    EXPECT_EQ(runs.monthly + runs.daily, 0);
    EXPECT_FALSE(mainWindow->ended());
}

// Another copy holding the data file while the System row is read after the login: the start stops
// with the message, as any other failing start does; the clock check and the runs are not passed
// over in silence, and nothing is recorded.
TEST_F(ClockAtStart, AFileHeldElsewhereAfterTheLoginStopsTheStartWithItsMessage) {
    tv::Clock::setNow(QDateTime(QDate(2003, 12, 5), QTime(9, 0))); // a new month
    setSystem(311, QDate(2003, 11, 30));
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("XueNaJing"), true);
    dialogs().type(kDataPassword);
    std::unique_ptr<tvtest::TableHeld> held;
    onModal([&](QDialog& d) {
        auto* e = qobject_cast<tv::LoginWindow*>(&d);
        ASSERT_NE(e, nullptr);
        e->cboCZY->setCurrentIndex(e->cboCZY->findText(tv::kAdminName));
        e->txtId->setText(kAdminPassword);
        e->cmdOk->click();
        // Logged in; another copy now writes the file.
        held = std::make_unique<tvtest::TableHeld>(openData(), QStringLiteral("System"), *tv::Shared::cnn);
    });
    dialogs().answer(Answer::OK);
    EXPECT_TRUE(start());
    held.reset();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("数据文件正被其他工作站使用，请稍后再试。") + tv::kCallDeveloper});
    EXPECT_EQ(runs.monthly + runs.daily, 0);
    EXPECT_FALSE(mainWindow->ended());
    EXPECT_EQ(tv::Shared::sCZYName, tv::kAdminName);
    EXPECT_EQ(systemValue("Month").toInt(), 311);
    EXPECT_EQ(systemValue("Date").toString(), QStringLiteral("2003-11-30"));
}

// The desktop's own first-letter test reads the character itself: ı and ſ upper-case to I and S.
TEST(DesktopIsLetter, OnlyTheLatinLetters) {
    for (const QString& s : {QStringLiteral("ax"), QStringLiteral("Zx")})
        EXPECT_TRUE(tv::dunsel::IsLetter(s)) << s.toStdString();
    for (const QString& s : {QStringLiteral("ıx"), QStringLiteral("ſx"), QStringLiteral("用户资料"), QString(),
                             QStringLiteral("1a"), QStringLiteral("[x")})
        EXPECT_FALSE(tv::dunsel::IsLetter(s)) << s.toStdString();
}

} // namespace
