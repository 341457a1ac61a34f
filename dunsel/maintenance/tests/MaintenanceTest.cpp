// The data file's maintenance: the integrity check and the repair window, backup of a file in
// use, restore (only a sound file, never while another copy has the data open), compaction and
// the operator check of the login window's options.

#include "DataFileHost.h"
#include "DataFileLock.h"
#include "DataFileTools.h"
#include "Db.h"
#include "DbSetup.h"
#include "Maintenance.h"
#include "Password.h"
#include "TestSupport.h"
#include "sBeiFen.h"
#include "sRepair.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using tv::dunsel::CheckResult;
using tv::dunsel::DataFileHost;
using tv::dunsel::DataFileLock;
using tv::dunsel::DataFileTools;
using tvtest::dialogs;

const QString kAdmin = QStringLiteral("管理员");
const QString kAdminPassword = QStringLiteral("管理 pw");

QByteArray hashOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int logRows(const QString& file) {
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);
    return db->scalar(QStringLiteral("SELECT count(*) FROM \"上机日志\"")).toInt();
}

// Adds `rows` operator-log rows of some length, so the table spans many pages.
void addLogRows(const QString& file, int rows, const QString& mark = QStringLiteral("x")) {
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);
    db->writeTransaction([&] {
        for (int i = 0; i < rows; ++i)
            db->execute(QStringLiteral("INSERT INTO \"上机日志\" (\"操作员\", \"操作\", \"是否完成\", \"时间\") "
                                       "VALUES (?, ?, 1, '2026-01-01 10:00:00')"),
                        {QStringLiteral("操作员%1").arg(i), mark.repeated(80) + QString::number(i)});
    });
}

// The operator-log rows addLogRows wrote with `mark`.
int rowsMarked(const QString& file, const QString& mark) {
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);
    return db->scalar(QStringLiteral("SELECT count(*) FROM \"上机日志\" WHERE \"操作\" LIKE ?"), {mark.repeated(80) + u'%'})
        .toInt();
}

// Another program holding the shared lock of a data file (the flock tool in a process of its own),
// until it is killed.
class OtherProgram {
public:
    // False when there is no flock program here.
    bool start(const QString& dataFile) {
        const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
        if (flock.isEmpty())
            return false;
        dataFile_ = dataFile;
        // -o: the command flock runs does not hold the lock, so killing flock ends it (see stop()).
        child_.start(flock, {QStringLiteral("-s"), QStringLiteral("-o"), DataFileLock::lockFilePath(dataFile),
                             QStringLiteral("sleep"), QStringLiteral("30")});
        EXPECT_TRUE(child_.waitForStarted());
        // The child takes its lock when it gets to run: on a busy machine that may take a while.
        const bool holds = lockComesTo(true);
        EXPECT_TRUE(holds) << "the other program never took its lock";
        return holds;
    }
    void stop() {
        if (child_.state() != QProcess::NotRunning) {
            child_.kill();
            child_.waitForFinished();
            // flock forks the command with the lock's open file, and the fork closes its copy (-o)
            // only when it gets to run: on a busy machine that may be after flock itself is gone.
            EXPECT_TRUE(lockComesTo(false)) << "the other program's lock outlived it";
        }
    }
    ~OtherProgram() { stop(); }

private:
    // Waits up to ten seconds for somebody else to hold the lock of the data file (`held`), or
    // for nobody to; false when it did not come to that.
    bool lockComesTo(bool held) const {
        DataFileLock probe(dataFile_);
        for (int i = 0; i < 1000; ++i) {
            const bool free = probe.lockExclusive();
            probe.unlock();
            if (free != held)
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    QProcess child_;
    QString dataFile_;
};

// A data file whose operator-log table has bytes overwritten in the middle of one of its pages
// (a leaf near the end of the file, where the table's rows were written last).
void damage(const QString& file) {
    addLogRows(file, 400);
    qint64 pageSize = 0, pages = 0;
    {
        std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);
        pageSize = db->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        pages = db->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((pages - 4) * pageSize + pageSize / 2 - 100));
    f.write(QByteArray(200, char(0xff)));
}

// The program around the tools: holds the shared lock while its data is open, as every copy does.
class FakeHost : public DataFileHost {
public:
    explicit FakeHost(QString file) : file_(std::move(file)), lock_(file_) { EXPECT_TRUE(reopenData()); }
    QString dataFile() const override { return file_; }
    bool dataOpen() const override { return open_; }
    void closeData() override {
        ++closes;
        open_ = false;
        lock_.unlock();
    }
    bool reopenData() override {
        ++reopens;
        if (!lock_.lockShared(0)) // the lock before the file, as the program opens it
            return false;
        try {
            tv::Db::openLocal(file_);
        } catch (const tv::AppError&) {
            lock_.unlock();
            return false;
        }
        open_ = true;
        return open_;
    }
    int openForms() const override { return forms; }
    void addOpenForms(int delta) override { forms += delta; }
    QString operatorName() const override { return kAdmin; }
    bool operatorHasRight(const QString&) override { return true; }
    bool writeLog(const QString& action, bool done) override {
        log << QStringLiteral("%1:%2").arg(action).arg(done);
        return true;
    }
    QWidget* owner() override { return nullptr; }

