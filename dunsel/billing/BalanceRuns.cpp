#include "BalanceRuns.h"

#include "AppError.h"
#include "Db.h"
#include "FeeFormula.h"
#include "TextNum.h"
#include "Transaction.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace tv::dunsel {

namespace {

const QString kUsers = QStringLiteral("用户资料");
const QString kLevels = QStringLiteral("收费级别");

// An expression over the subscriber's level (alias l), the first level of that name; an empty
// level is none. Used inside statements over 用户资料 AS u.
QString levelOf(const QString& expr) {
    return QStringLiteral("(SELECT %1 FROM %2 AS l WHERE l.%3 = u.%4 AND u.%4 <> '' ORDER BY l.rowid LIMIT 1)")
        .arg(expr, qid(kLevels), qid(QStringLiteral("级别名称")), qid(QStringLiteral("收费级别")));
}

// An amount column in whole ten-thousandths of a yuan, so sums and differences stay exact.
QString unitsOf(const QString& expr) {
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 10000) AS INTEGER)").arg(expr);
}

// Ten-thousandths back into the stored amount (whole yuan stay whole numbers).
QString amountFrom(const QString& units) {
    return QStringLiteral("(CASE WHEN (%1) % 10000 = 0 THEN (%1) / 10000 ELSE (%1) / 10000.0 END)").arg(units);
}

QList<MissingLevel> readMissing(Db& db, const QString& where) {
    QList<MissingLevel> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT u.%1, u.%2 FROM %3 AS u WHERE %4 AND %5 IS NULL ORDER BY u.rowid")
                              .arg(qid(QStringLiteral("有线编号")), qid(QStringLiteral("收费级别")), qid(kUsers), where,
                                   levelOf(QStringLiteral("l.rowid"))));
    while (q.next())
        out << MissingLevel{q.value(0).toString(), q.value(1).toString()};
    return out;
}

QVariant systemValue(Db& db, const QString& column) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(qid(column), qid(QStringLiteral("System"))));
    if (!q.next())
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("数据文件中没有系统记录(System)，不能计算用户费用!"));
    return q.value(0);
}

void setSystemValue(Db& db, const QString& column, const QVariant& value) {
    db.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(qid(QStringLiteral("System")), qid(column)), {value});
}

} // namespace

int monthNumber(const QDate& day) {
    return (day.year() % 100) * 100 + day.month();
}

MonthlyRunResult runMonthlyDeduction(Db& db, const QDate& today) {
    MonthlyRunResult r;
    const QString billed = QStringLiteral("u.%1 = 1").arg(qid(QStringLiteral("计费状态")));
    const QString installed = QStringLiteral("u.%1 IS NOT NULL AND u.%1 <= ?").arg(qid(QStringLiteral("安装日期")));
    const QVariant day = db.bindDate(today);
    db.writeTransaction([&] {
        r = MonthlyRunResult{};
        const QVariant stored = systemValue(db, QStringLiteral("Month"));
        if (!stored.isNull() && stored.toInt() == monthNumber(today))
            return; // another copy has deducted this month already

        r.missing = readMissing(db, billed);
        {
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT COUNT(*), "
                               "COALESCE(SUM(CASE WHEN units IS NOT NULL AND NOT installed THEN 1 ELSE 0 END), 0), "
                               "COALESCE(SUM(CASE WHEN installed THEN units ELSE 0 END), 0) "
                               "FROM (SELECT %1 AS units, (%2) AS installed FROM %3 AS u WHERE %4)")
                    .arg(levelOf(unitsOf(QStringLiteral("l.") + qid(QStringLiteral("月租合计")))),
                         QStringLiteral("COALESCE((%1), 0)").arg(installed), qid(kUsers), billed),
                {day});
            q.next();
            r.processed = q.value(0).toLongLong();
            r.notInstalled = q.value(1).toLongLong();
            r.total = Money::fromUnits(q.value(2).toLongLong());
        }
        r.withoutLevel = r.missing.size();

        const QString rent = levelOf(unitsOf(QStringLiteral("l.") + qid(QStringLiteral("月租合计"))));
        const QString balance = qid(QStringLiteral("当前余额"));
        db.execute(QStringLiteral("UPDATE %1 AS u SET %2 = %3 WHERE %4 AND %5 AND %6 IS NOT NULL")
                       .arg(qid(kUsers), balance,
                            amountFrom(QStringLiteral("%1 - %2").arg(unitsOf(QStringLiteral("u.") + balance), rent)),
                            billed, installed, rent),
                   {day});
        setSystemValue(db, QStringLiteral("Month"), monthNumber(today));
        r.ran = true;
    });
    return r;
}

Money autoStopLimit(const QString& stored) {
    return Money::fromText(stored);
}

