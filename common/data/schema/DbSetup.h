#pragma once
// Creating the delivered databases: the schema scripts (embedded), the one System row and the
// operator "管理员". Used by the tvdb tool and by the test databases; no program creates tables.

#include "Db.h"

#include <QString>
#include <QStringList>

namespace tv::setup {

enum class Target {
    Main,    // Tv.mdb / the server database "tv": every table of the server edition
    Print,   // print.dat: PrintSetup
    Desktop, // TV.Dat, the desktop data file (SQLite only)
};

// The embedded schema script for a backend.
QString script(Backend backend, Target target);
// Applies the schema script to an empty database (in one transaction); on the server the
// upgrade script after it.
void applySchema(Db& db, Target target);
// The server's upgrade script: what a database made by an earlier version lacks (the indexes of
// the numbered keys on length and byte order, in place of the byte-order ones it may have), as
// statements that may run again.
QString serverUpgradeScript();
// Applies the upgrade script to a server database, in one transaction; a database that has it
// all already is left as it is. Local files get none: a file made before the indexes of the
// numbered keys is looked up without them, by a longer read.
void upgradeSchema(Db& db);
// Inserts the one System row and the operator "管理员" with every right and the password stored
// by the password rule. Refuses an empty password (AppError).
void seed(Db& db, const QString& adminPassword);
// The same with the value to store in "Id" already made (tests reuse one hash).
void seedStored(Db& db, const QString& adminId);
// The business charge types a new database is delivered with: one for every kind of work order
// (its name followed by 费, the name the work order hands to the payment window) and the basic
// charges the charge-type editor will not delete. Amounts 0: each office sets its own.
struct DeliveredChargeType {
    QString name, description, remark;
};
QList<DeliveredChargeType> deliveredChargeTypes();
// Inserts them into 收费类型 (createLocal and createServer do).
void seedChargeTypes(Db& db);
// The rights columns of SysUser, in table order.
QStringList rightColumns();

// The rights columns of SysUser in the desktop data file, in table order.
QStringList desktopRightColumns();

// tvdb create-local: DIR/Tv.mdb and DIR/print.dat. A missing folder is made. Refuses an existing
// file, an empty password and a folder that cannot be made or written (AppError with a clear
// description); a half-made file, and a folder made for it, are removed again.
void createLocal(const QString& dir, const QString& adminPassword);
// tvdb create-server: CREATE DATABASE on "host[:port]" (through the maintenance database
// "postgres"), then schema and seed. Refuses an existing database; a half-made one is dropped.
void createServer(const QString& hostPort, const QString& adminPassword,
                  const QString& database = QStringLiteral("tv"));
// tvdb create-desktop: the desktop data file FILE (TV.Dat) with every table, the System row of a
// system not yet put into use, the operator "管理员" with every desktop right, the delivered
// charge types and the data-file password stored as a salted hash. A missing folder is made.
// Refuses an existing file and an empty password of either kind; a half-made file is removed.
void createDesktop(const QString& file, const QString& adminPassword, const QString& dataPassword);
// The desktop data file's rows with the values to store already made (tests reuse hashes).
void seedDesktop(Db& db, const QString& adminId, const QString& dataHash);
// True when `typed` is the data file's password: the data layer's password::dataFileMatches, which
// the programs that open the file call (they do not link this library).
bool dataPasswordMatches(Db& db, const QString& typed);

// tvdb upgrade-server: upgradeSchema on the database of "host[:port]". Refuses a server that cannot
// be reached and a database that is not there (AppError with a clear description).
void upgradeServer(const QString& hostPort, const QString& database = QStringLiteral("tv"));

// Drops a server database (tests' throwaway databases).
void dropServer(const QString& hostPort, const QString& database);

} // namespace tv::setup
