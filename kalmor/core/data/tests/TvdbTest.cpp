// The tvdb tool as an administrator runs it: the local files and the server database it makes.

#include "AppError.h"
#include "Db.h"
#include "DbSetup.h"
#include "Password.h"
#include "RecordSet.h"
#include "TestDb.h"

#include <QProcess>

namespace {

// Every table of the server edition with its columns in order.
const QVector<QPair<QString, QStringList>>& expectedTables() {
    // The names are compared in this order, so a moved column fails the tests just as a missing
    // one does.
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

QStringList columnNames(tv::Db& db, const QString& table) {
    QStringList out;
    for (const auto& c : db.columns(table))
        out << c.name;
    return out;
}

// code is the exit code, or -1 after a crash; out holds standard output and standard error
// together.
struct ToolRun {
    int code;
    QString out;
};

// Runs the real tool as a child process and waits for it. A null password leaves the environment
// variable unset, which sends the tool to its prompt, where stdinText is the typing; an empty but
// non-null one would set the variable to an empty text.
ToolRun tvdb(const QStringList& args, const QByteArray& password, const QByteArray& stdinText = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A value inherited from the tester's own environment would otherwise stand in for the missing
    // password.
    env.remove(QStringLiteral("TVDB_ADMIN_PASSWORD"));
    if (!password.isNull())
        env.insert(QStringLiteral("TVDB_ADMIN_PASSWORD"), QString::fromUtf8(password));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tvtest::binDir() + QStringLiteral("/tvdb"), args);
    p.write(stdinText);
    // The end of input keeps a prompt from waiting for more typing than the test gave.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Checks a new database, local or server, for the exact tables and columns, one System row and one
// operator with every right. A failed ASSERT leaves only this function; the calling test goes on.
void expectDeliveredContent(tv::Db& db, const QString& password) {
    for (const auto& [table, cols] : expectedTables())
        EXPECT_EQ(columnNames(db, table), cols) << table;
    // The loop above finds missing tables; the equal count rules out extra ones.
    EXPECT_EQ(db.tables().size(), expectedTables().size());
    tv::RecordSet sys = tv::RecordSet::openTable(db, QStringLiteral("System"));
    EXPECT_EQ(sys.recordCount(), 1);
    tv::RecordSet users = tv::RecordSet::openTable(db, QStringLiteral("SysUser"));
    ASSERT_EQ(users.recordCount(), 1);
    EXPECT_EQ(users.text(QStringLiteral("Name")), QStringLiteral("管理员"));
    // The stored value must differ from the plain password and still match it through
    // password::matches.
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
        auto db = tv::Db::openLocal(dir.filePath(QStringLiteral("Tv.mdb")));
        expectDeliveredContent(*db, QStringLiteral("第一 pw"));
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        auto print = tv::Db::openLocal(dir.filePath(QStringLiteral("print.dat")));
        EXPECT_EQ(print->tables(), QStringList{QStringLiteral("PrintSetup")});
        EXPECT_EQ(print->primaryKey(QStringLiteral("PrintSetup")), QStringLiteral("Title"));
    }
    // The block above has closed the database, so the file is at rest. Its bytes are kept to prove
    // that the refused second run, with another password, changes nothing.
    const QByteArray before = [&] {
        QFile f(dir.filePath(QStringLiteral("Tv.mdb")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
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
        f.write(" 文件 \r\nsecond line\n");
    }
    QDir(dir.path()).mkdir(QStringLiteral("a"));
    // Both sources are given, and the check below expects the file's password, so the option has
    // to win over the environment variable.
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
        const char* folder;
        QByteArray input;
        bool made;
    };
    // Folder b gets two equal answers, c a second one with an extra dot, and d only one, so its
    // second prompt meets the end of input. Both c and d must end with the message about differing
    // passwords and leave no file.
    for (const Typed& t : {Typed{"b", "typed\ntyped\n", true}, Typed{"c", "typed\ntyped.\n", false},
                           Typed{"d", "typed\n", false}}) {
        QDir(dir.path()).mkdir(QString::fromLatin1(t.folder));
        const QString folder = dir.filePath(QString::fromLatin1(t.folder));
        r = tvdb({QStringLiteral("create-local"), folder}, QByteArray(), t.input);
        EXPECT_EQ(r.code == 0, t.made) << t.input.constData() << r.out;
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
        // Masked with the three bits for others, the permissions must be empty; testFlags then
        // requires all four read and write bits of owner and group. In Unix terms 0660 passes; the
        // execute bits of owner and group are not checked.
        EXPECT_EQ(fi.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFileDevice::Permissions()) << name;
        EXPECT_TRUE(fi.permissions().testFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner)) << name;
    }
}

TEST(TvdbTest, RefusalsSayWhy) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QStringList args;
        QByteArray password;
        QString message;
    };
    // Each row breaks one thing and names a piece of the message it must cause. The null password
    // of the first row sets no variable and gives no typing; /proc exists but takes no new files,
    // even from root; port 1 is one where no server is expected. An unknown command is answered
    // with the usage text.
    const Case cases[] = {
        {"empty password",
         {QStringLiteral("create-local"), dir.path()},
         QByteArray(),
         QStringLiteral("不能为空")},
        {"missing folder",
         {QStringLiteral("create-local"), dir.filePath(QStringLiteral("nope"))},
         "pw",
         QStringLiteral("不存在")},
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
        {"unknown command",
         {QStringLiteral("create-it"), dir.path()},
         "pw",
         QStringLiteral("tvdb create-local")},
    };
    for (const Case& c : cases) {
        ToolRun r = tvdb(c.args, c.password);
        EXPECT_NE(r.code, 0) << c.what;
        EXPECT_TRUE(r.out.contains(c.message)) << c.what << ": " << r.out;
    }
    // Three of the rows name this existing folder as their target, and none of them may leave a
    // database behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tv.mdb"))));
}

