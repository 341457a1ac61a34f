/*
 * Turns one set of search criteria into a SQL statement and its bound values, and leaves running
 * it to the caller. The mode picks one of three shapes: a filter over the subscriber table alone,
 * a join with one row per charge, or a join with each subscriber's latest charge. The values go
 * into one list in the order in which the question marks stand in the text, so a new condition
 * must add its value at the matching place.
 */
#include "DesktopSearch.h"

#include "ContainsSearch.h"
#include "Db.h"
#include "Money.h"
#include "TextNum.h"

#include <QStringList>

namespace tv::dunsel {

namespace {

const QString kUsers = QStringLiteral("用户资料");
const QString kCharges = QStringLiteral("收费资料");

// The leading number of a balance box as money; an empty box or one without a number is 0.
Money balanceBound(const QString& typed)
{
    return Money::parse(leadingNumber(typed)).value_or(Money());
}

// Qualifies a column with the subscriber table. The joins need this, because 有线编号 is in both
// tables and would be ambiguous alone.
QString u(const char* column) { return qid(kUsers) + QLatin1Char('.') + qid(QString::fromUtf8(column)); }

} // namespace

SearchStatement buildDesktopSearch(const SearchCriteria& c, Db& db)
{
    SearchStatement s;
    QVariantList& b = s.binds;
    const QString users = qid(kUsers);

    if (c.mode == SearchMode::ZiLiao) {
        QStringList where;
        where << dateSpanCondition(db, kUsers, u("安装日期"), QStringLiteral("安装日期"), c.timeStart, c.timeEnd, b);
        auto contains = [&](const QString& typed, const char* column) {
            if (!typed.isEmpty())
                where << containsCondition(db, kUsers, users, QString::fromUtf8(column), typed, b);
        };
        auto equals = [&](const QString& typed, const char* column) {
            if (typed.isEmpty())
                return;
            where << equalsCondition(u(column), QString::fromUtf8(column), typed, b);
        };
        contains(c.name, "名称");
        equals(c.anZhuang, "安装人员");
        contains(c.danWei, "单位");
        equals(c.jiBue, "收费级别");
        contains(c.youXian, "有线编号");
        equals(c.qiYi, "区域");
        contains(c.diZhi, "地址");
        contains(c.dianHua, "电话");
        if (!c.calc.isEmpty()) {
            where << u("计费状态") + QStringLiteral(" = ?");
            b << db.bindable(c.calc == QStringLiteral("未报停"));
        }
        contains(c.faPiao, "宽带编号");
        // The second box decides: a lower bound alone is ignored. With 50 in the second box and
        // nothing in the first, the range is 0 to 50, so subscribers with a negative balance are
        // not found.
        if (!c.yuE2.isEmpty()) {
            where << u("当前余额") + QStringLiteral(" BETWEEN ? AND ?");
            b << Db::bindMoney(balanceBound(c.yuE1)) << Db::bindMoney(balanceBound(c.yuE2));
        }
        QStringList parts;
        // The parentheses keep an OR inside one condition from spreading over the ANDs that join
        // them.
        for (const QString& w : where)
            parts << QLatin1Char('(') + w + QLatin1Char(')');
        s.sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(users, parts.join(QStringLiteral(" AND ")));
        return s;
    }

    const QString charges = qid(kCharges);
    const QString chargeDate = charges + QStringLiteral(".") + qid(QStringLiteral("收费日期"));
    if (c.mode == SearchMode::YiShouFei) {
        // One row per charge in the period: a subscriber who paid three times is listed three times.
        const QString span = dateSpanCondition(db, kCharges, chargeDate, QStringLiteral("收费日期"), c.yiShou1,
                                               c.yiShou2, b);
        // Each piece has its own arg call, so the place numbers start again at %1. The inner join
        // drops charges without a subscriber, and a balance of exactly 0 is found neither here nor
        // in the arrears search.
        s.sql = QStringLiteral("SELECT %1 AS %2, %3 AS %4, %5 AS %6, %7 AS %8, %9 AS %10, ")
                    .arg(u("有线编号"), qid(QStringLiteral("有线编号")), u("名称"), qid(QStringLiteral("名称")),
                         u("电话"), qid(QStringLiteral("电话")), u("地址"), qid(QStringLiteral("地址")),
                         u("当前余额"), qid(QStringLiteral("余额"))) +
                QStringLiteral("%1 AS %2, %3 AS %4, %5 AS %6, %7 AS %8 ")
                    .arg(u("计费状态"), qid(QStringLiteral("计费中")), chargeDate, qid(QStringLiteral("收费日期")),
                         u("终止日期"), qid(QStringLiteral("终止日期")), u("备注"), qid(QStringLiteral("备注"))) +
                QStringLiteral("FROM %1 INNER JOIN %2 ON %3 = %4 WHERE (%5) AND (%6 > 0)")
                    .arg(users, charges, u("有线编号"), charges + QStringLiteral(".") + qid(QStringLiteral("有线编号")),
                         span, u("当前余额"));
        return s;
    }

    // In arrears: the subscribers whose service is paid up to a day in the period and whose
    // balance is below 0, each once, with the day of his last charge (empty when he never paid).
    const QString span =
        dateSpanCondition(db, kUsers, u("终止日期"), QStringLiteral("终止日期"), c.end1, c.end2, b);
    // Names the subquery that reduces the charges to one row per 有线编号 before the join. Charges on
    // 3 May and 9 June thus give one row with 9 June, and the left join keeps subscribers who have
    // no charge, with a null date.
    const QString last = qid(QStringLiteral("最后收费"));
    s.sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7.%8 AS %8, %9, %10 ")
                .arg(u("有线编号"), u("名称"), u("电话"), u("地址"), u("当前余额"), u("计费状态"), last,
                     qid(QStringLiteral("收费日期")), u("终止日期"), u("备注")) +
            QStringLiteral("FROM %1 LEFT JOIN (SELECT %2, MAX(%3) AS %3 FROM %4 GROUP BY %2) %5 ON %5.%2 = %6 ")
                .arg(users, qid(QStringLiteral("有线编号")), qid(QStringLiteral("收费日期")), charges, last,
                     u("有线编号")) +
            QStringLiteral("WHERE (%1) AND (%2 < 0)").arg(span, u("当前余额"));
    return s;
}

} // namespace tv::dunsel