DailyRunResult runDailyLateFees(Db& db, const QDate& today, Money autoStop) {
    DailyRunResult r;
    db.writeTransaction([&] {
        r = DailyRunResult{};
        const QDate last = Db::readDate(systemValue(db, QStringLiteral("Date")));
        if (last.isValid() && last >= today)
            return; // today's late fees are in already

        // One evaluation failure per formula is enough to know: its subscribers get no late fee
        // and the level is named once, not once per subscriber.
        QHash<QString, bool> formulaOk;
        QJsonArray changes;
        QSqlQuery q = db.exec(QStringLiteral("SELECT u.rowid, u.%1, u.%2, u.%3, u.%4, u.%5, %6, %7 FROM %8 AS u "
                                             "WHERE u.%1 < 0 ORDER BY u.rowid")
                                  .arg(qid(QStringLiteral("当前余额")), qid(QStringLiteral("滞纳金")),
                                       qid(QStringLiteral("计费状态")), qid(QStringLiteral("收费级别")),
                                       qid(QStringLiteral("有线编号")), levelOf(QStringLiteral("l.rowid")),
                                       levelOf(QStringLiteral("COALESCE(l.") + qid(QStringLiteral("滞纳金计算方式")) +
                                               QStringLiteral(", '')")),
                                       qid(kUsers)));
        while (q.next()) {
            ++r.processed;
            const qint64 id = q.value(0).toLongLong();
            const Money balance = Money::fromSql(q.value(1));
            const Money late = Money::fromSql(q.value(2));
            const bool billing = !q.value(3).isNull() && q.value(3).toInt() != 0;
            const QString level = q.value(4).toString();
            Money fee;
            if (q.value(6).isNull()) {
                r.missing << MissingLevel{q.value(5).toString(), level};
            } else {
                const QString formula = q.value(7).toString();
                // A level without a late-fee formula charges none.
                if (!formula.trimmed().isEmpty() && formulaOk.value(formula, true)) {
                    try {
                        fee = tariffs::evaluateAmount(tariffs::substituteLateFee((-balance).toDouble(), 1.0f, formula));
                    } catch (const AppError&) {
                        formulaOk.insert(formula, false);
                        if (!r.badFormulas.contains(level))
                            r.badFormulas << level;
                    }
                }
            }
            const Money newLate = late + fee;
            const bool suspend = billing && (-balance) + newLate > autoStop;
            if (fee.isZero() && !suspend)
                continue;
            r.added += fee;
            if (suspend)
                ++r.suspended;
            changes.append(QJsonArray{id, QString::number(newLate.units()), suspend ? 0 : (billing ? 1 : 0)});
        }
        q.finish();
        if (!changes.isEmpty())
            db.execute(QStringLiteral("UPDATE %1 SET %2 = %3, %4 = t.st FROM "
                                      "(SELECT value ->> 0 AS id, CAST(value ->> 1 AS INTEGER) AS late, value ->> 2 AS st "
                                      "FROM json_each(?)) AS t WHERE %1.rowid = t.id")
                           .arg(qid(kUsers), qid(QStringLiteral("滞纳金")), amountFrom(QStringLiteral("t.late")),
                                qid(QStringLiteral("计费状态"))),
                       {QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact))});
        setSystemValue(db, QStringLiteral("Date"), db.bindDate(today));
        r.ran = true;
    });
    return r;
}

QString monthlyClosingMessage(const MonthlyRunResult& r) {
    return QStringLiteral("系统已完成本月用户费用计算，扣除未报停用户本月费用:") + r.total.toGeneralString() +
           QStringLiteral(" 元\n由于没有收费级别未能扣除费用共:") + QString::number(r.withoutLevel) +
           QStringLiteral(" 户; \n未到安装日期用户而不能扣除用户费用:") + QString::number(r.notInstalled) +
           QStringLiteral(" 户;");
}

QString missingLevelsMessage(const QList<MissingLevel>& missing, bool monthly) {
    if (missing.isEmpty())
        return QString();
    // Grouped by level, in the order met; a long list is cut after its first lines.
    QStringList levels;
    QHash<QString, QStringList> byLevel;
    for (const MissingLevel& m : missing) {
        if (!byLevel.contains(m.level))
            levels << m.level;
        byLevel[m.level] << m.cableNo;
    }
    constexpr int kShown = 40;
    QStringList lines;
    int shown = 0;
    for (const QString& level : levels) {
        lines << (monthly ? QStringLiteral("没有发现收费级别名称为 '") + level +
                                QStringLiteral("'无法计算此类型用户费用! 请记下此级别，并手工扣除此类用户账户余额")
                          : QStringLiteral("没有发现收费级别名称为 '") + level + QStringLiteral("'无法计算此类型用户费用!"));
        for (const QString& no : byLevel.value(level)) {
            if (shown++ < kShown)
                lines << (monthly ? no + QStringLiteral(" 本月费用没有扣除！") : no);
        }
    }
    if (shown > kShown)
        lines << QStringLiteral("…… 共 %1 户").arg(missing.size());
    return lines.join(u'\n');
}

} // namespace tv::dunsel