TEST(TvdbTest, CreateServerMatchesTheLocalSchema) {
    const QString server = tvtest::testServer();
    if (server.isEmpty())
        GTEST_SKIP() << "TV_TEST_PG is not set";
    {
        // Connects to the standing postgres database, because tv should not exist yet. If it does,
        // the test has to stop here: the clean-up below would drop a database that it did not
        // make.
        auto admin = tv::Db::openServer(server, QStringLiteral("postgres"));
        if (admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = 'tv'")).toInt() >
            0)
            GTEST_SKIP() << "a database tv already exists on the test server";
    }
    // Drops the database on every return, including a failed ASSERT. It is declared before db, so
    // db is destroyed first and its connection is gone before the drop, which PostgreSQL normally
    // refuses while a database is in use.
    struct Drop {
        QString server;
        ~Drop() { tv::setup::dropServer(server, QStringLiteral("tv")); }
    } drop{server};
    ToolRun r = tvdb({QStringLiteral("create-server"), server}, "服务器 pw");
    ASSERT_EQ(r.code, 0) << r.out;
    auto db = tv::Db::openServer(server);
    expectDeliveredContent(*db, QStringLiteral("服务器 pw"));

    // Same kinds as the local file, column by column.
    auto local = tvtest::TempDb::create(tv::Backend::SQLite, nullptr, false);
    for (const auto& [table, cols] : expectedTables()) {
        const auto& a = db->columns(table);
        const auto& b = local->db().columns(table);
        // Fatal, because the loop below indexes b up to the size of a.
        ASSERT_EQ(a.size(), b.size()) << table;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].kind, b[i].kind) << table << "." << a[i].name;
            EXPECT_EQ(a[i].size, b[i].size) << table << "." << a[i].name;
        }
    }

    // A second run must be refused rather than replace the existing database.
    r = tvdb({QStringLiteral("create-server"), server}, "again");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("已经有数据库"))) << r.out;
}

} // namespace
