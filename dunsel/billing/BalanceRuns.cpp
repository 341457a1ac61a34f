#include "BalanceRuns.h"

#include "AppError.h"
#include "Db.h"
#include "MoneySql.h"
#include "FeeFormula.h"
#include "TextNum.h"
#include "Transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <unordered_map>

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

MonthlyRunResult runMonthlyDeduction(Db& db, const QDate& today, const RunProgress& progress) {
    constexpr int kStages = 3;
    MonthlyRunResult r;
    const auto tell = [&](int done) {
        if (progress)
            progress(done, kStages, r.processed);
    };
    const QString billed = QStringLiteral("u.%1 = 1").arg(qid(QStringLiteral("计费状态")));
    const QString installed = QStringLiteral("u.%1 IS NOT NULL AND u.%1 <= ?").arg(qid(QStringLiteral("安装日期")));
    const QVariant day = db.bindDate(today);
    db.writeTransaction([&] {
        r = MonthlyRunResult{};
        const QVariant stored = systemValue(db, QStringLiteral("Month"));
        if (!stored.isNull() && stored.toInt() == monthNumber(today))
            return; // another copy has deducted this month already

        // The rent of each level in ten-thousandths, read the way the deduction below reads it.
        QHash<QString, qint64> rents;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                                      .arg(qid(QStringLiteral("级别名称")), sqliteMoneyUnits(qid(QStringLiteral("月租合计"))),
                                           qid(kLevels)));
            while (q.next()) {
                const QString name = q.value(0).toString();
                if (!name.isEmpty() && !rents.contains(name))
                    rents.insert(name, q.value(1).toLongLong());
            }
        }
        // The counts and the total by level: one pass over the billed subscribers, however many
        // levels there are.
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT u.%1, COUNT(*), COALESCE(SUM(CASE WHEN %2 THEN 1 ELSE 0 END), 0) "
                                                 "FROM %3 AS u WHERE %4 GROUP BY u.%1")
                                      .arg(qid(QStringLiteral("收费级别")), installed, qid(kUsers), billed),
                                  {day});
            while (q.next()) {
                const qint64 count = q.value(1).toLongLong();
                const qint64 done = q.value(2).toLongLong();
                r.processed += count;
                const auto rent = q.value(0).isNull() ? rents.cend() : rents.constFind(q.value(0).toString());
                if (rent == rents.cend()) {
                    r.withoutLevel += count;
                    continue;
                }
                r.notInstalled += count - done;
                r.total += Money::fromUnits(*rent * done);
            }
        }
        if (r.withoutLevel > 0) {
            r.missing = readMissing(db, billed);
            r.withoutLevel = r.missing.size();
        }
        tell(1);

        const QString balance = qid(QStringLiteral("当前余额"));
        db.execute(QStringLiteral("UPDATE %1 AS u SET %2 = %3 FROM %4 AS l "
                                  "WHERE l.%5 = u.%6 AND u.%6 <> '' AND %7 AND %8")
                       .arg(qid(kUsers), balance,
                            sqliteMoneyFromUnits(QStringLiteral("%1 - %2").arg(sqliteMoneyUnits(QStringLiteral("u.") + balance),
                                                                     sqliteMoneyUnits(QStringLiteral("l.") + qid(QStringLiteral("月租合计"))))),
                            qid(kLevels), qid(QStringLiteral("级别名称")), qid(QStringLiteral("收费级别")), billed, installed),
                   {day});
        tell(2);
        setSystemValue(db, QStringLiteral("Month"), monthNumber(today));
        r.ran = true;
        tell(3);
    });
    return r;
}

Money autoStopLimit(const QString& stored) {
    return Money::fromText(stored);
}

