// The tvdb tool as an administrator runs it: the local files and the server database it makes.

#include "AppError.h"
#include "Db.h"
#include "DbSetup.h"
#include "Password.h"
#include "RecordSet.h"
#include "TestDb.h"
#include "Transaction.h"

#include <QProcess>
#include <QSqlQuery>

namespace {

// Every table of the server edition with its columns in order.
const QVector<QPair<QString, QStringList>>& expectedTables() {
    // Column order counts, because the lists are compared whole with what the database reports.
    // Table order does not: each table is looked up by its name and then only the number of tables
    // is compared.
    static const QVector<QPair<QString, QStringList>> t = {
        {"SysUser",
         {"Name", "Id", "用户管理", "系统设置", "收费管理", "打印权限", "账务辅助", "修改数据", "月扣余额",
          "资料录入", "安全控制"}},
        {"System", {"liushuihao", "Month", "Date"}},
        {"上机日志", {"操作员", "操作", "是否完成", "时间"}},
        {"用户资料", {"户号",       "名称",       "区域",       "有线牌号",   "地址",       "电话",
                      "身份证号",   "光机号",     "放大器号",   "用户类型",   "安装人员",   "报装日期",
                      "主机数",     "分机数",     "主机初装费", "分机初装费", "主机材料费", "分机材料费",
                      "主机维护费", "分机维护费", "终止日期",   "接通状态",   "滞纳金",     "备注"}},
        {"收费资料",
         {"收费编号", "户号", "续费日期", "维护费起止日期", "主机费", "分机费", "滞纳金", "合计", "收费员",
          "备注"}},
        {"收费类型", {"类型名称", "收费金额", "说明", "备注"}},
        {"用户类型",
         {"类型名称", "主机初装费", "分机初装费", "主机维护费", "分机维护费", "主机材料费", "分机材料费",
          "滞纳金计算方式", "优惠额计算方式", "执行日期"}},
        {"工程申请",
         {"工单编号", "户号", "业务类型", "名称", "用户类型", "地址", "有线牌号", "电话", "联系人", "新名称",
          "新区域", "新地址", "新有线牌号", "新电话", "受理时间", "预约时间", "备注"}},
        {"区域", {"名称"}},
        {"安装人员", {"Name"}},
    };
    return t;
}

// Every table of the desktop data file with its columns in order.
const QVector<QPair<QString, QStringList>>& expectedDesktopTables() {
    // Here the order of the tables counts as well: the list of names is compared whole with what
    // Db::tables() returns, so a new table must be entered at its place.
    static const QVector<QPair<QString, QStringList>> t = {
        {"SysUser",
         {"Name", "Id", "用户管理", "系统设置", "收费管理", "打印权限", "账务辅助", "修改数据", "月扣余额",
          "资料录入"}},
        {"System", {"liushuihao", "Month", "Date", "Star"}},
        {"上机日志", {"操作员", "操作", "是否完成", "时间"}},
        {"区域", {"名称"}},
        {"安装人员", {"Name"}},
        {"收费类型", {"类型名称", "收费金额", "说明", "备注"}},
        {"PrintSetup",
         {"Title", "PaperSize", "Orientation", "MarginLeft", "MarginTop", "MarginRight", "MarginBottom",
          "FontName", "FontSize", "FontBold", "FontItalic", "HeaderLines", "FooterLines"}},
        {"用户资料",
         {"用户流水号", "有线编号", "名称", "单位", "电话", "地址", "区域", "宽带编号", "宽带IP", "收费级别",
          "初装费", "安装日期", "终止日期", "计费状态", "安装人员", "备注", "当前余额", "滞纳金"}},
        {"收费资料",
         {"收费编号", "有线编号", "实缴合计", "优惠金额", "收费日期", "收费方式", "操作员", "备注"}},
        {"收费级别",
         {"级别名称", "初装费", "有线收视费", "宽带月租(个人)", "宽带月租(集体)", "图文台月租", "信息台月租",
          "月租合计", "滞纳金计算方式", "优惠额计算方式", "执行日期"}},
        {"delBanHao", {"编号"}},
        {"工程申请",
         {"工单编号", "用户流水号", "业务类型", "名称", "单位", "地址", "有线编号", "电话", "联系人",
          "新名称", "新地址", "新有线编号", "新电话", "受理时间", "预约时间", "备注"}},
        {"FileKey", {"Hash"}},
    };
    return t;
}

// Keeps the order in which the database reports the columns, so that comparing two lists also
// checks their order.
QStringList columnNames(tv::Db& db, const QString& table) {
    QStringList out;
    for (const auto& c : db.columns(table))
        out << c.name;
    return out;
}

// What one run of the tool left behind: its exit code, or -1 if it crashed, and its standard
// output and error merged into one text.
struct ToolRun {
    int code;
    QString out;
};

// A null password leaves its environment variable unset.
ToolRun tvdb(const QStringList& args, const QByteArray& password, const QByteArray& stdinText = {},
             const QByteArray& dataPassword = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are taken out first, so a password set in the environment of the test run
    // cannot stand in for one a test means to leave out.
    env.remove(QStringLiteral("TVDB_ADMIN_PASSWORD"));
    env.remove(QStringLiteral("TVDB_DATA_PASSWORD"));
    // Null and empty differ here: QByteArray() leaves the variable unset, while "" would set it to
    // an empty text.
    if (!password.isNull())
        env.insert(QStringLiteral("TVDB_ADMIN_PASSWORD"), QString::fromUtf8(password));
    if (!dataPassword.isNull())
        env.insert(QStringLiteral("TVDB_DATA_PASSWORD"), QString::fromUtf8(dataPassword));
    p.setProcessEnvironment(env);
    // The tests look for messages in one text, whichever of the two streams the tool wrote them
    // to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tvtest::binDir() + QStringLiteral("/tvdb"), args);
    p.write(stdinText);
    // Ends the tool's input after the given text. Without this a tool that asks for one more line
    // than the test supplies would wait until the time limit instead of seeing the end of input.
    p.closeWriteChannel();
    // The limit is in milliseconds, so a run gets two minutes.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Checks a new database of either backend against the server edition's tables and its first
// operator. The ASSERT below leaves only this function; the calling test goes on after it.
void expectDeliveredContent(tv::Db& db, const QString& password) {
    for (const auto& [table, cols] : expectedTables())
        EXPECT_EQ(columnNames(db, table), cols) << table;
    // Each expected table has been compared by now, so an equal count rules out extra ones.
    EXPECT_EQ(db.tables().size(), expectedTables().size());
    tv::RecordSet sys = tv::RecordSet::openTable(db, QStringLiteral("System"));
    EXPECT_EQ(sys.recordCount(), 1);
    tv::RecordSet users = tv::RecordSet::openTable(db, QStringLiteral("SysUser"));
    ASSERT_EQ(users.recordCount(), 1);
    EXPECT_EQ(users.text(QStringLiteral("Name")), QStringLiteral("管理员"));
    // The stored Id must differ from the typed password and yet be accepted by matches(), which
    // shows that it is kept in another form than clear text.
    EXPECT_NE(users.text(QStringLiteral("Id")), password);
    EXPECT_TRUE(tv::password::matches(users.value(QStringLiteral("Id")), password));
    for (const QString& right : tv::setup::rightColumns())
        EXPECT_TRUE(users.flag(right)) << right;
}

TEST(TvdbTest, CreateLocalMakesBothFilesOnceOnly) {
    QTemporaryDir dir;
    ToolRun r = tvdb({QStringLiteral("create-local"), dir.path()}, "第一 pw");
    ASSERT_EQ(r.code, 0) << r.out;
    {
        // The block closes both connections before the file is read as raw bytes and before the
        // tool runs on the same folder again.
        auto db = tv::Db::openLocal(dir.filePath(QStringLiteral("Tv.mdb")));
        expectDeliveredContent(*db, QStringLiteral("第一 pw"));
        // With a rollback journal in delete mode, committed data is in the main file itself and no
        // write-ahead log has to travel with it when it is copied.
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        auto print = tv::Db::openLocal(dir.filePath(QStringLiteral("print.dat")));
        EXPECT_EQ(print->tables(), QStringList{QStringLiteral("PrintSetup")});
        EXPECT_EQ(print->primaryKey(QStringLiteral("PrintSetup")), QStringLiteral("Title"));
    }
    const QByteArray before = [&] {
        QFile f(dir.filePath(QStringLiteral("Tv.mdb")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A different password is used, so a second run that wrote anything into the operator's row
    // would show in the byte comparison below.
    r = tvdb({QStringLiteral("create-local"), dir.path()}, "other");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("已经存在"))) << r.out;
    QFile f(dir.filePath(QStringLiteral("Tv.mdb")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(TvdbTest, PasswordSources) {
    QTemporaryDir dir;
    // From a file: the first line, blanks kept, line end dropped.
    QString file = dir.filePath(QStringLiteral("pw.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The password taken from this is " 文件 ": both blanks stay, the carriage return goes with
        // the line feed, and the second line is not read.
        f.write(" 文件 \r\nsecond line\n");
    }
    QDir(dir.path()).mkdir(QStringLiteral("a"));
    // The environment variable is set at the same time, so this also shows that the file wins over
    // it.
    ToolRun r = tvdb({QStringLiteral("create-local"), dir.filePath(QStringLiteral("a")),
                      QStringLiteral("--admin-password-file"), file},
                     "env-ignored");
    ASSERT_EQ(r.code, 0) << r.out;
    {
        auto db = tv::Db::openLocal(dir.filePath(QStringLiteral("a/Tv.mdb")));
        EXPECT_TRUE(tv::password::checkOperator(*db, QStringLiteral("管理员"), QStringLiteral(" 文件 ")));
    }
    // Typed at the prompt: asked twice, and two different answers make nothing.
    struct Typed {
        // One session at the prompt: the folder to fill, the lines typed, and whether files must
        // result. Each case has its own folder, so a leftover from one cannot decide another.
        const char* folder;
        QByteArray input;
        bool made;
    };
    // In "c" the answers differ by a final dot. In "d" the input ends after the first answer, and
    // the missing second one must count as different, not as a repeat.
    for (const Typed& t : {Typed{"b", "typed\ntyped\n", true}, Typed{"c", "typed\ntyped.\n", false},
                           Typed{"d", "typed\n", false}}) {
        QDir(dir.path()).mkdir(QString::fromLatin1(t.folder));
        const QString folder = dir.filePath(QString::fromLatin1(t.folder));
        // The null password leaves the variable unset, which together with the absent file option
        // brings the tool to its prompt.
        r = tvdb({QStringLiteral("create-local"), folder}, QByteArray(), t.input);
        EXPECT_EQ(r.code == 0, t.made) << t.input.constData() << r.out;
        // A refused password must leave no file behind, as a later run would then be turned away
        // because the file exists.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/Tv.mdb")), t.made) << t.input.constData();
        if (!t.made) {
            EXPECT_TRUE(r.out.contains(QStringLiteral("两次输入的密码不一样"))) << r.out;
            continue;
        }
        auto db = tv::Db::openLocal(folder + QStringLiteral("/Tv.mdb"));
        EXPECT_TRUE(tv::password::checkOperator(*db, QStringLiteral("管理员"), QStringLiteral("typed")));
    }
}

TEST(TvdbTest, LocalFilesAreForOwnerAndGroupOnly) {
    QTemporaryDir dir;
    ToolRun r = tvdb({QStringLiteral("create-local"), dir.path()}, "pw");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* name : {"Tv.mdb", "print.dat"}) {
        const QFileInfo fi(dir.filePath(QString::fromLatin1(name)));
        // Masking with the three flags for others leaves an empty set only if none of them is
        // granted.
        EXPECT_EQ(fi.permissions() &
                      (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFileDevice::Permissions())
            << name;
        // testFlags() is true only when all four flags are set, so the group can write as well as
        // read.
        EXPECT_TRUE(fi.permissions().testFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            << name;
    }
}

TEST(TvdbTest, RefusalsSayWhy) {
    QTemporaryDir dir;
    // One refused call. The message is a fragment the output must contain, so its wording around
    // the fragment may change without breaking the test.
    struct Case {
        const char* what;
        QStringList args;
        QByteArray password;
        QString message;
    };
    // The rows differ in one wrong thing each, so the expected fragment names the reason. The
    // first gives neither a password nor any input, so the prompt yields an empty text. The rows
    // under /proc rely on a file system where even the superuser cannot make files or folders. The
    // last expects the usage text.
    const Case cases[] = {
        {"empty password",
         {QStringLiteral("create-local"), dir.path()},
         QByteArray(),
         QStringLiteral("不能为空")},
        {"folder that cannot be made",
         {QStringLiteral("create-local"), QStringLiteral("/proc/nope")},
         "pw",
         QStringLiteral("不能建立文件夹")},
        {"desktop file in a folder that cannot be made",
         {QStringLiteral("create-desktop"), QStringLiteral("/proc/nope/TV.Dat")},
         "pw",
         QStringLiteral("不能建立文件夹")},
        {"desktop data password in the wrong command",
         {QStringLiteral("create-local"), dir.path(), QStringLiteral("--data-password-file"),
          dir.filePath(QStringLiteral("none"))},
         "pw",
         QStringLiteral("create-desktop")},
        {"folder not writable",
         {QStringLiteral("create-local"), QStringLiteral("/proc")},
         "pw",
         QStringLiteral("不能在文件夹")},
        {"password file missing",
         {QStringLiteral("create-local"), dir.path(), QStringLiteral("--admin-password-file"),
          dir.filePath(QStringLiteral("none"))},
         "pw",
         QStringLiteral("不能读取密码文件")},
        {"server unreachable",
         {QStringLiteral("create-server"), QStringLiteral("127.0.0.1:1")},
         "pw",
         QStringLiteral("连接不上服务器")},
        {"upgrade of an unreachable server",
         {QStringLiteral("upgrade-server"), QStringLiteral("127.0.0.1:1")},
         "pw",
         QStringLiteral("连接不上服务器")},
        {"unknown command",
         {QStringLiteral("create-it"), dir.path()},
         "pw",
         QStringLiteral("tvdb create-local")},
    };
    for (const Case& c : cases) {
        // The data password is given for every row, so the create-desktop row has both passwords
        // and can only be refused for its folder.
        ToolRun r = tvdb(c.args, c.password, {}, "data pw");
        EXPECT_NE(r.code, 0) << c.what;
        EXPECT_TRUE(r.out.contains(c.message)) << c.what << ": " << r.out;
    }
    // Checked once after all rows: several of them name this folder as their target, and none may
    // have left a data file in it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tv.mdb"))));
}

// The test server without a database tv, which the test may make; it is dropped afterwards (a
// database tv that was there before is left alone, and the test skipped).
class TvdbServerTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, so ours_ turns true only when a server is configured and
    // holds no database tv.
    void SetUp() override {
        server = tvtest::testServer();
        if (server.isEmpty())
            GTEST_SKIP() << "TV_TEST_PG is not set";
        // The check needs a connection to a database that exists already; postgres is the
        // customary one for such administrative queries.
        auto admin = tv::Db::openServer(server, QStringLiteral("postgres"));
        if (admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = 'tv'")).toInt() > 0)
            GTEST_SKIP() << "a database tv already exists on the test server";
        ours_ = true;
    }
    // This runs for a skipped test too, so ours_ is what keeps a database that was there before
    // from being dropped. The connections a test opens are locals of its body and are closed by
    // now, as PostgreSQL refuses a plain drop while others are connected.
    void TearDown() override {
        if (ours_)
            tv::setup::dropServer(server, QStringLiteral("tv"));
    }
    QString server;

private:
    bool ours_ = false;
};

TEST_F(TvdbServerTest, CreateServerMatchesTheLocalSchema) {
    ToolRun r = tvdb({QStringLiteral("create-server"), server}, "服务器 pw");
    ASSERT_EQ(r.code, 0) << r.out;
    auto db = tv::Db::openServer(server);
    expectDeliveredContent(*db, QStringLiteral("服务器 pw"));

    // Same kinds as the local file, column by column.
    auto local = tvtest::TempDb::create(tv::Backend::SQLite, nullptr, false);
    // The names and their order were compared above; this loop compares what each backend says
    // about the type, so that code written against one finds the same kinds and sizes in the
    // other.
    for (const auto& [table, cols] : expectedTables()) {
        const auto& a = db->columns(table);
        const auto& b = local->db().columns(table);
        // Stops before the loop indexes both lists with the same i, which would run past the end
        // of the shorter one.
        ASSERT_EQ(a.size(), b.size()) << table;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].kind, b[i].kind) << table << "." << a[i].name;
            EXPECT_EQ(a[i].size, b[i].size) << table << "." << a[i].name;
        }
    }

    // The database now exists, so a second create must be refused rather than replace it.
    r = tvdb({QStringLiteral("create-server"), server}, "again");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("已经有数据库"))) << r.out;
}

// Every index of the server database: name, definition and identity (an index made again is
// another one), by name.
struct IndexRow {
    QString name, definition;
    qint64 oid = 0;
};
QList<IndexRow> serverIndexes(tv::Db& db) {
    // quote_ident keeps the exact spelling of the names when the text is turned into a regclass,
    // which would otherwise fold or misread some. The cast through oid to bigint gives a plain
    // number for toLongLong(). Sorting by name lets two results be compared position by position.
    QSqlQuery q = db.exec(QStringLiteral("SELECT indexname, indexdef, (quote_ident(schemaname) || '.' || "
                                         "quote_ident(indexname))::regclass::oid::bigint FROM pg_indexes "
                                         "WHERE schemaname = current_schema() ORDER BY indexname"));
    QList<IndexRow> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
    return out;
}
// Leaves out the oid, so that an index dropped and made again with the same definition counts as
// equal.
QStringList definitions(const QList<IndexRow>& rows) {
    QStringList out;
    for (const IndexRow& r : rows)
        out << r.name + QStringLiteral(": ") + r.definition;
    return out;
}

TEST_F(TvdbServerTest, UpgradeServerGivesAnOlderDatabaseTheIndexesOfANewOne) {
    // No database tv exists at this point, so the upgrade must refuse and not create one. It is
    // run without a password here and below, since it sets none.
    ToolRun r = tvdb({QStringLiteral("upgrade-server"), server}, QByteArray());
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("没有数据库"))) << r.out;

    r = tvdb({QStringLiteral("create-server"), server}, "服务器 pw");
    ASSERT_EQ(r.code, 0) << r.out;
    const QStringList lengthKeys{QStringLiteral("lx_工程申请_工单编号"), QStringLiteral("lx_收费资料_收费编号"),
                                 QStringLiteral("lx_用户资料_户号")};
    // The index list of a database made just now, which each upgraded database must match exactly.
    QStringList fresh;
    {
        auto db = tv::Db::openServer(server);
        fresh = definitions(serverIndexes(*db));
        // filter() matches any part of a string, so the added ": " marks the end of the name and
        // keeps a longer name that starts alike from being counted.
        for (const QString& ix : lengthKeys)
            EXPECT_EQ(fresh.filter(ix + QStringLiteral(": ")).size(), 1) << ix;
        EXPECT_EQ(fresh.filter(QStringLiteral("cx_")), QStringList());
        // One row of data, counted after each upgrade to show that changing the indexes leaves the
        // tables' content alone.
        db->execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\") VALUES ('2004010500001')"));
    }
    // Databases made by earlier versions: before any index of the numbered keys, and with the
    // byte-order indexes in place of the ones on length and byte order.
    const struct {
        const char* what;
        QStringList made;
    } earlier[] = {
        {"without indexes of the numbered keys", {}},
        {"with the byte-order indexes",
         {QStringLiteral("CREATE INDEX \"cx_用户资料_户号\" ON \"用户资料\" (\"户号\" COLLATE \"C\")"),
          QStringLiteral("CREATE INDEX \"cx_收费资料_收费编号\" ON \"收费资料\" (\"收费编号\" COLLATE \"C\")"),
          QStringLiteral("CREATE INDEX \"cx_工程申请_工单编号\" ON \"工程申请\" (\"工单编号\" COLLATE \"C\")")}},
    };
    // The second round works on the database the first one upgraded. Its indexes on length are
    // back by then, so they can be dropped again.
    for (const auto& e : earlier) {
        SCOPED_TRACE(e.what);
        {
            // The block closes this connection before the tool changes the same tables from its
            // own process.
            auto db = tv::Db::openServer(server);
            for (const QString& ix : lengthKeys)
                db->execute(QStringLiteral("DROP INDEX %1").arg(tv::qid(ix)));
            for (const QString& sql : e.made)
                db->execute(sql);
            // Guards the test itself: if the database already looked like a new one, an upgrade
            // that did nothing would pass.
            ASSERT_NE(definitions(serverIndexes(*db)), fresh);
        }
        QList<IndexRow> first;
        for (int run = 0; run < 2; ++run) { // the second run finds nothing to do
            r = tvdb({QStringLiteral("upgrade-server"), server}, QByteArray());
            ASSERT_EQ(r.code, 0) << r.out;
            EXPECT_TRUE(r.out.contains(QStringLiteral("已更新"))) << r.out;
            auto db = tv::Db::openServer(server);
            const QList<IndexRow> now = serverIndexes(*db);
            // The same indexes as a database made now.
            EXPECT_EQ(definitions(now), fresh) << "run " << run;
            if (run == 0) {
                first = now;
            } else {
                // The sizes must agree before both lists are read at the same position. An index
                // dropped and created again gets a new oid, so equal oids show that the second run
                // left each one in place.
                ASSERT_EQ(now.size(), first.size());
                for (int i = 0; i < now.size(); ++i)
                    EXPECT_EQ(now[i].oid, first[i].oid) << now[i].name.toStdString() << " was made again";
            }
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toInt(), 1);
        }
    }
}

