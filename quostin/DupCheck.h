#pragma once
// The duplicate checker's work, without widgets: the desktop data file opened for reading only
// and unlocked by its password, its tables and fields, and the values of one field that occur
// more than once. The window only shows what this finds.

#include "Db.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tv {

// The checker's own settings application; its data path is "App" \ "DataPath" there.
inline const QString kQuostinApp = QStringLiteral("Brevan收费系统");
// The organisation whose settings folder holds the desktop edition's settings file.
inline const QString kDesktopOrganisation = QStringLiteral("Dunsel");

// The values one check has met. Values that differ only in letter case are one value; blanks
// count ("张三" and "张三 " are two values), and so does an empty text.
class SeenValues {
public:
    // Records `value`. False when an equal value was met before: the value is a repeat.
    bool add(const QString& value);
    void clear() { keys_.clear(); }

private:
    QSet<QString> keys_;
};

class DupCheck {
public:
    // Opens the data file for reading only (nothing is ever written to it or beside it). Throws
    // AppError when no path is given, or the file is missing, damaged or not a desktop data file.
    static std::unique_ptr<DupCheck> open(const QString& path);

    QString path() const { return path_; }
    // Checks the data-file password against the hash kept in the file. Until it has matched,
    // nothing else of the file is read.
    bool unlock(const QString& typed);
    bool unlocked() const { return unlocked_; }

    // Table names in the file's own order, the engine's own tables included (a search index's
    // virtual and shadow tables left out).
    QStringList tables();
    // Field names of a table in field order. Throws AppError when the table cannot be read.
    QStringList fields(const QString& table);
    // Hands the text of the field's value of every record, in record order, to `each`; a Null
    // value is passed over. Throws AppError when the field is not one of the table's, or the
    // values cannot be read.
    void forEachValue(const QString& table, const QString& field,
                      const std::function<void(const QString&)>& each);
    // The values that repeat an earlier one, in record order, each with its own text: a value
    // met n times gives n - 1 entries. Found by one grouped query in the database (values that
    // differ only in letter case are one value, as SeenValues has it); a table without row ids
    // is read value by value. Throws AppError as forEachValue does.
    QStringList repeats(const QString& table, const QString& field);

    // Whether repeats() asks the database (its case-folding and row-id functions are in place).
    bool groupsInDatabase() const { return grouped_; }

    // The read-only connection (tests look at it).
    Db& db() { return *db_; }

private:
    DupCheck() = default;
    // repeats() by one grouped query in the database; nullopt where it cannot be asked that way
    // (no handle on the connection, a table without row ids).
    std::optional<QStringList> repeatsByGroups(const QString& table, const QString& field);
    void requireUnlocked() const;
    QString path_;
    std::unique_ptr<Db> db_;
    bool unlocked_ = false;
    bool grouped_ = false; // the database has the checker's case-folding and row-id functions
};

// The path the checker starts with: its own setting, else the desktop edition's (key
// "App/DataPath" of application "Brevan有线电视收费系统" in organisation kDesktopOrganisation's
// folder), else empty. Reads only; a missing or unreadable file counts as no setting.
QString startPath();

} // namespace tv
