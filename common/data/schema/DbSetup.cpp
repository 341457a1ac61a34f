/*
 * Builds new SQLite data files and PostgreSQL databases from embedded SQL scripts and first rows,
 * and runs the upgrade script on server databases that already exist. The create functions check
 * their input, hash the password, open a Db and hand it to applySchema; main and desktop data then
 * get their seed rows and charge types. The schema has to come first, because the INSERTs name its
 * tables. Each step commits its own transaction, so a later failure cannot roll back an earlier
 * step; the create functions therefore delete the file or drop the database instead.
 */
#include "DbSetup.h"

#include "AppError.h"
#include "Money.h"
#include "Password.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tv::setup {

namespace {

const QString kAdmin = QStringLiteral("管理员");

// The path is a Qt resource compiled into the binary, so failing to open it means a faulty build
// and not a missing file on the user's disk. The bytes are decoded as UTF-8, which the Chinese
// table and column names depend on.
QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(ErrNo::Generic, QStringLiteral("schema script %1 missing from the build").arg(path));
    return QString::fromUtf8(f.readAll());
}

void refuseEmpty(const QString& adminPassword) {
    if (adminPassword.isEmpty())
        throw AppError(ErrNo::Generic, QStringLiteral("管理员的密码不能为空。"));
}

void refuseEmptyData(const QString& dataPassword) {
    if (dataPassword.isEmpty())
        throw AppError(ErrNo::Generic, QStringLiteral("数据文件的密码不能为空。"));
}

// Makes `dir` when it is missing; returns whether it did (so a failure can take it away again).
bool makeFolder(const QString& dir) {
    QFileInfo di(dir);
    if (di.exists()) {
        if (!di.isDir())
            throw AppError(ErrNo::Generic, QStringLiteral("“%1”不是文件夹。").arg(dir));
        return false;
    }
    if (!QDir().mkpath(dir))
        throw AppError(ErrNo::Generic, QStringLiteral("不能建立文件夹“%1”。").arg(dir));
    return true;
}

// Files go before the folder, since rmdir succeeds only on an empty one. An empty `madeFolder`
// means the folder was there beforehand and stays. Results are ignored: this runs while another
// failure is being reported.
void removeHalfMade(const QStringList& files, const QString& madeFolder) {
    for (const QString& p : files) {
        QFile::remove(p);
        // SQLite keeps its rollback journal beside the data file under this name; one left behind
        // would also keep the folder from being removed.
        QFile::remove(p + QStringLiteral("-journal"));
    }
    if (!madeFolder.isEmpty())
        QDir().rmdir(madeFolder); // only when empty: never takes anything else with it
}

// Columns, marks and values grow in step, so position n means the same field in all three. The
// nine server rights give 11 columns and 11 marks, the eight desktop rights 10 of each. Column
// names are part of the SQL text because only values can be bound.
void insertAdmin(Db& db, const QString& adminId, const QStringList& rights) {
    QStringList cols = {qid(QStringLiteral("Name")), qid(QStringLiteral("Id"))};
    QStringList marks = {QStringLiteral("?"), QStringLiteral("?")};
    QVariantList binds = {kAdmin, adminId};
    for (const QString& right : rights) {
        cols << qid(right);
        marks << QStringLiteral("?");
        binds << db.bindBool(true);
    }
    db.execute(
        QStringLiteral("INSERT INTO \"SysUser\" (%1) VALUES (%2)").arg(cols.join(u", "), marks.join(u", ")),
        binds);
}

} // namespace