    int forms = 0;
    int closes = 0;
    int reopens = 0;
    QStringList log;

private:
    QString file_;
    DataFileLock lock_;
    bool open_ = false;
};

// One freshly made desktop data file per suite (hashing the passwords is slow), copied for each test.
class MaintenanceTest : public tvtest::DialogTest {
protected:
    static void SetUpTestSuite() {
        templateDir_ = new QTemporaryDir;
        templateFile_ = templateDir_->filePath(QStringLiteral("template.Dat"));
        tv::setup::createDesktop(templateFile_, kAdminPassword, QStringLiteral("文件 pw"));
    }
    static void TearDownTestSuite() {
        delete templateDir_;
        templateDir_ = nullptr;
    }
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("data"));
        QDir(dir_.path()).mkpath(QStringLiteral("backup"));
        live_ = dir_.filePath(QStringLiteral("data/TV.Dat"));
        ASSERT_TRUE(QFile::copy(templateFile_, live_));
    }
    // A copy of the data file in a folder of its own under the test folder.
    QString copyTo(const QString& folder, const QString& name = QStringLiteral("TV.Dat")) {
        QDir(dir_.path()).mkpath(folder);
        const QString path = dir_.filePath(folder + QLatin1Char('/') + name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(live_, path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return path;
    }
    QString folder(const QString& name) { return dir_.filePath(name); }

    static QTemporaryDir* templateDir_;
    static QString templateFile_;
    QTemporaryDir dir_;
    QString live_;
};

QTemporaryDir* MaintenanceTest::templateDir_ = nullptr;
QString MaintenanceTest::templateFile_;

// ---- the check ----

TEST_F(MaintenanceTest, SystemTablesComeFromTheDesktopSchema) {
    const QStringList t = DataFileTools::requiredTables();
    for (const char* name : {"System", "SysUser", "用户资料", "收费资料", "收费级别", "FileKey", "上机日志"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(name))) << name;
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(live_);
    QStringList inFile = db->tables();
    inFile.sort();
    QStringList required = t;
    required.sort();
    EXPECT_EQ(required, inFile);
    // With every column of each table, in the file's own order.
    for (const auto& [table, columns] : DataFileTools::requiredColumns()) {
        QStringList has;
        for (const tv::ColumnInfo& c : db->columns(table))
            has << c.name;
        EXPECT_EQ(columns, has) << table;
    }
    // A file made before the search index existed is still a data file a restore takes.
    EXPECT_FALSE(t.contains(QStringLiteral("用户资料_trgm")));
    const QString older = copyTo(QStringLiteral("older"));
    {
        std::unique_ptr<tv::Db> o = tv::Db::openLocal(older);
        for (const char* trigger : {"用户资料_trgm_ai", "用户资料_trgm_ad", "用户资料_trgm_au"})
            o->execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString::fromUtf8(trigger)));
        o->execute(QStringLiteral("DROP TABLE \"用户资料_trgm\""));
    }
    const CheckResult r = DataFileTools::checkCandidate(older);
    EXPECT_TRUE(r.ok) << r.firstLines();
}

TEST_F(MaintenanceTest, CheckGivesTheRealVerdict) {
    const CheckResult sound = DataFileTools::check(live_);
    EXPECT_TRUE(sound.opened);
    EXPECT_TRUE(sound.ok) << sound.firstLines();

    const QString damaged = copyTo(QStringLiteral("damaged"));
    damage(damaged);
    QStringList seen;
    const CheckResult bad = DataFileTools::check(damaged, [&](const QString& object, int, int) { seen << object; });
    EXPECT_TRUE(bad.opened);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.lines, QStringList{QStringLiteral("ok")});
    EXPECT_TRUE(seen.contains(QStringLiteral("上机日志"))) << seen.join(QLatin1Char(','));

    const QString text = folder(QStringLiteral("notes.Dat"));
    writeFile(text, QByteArray("这不是数据文件\n").repeated(100));
    const CheckResult none = DataFileTools::check(text);
    EXPECT_FALSE(none.opened);
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.lines.isEmpty());

    const CheckResult missing = DataFileTools::check(folder(QStringLiteral("nowhere/TV.Dat")));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("nowhere/TV.Dat")))); // no empty file made
}

// ---- the repair window ----

TEST_F(MaintenanceTest, RepairSaysRepairedOnlyOfASoundFile) {
    {
        tv::dunsel::sRepair w(live_);
        dialogs().answer(tv::Answer::OK);
        w.run();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_EQ(dialogs().messages().at(0), QStringLiteral("数据 '") + live_ + QStringLiteral(" '已修复完毕!"));
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(w.restoreWanted());
    }
    const QString damaged = copyTo(QStringLiteral("damaged"));
    damage(damaged);
    const QString text = folder(QStringLiteral("notes.Dat"));
    writeFile(text, QByteArray(8192, 'x'));
    struct Case {
        QString file;
        QString says;
    } cases[] = {{damaged, QStringLiteral("结构检查未通过")}, {text, QStringLiteral("不能打开数据")}};
    for (const Case& c : cases) {
        dialogs().clearShown();
        tv::dunsel::sRepair w(c.file);
        dialogs().answer(tv::Answer::No);
        w.run();
        ASSERT_EQ(dialogs().messages().size(), 1) << c.file;
        const QString said = dialogs().messages().at(0);
        EXPECT_FALSE(said.contains(QStringLiteral("已修复完毕"))) << said;
        EXPECT_TRUE(said.contains(c.says)) << said;
        EXPECT_TRUE(said.contains(QStringLiteral("要从备份数据中恢复数据吗?"))) << said;
        EXPECT_EQ(dialogs().shown().back().buttons, tv::Buttons::YesNo);
        EXPECT_FALSE(w.restoreWanted());
    }
    // Yes is remembered for the caller, which then opens the restore window.
    dialogs().clearShown();
    tv::dunsel::sRepair w(damaged);
    dialogs().answer(tv::Answer::Yes);
    w.run();
    EXPECT_TRUE(w.restoreWanted());
}

TEST_F(MaintenanceTest, RepairClosesAndReopensTheData) {
    FakeHost host(live_);
    dialogs().answer(tv::Answer::OK); // 已修复完毕
    tv::dunsel::runRepair(host);
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.reopens, 2);
    EXPECT_TRUE(host.dataOpen());
}

// The check reads the file under the shared lock, as every copy opens it: while another copy
// restores or compacts, it waits a while, then says so and checks nothing.
TEST_F(MaintenanceTest, RepairWaitsForAnotherCopysMaintenance) {
    FakeHost host(live_);
    host.closeData();
    DataFileLock maintaining(live_);
    ASSERT_TRUE(maintaining.lockExclusive());
    dialogs().answer(tv::Answer::OK);
    tv::dunsel::runRepair(host);
    EXPECT_EQ(dialogs().messages(), QStringList{tv::dunsel::kBeingMaintained + QStringLiteral("如有问题，请与程序开发商联系!")});
    EXPECT_FALSE(host.dataOpen()); // its own reopening is refused as well
    maintaining.unlock();
    EXPECT_TRUE(host.reopenData());
}

// ---- backup ----

