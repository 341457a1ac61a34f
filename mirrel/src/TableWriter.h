#pragma once
// Writers of one table in one file format. A writer writes the whole file at once: the exporter
// first writes the empty table (its fields), then, when all rows converted, the table with its rows.

#include "Encoding.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>

namespace tv::mirrel {

struct FieldDef {
    QString name;  // already fitted to the format
    qint16 type;   // field type code (OutState.h)
    int size;      // text length, within the format's limit
};

// Converted values: QString (text), bool (yes/no), int (integer types), tv::Money (currency),
// float (single), double (double), QDateTime (date/time).
using Row = QVector<QVariant>;

// A failure of a writer, with its own description.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

class TableWriter {
public:
    virtual ~TableWriter() = default;
    // Longest field name and text, as measured by measure().
    virtual int maxNameLength() const = 0;
    virtual int maxTextLength() const = 0;
    // How names and texts are measured (characters, or bytes of the code page written).
    virtual int measure(const QString& s) const = 0;
    // Longest table name (characters); 0 = no limit of its own.
    virtual int maxTableNameLength() const { return 0; }
    virtual void write(const QString& path, const QString& tableName, const QVector<FieldDef>& fields,
                       const QVector<Row>& rows) = 0;
};

std::unique_ptr<TableWriter> makeTextWriter();
std::unique_ptr<TableWriter> makeExcelWriter();
std::unique_ptr<TableWriter> makeDbfWriter(int flavour);
std::unique_ptr<TableWriter> makeParadoxWriter(int version);
// Release 2 (.wk1), 3 (.wk3) or 4 (.wk4) worksheet.
std::unique_ptr<TableWriter> makeLotusWriter(int release);

// Shared text forms of converted values (text file).
QString plainText(const QVariant& v, qint16 type);

} // namespace tv::mirrel
