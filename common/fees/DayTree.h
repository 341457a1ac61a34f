#pragma once
// The current month's charges day by day: one node for the month, one per day from the first to
// today, each selecting its charges by their date (which carries no time of day). Listing,
// deleting a node's charges and deleting every charge. Both editions keep their charges in a
// table "收费资料", each with its own layout: an edition names its table's columns in its own
// ChargeDayTable.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace tv {
class Db;
}

namespace tv::fees {

struct DayNode {
    QString text;
    QDate from; // the first charge date the node selects
    QDate to;   // the last one, both included (a day node: the same day)
};

// The month node ("本月收费记录": every charge of that month, its first day to its last, and
// nothing of the months around it) followed by one node per day up to today ("5月7日").
QList<DayNode> monthNodes(const QDate& today);

// One edition's charges table as the day view reads and deletes it.
class ChargeDayTable {
public:
    explicit ChargeDayTable(Db& db) : db_(db) {}
    virtual ~ChargeDayTable() = default;

    // The query listing a node's charges, with its bound values.
    QString query(const DayNode& node, QVariantList* binds) const;
    // Deletes a node's charges; the number deleted. `alsoWrite`, when given, runs inside the same
    // transaction after the deletion with the number deleted (the operator log of the deletion):
    // a failure there keeps every charge.
    int remove(const DayNode& node, const std::function<void(int removed)>& alsoWrite = {});
    // Deletes every charge record of every month; the number deleted.
    int removeAll(const std::function<void(int removed)>& alsoWrite = {});

protected:
    // The table's name and its columns of the charge date and of the receipt number.
    virtual QString table() const = 0;
    virtual QString dayColumn() const = 0;
    virtual QString numberColumn() const = 0;
    Db& db() const { return db_; }

private:
    QString condition(const DayNode& node, QVariantList* binds) const;
    Db& db_;
};

// The operator-log entries of the deletions, with the dates and the number of rows removed (the
// dates, not "本月", so the log still says which month when it is read later).
QString nodeDeletionLog(const DayNode& node, int removed);
QString allDeletionLog(int removed);

} // namespace tv::fees