// Backups taken while another connection keeps writing: each opens, passes the check and holds
// whole transactions only (the writer adds rows in pairs).
TEST_F(MaintenanceTest, BackupOfAFileBeingWrittenIsConsistent) {
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    QString writerFailed;
    std::thread writer([&] {
        try {
            std::unique_ptr<tv::Db> db = tv::Db::openLocal(live_);
            int i = 0;
            while (!stop) {
                db->writeTransaction([&] {
                    for (int k = 0; k < 2; ++k)
                        db->execute(QStringLiteral("INSERT INTO \"上机日志\" (\"操作员\", \"操作\", \"是否完成\", \"时间\") "
                                                   "VALUES ('writer', ?, 1, '2026-01-01 10:00:00')"),
                                    {QStringLiteral("row %1 of pair %2").arg(k).arg(i)});
                    // An account too, so the search index is written along with its table.
                    db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\", \"地址\") "
                                               "VALUES (?, ?, ?, '新华路')"),
                                {QStringLiteral("W%1").arg(i), QStringLiteral("W%1").arg(i), QStringLiteral("写入者%1").arg(i)});
                });
                ++i;
                written = i;
            }
        } catch (const tv::AppError& e) {
            writerFailed = e.description();
        }
        stop = true;
    });
    // The writer is stopped and joined however the test ends, a refused backup included.
    struct Join {
        std::atomic<bool>& stop;
        std::thread& t;
        void now() {
            stop = true;
            if (t.joinable())
                t.join();
        }
        ~Join() { now(); }
    } joinWriter{stop, writer};
    while (written < 20 && !stop)
        QThread::msleep(5);
    const QString target = folder(QStringLiteral("backup/TV.Dat"));
    int lastRows = -1;
    for (int round = 0; round < 4; ++round) {
        try {
            DataFileTools::backup(live_, target);
        } catch (const tv::AppError& e) {
            FAIL() << "backup " << round << " refused: " << e.description().toStdString();
        }
        const CheckResult r = DataFileTools::check(target);
        EXPECT_TRUE(r.ok) << r.firstLines();
        std::unique_ptr<tv::Db> db = tv::Db::openLocal(target);
        const int rows = db->scalar(QStringLiteral("SELECT count(*) FROM \"上机日志\" WHERE \"操作员\" = 'writer'")).toInt();
        EXPECT_EQ(rows % 2, 0) << rows;
        EXPECT_GT(rows, 0);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM \"用户资料\" WHERE \"有线编号\" LIKE 'W%'")).toInt(), rows / 2);
        // The search index came along in step with its table.
        EXPECT_NO_THROW(db->execute(QStringLiteral("INSERT INTO \"用户资料_trgm\" (\"用户资料_trgm\") VALUES ('integrity-check')")));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM \"用户资料_trgm\" WHERE \"名称\" MATCH '\"写入者\"'")).toInt(),
                  rows / 2);
        EXPECT_GE(rows, lastRows);
        lastRows = rows;
        QThread::msleep(20);
    }
    joinWriter.now();
    EXPECT_TRUE(writerFailed.isEmpty()) << writerFailed.toStdString();
    EXPECT_GT(written.load(), 20);
    EXPECT_FALSE(QFileInfo(target).permissions() & QFileDevice::ReadOther);
}

// The backup copies the file's pages as they are (free pages too); the compaction rebuilds it
// without them. Both copies pass the check and find what the live file finds.
TEST_F(MaintenanceTest, BackupCopiesThePagesCompactionRebuilds) {
    {
        std::unique_ptr<tv::Db> db = tv::Db::openLocal(live_);
        db->writeTransaction([&] {
            for (int i = 0; i < 400; ++i)
                db->execute(QStringLiteral("INSERT INTO \"上机日志\" (\"操作员\", \"操作\", \"是否完成\", \"时间\") "
                                           "VALUES ('x', ?, 1, '2026-01-01 10:00:00')"),
                            {QString(200, QChar(u'字'))});
            db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\") VALUES ('1', 'K1', '海淀书店')"));
        });
        db->execute(QStringLiteral("DELETE FROM \"上机日志\" WHERE \"操作员\" = 'x'"));
    }
    auto freePages = [](const QString& file) {
        return tv::Db::openLocal(file)->scalar(QStringLiteral("PRAGMA freelist_count")).toInt();
    };
    ASSERT_GT(freePages(live_), 0);
    const QString backup = folder(QStringLiteral("backup/TV.Dat"));
    const QString compacted = folder(QStringLiteral("backup/TV2.Dat"));
    DataFileTools::backup(live_, backup);
    DataFileTools::compact(live_, compacted);
    EXPECT_EQ(freePages(backup), freePages(live_));
    EXPECT_EQ(freePages(compacted), 0);
    for (const QString& copy : {backup, compacted}) {
        const CheckResult r = DataFileTools::check(copy);
        EXPECT_TRUE(r.ok) << r.firstLines();
        EXPECT_EQ(tv::Db::openLocal(copy)
                      ->scalar(QStringLiteral("SELECT \"有线编号\" FROM \"用户资料\" WHERE rowid IN "
                                              "(SELECT rowid FROM \"用户资料_trgm\" WHERE \"名称\" MATCH '\"海淀书\"')"))
                      .toString(),
                  QStringLiteral("K1"));
    }
}