TEST(TvdbTest, CreateLocalMakesAMissingFolder) {
    QTemporaryDir dir;
    // Neither "new" nor "office" below it exists, so the tool has to make the whole path and not
    // just its last folder.
    const QString folder = dir.filePath(QStringLiteral("new/office"));
    ToolRun r = tvdb({QStringLiteral("create-local"), folder}, "pw");
    ASSERT_EQ(r.code, 0) << r.out;
    auto db = tv::Db::openLocal(folder + QStringLiteral("/Tv.mdb"));
    EXPECT_TRUE(tv::password::checkOperator(*db, QStringLiteral("管理员"), QStringLiteral("pw")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/print.dat")));
}

// A freshly made desktop data file, shared by the tests that only read or change rows of it.
class DesktopFileTest : public ::testing::Test {
protected:
    // The tool runs once for the whole suite, as the tests share its result. The folder "data"
    // does not exist yet, so this also makes the tool create it. The two passwords differ, which
    // lets the tests tell when one is taken for the other.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        path_ = dir_->filePath(QStringLiteral("data/TV.Dat"));
        ToolRun r = tvdb({QStringLiteral("create-desktop"), path_}, "管理 pw", {}, "文件 pw");
        ASSERT_EQ(r.code, 0) << r.out.toStdString();
    }
    // Deleting the QTemporaryDir removes the file with its folder. By then each fixture object,
    // and its connection with it, is gone.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // A connection of its own for each test, on the shared file. Tests that change rows therefore
    // do so in a transaction they do not commit.
    void SetUp() override { db_ = tv::Db::openLocal(path_); }
    tv::Db& db() { return *db_; }

    // Static, because the suite's set-up and tear-down run without a fixture object.
    static QTemporaryDir* dir_;
    static QString path_;
    std::unique_ptr<tv::Db> db_;
};
QTemporaryDir* DesktopFileTest::dir_ = nullptr;
QString DesktopFileTest::path_;

TEST_F(DesktopFileTest, TablesAndColumnsInOrder) {
    // The data's own tables (the search index's virtual and shadow tables are not among them).
    const QStringList inFile = db().tables();
    // The contains-searches' trigram index over every column they search.
    QStringList indexed;
    // Reads the columns from the index table itself, in declared order, since tables() does not
    // list it.
    QSqlQuery q = db().exec(QStringLiteral("SELECT name FROM pragma_table_info('用户资料_trgm') ORDER BY cid"));
    while (q.next())
        indexed << q.value(0).toString();
    EXPECT_EQ(indexed, (QStringList{"名称", "单位", "有线编号", "地址", "电话", "宽带编号"}));
    QStringList expected;
    for (const auto& [table, cols] : expectedDesktopTables()) {
        expected << table;
        EXPECT_EQ(columnNames(db(), table), cols) << table;
    }
    // Compares names, number and order of the tables at once.
    EXPECT_EQ(inFile, expected);
    EXPECT_EQ(db().primaryKey(QStringLiteral("用户资料")), QStringLiteral("有线编号"));
    EXPECT_EQ(db().columnKind(QStringLiteral("用户资料"), QStringLiteral("当前余额")),
              tv::FieldKind::Currency);
    EXPECT_EQ(db().columnKind(QStringLiteral("System"), QStringLiteral("Star")), tv::FieldKind::Boolean);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
}

TEST_F(DesktopFileTest, SearchedAndJoinedColumnsAreIndexed) {
    const QPair<const char*, const char*> indexed[] = {
        {"用户资料", "有线编号"},   {"用户资料", "用户流水号"}, {"用户资料", "名称"},
        {"用户资料", "地址"},       {"用户资料", "单位"},       {"用户资料", "区域"},
        {"用户资料", "收费级别"},   {"用户资料", "终止日期"},   {"收费资料", "收费编号"},
        {"收费资料", "有线编号"},   {"收费资料", "收费日期"},   {"收费资料", "操作员"},
        {"收费级别", "级别名称"},   {"delBanHao", "编号"},      {"工程申请", "工单编号"},
        {"工程申请", "用户流水号"}, {"工程申请", "有线编号"},   {"工程申请", "受理时间"},
        {"上机日志", "时间"},       {"收费类型", "类型名称"},
    };
    for (const auto& [table, column] : indexed) {
        // seqno = 0 picks the leading column of an index. A column that comes second in a combined
        // index does not count, because a search on it alone cannot seek in that index.
        const int n =
            db().scalar(QStringLiteral("SELECT count(*) FROM pragma_index_list(?) il, "
                                       "pragma_index_info(il.name) ii WHERE ii.seqno = 0 AND ii.name = ?"),
                        {QString::fromUtf8(table), QString::fromUtf8(column)})
                .toInt();
        EXPECT_GT(n, 0) << table << "." << column;
    }
}

TEST_F(DesktopFileTest, SerialIsUniqueAndNewAccountsReadZero) {
    // Not committed, so the account is gone when the test ends and the next test on the shared
    // file can use the same serial.
    tv::Transaction tx(db());
    const QString ins =
        QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\") VALUES (?, ?, ?)");
    db().execute(ins, {QStringLiteral("Y000001"), QStringLiteral("A0001"), QStringLiteral("张三")});
    try {
        // Only the serial repeats; A0002 is a new 有线编号, so the refusal cannot come from the
        // primary key.
        db().execute(ins, {QStringLiteral("Y000001"), QStringLiteral("A0002"), QStringLiteral("李四")});
        ADD_FAILURE() << "a second account with the same serial was stored";
    } catch (const tv::AppError& e) {
        // The number under which the data layer reports a duplicate value in a unique index.
        EXPECT_EQ(e.number(), 3022) << e.description().toStdString();
    }
    tv::RecordSet rs = tv::RecordSet::openTable(db(), QStringLiteral("用户资料"));
    // The failed insert undoes only itself: the first account is still in the open transaction and
    // is the single row.
    ASSERT_EQ(rs.recordCount(), 1);
    // The insert named three columns only, so these values come from the table's defaults: zero
    // for both amounts, not null, and true for the flag.
    EXPECT_EQ(tv::Db::readMoney(rs.value(QStringLiteral("滞纳金"))), tv::Money());
    EXPECT_EQ(tv::Db::readMoney(rs.value(QStringLiteral("当前余额"))), tv::Money());
    EXPECT_TRUE(rs.flag(QStringLiteral("计费状态")));
}