// Each Target returns from within the SQLite switch, so the checks after it concern the server,
// which has a script for Main alone.
QString script(Backend backend, Target target) {
    if (backend == Backend::SQLite) {
        switch (target) {
        case Target::Main:
            return readResource(QStringLiteral(":/tv/schema/sqlite-main.sql"));
        case Target::Print:
            return readResource(QStringLiteral(":/tv/schema/sqlite-print.sql"));
        case Target::Desktop:
            return readResource(QStringLiteral(":/tv/schema/sqlite-desktop.sql"));
        }
    }
    if (target == Target::Print)
        throw AppError(ErrNo::Generic, QStringLiteral("print.dat is a local file only"));
    if (target == Target::Desktop)
        throw AppError(ErrNo::Generic, QStringLiteral("TV.Dat is a local file only"));
    return readResource(QStringLiteral(":/tv/schema/postgres-main.sql"));
}

// These strings are used directly as column names in insertAdmin's INSERT, so each must match a
// SysUser column in the schema script; a name without a column makes seeding fail.
QStringList rightColumns() {
    return {QStringLiteral("用户管理"), QStringLiteral("系统设置"), QStringLiteral("收费管理"),
            QStringLiteral("打印权限"), QStringLiteral("账务辅助"), QStringLiteral("修改数据"),
            QStringLiteral("月扣余额"), QStringLiteral("资料录入"), QStringLiteral("安全控制")};
}

QStringList desktopRightColumns() {
    // The desktop has no security-control window, so no right for it.
    QStringList rights = rightColumns();
    rights.removeAll(QStringLiteral("安全控制"));
    return rights;
}

QString serverUpgradeScript() {
    return readResource(QStringLiteral(":/tv/schema/postgres-upgrade.sql"));
}

void applySchema(Db& db, Target target) {
    // Read before the transaction begins, so an unsupported target or a missing script throws with
    // the database untouched.
    const QString text = script(db.backend(), target);
    Transaction tx(db);
    db.execScript(text);
    // Runs inside the same transaction as the main script, so a new server database gets both or
    // neither.
    if (db.backend() == Backend::PostgreSQL && target == Target::Main)
        db.execScript(serverUpgradeScript());
    tx.commit();
}

void upgradeSchema(Db& db) {
    if (db.backend() != Backend::PostgreSQL)
        return;
    Transaction tx(db);
    db.execScript(serverUpgradeScript());
    tx.commit();
}

// Expects the finished hash, and does not check for an empty password; seed() and the create
// functions do that on the plain text before hashing it.
void seedStored(Db& db, const QString& adminId) {
    Transaction tx(db);
    // The subscriber counter starts at 1; Month and Date stay empty until the first start.
    db.execute(
        QStringLiteral("INSERT INTO \"System\" (\"liushuihao\", \"Month\", \"Date\") VALUES (?, NULL, NULL)"),
        {1});
    insertAdmin(db, adminId, rightColumns());
    tx.commit();
}

void seedDesktop(Db& db, const QString& adminId, const QString& dataHash) {
    Transaction tx(db);
    // A new file is in its initial-entry phase (Star False) until it is put into use; the serial
    // counter starts at 1; Month and Date stay empty until the first start.
    db.execute(QStringLiteral("INSERT INTO \"System\" (\"liushuihao\", \"Month\", \"Date\", \"Star\") "
                              "VALUES (?, NULL, NULL, ?)"),
               {1, db.bindBool(false)});
    insertAdmin(db, adminId, desktopRightColumns());
    // Only the hash of the data-file password is stored, in the same transaction as the operator,
    // so the file never has one without the other.
    db.execute(QStringLiteral("INSERT INTO \"FileKey\" (\"Hash\") VALUES (?)"), {dataHash});
    tx.commit();
}

bool dataPasswordMatches(Db& db, const QString& typed) {
    return password::dataFileMatches(db, typed);
}