TEST_F(MaintenanceTest, BackupWindowAsksBeforeOverwritingAndRefusesTheDataFolder) {
    FakeHost host(live_);
    tv::dunsel::sBeiFen w(host, true);
    EXPECT_EQ(host.forms, 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("数据备份"));
    EXPECT_EQ(w.Lbl->text(), QStringLiteral("数据存放目录:"));
    EXPECT_FALSE(w.cmdAdd->isEnabled()); // nothing chosen yet
    EXPECT_TRUE(w.LblTip->isHidden());

    // The folder of the data file itself, reached through another spelling of the path.
    w.setFolder(folder(QStringLiteral("data/../data/.")));
    EXPECT_TRUE(w.cmdAdd->isEnabled());
    dialogs().answer(tv::Answer::OK);
    w.cmdAdd_Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("当前数据与备份数据存放目录相同!")});
    // Also when the data file has another name than the backup's.
    {
        FakeHost named(copyTo(QStringLiteral("data"), QStringLiteral("营业厅.dat")));
        tv::dunsel::sBeiFen other(named, true);
        other.setFolder(folder(QStringLiteral("data")));
        dialogs().clearShown();
        dialogs().answer(tv::Answer::OK);
        other.cmdAdd_Click();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("当前数据与备份数据存放目录相同!")});
    }
    dialogs().clearShown();

    // A folder that already holds a backup: No leaves it alone, Yes replaces it.
    const QString old = copyTo(QStringLiteral("backup"));
    addLogRows(live_, 3, QStringLiteral("new"));
    const QByteArray oldHash = hashOf(old);
    dialogs().clearShown();
    dialogs().folder(folder(QStringLiteral("backup")));
    w.cmdDir_Click();
    EXPECT_EQ(w.LblPath->text(), QDir::toNativeSeparators(folder(QStringLiteral("backup"))));
    dialogs().answer(tv::Answer::No);
    w.cmdAdd_Click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("当前目录 ' ") + w.LblPath->text() + QStringLiteral(" ' 已有目标数据!覆盖吗?")});
    EXPECT_EQ(hashOf(old), oldHash);
    EXPECT_EQ(w.result(), 0); // still open

    dialogs().clearShown();
    dialogs().answer(tv::Answer::Yes).answer(tv::Answer::OK);
    w.cmdAdd_Click();
    EXPECT_EQ(dialogs().messages().value(1), QStringLiteral("备份数据成功!"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(logRows(old), 3);
    EXPECT_TRUE(host.dataOpen()); // a backup runs with the data open
}

// ---- restore ----

TEST_F(MaintenanceTest, RestoreWindowLooksForTheDataFileInTheFolder) {
    FakeHost host(live_);
    host.closeData();
    tv::dunsel::sBeiFen w(host, false);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("恢复数据"));
    EXPECT_EQ(w.Lbl->text(), QStringLiteral("查找要替换的数据:"));
    EXPECT_FALSE(w.LblTip->isHidden());
    EXPECT_TRUE(w.LblTip->text().startsWith(QStringLiteral("  用旧数据文件替换现有数据将导致数据丢失")));
    EXPECT_FALSE(w.cmdAdd->isEnabled());

    QDir(dir_.path()).mkpath(QStringLiteral("empty"));
    w.setFolder(folder(QStringLiteral("empty")));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("当前路径无待恢复数据!"));
    EXPECT_FALSE(w.cmdAdd->isEnabled());
    EXPECT_TRUE(w.LblPath->text().isEmpty());

    // A backup called otherwise in letter case is found under its own name.
    const QString other = copyTo(QStringLiteral("old"), QStringLiteral("tv.DAT"));
    w.setFolder(folder(QStringLiteral("old")));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("找到文件在下列路径中:"));
    EXPECT_TRUE(w.cmdAdd->isEnabled());
    EXPECT_EQ(w.LblPath->text(), QDir::toNativeSeparators(other));
}

TEST_F(MaintenanceTest, RestoreReplacesTheLiveFile) {
    const QString backup = copyTo(QStringLiteral("backup"));
    addLogRows(backup, 5, QStringLiteral("b"));
    FakeHost host(live_);
    {
        tv::dunsel::sBeiFen w(host, false);
        w.setFolder(folder(QStringLiteral("backup")));
        // The data file's own folder is refused.
        dialogs().answer(tv::Answer::OK);
        w.setFolder(folder(QStringLiteral("data")));
        w.cmdAdd_Click();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("当前数据与备份数据存放目录相同!")});
        dialogs().clearShown();
        w.setFolder(folder(QStringLiteral("backup")));
        dialogs().answer(tv::Answer::OK);
        w.cmdAdd_Click();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("数据恢复成功!")});
        EXPECT_TRUE(w.restored());
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(host.forms, 0);
    EXPECT_EQ(hashOf(live_), hashOf(backup));
    EXPECT_EQ(logRows(live_), 5);
    EXPECT_FALSE(QFileInfo(live_).permissions() & QFileDevice::ReadOther);
    QStringList left = QDir(folder(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("TV.Dat"), QStringLiteral("TV.Dat.lck")}));
}

// A file offered for a restore that cannot serve is refused, and the live file stays byte for byte.
TEST_F(MaintenanceTest, RestoreRefusesAFileThatCannotServe) {
    auto change = [](const char* sql) {
        return [sql](const QString& p) { tv::Db::openLocal(p)->execute(QString::fromUtf8(sql)); };
    };
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        QString says; // the reason named in the refusal
    } cases[] = {
        {"not a database", [](const QString& p) { writeFile(p, QByteArray("这不是数据文件\n").repeated(500)); },
         QStringLiteral("不是本系统的数据文件")},
        {"damaged", [](const QString& p) { damage(p); }, QString()},
        {"without the system's tables",
         [](const QString& p) {
             QFile::remove(p);
             std::unique_ptr<tv::Db> db = tv::Db::createLocal(p);
             db->execute(QStringLiteral("CREATE TABLE \"用户资料\" (\"名称\" TEXT)"));
         },
         QStringLiteral("缺少系统数据表")},
        {"one system table dropped", change("DROP TABLE \"FileKey\""), QStringLiteral("缺少系统数据表：FileKey")},
        // Every table there, one column the program reads missing (an older layout).
        {"a column missing", change("ALTER TABLE \"SysUser\" DROP COLUMN \"用户管理\""),
         QStringLiteral("表 SysUser 缺少字段：用户管理")},
        {"an empty FileKey", change("DELETE FROM \"FileKey\""), QStringLiteral("FileKey")},
        // Cut short by a byte that was a zero: SQLite reads the missing byte as a zero again, and
        // the file passes the integrity check; a whole data file is whole pages.
        {"cut short",
         [](const QString& p) {
             tv::Db::openLocal(p)->execute(QStringLiteral("CREATE TABLE \"附件\" (\"内容\" BLOB)"));
             tv::Db::openLocal(p)->execute(QStringLiteral("INSERT INTO \"附件\" VALUES (zeroblob(100000))"));
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek(f.size() - 1));
             ASSERT_EQ(f.read(1), QByteArray(1, '\0'));
             ASSERT_TRUE(f.resize(f.size() - 1));
             ASSERT_TRUE(DataFileTools::check(p).ok); // what the integrity check alone says of it
         },
         QStringLiteral("文件不完整")},
        {"a FileKey no password can match", change("UPDATE \"FileKey\" SET \"Hash\" = '文件 pw'"),
         QStringLiteral("FileKey")},
    };
    const QByteArray liveHash = hashOf(live_);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sub = QStringLiteral("bad%1").arg(n++);
        const QString candidate = copyTo(sub);
        c.make(candidate);
        const QByteArray candidateHash = hashOf(candidate);

        EXPECT_FALSE(DataFileTools::checkCandidate(candidate).ok);
        try {
            DataFileTools::restore(live_, candidate);
            ADD_FAILURE() << "restored";
        } catch (const tv::AppError& e) {
            EXPECT_EQ(e.number(), tv::dunsel::ErrNo::NotADataFile) << e.description();
        }

        FakeHost host(live_);
        dialogs().clearShown();
        tv::dunsel::sBeiFen w(host, false);
        w.setFolder(folder(sub));
        ASSERT_TRUE(w.cmdAdd->isEnabled());
        dialogs().answer(tv::Answer::OK);
        w.cmdAdd_Click();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().messages().at(0).contains(QStringLiteral("不是可用的数据文件"))) << dialogs().messages().at(0);
        EXPECT_TRUE(dialogs().messages().at(0).contains(c.says)) << dialogs().messages().at(0);
        // The cause is the clerk's to read: none of the library's English is left in it.
        QString cause = dialogs().messages().at(0);
        cause.remove(QDir::toNativeSeparators(candidate));
        for (const QString& table : tv::dunsel::DataFileTools::requiredTables())
            cause.remove(table);
        EXPECT_FALSE(cause.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))))
            << dialogs().messages().at(0);
        EXPECT_EQ(dialogs().shown().back().icon, tv::Icon::Critical);
        EXPECT_FALSE(w.restored());
        EXPECT_EQ(hashOf(live_), liveHash);
        EXPECT_EQ(hashOf(candidate), candidateHash); // the backup is only read
        EXPECT_TRUE(host.dataOpen());                // refused before the data was closed
    }
    const CheckResult good = DataFileTools::checkCandidate(copyTo(QStringLiteral("good")));
    EXPECT_TRUE(good.ok) << good.firstLines();
}

