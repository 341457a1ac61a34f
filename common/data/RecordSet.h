#pragma once
// A small client-side recordset: the rows of one query fetched once with bound parameters (or, for
// a large table, read by pages in key order: see openPaged()), a
// current position with BOF/EOF, find, bookmarks by key, and AddNew/Edit/Update/Delete written
// through to one table with bound parameters. Only what the windows rely on of a cursor.
//
// Positions are 0-based: absolutePosition() is 0 .. recordCount()-1 on a row, -1 at BOF or EOF.
// Values come back the same on both backends: DATE columns as QDate, DATETIME as QDateTime
// (local wall-clock), BOOLEAN as bool, CURRENCY as exact decimal text (use money()), NULL as a
// null QVariant.

#include "TvDataExport.h"

#include "Db.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace tv {

enum class EditMode { None, Editing, Adding };

class TVDATA_EXPORT RecordSet {
public:
    // The whole table: SELECT * FROM "table". Writes go to that table; rows are identified by its
    // primary key, or, for a table without one (System, 上机日志), by all their original values.
    static RecordSet openTable(Db& db, const QString& table);
    // A whole keyed table too large to hold (the subscriber register): rows in key order, read a
    // page at a time as the cursor reaches them, the count read when first needed and again after every write
    // or requery. Bookmarks are keys; find by field and value is one keyed query, find by predicate
    // streams the rows. Other workstations' changes show as pages are read. A table without a
    // primary key is opened as openTable() does.
    static RecordSet openPaged(Db& db, const QString& table);
    bool isPaged() const;
    // Any query. When `table` is given, AddNew/Edit/Delete write to it, identifying rows by
    // `keyColumn` (default: the table's primary key; without one, by all original values).
    RecordSet(Db& db, const QString& sql, const QVariantList& binds = {}, const QString& table = {},
              const QString& keyColumn = {});
    RecordSet(RecordSet&&) noexcept;
    RecordSet& operator=(RecordSet&&) noexcept;
    ~RecordSet();

    // Fetches the rows again (same SQL and binds); the position goes to the first row, a pending
    // edit is dropped.
    void requery();

    Db& db() const;
    QString sql() const;
    QString table() const;     // target table of writes, may be empty (read-only)
    QString keyColumn() const; // may be empty

    // Fields.
    int fieldCount() const;
    QString fieldName(int index) const;
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // -1 when absent (names compare exactly)
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The declared kind of a field: from the table's schema, for a query the kind of the table
    // column the field reads (Db::resultKind); Unknown otherwise.
    FieldKind fieldKind(const QString& name) const;

    // Rows and position.
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool hasCurrent() const { return !bof() && !eof(); }
    int absolutePosition() const;
    // Moves to row `pos` (0-based). Out of range: throws AppError 3021 and leaves the position.
    void setAbsolutePosition(int pos);
    void moveFirst(); // on an empty set: BOF and EOF both true
    void moveLast();
    void moveNext();     // past the last row: EOF; at EOF: throws 3021
    void movePrevious(); // before the first row: BOF; at BOF: throws 3021

    // Current row's value (on the pending row of an AddNew/Edit: the pending value). Throws AppError 3021 without a
    // current row, ErrNo::Generic for a field the recordset lacks.
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    bool isNull(const QString& field) const;
    QString text(const QString& field) const; // Null gives ""
    Money money(const QString& field) const;  // Null gives 0
    QDate date(const QString& field) const;
    QDateTime dateTime(const QString& field) const;
    bool flag(const QString& field) const; // Null gives false
    qlonglong integer(const QString& field) const;
    double number(const QString& field) const;

    // Find: searches from the current row (inclusive) or the next one forward, or backward, and
    // stands on the match. No match: EOF (forward) or BOF (backward), and false is returned.
    using Row = std::function<QVariant(const QString& field)>;
    using Predicate = std::function<bool(const Row& row)>;
    bool findFirst(const Predicate& pred); // from the first row
    bool findNext(const Predicate& pred);  // from the row after the current one
    bool findPrevious(const Predicate& pred);
    // Field equal to value (texts exactly, numbers by value, dates by date). A text that no search
    // criterion takes (TypedText) is refused, here and in rereadRow(): AppError ErrNo::Refused
    // naming the field, the position unchanged.
    bool findFirst(const QString& field, const QVariant& value);
    bool findNext(const QString& field, const QVariant& value);

    // Reads again the one row of the set's query whose `field` (a column that identifies a row)
    // equals `value`, and stands on it: the set's copy of that row (found by the same field) takes
    // the values as stored now, or, when the row came since the set was read, it is added at the
    // end. False when there is no such row any more: a copy the set still holds is dropped (the
    // position then stands on the row that followed it) and the position is kept otherwise. The
    // other rows are not read again.
    bool rereadRow(const QString& field, const QVariant& value);

    // Bookmarks: the key value of the current row (or its position when there is no key column).
    QVariant bookmark() const;
    // Stands on the row with that bookmark; false (position unchanged) when it is gone.
    bool moveToBookmark(const QVariant& bookmark);

    // Editing, written through at update(). A pending row belongs to the one who started it: the
    // cursor stands on it after addNew()/edit(), and any move (by whichever reader) goes to the
    // stored rows, which read as stored. setValue() and update() always act on the pending row,
    // wherever the cursor was moved meanwhile; an Edit changes the row it was started on.
    EditMode editMode() const;
    void addNew();                                              // pending new row, all Null; needs table()
    void edit();                                                // pending change of the current row
    bool onPendingRow() const;                                  // the cursor stands on the pending row
    void returnToPending();                                     // puts the cursor back on it
    void setValue(const QString& field, const QVariant& value); // starts edit() when not editing
    // Writes the pending row: INSERT (new row appended and made current) or UPDATE (only the
    // changed fields). On failure throws AppError and the pending row stays pending.
    void update();
    void cancelUpdate(); // drops the pending row; an AddNew returns to the row it left
    // Deletes the current row from the table and the set; the position then stands on the row
    // that followed (EOF when it was the last). Throws 3021 without a current row. On a pending
    // new row it drops the entry instead; a stored row deleted under another reader's pending
    // edit of it ends that edit.
    void remove();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    explicit RecordSet(std::unique_ptr<Impl> impl);
};

} // namespace tv