TEST_F(DesktopFileTest, ALevelInUseIsNeitherDeletedNorRenamed) {
    tv::Transaction tx(db());
    // Two levels, of which only 居民 gets an account below. 单位 stays unused as the counterpart.
    for (const char* level : {"居民", "单位"})
        db().execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\") VALUES (?, ?)"),
                     {QString::fromUtf8(level), tv::Db::bindMoney(tv::Money())});
    db().execute(
        QStringLiteral(
            "INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"收费级别\") VALUES (?, ?, ?)"),
        {QStringLiteral("Y000001"), QStringLiteral("A0001"), QStringLiteral("居民")});
    // True only if the statement fails with the text about a level in use. A statement that
    // succeeds, or fails for another reason, gives false and so fails the expectation.
    const auto refused = [&](const QString& sql) {
        try {
            db().execute(sql);
        } catch (const tv::AppError& e) {
            return e.description().contains(QStringLiteral("已有用户使用"));
        }
        return false;
    };
    EXPECT_TRUE(refused(QStringLiteral("DELETE FROM \"收费级别\" WHERE \"级别名称\" = '居民'")));
    EXPECT_TRUE(refused(
        QStringLiteral("UPDATE \"收费级别\" SET \"级别名称\" = '居民2' WHERE \"级别名称\" = '居民'")));
    // Other changes to a level in use, and anything on an unused level, go through.
    EXPECT_EQ(
        db().execute(QStringLiteral("UPDATE \"收费级别\" SET \"月租合计\" = 20 WHERE \"级别名称\" = '居民'")),
        1);
    // The delete that follows looks for the new name and must hit 1 row, so it also confirms the
    // rename. Of the two levels only 居民 is left, hence the final count of 1.
    EXPECT_EQ(db().execute(QStringLiteral(
                  "UPDATE \"收费级别\" SET \"级别名称\" = '机关' WHERE \"级别名称\" = '单位'")),
              1);
    EXPECT_EQ(db().execute(QStringLiteral("DELETE FROM \"收费级别\" WHERE \"级别名称\" = '机关'")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"收费级别\"")).toInt(), 1);
}