TEST_F(MaintenanceTest, RestoreIsRefusedWhileAnotherCopyHasTheData) {
    const QString backup = copyTo(QStringLiteral("backup"));
    addLogRows(backup, 2);
    const QByteArray liveHash = hashOf(live_);

    // Another copy in this process (its own open file description).
    DataFileLock other(live_);
    ASSERT_TRUE(other.lockShared());
    FakeHost host(live_);
    {
        tv::dunsel::sBeiFen w(host, false);
        w.setFolder(folder(QStringLiteral("backup")));
        dialogs().answer(tv::Answer::OK);
        w.cmdAdd_Click();
        EXPECT_EQ(dialogs().messages(),
                  QStringList{QStringLiteral("数据已被写保护!确认没有其它用户打开原有数据!如有问题，请与程序开发商联系!")});
        EXPECT_EQ(dialogs().shown().back().icon, tv::Icon::Critical);
        EXPECT_FALSE(w.restored());
        EXPECT_EQ(w.result(), 0); // the window stays for another try
    }
    EXPECT_EQ(hashOf(live_), liveHash);
    EXPECT_FALSE(host.dataOpen()); // closed for the attempt; the caller reopens it
    other.unlock();

    // Another program holding the lock file.
    OtherProgram child;
    if (!child.start(live_))
        GTEST_SKIP() << "no flock program here";
    if (HasFailure())
        return;
    try {
        DataFileTools::restore(live_, backup);
        ADD_FAILURE() << "restored";
    } catch (const tv::AppError& e) {
        EXPECT_EQ(e.number(), tv::dunsel::ErrNo::FileLocked) << e.description();
    }
    EXPECT_EQ(hashOf(live_), liveHash);
    child.stop();
    // Once the other copy is gone.
    DataFileTools::restore(live_, backup);
    EXPECT_EQ(hashOf(live_), hashOf(backup));
}

TEST_F(MaintenanceTest, LockSharedAmongCopiesExclusiveAlone) {
    DataFileLock a(live_), b(live_), c(live_);
    ASSERT_TRUE(a.lockShared());
    ASSERT_TRUE(b.lockShared());
    EXPECT_FALSE(c.lockExclusive());
    EXPECT_TRUE(c.heldByOther());
    a.unlock();
    b.unlock();
    EXPECT_TRUE(c.lockExclusive());
    EXPECT_FALSE(a.lockShared(100)); // a copy starting during a replacement waits, then gives up
    EXPECT_EQ(a.errorString(), tv::dunsel::kBeingMaintained);
    c.unlock();
    EXPECT_TRUE(a.lockShared(100));
    EXPECT_EQ(DataFileLock::lockFilePath(folder(QStringLiteral("data/../data/TV.Dat"))), live_ + QStringLiteral(".lck"));
}

// Sets the process's umask while it lives.
struct Umask {
    explicit Umask(mode_t mask) : before(::umask(mask)) {}
    ~Umask() { ::umask(before); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    mode_t before;
};

struct stat statOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path;
    return st;
}

// Whoever may open the data file may open its lock file, whatever the umask of the copy that made it.
TEST_F(MaintenanceTest, TheLockFileTakesTheDataFilesMode) {
    const Umask strict(077);
    struct Case {
        const char* what;
        mode_t data;       // 0: no data file yet
        mode_t lockBefore; // 0: no lock file yet
        mode_t want;
    } cases[] = {
        {"the group may write", 0660, 0, 0660},
        {"the group may read", 0640, 0, 0640},
        {"the owner alone", 0600, 0, 0600},
        {"others may read", 0644, 0, 0644},
        {"no data file yet", 0, 0, 0660},
        {"a lock file made under the umask before", 0660, 0600, 0660},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString data = folder(QStringLiteral("m%1/TV.Dat").arg(n++));
        QDir().mkpath(QFileInfo(data).absolutePath());
        if (c.data) {
            ASSERT_TRUE(QFile::copy(live_, data));
            ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), c.data), 0);
        }
        const QString lockFile = DataFileLock::lockFilePath(data);
        if (c.lockBefore) {
            writeFile(lockFile, {});
            ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), c.lockBefore), 0);
        }
        DataFileLock lock(data);
        ASSERT_TRUE(lock.lockShared(0)) << lock.errorString();
        EXPECT_EQ(statOf(lockFile).st_mode & 07777, c.want);
    }
}

