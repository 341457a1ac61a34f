#pragma once
// Taking over the data file of the older counter system: its tables YH (subscribers), BT
// (suspensions) and SF (charges) are copied into 用户资料, 工程申请 and 收费资料. The old file is
// a Jet (.mdb) file, read through mdbtools; a local SQLite file with the same tables is read too.
// The caller holds the transaction around a copy, so a failing row leaves the destination as it
// was. A value that does not convert (a date in another form, text in a number column) fails its
// row with a message naming the table, the row and the column: nothing is stored as empty instead.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tv {
class Db;
}

namespace tv::kalmor {

enum class OldTable { YH, BT, SF };

QString oldTableName(OldTable table);

// The rows of one table of the old file, in the file's order.
class OldRowSource {
public:
    virtual ~OldRowSource() = default;
    // Moves to the next row; false after the last.
    virtual bool next() = 0;
    // The named column of the current row: Null (or empty text) when it holds nothing; an invalid
    // QVariant when the table has no such column.
    virtual QVariant value(const QString& column) const = 0;
};

// Opens a table of the old file, telling a Jet file from an SQLite one by its first bytes.
// Throws AppError naming the file when it is neither, cannot be read or lacks the table.
std::unique_ptr<OldRowSource> openOldTable(const QString& path, OldTable table);
// The same for a Jet file only (through mdbtools).
std::unique_ptr<OldRowSource> openJetTable(const QString& path, const QString& table);
// True when the file starts like a Jet database.
bool isJetFile(const QString& path);

// Copies every row of the source into the table's destination, in the source's order; returns
// the number of rows copied. Throws AppError on the first failing row (a duplicate key or a value
// that does not convert; its description names the table, row and column).
int importOldTable(OldRowSource& source, Db& dest, OldTable table);

// The question asked before the copy is kept.
QString importQuestion(OldTable table, int count);

} // namespace tv::kalmor