TEST_F(DesktopFileTest, DeliveredRows) {
    tv::RecordSet sys = tv::RecordSet::openTable(db(), QStringLiteral("System"));
    ASSERT_EQ(sys.recordCount(), 1);
    // The counter starts at 1, while Month and Date stay null until something is entered there.
    EXPECT_EQ(sys.value(QStringLiteral("liushuihao")).toInt(), 1);
    EXPECT_FALSE(sys.flag(QStringLiteral("Star")));
    EXPECT_TRUE(sys.value(QStringLiteral("Month")).isNull());
    EXPECT_TRUE(sys.value(QStringLiteral("Date")).isNull());

    tv::RecordSet users = tv::RecordSet::openTable(db(), QStringLiteral("SysUser"));
    ASSERT_EQ(users.recordCount(), 1);
    EXPECT_EQ(users.text(QStringLiteral("Name")), QStringLiteral("管理员"));
    EXPECT_TRUE(tv::password::isHash(users.text(QStringLiteral("Id"))));
    EXPECT_TRUE(tv::password::checkOperator(db(), QStringLiteral("管理员"), QStringLiteral("管理 pw")));
    // The file's own password must not work for the operator, which would happen if the tool mixed
    // up its two passwords.
    EXPECT_FALSE(tv::password::checkOperator(db(), QStringLiteral("管理员"), QStringLiteral("文件 pw")));
    for (const QString& right : tv::setup::desktopRightColumns())
        EXPECT_TRUE(users.flag(right)) << right;

    // Compared with the list in the set-up code, so a charge type added there needs no change
    // here.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"收费类型\"")).toInt(),
              tv::setup::deliveredChargeTypes().size());
    const QString hash = db().scalar(QStringLiteral("SELECT \"Hash\" FROM \"FileKey\"")).toString();
    // The hash is read from the table directly, to see that it has the form of a hash and does not
    // contain the typed text.
    EXPECT_TRUE(tv::password::isHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("文件 pw")));
}