// A second user of the data file's group opens the data while the first has it open, whatever the
// first's umask; the lock file takes the data file's group too.
TEST_F(MaintenanceTest, AnotherUserOfTheGroupOpensTheData) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const gid_t office = 47011; // ids no account here uses: a group and a clerk who belongs to it
    const uid_t clerk = 47012;
    const Umask strict(077);
    for (const QString& path : {dir_.path(), folder(QStringLiteral("data"))})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0711), 0);
    for (const QString& path : {folder(QStringLiteral("data")), live_})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, office), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder(QStringLiteral("data"))).constData(), 0770), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(live_).constData(), 0660), 0);

    FakeHost first(live_); // the first user, with the data open
    ASSERT_TRUE(first.dataOpen());
    const struct stat lock = statOf(DataFileLock::lockFilePath(live_));
    EXPECT_EQ(lock.st_mode & 07777, 0660u);
    EXPECT_EQ(lock.st_gid, office);

    // The second user: a process of the clerk, in the office group only. 0: the data opened and
    // written; 1: the lock refused; 2: the data refused.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(1, &office) != 0 || ::setgid(clerk) != 0 || ::setuid(clerk) != 0)
            ::_exit(3);
        DataFileLock second(live_);
        if (!second.lockShared(0))
            ::_exit(1);
        try {
            addLogRows(live_, 1, QStringLiteral("s"));
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(rowsMarked(live_, QStringLiteral("s")), 1);
}

// ---- compaction ----

TEST_F(MaintenanceTest, CompactionAsksBeforeReplacingATarget) {
    FakeHost host(live_);
    const QString target = copyTo(QStringLiteral("out"), QStringLiteral("copy.dat"));
    writeFile(target, "older content");
    const QByteArray targetHash = hashOf(target);

    // No to the overwrite question: nothing happens, the data stays open.
    dialogs().answer(tv::Answer::Yes).file(folder(QStringLiteral("out/copy"))).answer(tv::Answer::No);
    tv::dunsel::mnuCompar_Click(host);
    EXPECT_EQ(dialogs().messages().value(1),
              QStringLiteral("目标文件 ' ") + target + QStringLiteral(" ' 已存在!覆盖吗?"));
    // Asked once: the save dialog leaves a target that exists to this question.
    ASSERT_EQ(dialogs().shown().size(), 3u);
    EXPECT_EQ(dialogs().shown()[1].kind, tv::ScriptedDialogs::Kind::SaveFile);
    EXPECT_FALSE(dialogs().shown()[1].asksToReplace);
    EXPECT_EQ(hashOf(target), targetHash);
    EXPECT_EQ(host.closes, 0);
    EXPECT_TRUE(host.log.isEmpty());

    // Yes: the target is the compacted copy; No to the replacement leaves the live file.
    const QByteArray liveHash = hashOf(live_);
    dialogs().clearShown();
    dialogs().answer(tv::Answer::Yes).file(target).answer(tv::Answer::Yes).answer(tv::Answer::No);
    tv::dunsel::mnuCompar_Click(host);
    EXPECT_EQ(dialogs().messages().value(2), QStringLiteral("修复压缩后的数据已保存于 '") + target +
                                                 QStringLiteral("',该数据大小已减小并已得到优化，要替换现在数据吗?"));
    EXPECT_NE(hashOf(target), targetHash);
    EXPECT_TRUE(DataFileTools::check(target).ok);
    EXPECT_EQ(hashOf(live_), liveHash);
    EXPECT_EQ(host.closes, 1);
    EXPECT_TRUE(host.dataOpen());
    EXPECT_EQ(host.log, QStringList{QStringLiteral("压缩数据:1")});
}

TEST_F(MaintenanceTest, CompactionReplacesTheLiveFileWhenAskedAndAlone) {
    // Free pages to drop: rows added, then deleted.
    addLogRows(live_, 400);
    {
        std::unique_ptr<tv::Db> db = tv::Db::openLocal(live_);
        db->execute(QStringLiteral("DELETE FROM \"上机日志\" WHERE \"操作员\" <> '操作员1'"));
    }
    const qint64 before = QFileInfo(live_).size();
    FakeHost host(live_);
    const QString target = folder(QStringLiteral("backup/TV.Dat.dat"));

    // Another copy holds the data: the compacted copy is made, the replacement refused.
    {
        DataFileLock other(live_);
        ASSERT_TRUE(other.lockShared());
        const QByteArray liveHash = hashOf(live_);
        dialogs().answer(tv::Answer::Yes).file(folder(QStringLiteral("backup/TV.Dat"))).answer(tv::Answer::Yes).answer(
            tv::Answer::OK);
        tv::dunsel::mnuCompar_Click(host);
        EXPECT_EQ(dialogs().messages().value(2),
                  QStringLiteral("数据已被写保护!确认没有其它用户打开原有数据!如有问题，请与程序开发商联系!"));
        EXPECT_EQ(hashOf(live_), liveHash);
        EXPECT_TRUE(QFileInfo::exists(target)); // "TV.Dat" gets ".dat": the ending test minds the case
        EXPECT_EQ(host.log, QStringList{QStringLiteral("压缩数据:0")});
    }
    dialogs().clearShown();
    host.log.clear();
    dialogs().answer(tv::Answer::Yes).file(target).answer(tv::Answer::Yes).answer(tv::Answer::Yes).answer(
        tv::Answer::OK);
    tv::dunsel::mnuCompar_Click(host);
    EXPECT_EQ(dialogs().messages().value(3), QStringLiteral("成功替换现有数据"));
    EXPECT_EQ(hashOf(live_), hashOf(target));
    EXPECT_LT(QFileInfo(live_).size(), before);
    EXPECT_EQ(logRows(live_), 1);
    EXPECT_TRUE(host.dataOpen());
    EXPECT_EQ(host.log, QStringList{QStringLiteral("压缩数据:1")});
}

