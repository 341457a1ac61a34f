#pragma once
// The rows a list window shows, copied once from a query or a recordset. The list viewer keeps
// its own copy, so a caller that later re-runs or moves its own result does not change the rows
// (and count) shown under the viewer's title.

#include "Db.h"
#include "Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlQuery;

namespace tv {

class RecordSet;

struct ListField {
    QString name;
    FieldKind kind = FieldKind::Unknown;
};

class ListTable {
public:
    QList<ListField> fields;
    QList<QList<QVariant>> rows;

    int fieldCount() const { return int(fields.size()); }
    int rowCount() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    QStringList fieldNames() const;
    int indexOf(const QString& fieldName) const; // -1 when absent

    // Reads every row of an executed query. Kinds come from `db` when given (the schema's declared
    // kinds, Db::resultKind, so a 0/1 yes/no column of the local file still reads as yes/no), else
    // from the values the driver returns.
    static ListTable fromQuery(QSqlQuery& query, Db* db = nullptr);
    // Copies every row of a recordset (its position is put back where it was), with its fields' kinds.
    static ListTable fromRecordSet(RecordSet& rs);
    // Runs a SELECT on a database and reads its result, with the kinds the schema declares.
    static ListTable select(Db& db, const QString& sql, const QVariantList& binds = {});
};

// A result the list viewer shows a page at a time: its fields and row count at once, the rows of
// a page when the page is shown. A result from the database is read by pages, so what the viewer
// holds does not grow with the result.
class ListSource {
public:
    virtual ~ListSource() = default;
    virtual const QList<ListField>& fields() const = 0;
    virtual int count() const = 0;
    // Rows [first, first + n) of the result (fewer at its end). Throws AppError when the rows
    // cannot be read.
    virtual QList<QList<QVariant>> rows(int first, int n) = 0;
};

// A result already in memory.
std::shared_ptr<ListSource> tableSource(ListTable table);

// A SELECT on `db`, counted at once and then read by pages (LIMIT/OFFSET) when asked for. Values
// the clerk typed travel in `binds`. Fields come with the kinds the schema declares. Throws
// AppError when the statement is refused.
std::shared_ptr<ListSource> querySource(Db& db, const QString& sql, const QVariantList& binds = {});

// What the list viewer shows: a handle on its source with the source's fields at hand.
class ListRows {
public:
    ListRows() = default;
    explicit ListRows(std::shared_ptr<ListSource> source);

    QList<ListField> fields;
    int fieldCount() const { return int(fields.size()); }
    int rowCount() const { return source_ ? source_->count() : 0; }
    QStringList fieldNames() const;
    QList<QList<QVariant>> rows(int first, int n) const;

private:
    std::shared_ptr<ListSource> source_;
};

// The text a list shows for a value in its default form: numbers in the general form, money
// without trailing zeros, dates as yyyy-MM-dd (a date-time at midnight as its date alone),
// Null as "".
QString defaultText(const QVariant& value, FieldKind kind = FieldKind::Unknown);
// An amount as a list shows it: the general form of Money::toGeneralString.
QString listMoneyText(const Money& m);

// A word a list writes in place of a coded yes/no field's value (a zero value counts as false).
struct CellWord {
    QString field;
    QString whenTrue;
    QString whenFalse;
};
using CellWords = QList<CellWord>;

// The words of each edition's coded fields: those of the plain list filling and those of the list
// viewer. Each program sets its own once at start-up; without them only yes/no fields get words.
struct EditionWords {
    CellWords fill;
    CellWords viewer;
};
const EditionWords& editionWords();
void setEditionWords(const EditionWords& words);

// The display text of a cell after the first column: the word of the first rule naming the field,
// else "是"/"否" for a yes/no field, else the default text.
QString cellText(const QVariant& value, const ListField& field, const CellWords& words);
// The rule of `words` naming the field, or null; and the text of a cell by the rule found.
const CellWord* wordFor(const ListField& field, const CellWords& words);
QString cellText(const QVariant& value, const ListField& field, const CellWord* word);

} // namespace tv
