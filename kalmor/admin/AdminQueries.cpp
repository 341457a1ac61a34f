/*
 * Builds the SQL and titles of the subscriber lists, and counts subscribers by their paid-up date.
 * The filter half returns text and bound values for someone else to run, while the counting half
 * runs its queries on the database it is given. Both take today's date from the caller, so a
 * result depends on nothing but the arguments and the stored rows.
 */
#include "AdminQueries.h"

#include "Db.h"

namespace tv::kalmor {

namespace {

QString subscribers() {
    return qid(QStringLiteral("用户资料"));
}

// The lists are read by pages from the database: a whole order (the subscriber number) makes
// every page follow on from the one before, neither repeating nor skipping a subscriber.
QString byNumber() {
    return QStringLiteral(" ORDER BY %1").arg(qid(QStringLiteral("户号")));
}

// SELECT * FROM 用户资料 WHERE (终止日期 op ?) ORDER BY 户号
QString byEndDate(const QString& op) {
    // The operator is pasted into the SQL as text, so it must come from code and not from input.
    // The date stays a ?, so the caller has to supply exactly one bind.
    return QStringLiteral("SELECT * FROM %1 WHERE (%2 %3 ?)%4")
        .arg(subscribers(), qid(QStringLiteral("终止日期")), op, byNumber());
}

} // namespace

QDate endOfYear(const QDate& today) {
    // Steps one day back from 1 January of the next year: 2024-05-10 gives 2025-01-01, then
    // 2024-12-31.
    return QDate(today.year() + 1, 1, 1).addDays(-1);
}

FilterQuery subscriberFilter(SubscriberFilter filter, const QDate& today) {
    FilterQuery q;
    const QString status = qid(QStringLiteral("接通状态"));
    switch (filter) {
    case SubscriberFilter::Connected:
        q.sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 = 1)%3").arg(subscribers(), status, byNumber());
        q.title = QStringLiteral("未报停用户资料");
        q.totalsRow = true;
        break;
    case SubscriberFilter::Suspended:
        q.sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 = 0)%3").arg(subscribers(), status, byNumber());
        q.title = QStringLiteral("报停用户资料");
        q.totalsRow = true;
        break;
    case SubscriberFilter::PaidBeyondYear:
        q.sql = byEndDate(QStringLiteral(">"));
        q.binds = {endOfYear(today)};
        q.title = QStringLiteral("下一年已交费用户");
        break;
    case SubscriberFilter::DueAtYearEnd:
        q.sql = byEndDate(QStringLiteral("="));
        q.binds = {endOfYear(today)};
        q.title = QStringLiteral("下一年未交费用户");
        break;
    // Compares with today, not with the year end: on 2024-05-10 a subscriber paid to 2024-05-09 is
    // listed, one paid to 2024-05-10 is not.
    case SubscriberFilter::InArrears:
        q.sql = byEndDate(QStringLiteral("<"));
        q.binds = {today};
        q.title = QStringLiteral("欠费用户");
        break;
    }
    return q;
}

SubscriberCounts countSubscribers(Db& db, const QDate& today) {
    auto count = [&](const QString& where, const QVariantList& binds) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(subscribers(), where), binds)
            .toLongLong();
    };
    const QString end = qid(QStringLiteral("终止日期"));
    SubscriberCounts c;
    c.total = count(QString(), {});
    // The three conditions exclude each other, but a row whose 终止日期 is NULL meets none of them, so
    // the three counts can add up to less than the total.
    c.dueToday = count(QStringLiteral(" WHERE (%1 = ?)").arg(end), {today});
    c.paid = count(QStringLiteral(" WHERE (%1 > ?)").arg(end), {today});
    c.overdue = count(QStringLiteral(" WHERE (%1 < ?)").arg(end), {today});
    return c;
}

QString statisticsText(const SubscriberCounts& c) {
    return QStringLiteral("登记用户总数共:") + QString::number(c.total) + QStringLiteral("户;") +
           QStringLiteral("\n\n") + QStringLiteral("其中未交费户数:") + QString::number(c.dueToday) +
           QStringLiteral("户") + QStringLiteral("\n") + QStringLiteral("已交费用户数:") +
           QString::number(c.paid) + QStringLiteral("户") + QStringLiteral("\n") +
           QStringLiteral("欠费用户数:") + QString::number(c.overdue) + QStringLiteral("户") +
           QStringLiteral("\n");
}

} // namespace tv::kalmor