TEST_F(MaintenanceTest, CompactionStopsWhereItShould) {
    FakeHost host(live_);
    const QByteArray liveHash = hashOf(live_);
    struct Case {
        const char* what;
        std::function<void()> script;
        QStringList says;
        int forms = 0;
    } cases[] = {
        {"no to the first question", [] { dialogs().answer(tv::Answer::No); }, {}},
        {"other windows open", [] { dialogs().answer(tv::Answer::Yes).answer(tv::Answer::OK); },
         {QStringLiteral("必须关闭所有窗口")}, 1},
        {"save dialog cancelled", [] { dialogs().answer(tv::Answer::Yes).file(QString()); }, {}},
        {"the data file itself",
         [this] {
             dialogs().answer(tv::Answer::Yes).file(folder(QStringLiteral("data/../data/TV"))).answer(tv::Answer::OK);
         },
         {QStringLiteral("不能替换现有数据!由于数据已在使用中，您可以退出系统后再替换现有数据!压缩数据失败!")}},
    };
    // The data file named with a lower-case ending, so that "TV" + ".dat" names it.
    FakeHost lower(copyTo(QStringLiteral("data"), QStringLiteral("TV.dat")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().clearShown();
        c.script();
        FakeHost& h = QString::fromUtf8(c.what) == QStringLiteral("the data file itself") ? lower : host;
        h.forms = c.forms;
        tv::dunsel::mnuCompar_Click(h);
        QStringList said = dialogs().messages();
        said.removeFirst();
        EXPECT_EQ(said, c.says);
        EXPECT_EQ(h.closes, 0);
        EXPECT_TRUE(h.log.isEmpty());
        h.forms = 0;
    }
    EXPECT_EQ(hashOf(live_), liveHash);
    QStringList left = QDir(folder(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("TV.Dat"), QStringLiteral("TV.Dat.lck"), QStringLiteral("TV.dat"),
                           QStringLiteral("TV.dat.lck")}));
}

// From the compacted copy to the replacement nobody else opens the file, so nothing written after
// the copy can be lost; a copy that had the file open before keeps it, and its rows with it.
TEST_F(MaintenanceTest, NothingWrittenWhileCompactionAsksIsLost) {
    const QString target = folder(QStringLiteral("out/copy.dat"));
    QDir(dir_.path()).mkpath(QStringLiteral("out"));
    const QString replaceQuestion = QStringLiteral("要替换现在数据吗?");
    FakeHost host(live_);

    // Another desk starting while the question is open: refused, told why; it comes in afterwards.
    QString told;
    int written = 0;
    auto otherDesk = [&] {
        DataFileLock lock(live_); // as the program opens the data: the lock first
        if (!lock.lockShared(0)) {
            told = lock.errorString();
            return;
        }
        addLogRows(live_, 1, QStringLiteral("d"));
        ++written;
    };
    {
        tvtest::WhileAsked asked(replaceQuestion, otherDesk);
        dialogs().answer(tv::Answer::Yes).file(target).answer(tv::Answer::Yes).answer(tv::Answer::OK);
        tv::dunsel::mnuCompar_Click(host);
        EXPECT_EQ(asked.times(), 1);
    }
    EXPECT_EQ(dialogs().messages().value(2), QStringLiteral("成功替换现有数据"));
    EXPECT_EQ(told, tv::dunsel::kBeingMaintained);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(hashOf(live_), hashOf(target));
    EXPECT_TRUE(host.dataOpen());
    otherDesk();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(rowsMarked(live_, QStringLiteral("d")), 1);

    // A desk that had the data open all along writes while the question is open: the replacement
    // is refused and its row stays.
    dialogs().clearShown();
    host.log.clear();
    {
        FakeHost other(live_);
        tvtest::WhileAsked asked(replaceQuestion, [&] { addLogRows(live_, 1, QStringLiteral("o")); });
        dialogs().answer(tv::Answer::Yes).file(target).answer(tv::Answer::Yes).answer(tv::Answer::Yes).answer(
            tv::Answer::OK);
        tv::dunsel::mnuCompar_Click(host);
        EXPECT_EQ(asked.times(), 1);
        EXPECT_EQ(dialogs().messages().value(3),
                  QStringLiteral("数据已被写保护!确认没有其它用户打开原有数据!如有问题，请与程序开发商联系!"));
        EXPECT_TRUE(other.dataOpen());
    }
    EXPECT_EQ(rowsMarked(live_, QStringLiteral("o")), 1);
    EXPECT_EQ(rowsMarked(live_, QStringLiteral("d")), 1);
    EXPECT_EQ(rowsMarked(target, QStringLiteral("o")), 0); // the copy was taken before the row
    EXPECT_EQ(host.log, QStringList{QStringLiteral("压缩数据:0")});
    EXPECT_TRUE(host.dataOpen());
}

// Once nothing more will replace the file, the other copies may open it: the boxes that tell the
// outcome of a compaction wait for the clerk without keeping them out.
TEST_F(MaintenanceTest, CompactionLetsOtherCopiesInBeforeTellingTheOutcome) {
    QDir(dir_.path()).mkpath(QStringLiteral("out"));
    const QString replaceQuestion = QStringLiteral("要替换现在数据吗?");
    struct Case {
        const char* what;
        QString target;
        QString outcome;    // the box the other copy tries at
        bool replaceAsked;  // the replace question comes (and is answered Yes)
        bool removeAtQuestion; // the compacted copy disappears while the question is open
    } cases[] = {
        {"replaced", folder(QStringLiteral("out/a.dat")), QStringLiteral("成功替换现有数据"), true, false},
        {"the replacement failed", folder(QStringLiteral("out/b.dat")), QStringLiteral("不能读取"), true, true},
        {"the copy failed", folder(QStringLiteral("nowhere/c.dat")), QStringLiteral("不能在文件夹"), false, false},
    };
    FakeHost host(live_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().clearShown();
        bool sharedThere = false, exclusiveThere = false;
        tvtest::WhileAsked asked([&](const QString& text) {
            if (c.removeAtQuestion && text.contains(replaceQuestion))
                QFile::remove(c.target);
            if (!text.contains(c.outcome))
                return false;
            DataFileLock other(live_); // another copy opening the data, or starting a replacement
            sharedThere = other.lockShared(0);
            other.unlock();
            exclusiveThere = other.lockExclusive();
            return true;
        });
        dialogs().answer(tv::Answer::Yes).file(c.target);
        if (c.replaceAsked)
            dialogs().answer(tv::Answer::Yes);
        dialogs().answer(tv::Answer::OK);
        tv::dunsel::mnuCompar_Click(host);
        EXPECT_EQ(asked.times(), 1) << dialogs().messages().join(u'|');
        EXPECT_TRUE(sharedThere);
        EXPECT_TRUE(exclusiveThere);
        EXPECT_TRUE(host.dataOpen());
    }
}

