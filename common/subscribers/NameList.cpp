/*
 * Keeps one column of a table as a list of names over a single recordset opened in the
 * constructor. Reading, adding and removing all move or edit that same recordset, so its current
 * row is shared state.
 */
#include "NameList.h"

#include "RecordSet.h"

namespace tv {

NameList::NameList(Db& db, const QString& table, const QString& column)
    : column_(column), rs_(std::make_unique<RecordSet>(RecordSet::openTable(db, table)))
{
}

NameList::~NameList() = default;

RecordSet& NameList::recordset() { return *rs_; }

QStringList NameList::names() const
{
    QStringList out;
    if (rs_->recordCount() == 0)
        return out;
    // The walk below ends past the last row, so the position is saved first and put back if there
    // was one.
    const QVariant keep = rs_->hasCurrent() ? rs_->bookmark() : QVariant();
    for (rs_->moveFirst(); !rs_->eof(); rs_->moveNext())
        if (!rs_->isNull(column_))
            out << rs_->text(column_);
    if (keep.isValid())
        rs_->moveToBookmark(keep);
    return out;
}

void NameList::add(const QString& name)
{
    try {
        rs_->addNew();
        rs_->setValue(column_, name);
        rs_->update();
    } catch (...) {
        // A failed setValue() or update() can leave the new row pending, which would get in the
        // way of the next edit.
        if (rs_->editMode() == EditMode::Adding)
            rs_->cancelUpdate();
        throw;
    }
}

bool NameList::remove(const QString& name)
{
    if (rs_->recordCount() == 0)
        return false;
    if (!rs_->findFirst(column_, name))
        return false;
    rs_->remove();
    return true;
}

} // namespace tv
