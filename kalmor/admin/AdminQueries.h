#pragma once
// The queries behind the main window's own commands: the subscriber filters, the subscriber
// statistics and the emptying of the operator log. Dates always travel as bound values.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace tv {
class Db;
}

namespace tv::kalmor {

enum class SubscriberFilter {
    Connected,      // 未报停用户
    Suspended,      // 报停用户
    PaidBeyondYear, // 已交费用户: paid past the end of this year
    DueAtYearEnd,   // 到期用户: paid exactly to the end of this year
    InArrears,      // 欠费用户: paid up to a day before today
};

struct FilterQuery {
    QString sql;
    QString title;
    QVariantList binds;
    bool totalsRow = false; // the list viewer appends its total row
};

// The last day of the year of `today`.
QDate endOfYear(const QDate& today);
FilterQuery subscriberFilter(SubscriberFilter filter, const QDate& today);

struct SubscriberCounts {
    qlonglong total = 0;
    qlonglong dueToday = 0; // paid up to today
    qlonglong paid = 0;     // paid beyond today
    qlonglong overdue = 0;  // paid up to a day before today
};
SubscriberCounts countSubscribers(Db& db, const QDate& today);
// The text of the statistics box.
QString statisticsText(const SubscriberCounts& c);

} // namespace tv::kalmor