DailyRunResult runDailyLateFees(Db& db, const QDate& today, Money autoStop, const RunProgress& progress) {
    constexpr int kStages = 3;
    constexpr qint64 kTellEvery = 50000;
    DailyRunResult r;
    const auto tell = [&](int done) {
        if (progress)
            progress(done, kStages, r.processed);
    };
    db.writeTransaction([&] {
        r = DailyRunResult{};
        const QDate last = Db::readDate(systemValue(db, QStringLiteral("Date")));
        if (last.isValid() && last >= today)
            return; // today's late fees are in already

        // Each formula is evaluated once per amount owed: arrears repeat (they are sums of the
        // same rents), and the evaluator is the slow part of the run. A formula that fails once
        // is not tried again: its subscribers get no late fee and the level is named once.
        struct Formula {
            bool ok = true;
            std::unordered_map<qint64, qint64> fees; // amount owed -> late fee, in ten-thousandths
        };
        QHash<QString, Formula> formulas;
        QByteArray changes = "[";
        QSqlQuery q = db.exec(QStringLiteral("SELECT u.rowid, u.%1, u.%2, u.%3, u.%4, u.%5, l.rowid, COALESCE(l.%6, '') "
                                             "FROM %7 AS u LEFT JOIN %8 AS l ON l.%9 = u.%4 AND u.%4 <> '' "
                                             "WHERE u.%1 < 0 ORDER BY u.rowid")
                                  .arg(qid(QStringLiteral("当前余额")), qid(QStringLiteral("滞纳金")),
                                       qid(QStringLiteral("计费状态")), qid(QStringLiteral("收费级别")),
                                       qid(QStringLiteral("有线编号")), qid(QStringLiteral("滞纳金计算方式")),
                                       qid(kUsers), qid(kLevels), qid(QStringLiteral("级别名称"))));
        q.setForwardOnly(true);
        while (q.next()) {
            if (++r.processed % kTellEvery == 0)
                tell(0);
            const qint64 id = q.value(0).toLongLong();
            const Money balance = Money::fromSql(q.value(1));
            const Money late = Money::fromSql(q.value(2));
            const bool billing = !q.value(3).isNull() && q.value(3).toInt() != 0;
            Money fee;
            if (q.value(6).isNull()) {
                r.missing << MissingLevel{q.value(5).toString(), q.value(4).toString()};
            } else {
                const QString text = q.value(7).toString();
                // A level without a late-fee formula charges none.
                if (!text.trimmed().isEmpty()) {
                    Formula& f = formulas[text];
                    if (f.ok) {
                        const qint64 owed = (-balance).units();
                        if (auto known = f.fees.find(owed); known != f.fees.end()) {
                            fee = Money::fromUnits(known->second);
                        } else {
                            try {
                                // Rounded to the fen as it is generated: what is owed, paid and
                                // printed is then always whole fen.
                                fee = tariffs::evaluateAmount(tariffs::substituteLateFee((-balance).toDouble(), 1.0f, text))
                                          .roundedToFen();
                                f.fees.emplace(owed, fee.units());
                            } catch (const AppError&) {
                                f.ok = false;
                                if (const QString level = q.value(4).toString(); !r.badFormulas.contains(level))
                                    r.badFormulas << level;
                            }
                        }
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
            if (changes.size() > 1)
                changes += ',';
            changes += '[' + QByteArray::number(id) + ',' + QByteArray::number(newLate.units()) + ',' +
                       (suspend ? '0' : (billing ? '1' : '0')) + ']';
        }
        q.finish();
        changes += ']';
        tell(1);
        if (changes.size() > 2)
            db.execute(QStringLiteral("UPDATE %1 SET %2 = %3, %4 = t.st FROM "
                                      "(SELECT value ->> 0 AS id, value ->> 1 AS late, value ->> 2 AS st "
                                      "FROM json_each(?)) AS t WHERE %1.rowid = t.id")
                           .arg(qid(kUsers), qid(QStringLiteral("滞纳金")), sqliteMoneyFromUnits(QStringLiteral("t.late")),
                                qid(QStringLiteral("计费状态"))),
                       {QString::fromLatin1(changes)});
        tell(2);
        setSystemValue(db, QStringLiteral("Date"), db.bindDate(today));
        r.ran = true;
        tell(3);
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