// A backup or a compacted copy never replaces a data file another copy of the program works on:
// that copy would go on writing into a file renamed away.
TEST_F(MaintenanceTest, ACopyNeverReplacesADataFileInUse) {
    const QString refused = QStringLiteral("数据已被写保护!确认没有其它用户打开原有数据!如有问题，请与程序开发商联系!");
    const QString backup = copyTo(QStringLiteral("backup"));
    const QString compacted = copyTo(QStringLiteral("out"), QStringLiteral("copy.dat"));
    addLogRows(live_, 3, QStringLiteral("n"));
    const QByteArray backupHash = hashOf(backup), compactedHash = hashOf(compacted), liveHash = hashOf(live_);
    FakeHost host(live_);
    auto unchanged = [&] {
        EXPECT_EQ(hashOf(backup), backupHash);
        EXPECT_EQ(hashOf(compacted), compactedHash);
        EXPECT_EQ(hashOf(live_), liveHash);
        // No temporary copy left beside the targets.
        EXPECT_EQ(QDir(folder(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("TV.Dat"), QStringLiteral("TV.Dat.lck")}));
        EXPECT_EQ(QDir(folder(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("copy.dat"), QStringLiteral("copy.dat.lck")}));
    };
    auto backUp = [&](bool succeeds) {
        dialogs().clearShown();
        tv::dunsel::sBeiFen w(host, true);
        w.setFolder(folder(QStringLiteral("backup")));
        dialogs().answer(tv::Answer::Yes).answer(tv::Answer::OK); // overwrite?, then the outcome
        w.cmdAdd_Click();
        EXPECT_EQ(dialogs().messages().value(1), succeeds ? QStringLiteral("备份数据成功!") : refused);
        EXPECT_EQ(w.result(), succeeds ? int(QDialog::Accepted) : 0);
    };
    auto compact = [&] {
        dialogs().clearShown();
        host.log.clear();
        dialogs().answer(tv::Answer::Yes).file(compacted).answer(tv::Answer::Yes).answer(tv::Answer::OK);
        tv::dunsel::mnuCompar_Click(host);
        EXPECT_EQ(dialogs().messages().value(2), refused); // and no replace question after it
        EXPECT_EQ(dialogs().messages().size(), 3);
        EXPECT_EQ(host.log, QStringList{QStringLiteral("压缩数据:0")});
        EXPECT_TRUE(host.dataOpen());
    };

    // Another copy of the program in this process.
    {
        FakeHost onBackup(backup), onCompacted(compacted);
        SCOPED_TRACE("another copy");
        backUp(false);
        compact();
        unchanged();
    }
    // Another program.
    {
        OtherProgram other;
        if (other.start(backup) && !HasFailure()) {
            SCOPED_TRACE("another program");
            backUp(false);
            unchanged();
        }
    }
    // Nobody on it any more: the backup replaces it.
    backUp(true);
    EXPECT_EQ(rowsMarked(backup, QStringLiteral("n")), 3);
}

// ---- who may run the tools from the login window ----

TEST_F(MaintenanceTest, OnlyAnOperatorWithTheRightRunsTheTools) {
    {
        std::unique_ptr<tv::Db> db = tv::Db::openLocal(live_);
        db->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\", \"系统设置\") VALUES ('张三', 'zs', 0)"));
        db->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\", \"系统设置\") VALUES ('李四', 'ls 旧', 1)"));
    }
    using tv::dunsel::OperatorCheck;
    struct Case {
        const char* name;
        const char* typed;
        OperatorCheck expected;
    } cases[] = {
        {"管理员", "管理 pw", OperatorCheck::Allowed},
        {"管理员", "管理 PW", OperatorCheck::WrongPassword},
        {"管理员", "", OperatorCheck::WrongPassword},
        {"张三", "zs", OperatorCheck::NoRight},
        {"张三", "管理 pw", OperatorCheck::WrongPassword},
        {"王五", "管理 pw", OperatorCheck::UnknownOperator},
        {"李四", "ls 旧", OperatorCheck::Allowed},
    };
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(live_);
    for (const Case& c : cases)
        EXPECT_EQ(tv::dunsel::checkMaintenanceOperator(*db, QString::fromUtf8(c.name), QString::fromUtf8(c.typed)),
                  c.expected)
            << c.name << " / " << c.typed;
    // The password still in the clear was accepted once and is now kept as a hash.
    EXPECT_TRUE(tv::password::isHash(
        db->scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = '李四'")).toString()));
    db.reset();

    // From the login window: refused operators never reach the tool.
    FakeHost host(live_);
    dialogs().answer(tv::Answer::OK);
    tv::dunsel::runLoginTool(tv::dunsel::LoginTool::Repair, host, QStringLiteral("张三"), QStringLiteral("zs"));
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("对不起，您无'系统设置'权限!请通过管理员为您设置该权限!")});
    EXPECT_EQ(dialogs().beeps(), 1);
    dialogs().clearShown();
    dialogs().type(QStringLiteral("管理员")).type(QStringLiteral("wrong")).answer(tv::Answer::OK);
    tv::dunsel::runLoginTool(tv::dunsel::LoginTool::Restore, host);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("密码错误!")});
    EXPECT_EQ(host.closes, 0);

    // The right one: the repair runs (and says the file is sound).
    dialogs().clearShown();
    dialogs().type(QStringLiteral("管理员")).type(kAdminPassword).answer(tv::Answer::OK);
    tv::dunsel::runLoginTool(tv::dunsel::LoginTool::Repair, host);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("数据 '") + live_ + QStringLiteral(" '已修复完毕!")});
    EXPECT_EQ(host.closes, 1);
    EXPECT_TRUE(host.dataOpen());
}

} // namespace