TEST_F(DesktopFileTest, DataPasswordMatchesOnlyTheRightText) {
    struct Case {
        const char* typed;
        bool matches;
    };
    // The near misses differ in letter case, a trailing blank and a missing inner blank, so the
    // text is compared exactly, without trimming. The last one is the operator's password, which
    // must not open the file.
    for (const Case& c : {Case{"文件 pw", true}, Case{"文件 PW", false}, Case{"文件 pw ", false},
                          Case{"文件pw", false}, Case{"", false}, Case{"管理 pw", false}})
        EXPECT_EQ(tv::setup::dataPasswordMatches(db(), QString::fromUtf8(c.typed)), c.matches) << c.typed;
    // A value put into the file by hand in clear is no password at all; nor is none.
    tv::Transaction tx(db());
    // A comparison of the stored text with the typed one would accept "plain" here. The value is
    // no hash, so it must match nothing, not even itself.
    db().execute(QStringLiteral("UPDATE \"FileKey\" SET \"Hash\" = ?"), {QStringLiteral("plain")});
    EXPECT_FALSE(tv::setup::dataPasswordMatches(db(), QStringLiteral("plain")));
    // With no row there is nothing to compare with, and that must mean no match rather than free
    // entry.
    db().execute(QStringLiteral("DELETE FROM \"FileKey\""));
    EXPECT_FALSE(tv::setup::dataPasswordMatches(db(), QStringLiteral("文件 pw")));
}