QList<DeliveredChargeType> deliveredChargeTypes() {
    const QString basic = QStringLiteral("最基本的业务费,不能删除,可设定金额");
    QList<DeliveredChargeType> types;
    // Each kind of work order yields a name and a description: "报停" becomes "报停费" with
    // "报停派工单的业务费". The remark starts out null and is filled in below for two of the six.
    for (const char* order : {"开户", "迁户", "复机", "报停", "转户", "增机"}) {
        const QString o = QString::fromUtf8(order);
        types.append({o + QStringLiteral("费"), o + QStringLiteral("派工单的业务费"), QString()});
    }
    for (DeliveredChargeType& t : types)
        if (t.name == QStringLiteral("报停费") || t.name == QStringLiteral("转户费"))
            t.remark = basic;
    // Added after the loops because its name and description do not follow the work-order pattern;
    // it brings its own remark. The list ends with seven types, three of them carrying the `basic`
    // remark.
    types.append({QStringLiteral("迁移费"), QStringLiteral("迁移业务的一次性费用"), basic});
    return types;
}

void seedChargeTypes(Db& db) {
    Transaction tx(db);
    for (const DeliveredChargeType& t : deliveredChargeTypes())
        db.execute(QStringLiteral("INSERT INTO \"收费类型\" (\"类型名称\", \"收费金额\", \"说明\", \"备注\") "
                                  "VALUES (?, ?, ?, ?)"),
                   {t.name, Db::bindMoney(Money()), t.description, t.remark});
    tx.commit();
}

void seed(Db& db, const QString& adminPassword) {
    refuseEmpty(adminPassword);
    seedStored(db, password::hash(adminPassword));
}

void createLocal(const QString& dir, const QString& adminPassword) {
    refuseEmpty(adminPassword);
    // An empty string records that the folder already existed, which tells removeHalfMade to leave
    // it alone.
    const QString madeFolder = makeFolder(dir) ? dir : QString();
    try {
        // Creating a real file tests whether the folder can be written. QTemporaryFile deletes it
        // at the end of the block, and on a throw before the handler runs, so a folder made above
        // is empty again when rmdir tries it.
        QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".tvdb-XXXXXX")));
        if (!probe.open())
            throw AppError(ErrNo::Generic,
                           QStringLiteral("不能在文件夹“%1”中写文件：%2").arg(dir, probe.errorString()));
    } catch (...) {
        removeHalfMade({}, madeFolder);
        throw;
    }
    const QString mainPath = QDir(dir).filePath(QStringLiteral("Tv.mdb"));
    const QString printPath = QDir(dir).filePath(QStringLiteral("print.dat"));
    // Both names are checked before either file is created, so an existing print.dat stops the
    // work before a new Tv.mdb appears.
    for (const QString& p : {mainPath, printPath})
        if (QFileInfo::exists(p))
            throw AppError(ErrNo::Generic,
                           QStringLiteral("“%1”已经存在，不会覆盖它。").arg(QDir::toNativeSeparators(p)));

    const QString hashed = password::hash(adminPassword);
    QStringList made;
    // Each `db` lives in its own inner block, so the first is destroyed before the second file is
    // begun, and unwinding destroys it before the handler deletes files.
    try {
        {
            made << mainPath;
            auto db = Db::createLocal(mainPath);
            applySchema(*db, Target::Main);
            seedStored(*db, hashed);
            seedChargeTypes(*db);
        }
        {
            made << printPath;
            auto db = Db::createLocal(printPath);
            applySchema(*db, Target::Print);
        }
    } catch (...) {
        removeHalfMade(made, madeFolder);
        throw;
    }
}

void createDesktop(const QString& file, const QString& adminPassword, const QString& dataPassword) {
    refuseEmpty(adminPassword);
    refuseEmptyData(dataPassword);
    if (QFileInfo::exists(file))
        throw AppError(ErrNo::Generic,
                       QStringLiteral("“%1”已经存在，不会覆盖它。").arg(QDir::toNativeSeparators(file)));
    // An absolute path lets a bare file name resolve to the current directory.
    const QString folder = QFileInfo(file).absolutePath();
    const QString madeFolder = makeFolder(folder) ? folder : QString();
    const QString adminId = password::hash(adminPassword);
    const QString dataHash = password::hash(dataPassword);
    // Separates a failure of Db::createLocal itself from one in the schema or seeding steps; only
    // after the latter is `file` deleted here.
    bool opened = false;
    try {
        auto db = Db::createLocal(file);
        opened = true;
        applySchema(*db, Target::Desktop);
        seedDesktop(*db, adminId, dataHash);
        seedChargeTypes(*db);
    } catch (...) {
        // Before it opened, the file is not ours to remove (Db::createLocal cleans up after itself).
        removeHalfMade(opened ? QStringList{file} : QStringList{}, madeFolder);
        throw;
    }
}

