#include "BalanceRuns.h"

#include "AppError.h"
#include "Db.h"
#include "MoneySql.h"
#include "FeeFormula.h"
#include "TextNum.h"
#include "SqliteNative.h"
#include "Transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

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
    const QVariant day = db.bindDate(today);
    db.writeTransaction([&] {
        r = MonthlyRunResult{};
        const QVariant stored = systemValue(db, QStringLiteral("Month"));
        if (!stored.isNull() && stored.toInt() == monthNumber(today))
            return; // another copy has deducted this month already

        // The counts and the total: one pass over the billed subscribers in key order, each
        // subscriber's level looked up in the small table of levels. Neither the index of the
        // levels nor that of the installation dates leads the pass ("+"): either would visit the
        // register in its own order, one page after another at random.
        const QString level = qid(QStringLiteral("收费级别"));
        const QString rent = sqliteMoneyUnits(QStringLiteral("l.") + qid(QStringLiteral("月租合计")));
        const QString installedInOrder = QStringLiteral("+u.%1 IS NOT NULL AND +u.%1 <= ?").arg(qid(QStringLiteral("安装日期")));
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(l.rowid IS NULL), 0), "
                                                 "COALESCE(SUM(l.rowid IS NOT NULL AND NOT (%1)), 0), "
                                                 "COALESCE(SUM(CASE WHEN l.rowid IS NOT NULL AND %1 THEN %2 END), 0) "
                                                 "FROM %3 AS u LEFT JOIN %4 AS l ON l.%5 = +u.%6 AND +u.%6 <> '' WHERE %7")
                                      .arg(installedInOrder, rent, qid(kUsers), qid(kLevels), qid(QStringLiteral("级别名称")),
                                           level, billed),
                                  {day, day});
            if (q.next()) {
                r.processed = q.value(0).toLongLong();
                r.withoutLevel = q.value(1).toLongLong();
                r.notInstalled = q.value(2).toLongLong();
                r.total = Money::fromUnits(q.value(3).toLongLong());
            }
        }
        if (r.withoutLevel > 0) {
            r.missing = readMissing(db, billed);
            r.withoutLevel = r.missing.size();
        }
        tell(1);

        const QString balance = qid(QStringLiteral("当前余额"));
        db.execute(QStringLiteral("UPDATE %1 AS u SET %2 = %3 WHERE %4 AND %5 AND +u.%6 <> '' AND +u.%6 IN (SELECT %7 FROM %8)")
                       .arg(qid(kUsers), balance,
                            sqliteMoneyFromUnits(QStringLiteral("%1 - (SELECT %2 FROM %3 AS l WHERE l.%4 = u.%5)")
                                                     .arg(sqliteMoneyUnits(QStringLiteral("u.") + balance), rent, qid(kLevels),
                                                          qid(QStringLiteral("级别名称")), level)),
                            billed, installedInOrder, level, qid(QStringLiteral("级别名称")), qid(kLevels)),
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

namespace {

// The late-fee run's working tables, this connection's own and gone with its transaction:
// the distinct balances of the subscribers in arrears, and for each balance the fee by each
// formula and the late fee above which the subscriber passes the arrears limit.
void dropLateFeeTables(Db& db) {
    db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.tv_late_fee"));
    db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.tv_owed"));
}

bool& nativeLateFees() {
    static bool allowed = true;
    return allowed;
}

// What the daily run does to one subscriber, worked out before the statement that does it.
struct LateFeeChange {
    qint64 id;
    qint64 late; // the new late fee, ten-thousandths
    int state;   // the new billing state
};

// The changes in key order, handed to the UPDATE through functions of the connection. The
// statement asks in key order too, so each look-up starts where the last one ended.
struct LateFeeChanges {
    std::vector<LateFeeChange> rows;
    std::size_t at = 0;

    const LateFeeChange* find(qint64 id) {
        if (at < rows.size() && rows[at].id == id)
            return &rows[at];
        if (at + 1 < rows.size() && rows[at + 1].id == id)
            return &rows[++at];
        const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                         [](const LateFeeChange& c, qint64 v) { return c.id < v; });
        if (it == rows.end() || it->id != id)
            return nullptr;
        at = std::size_t(it - rows.begin());
        return &*it;
    }

    static LateFeeChange* of(sqlite3_context* c, sqlite3_value** argv) {
        auto* self = static_cast<LateFeeChanges*>(sqlite3_user_data(c));
        return const_cast<LateFeeChange*>(self->find(sqlite3_value_int64(argv[0])));
    }
    static void changed(sqlite3_context* c, int, sqlite3_value** argv) { sqlite3_result_int(c, of(c, argv) ? 1 : 0); }
    static void late(sqlite3_context* c, int, sqlite3_value** argv) {
        const LateFeeChange* ch = of(c, argv);
        if (!ch) {
            sqlite3_result_error(c, "no late fee for this row", -1);
            return;
        }
        // As a stored amount is written everywhere: whole yuan as a whole number.
        if (ch->late % Money::kScale == 0)
            sqlite3_result_int64(c, ch->late / Money::kScale);
        else
            sqlite3_result_double(c, double(ch->late) / double(Money::kScale));
    }
    static void state(sqlite3_context* c, int, sqlite3_value** argv) {
        const LateFeeChange* ch = of(c, argv);
        if (!ch) {
            sqlite3_result_error(c, "no billing state for this row", -1);
            return;
        }
        sqlite3_result_int(c, ch->state);
    }
};

// A stored amount as the Qt driver hands it to Money::fromSql.
Money storedMoney(const NativeStatement& s, int column) {
    switch (s.columnType(column)) {
    case SQLITE_INTEGER:
        return Money::yuan(s.int64(column));
    case SQLITE_FLOAT:
        return Money::fromDouble(s.real(column)).value_or(Money());
    case SQLITE_NULL:
        return Money();
    default:
        return Money::fromSql(QString::fromUtf8(s.text(column)));
    }
}

// The levels as the daily run reads them: the first of each name, each late-fee formula once
// however many levels share its text (-1: the level has none).
struct RunLevels {
    QStringList names;
    QList<int> formulaOf;
    QStringList texts;
};

// The daily run on the file's own connection: the rows in arrears read once in key order, every
// subscriber worked out as he always was (each formula read once, each amount owed evaluated
// once), and one UPDATE in key order that takes each changed row's values from that work.
void lateFeesNative(Db& db, sqlite3* h, const RunLevels& levels, Money autoStop, DailyRunResult& r) {
    const auto failed = [](const QString& why) {
        return AppError(ErrNo::Generic, QStringLiteral("不能计算欠费用户的滞纳金：%1").arg(why));
    };
    std::unordered_map<std::string, int> levelOf;
    for (int i = 0; i < levels.names.size(); ++i)
        levelOf.emplace(levels.names[i].toStdString(), i);
    struct Formula {
        std::unique_ptr<tariffs::LateFeeFormula> formula;
        bool ok = true;
        std::unordered_map<qint64, qint64> fees; // amount owed -> late fee, ten-thousandths
    };
    std::vector<Formula> formulas(std::size_t(levels.texts.size()));
    for (std::size_t k = 0; k < formulas.size(); ++k)
        formulas[k].formula = std::make_unique<tariffs::LateFeeFormula>(levels.texts[int(k)]);

    LateFeeChanges changes;
    {
        const QByteArray sql = QStringLiteral("SELECT u.rowid, u.%1, u.%2, u.%3, u.%4, u.%5 FROM %6 AS u "
                                              "WHERE +u.%1 < 0 ORDER BY u.rowid")
                                   .arg(qid(QStringLiteral("当前余额")), qid(QStringLiteral("滞纳金")), qid(QStringLiteral("计费状态")),
                                        qid(QStringLiteral("收费级别")), qid(QStringLiteral("有线编号")), qid(kUsers))
                                   .toUtf8();
        NativeStatement s(h, sql, [&](const NativeFailure& f) { throw failed(f.message); });
        while (s.next()) {
            ++r.processed;
            const qint64 id = s.int64(0);
            const Money balance = storedMoney(s, 1);
            const Money late = storedMoney(s, 2);
            const bool billing = s.columnType(3) != SQLITE_NULL && int(s.int64(3)) != 0;
            const bool hasLevel = s.columnType(4) != SQLITE_NULL;
            std::string level;
            if (hasLevel) {
                const QByteArrayView text = s.text(4);
                level.assign(text.data(), std::size_t(text.size()));
            }
            Money fee;
            const auto found = hasLevel && !level.empty() ? levelOf.find(level) : levelOf.end();
            if (found == levelOf.end()) {
                r.missing << MissingLevel{QString::fromUtf8(s.text(5)), hasLevel ? QString::fromStdString(level) : QString()};
            } else if (const int k = levels.formulaOf[found->second]; k >= 0) {
                Formula& f = formulas[std::size_t(k)];
                if (f.ok) {
                    const qint64 owed = (-balance).units();
                    if (auto known = f.fees.find(owed); known != f.fees.end()) {
                        fee = Money::fromUnits(known->second);
                    } else {
                        try {
                            // Rounded to the fen as it is generated: what is owed, paid and
                            // printed is then always whole fen.
                            fee = f.formula->evaluate((-balance).toDouble(), 1.0f).roundedToFen();
                            f.fees.emplace(owed, fee.units());
                        } catch (const AppError&) {
                            // Not tried again: the subscribers after him get no fee from it.
                            f.ok = false;
                            if (const QString name = QString::fromStdString(level); !r.badFormulas.contains(name))
                                r.badFormulas << name;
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
            changes.rows.push_back(LateFeeChange{id, newLate.units(), suspend ? 0 : (billing ? 1 : 0)});
        }
    }
    if (changes.rows.empty())
        return;

    // The functions live as long as the statement that calls them.
    struct Functions {
        sqlite3* h;
        ~Functions() {
            for (const char* name : {"tv_late_fee_changed", "tv_late_fee_late", "tv_late_fee_state"})
                sqlite3_create_function(h, name, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
        }
    } functions{h};
    if (sqlite3_create_function(h, "tv_late_fee_changed", 1, SQLITE_UTF8, &changes, LateFeeChanges::changed, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(h, "tv_late_fee_late", 1, SQLITE_UTF8, &changes, LateFeeChanges::late, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(h, "tv_late_fee_state", 1, SQLITE_UTF8, &changes, LateFeeChanges::state, nullptr, nullptr) != SQLITE_OK)
        throw failed(QString::fromUtf8(sqlite3_errmsg(h)));
    const int changed = db.execute(QStringLiteral("UPDATE %1 SET %2 = tv_late_fee_late(rowid), %3 = tv_late_fee_state(rowid) "
                                                  "WHERE +%4 < 0 AND tv_late_fee_changed(rowid)")
                                       .arg(qid(kUsers), qid(QStringLiteral("滞纳金")), qid(QStringLiteral("计费状态")),
                                            qid(QStringLiteral("当前余额"))));
    if (changed != int(changes.rows.size()))
        throw AppError(ErrNo::Generic, QStringLiteral("不能计算欠费用户的滞纳金!"));
}

} // namespace

void allowNativeLateFees(bool allowed) {
    nativeLateFees() = allowed;
}

DailyRunResult runDailyLateFees(Db& db, const QDate& today, Money autoStop, const RunProgress& progress) {
    constexpr int kStages = 4;
    DailyRunResult r;
    const auto tell = [&](int done) {
        if (progress)
            progress(done, kStages, r.processed);
    };
    const QString balance = qid(QStringLiteral("当前余额"));
    const QString late = qid(QStringLiteral("滞纳金"));
    const QString state = qid(QStringLiteral("计费状态"));
    const QString level = qid(QStringLiteral("收费级别"));
    // Rows in arrears are read in key order ("+" keeps SQLite off the balance index, which would
    // visit half the register in balance order, one page after another at random).
    const QString inArrears = QStringLiteral("+u.%1 < 0").arg(balance);
    db.writeTransaction([&] {
        r = DailyRunResult{};
        const QDate last = Db::readDate(systemValue(db, QStringLiteral("Date")));
        if (last.isValid() && last >= today)
            return; // today's late fees are in already

        // The levels, the first of each name; each late-fee formula once, however many levels
        // share its text. A level without a formula charges none (-1).
        RunLevels levels;
        QStringList& names = levels.names;
        QList<int>& formulaOf = levels.formulaOf;
        QStringList& texts = levels.texts;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1, COALESCE(%2, '') FROM %3 ORDER BY rowid")
                                      .arg(qid(QStringLiteral("级别名称")), qid(QStringLiteral("滞纳金计算方式")), qid(kLevels)));
            while (q.next()) {
                const QString name = q.value(0).toString();
                if (name.isEmpty() || names.contains(name))
                    continue;
                const QString text = q.value(1).toString();
                int k = -1;
                if (!text.trimmed().isEmpty()) {
                    k = int(texts.indexOf(text));
                    if (k < 0) {
                        k = int(texts.size());
                        texts << text;
                    }
                }
                names << name;
                formulaOf << k;
            }
        }

        if (sqlite3* h = nativeLateFees() ? sqliteHandle(db.sqlDatabase()) : nullptr) {
            tell(1);
            lateFeesNative(db, h, levels, autoStop, r);
            tell(3);
            setSystemValue(db, QStringLiteral("Date"), db.bindDate(today));
            r.ran = true;
            tell(4);
            return;
        }
        // Where the file's own connection is not at hand (a driver with its own SQLite), the
        // same in plain statements: the balances owed, each once, read from the balance index;
        // for each the fee by every formula. Arrears repeat (they are sums of the same rents),
        // so there are far fewer of them than subscribers.
        dropLateFeeTables(db);
        db.execute(QStringLiteral("PRAGMA temp.cache_size = -65536"));
        db.execute(QStringLiteral("CREATE TEMP TABLE tv_owed (id INTEGER PRIMARY KEY, bal NUMERIC NOT NULL UNIQUE)"));
        const int owedCount = db.execute(QStringLiteral("INSERT INTO temp.tv_owed (bal) SELECT DISTINCT %1 FROM %2 WHERE %1 < 0")
                                             .arg(balance, qid(kUsers)));
        tell(1);
        if (owedCount > 0) {
            std::vector<std::unique_ptr<tariffs::LateFeeFormula>> formulas;
            for (const QString& text : texts)
                formulas.push_back(std::make_unique<tariffs::LateFeeFormula>(text));
            // One row a balance: the limit without a fee (thr), then each formula's fee (fK) and
            // limit (tK). The subscriber passes the limit when his late fee is above it.
            QStringList columns = {QStringLiteral("bal NUMERIC PRIMARY KEY"), QStringLiteral("thr INTEGER NOT NULL")};
            QStringList values = {QStringLiteral("o.bal"), QStringLiteral("j.value ->> 1")};
            for (std::size_t k = 0; k < formulas.size(); ++k) {
                columns << QStringLiteral("f%1 INTEGER NOT NULL").arg(k) << QStringLiteral("t%1 INTEGER NOT NULL").arg(k);
                values << QStringLiteral("j.value ->> %1").arg(2 + 2 * k) << QStringLiteral("j.value ->> %1").arg(3 + 2 * k);
            }
            db.execute(QStringLiteral("CREATE TEMP TABLE tv_late_fee (%1) WITHOUT ROWID").arg(columns.join(QStringLiteral(", "))));
            // The balances at which each formula failed.
            std::vector<QVariantList> failed(formulas.size());
            QByteArray rows = "[";
            {
                QSqlQuery q = db.exec(QStringLiteral("SELECT id, bal FROM temp.tv_owed ORDER BY id"));
                q.setForwardOnly(true);
                while (q.next()) {
                    const qint64 id = q.value(0).toLongLong();
                    const Money owed = -Money::fromSql(q.value(1));
                    if (rows.size() > 1)
                        rows += ',';
                    rows += '[' + QByteArray::number(id) + ',' + QByteArray::number((autoStop - owed).units());
                    for (std::size_t k = 0; k < formulas.size(); ++k) {
                        Money fee;
                        if (formulas[k]->refused()) {
                            failed[k] << id;
                        } else {
                            try {
                                // Rounded to the fen as it is generated: what is owed, paid and
                                // printed is then always whole fen.
                                fee = formulas[k]->evaluate(owed.toDouble(), 1.0f).roundedToFen();
                            } catch (const AppError&) {
                                failed[k] << id;
                            }
                        }
                        rows += ',' + QByteArray::number(fee.units()) + ',' +
                                QByteArray::number((autoStop - owed - fee).units());
                    }
                    rows += ']';
                }
            }
            rows += ']';
            db.execute(QStringLiteral("INSERT INTO temp.tv_late_fee SELECT %1 "
                                      "FROM json_each(?) AS j JOIN temp.tv_owed AS o ON o.id = j.value ->> 0")
                           .arg(values.join(QStringLiteral(", "))),
                       {QString::fromLatin1(rows)});

            // A formula that fails for one subscriber's amount is not tried again for the
            // subscribers after him in the register: they, and he, get no late fee from it;
            // the level of the first is named.
            std::vector<qint64> stopAt(formulas.size(), -1);
            QList<QPair<qint64, QString>> bad;
            for (std::size_t k = 0; k < formulas.size(); ++k) {
                if (failed[k].isEmpty())
                    continue;
                QStringList marks;
                QVariantList binds;
                for (int i = 0; i < names.size(); ++i) {
                    if (formulaOf[i] == int(k)) {
                        marks << QStringLiteral("?");
                        binds << names[i];
                    }
                }
                QStringList ids;
                for (const QVariant& id : failed[k])
                    ids << QString::number(id.toLongLong());
                binds << QStringLiteral("[") + ids.join(u',') + QStringLiteral("]");
                QSqlQuery q = db.exec(QStringLiteral("SELECT u.rowid, u.%1 FROM %2 AS u WHERE u.%1 IN (%3) AND u.%4 IN "
                                                     "(SELECT o.bal FROM temp.tv_owed AS o JOIN json_each(?) AS j ON o.id = j.value) "
                                                     "ORDER BY u.rowid LIMIT 1")
                                          .arg(level, qid(kUsers), marks.join(u','), balance),
                                      binds);
                if (q.next()) {
                    stopAt[k] = q.value(0).toLongLong();
                    bad << qMakePair(stopAt[k], q.value(1).toString());
                }
            }
            std::sort(bad.begin(), bad.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& b : bad)
                r.badFormulas << b.second;

            // Each subscriber's fee, limit and whether his level is missing, by his level.
            QString fee = QStringLiteral("0"), limit = QStringLiteral("f.thr"), missing = QStringLiteral("1");
            QVariantList feeBinds, limitBinds, missingBinds;
            if (!names.isEmpty()) {
                fee = limit = missing = QStringLiteral("CASE u.%1").arg(level);
                for (int i = 0; i < names.size(); ++i) {
                    missing += QStringLiteral(" WHEN ? THEN 0");
                    missingBinds << names[i];
                    const int k = formulaOf[i];
                    if (k < 0)
                        continue; // no formula: no fee, the limit without one
                    if (stopAt[std::size_t(k)] >= 0) {
                        fee += QStringLiteral(" WHEN ? THEN CASE WHEN u.rowid < ? THEN f.f%1 ELSE 0 END").arg(k);
                        limit += QStringLiteral(" WHEN ? THEN CASE WHEN u.rowid < ? THEN f.t%1 ELSE f.thr END").arg(k);
                        feeBinds << names[i] << stopAt[std::size_t(k)];
                        limitBinds << names[i] << stopAt[std::size_t(k)];
                    } else {
                        fee += QStringLiteral(" WHEN ? THEN f.f%1").arg(k);
                        limit += QStringLiteral(" WHEN ? THEN f.t%1").arg(k);
                        feeBinds << names[i];
                        limitBinds << names[i];
                    }
                }
                fee += QStringLiteral(" ELSE 0 END");
                limit += QStringLiteral(" ELSE f.thr END");
                missing += QStringLiteral(" ELSE 1 END");
            }
            const QString units = sqliteMoneyUnits(QStringLiteral("u.") + late);
            const QString suspend = QStringLiteral("(u.%1 <> 0 AND %2 > %3)").arg(state, units, limit);
            const QString feeRow = QStringLiteral("f.bal = u.%1").arg(balance);

            // What the run does, counted before it is done: the rows in arrears, those without a
            // level, the fees and the suspensions.
            {
                QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(%1), 0), COALESCE(SUM(%2), 0), "
                                                     "COALESCE(SUM(%3), 0), COALESCE(SUM(f.bal IS NULL), 0) "
                                                     "FROM %4 AS u LEFT JOIN temp.tv_late_fee AS f ON %5 WHERE %6")
                                          .arg(missing, fee, suspend, qid(kUsers), feeRow, inArrears),
                                      missingBinds + feeBinds + limitBinds);
                if (!q.next())
                    throw AppError(ErrNo::Generic, QStringLiteral("不能计算欠费用户的滞纳金!"));
                r.processed = q.value(0).toLongLong();
                const qint64 withoutLevel = q.value(1).toLongLong();
                r.added = Money::fromUnits(q.value(2).toLongLong());
                r.suspended = q.value(3).toLongLong();
                // Every balance owed has its fees; a row without would lose its late fee below.
                if (q.value(4).toLongLong() != 0)
                    throw AppError(ErrNo::Generic, QStringLiteral("不能计算欠费用户的滞纳金!"));
                q.finish();
                if (withoutLevel > 0) {
                    QSqlQuery m = db.exec(QStringLiteral("SELECT u.%1, u.%2 FROM %3 AS u WHERE %4 AND %5 = 1 ORDER BY u.rowid")
                                              .arg(qid(QStringLiteral("有线编号")), level, qid(kUsers), inArrears, missing),
                                          missingBinds);
                    while (m.next())
                        r.missing << MissingLevel{m.value(0).toString(), m.value(1).toString()};
                }
            }
            tell(2);

            // One statement over the rows in arrears, in key order, one look-up each: a row gets
            // the fee and loses billing past the limit; a row with neither keeps its values as
            // they are stored. A new late fee of whole yuan is stored as a whole number (the
            // column's numeric affinity), as every amount is.
            const QString newLate = QStringLiteral("(%1 + %2) / %3.0").arg(units, fee).arg(Money::kScale);
            db.execute(QStringLiteral("UPDATE %1 AS u SET (%2, %3) = (SELECT "
                                      "CASE WHEN %4 <> 0 OR %5 THEN %6 ELSE u.%2 END, "
                                      "CASE WHEN %5 THEN 0 WHEN %4 <> 0 THEN (CASE WHEN u.%3 <> 0 THEN 1 ELSE 0 END) ELSE u.%3 END "
                                      "FROM temp.tv_late_fee AS f WHERE %7) WHERE %8")
                           .arg(qid(kUsers), late, state, fee, suspend, newLate, feeRow, inArrears),
                       feeBinds + limitBinds + feeBinds + limitBinds + feeBinds);
        }
        dropLateFeeTables(db);
        tell(3);
        setSystemValue(db, QStringLiteral("Date"), db.bindDate(today));
        r.ran = true;
        tell(4);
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