TEST_F(DesktopFileTest, FileIsForOwnerAndGroupOnlyAndNeverOverwritten) {
    const QFileInfo fi(path_);
    EXPECT_EQ(fi.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(fi.permissions().testFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Closes the fixture's connection, so the file is read and the tool is run with nothing of
    // this test holding it open.
    db_.reset();
    const auto content = [&] {
        QFile f(path_);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = content();
    // Both passwords are supplied, so the tool has no reason to ask and the refusal can only be
    // about the existing file.
    ToolRun r = tvdb({QStringLiteral("create-desktop"), path_}, "other", {}, "other");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("已经存在"))) << r.out;
    EXPECT_EQ(content(), before);
}

TEST(TvdbTest, DesktopPasswordSources) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The same rule as for the operator's password file: the first line with its blanks, here
        // " 数据 ".
        f.write(" 数据 \nsecond line\n");
    }
    // Where each password comes from in one run and what must follow. An empty QByteArray made
    // with {} is null, so it leaves its variable unset; admin and data are checked only when the
    // file is made, message only when it is not.
    struct Source {
        const char* what;
        QStringList extra;
        QByteArray adminEnv, dataEnv, typed;
        bool made;
        QString admin, data, message;
    };
    // Typed lines are used up in order, two for the operator and then two for the data file, so
    // "a2 a2 d2 d2" sets a2 and d2. When the operator's password is in the environment, the first
    // line typed already belongs to the data file.
    const Source sources[] = {
        {"both from the environment", {}, "a1", "d1", {}, true, "a1", "d1", {}},
        {"data from a file over the environment",
         {QStringLiteral("--data-password-file"), file},
         "a1",
         "ignored",
         {},
         true,
         "a1",
         " 数据 ",
         {}},
        {"both typed twice", {}, {}, {}, "a2\na2\nd2\nd2\n", true, "a2", "d2", {}},
        {"data typed differently the second time",
         {},
         "a1",
         {},
         "d2\nd3\n",
         false,
         {},
         {},
         QStringLiteral("两次输入的密码不一样")},
        {"empty data password", {}, "a1", {}, "\n", false, {}, {}, QStringLiteral("数据文件的密码不能为空")},
        {"data password file missing",
         {QStringLiteral("--data-password-file"), dir.filePath(QStringLiteral("none"))},
         "a1",
         "d1",
         {},
         false,
         {},
         {},
         QStringLiteral("不能读取密码文件")},
    };
    int n = 0;
    for (const Source& s : sources) {
        // Each source gets a folder of its own, f1 to f6, which the tool must create. A file made
        // in one round therefore cannot cause a refusal in the next.
        const QString path = dir.filePath(QStringLiteral("f%1/TV.Dat").arg(++n));
        // tvdb() takes the typed text before the data password, unlike the order of the fields in
        // Source.
        ToolRun r = tvdb(QStringList{QStringLiteral("create-desktop"), path} + s.extra, s.adminEnv, s.typed,
                         s.dataEnv);
        EXPECT_EQ(r.code == 0, s.made) << s.what << ": " << r.out;
        EXPECT_EQ(QFileInfo::exists(path), s.made) << s.what;
        if (!s.made) {
            EXPECT_TRUE(r.out.contains(s.message)) << s.what << ": " << r.out;
            continue;
        }
        auto db = tv::Db::openLocal(path);
        // Both passwords are tried on the finished file, so a value that ended up in the wrong
        // place shows even though the tool reported success.
        EXPECT_TRUE(tv::password::checkOperator(*db, QStringLiteral("管理员"), s.admin)) << s.what;
        EXPECT_TRUE(tv::setup::dataPasswordMatches(*db, s.data)) << s.what;
    }
}

} // namespace