// The server's own database "postgres", from which databases are made and looked up.
static std::unique_ptr<Db> openServerAdmin(const QString& hostPort) {
    // Only an AppError is reworded, to name the server; its own number is replaced by Generic.
    try {
        return Db::openServer(hostPort, QStringLiteral("postgres"));
    } catch (const AppError& e) {
        throw AppError(ErrNo::Generic,
                       QStringLiteral("连接不上服务器“%1”：%2").arg(hostPort, e.description()));
    }
}

void createServer(const QString& hostPort, const QString& adminPassword, const QString& database) {
    refuseEmpty(adminPassword);
    // Stays open to the end, because the clean-up drops the new database through it and PostgreSQL
    // will not drop the database a session is connected to.
    std::unique_ptr<Db> admin = openServerAdmin(hostPort);
    auto exists = [&] {
        return admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {database})
                   .toInt() > 0;
    };
    const QString already =
        QStringLiteral("服务器“%1”上已经有数据库“%2”，不会覆盖它。").arg(hostPort, database);
    if (exists())
        throw AppError(ErrNo::Generic, already);
    const QString hashed = password::hash(adminPassword);
    // No Transaction here: PostgreSQL refuses CREATE DATABASE inside a transaction block.
    try {
        // template0 so the database is UTF-8 whatever template1 holds.
        admin->execute(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(qid(database)));
    } catch (const AppError& e) {
        // Asks again because someone else may have created the database after the first check; the
        // caller then gets the same message as if it had been there from the start.
        if (exists())
            throw AppError(ErrNo::Generic, already);
        throw AppError(
            ErrNo::Generic,
            QStringLiteral("不能在服务器“%1”上建立数据库“%2”：%3").arg(hostPort, database, e.description()));
    }
    // Reached only once CREATE DATABASE has succeeded, so the DROP below is aimed at the database
    // this call made.
    try {
        auto db = Db::openServer(hostPort, database);
        applySchema(*db, Target::Main);
        seedStored(*db, hashed);
        seedChargeTypes(*db);
    } catch (...) {
        try {
            // FORCE ends other sessions still connected to the database, which would otherwise
            // block the drop.
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(qid(database)));
        } catch (...) { // cleanup only: the failure of the creation below is what is reported
        }
        throw;
    }
}

void upgradeServer(const QString& hostPort, const QString& database) {
    std::unique_ptr<Db> admin = openServerAdmin(hostPort);
    if (admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {database}).toInt() == 0)
        throw AppError(ErrNo::Generic,
                       QStringLiteral("服务器“%1”上没有数据库“%2”。").arg(hostPort, database));
    // The maintenance connection was needed only for the lookup; the upgrade runs on a connection
    // to the database itself.
    admin->close();
    auto db = Db::openServer(hostPort, database);
    try {
        upgradeSchema(*db);
    } catch (const AppError& e) {
        throw AppError(ErrNo::Generic, QStringLiteral("不能更新服务器“%1”上的数据库“%2”：%3")
                                           .arg(hostPort, database, e.description()));
    }
}

// Connects to "postgres" because a session cannot drop its own database. IF EXISTS makes a missing
// database no error, and FORCE disconnects whoever is still using it.
void dropServer(const QString& hostPort, const QString& database) {
    auto admin = Db::openServer(hostPort, QStringLiteral("postgres"));
    admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(qid(database)));
}

} // namespace tv::setup
