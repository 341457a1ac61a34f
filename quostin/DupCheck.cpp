#include "DupCheck.h"

#include "AppError.h"
#include "Password.h"
#include "Settings.h"

#include <QDir>
#include <QSqlQuery>

namespace tv {

bool SeenValues::add(const QString& value) {
    const QString key = value.toCaseFolded();
    if (keys_.contains(key))
        return false;
    keys_.insert(key);
    return true;
}

std::unique_ptr<DupCheck> DupCheck::open(const QString& path) {
    if (path.trimmed().isEmpty())
        throw AppError(ErrNo::Generic, QStringLiteral("请先填写数据文件的路径。"));
    std::unique_ptr<DupCheck> check(new DupCheck);
    check->path_ = path;
    check->db_ = Db::openLocalReadOnly(path);
    // The password lives in FileKey; a file without it is not the desktop edition's data file.
    if (!check->db_->tableExists(QStringLiteral("FileKey")))
        throw AppError(ErrNo::Generic, QStringLiteral("“%1”不是有线电视收费系统（单机版）的数据文件。")
                                           .arg(QDir::toNativeSeparators(path)));
    return check;
}

bool DupCheck::unlock(const QString& typed) {
    unlocked_ = password::dataFileMatches(*db_, typed);
    return unlocked_;
}

void DupCheck::requireUnlocked() const {
    if (!unlocked_)
        throw AppError(ErrNo::Generic, QStringLiteral("数据文件的密码还没有核对。"));
}

QStringList DupCheck::tables() {
    requireUnlocked();
    QStringList names;
    QSqlQuery q =
        db_->exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList DupCheck::fields(const QString& table) {
    requireUnlocked();
    QStringList names;
    for (const ColumnInfo& c : db_->columns(table))
        names << c.name;
    return names;
}

void DupCheck::forEachValue(const QString& table, const QString& field,
                            const std::function<void(const QString&)>& each) {
    // SQLite reads a double-quoted name that is no column as a text literal: a field the table
    // lacks would make every record "repeat" its name.
    if (!fields(table).contains(field))
        throw AppError(ErrNo::Generic, QStringLiteral("表“%1”中没有“%2”这一项。").arg(table, field));
    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(qid(field), qid(table));
    QSqlQuery q;
    try {
        // Record order: without it SQLite may read an index on the field, in sorted order, and
        // a repeat would be listed with another occurrence's letter case.
        q = db_->exec(select + QStringLiteral(" ORDER BY rowid"));
    } catch (const AppError&) {
        q = db_->exec(select); // a table without row ids
    }
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull())
            continue;
        each(v.toString());
    }
}

QStringList DupCheck::repeats(const QString& table, const QString& field) {
    SeenValues seen;
    QStringList found;
    forEachValue(table, field, [&](const QString& s) {
        if (!seen.add(s))
            found << s;
    });
    return found;
}

QString startPath() {
    const QString own = Settings::get(kQuostinApp, QStringLiteral("App"), QStringLiteral("DataPath"));
    if (!own.isEmpty())
        return own;
    return Settings::getFrom(kDesktopOrganisation, kAppName, QStringLiteral("App"), QStringLiteral("DataPath"));
}

} // namespace tv
