// Times the monthly deduction and the daily late-fee run over 1,000,000 subscribers (4,000 at the
// small size) beside plain SQL doing the same work. The two are taken in turn, each on a fresh
// copy of the same data file opened anew. After every side every subscriber's balance, late fee
// and billing state is read, and the two sides are compared row by row; the run's own figures
// are compared with the same figures worked out in plain SQL. Prints the medians, the ratios and
// a digest of what the run stored (every value as stored), so that two builds can be shown to
// store the same. Fails only when the two sides disagree.

#include "BalanceRuns.h"
#include "BenchSupport.h"

#include "Db.h"
#include "TestDb.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using tv::Money;
using namespace tv::dunsel;

const int kSubscribers = tvtest::benchSize(1000000, 4000);
constexpr int kRounds = 3;
const QDate kToday(2004, 1, 10);

// Four levels; the late-fee factors are the formulas' own, for the plain statement.
struct Level {
    const char* name;
    const char* rent;
    const char* formula;
    const char* factor;
};
const Level kLevels[] = {
    {"居民", "18.5", "Q*0.001*D", "0.001"},
    {"单位", "30.35", "Q*0.002", "0.002"},
    {"宽带", "25", "Q*0.0015*D", "0.0015"},
    {"低保", "12", "Q*0.0005", "0.0005"},
};

// One subscriber as both sides must leave him: balance and late fee in ten-thousandths, billing.
struct Row {
    qint64 id;
    qint64 balance;
    qint64 late;
    int billing; // -1: none stored
    bool operator==(const Row&) const = default;
};

// Every subscriber, in key order, and the digest of his values exactly as stored (kind and bits).
struct Register {
    std::vector<Row> rows;
    QByteArray digest;
};

void addStored(QCryptographicHash& h, const QVariant& v) {
    if (v.isNull()) {
        h.addData("N");
        return;
    }
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        char bytes[sizeof d];
        std::memcpy(bytes, &d, sizeof d);
        h.addData("R");
        h.addData(QByteArrayView(bytes, sizeof bytes));
        return;
    }
    h.addData(QByteArray("I") + QByteArray::number(v.toLongLong()));
}

Register readRegister(tv::Db& db) {
    Register out;
    out.rows.reserve(std::size_t(kSubscribers));
    QCryptographicHash h(QCryptographicHash::Sha256);
    QSqlQuery q = db.exec(QStringLiteral("SELECT rowid, \"有线编号\", \"当前余额\", \"滞纳金\", \"计费状态\" FROM \"用户资料\" ORDER BY rowid"));
    q.setForwardOnly(true);
    while (q.next()) {
        const QVariant balance = q.value(2), late = q.value(3), billing = q.value(4);
        out.rows.push_back(Row{q.value(0).toLongLong(), Money::fromSql(balance).units(), Money::fromSql(late).units(),
                               billing.isNull() ? -1 : billing.toInt()});
        h.addData(q.value(1).toString().toUtf8() + '|');
        addStored(h, balance);
        addStored(h, late);
        addStored(h, billing);
    }
    out.digest = h.result().toHex().left(16);
    return out;
}

// The first subscriber the two sides left differently, for the failure message.
QString firstDifference(const Register& a, const Register& b) {
    if (a.rows.size() != b.rows.size())
        return QStringLiteral("%1 rows against %2").arg(a.rows.size()).arg(b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const Row& x = a.rows[i];
        const Row& y = b.rows[i];
        if (!(x == y))
            return QStringLiteral("row %1: balance %2/%3, late fee %4/%5, billing %6/%7")
                .arg(x.id)
                .arg(x.balance)
                .arg(y.balance)
                .arg(x.late)
                .arg(y.late)
                .arg(x.billing)
                .arg(y.billing);
    }
    return QString();
}

class BalanceRunsBenchmark : public ::testing::Test {
protected:
    // The data file once: `arrears` makes half the subscribers owe (the other half in credit).
    // Installed over eight years, a few after the day of the run and a few without a date; one
    // in a thousand has a level that is no longer there.
    void makeTemplate(bool arrears) {
        tvtest::DesktopDb file;
        tv::Db& db = file.db();
        for (const Level& l : kLevels)
            db.execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\", \"滞纳金计算方式\") VALUES (?, ?, ?)"),
                       {QString::fromUtf8(l.name), Money::parse(QString::fromLatin1(l.rent))->toSql(),
                        QString::fromLatin1(l.formula)});
        const QString balance =
            arrears ? QStringLiteral("CASE WHEN i % 2 = 0 THEN -((i * 37) % 100000) / 100.0 - 0.01 ELSE (i % 1000) / 10.0 + 1 END")
                    : QStringLiteral("((i * 37) % 20000 - 5000) / 100.0");
        db.execute(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO \"用户资料\" (\"有线编号\", \"名称\", \"收费级别\", \"安装日期\", \"计费状态\", \"当前余额\", \"滞纳金\") "
                       "SELECT printf('%07d', i), '用户' || i, "
                       "CASE WHEN i % 1000 = 998 THEN '旧级别' ELSE "
                       "CASE i % 4 WHEN 0 THEN '居民' WHEN 1 THEN '单位' WHEN 2 THEN '宽带' ELSE '低保' END END, "
                       "CASE WHEN i % 97 = 0 THEN NULL ELSE date('1996-03-01', '+' || ((i * 7919) % 2950) || ' days') END, "
                       "CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, %2, (i % 7) * 1.5 FROM n")
                       .arg(kSubscribers)
                       .arg(balance));
        db.execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = 312, \"Date\" = '2004-01-09'"));
        db.close();
        template_ = dir_.filePath(arrears ? QStringLiteral("arrears.dat") : QStringLiteral("monthly.dat"));
        ASSERT_TRUE(QFile::copy(file.path(), template_));
    }

    // A fresh copy of the template, opened.
    std::unique_ptr<tv::Db> copy() {
        const QString path = dir_.filePath(QStringLiteral("copy.dat"));
        QFile::remove(path);
        QFile::copy(template_, path);
        return tv::Db::openLocal(path);
    }

    // The run and its plain SQL taken in turn, kRounds each, every one on a fresh copy opened
    // anew: the plain statement as SQLite plans it (through an index) and the same statement
    // made to read the register in key order, the faster of the two. After each side every
    // subscriber is read (not timed); each round's registers must agree row by row, and every
    // round of the run must store the same.
    void inTurn(const QString& what, const QString& runName, const std::function<void(tv::Db&)>& run,
                const QString& plainName, const std::function<void(tv::Db&, bool inKeyOrder)>& plain) {
        std::unique_ptr<tv::Db> db;
        std::vector<Register> runs, plains, ordered;
        auto side = [&](const QString& name, const std::function<void(tv::Db&)>& work, std::vector<Register>& into) {
            return tvtest::Side{name, [&, work] { work(*db); }, [&] { db = copy(); },
                                [&] {
                                    into.push_back(readRegister(*db));
                                    db->close();
                                    db.reset();
                                }};
        };
        tvtest::compareInTurn("dunsel_billing_benchmark", what, kSubscribers,
                              {side(runName, run, runs), side(plainName, [plain](tv::Db& db) { plain(db, false); }, plains),
                               side(plainName + QStringLiteral(" in key order"), [plain](tv::Db& db) { plain(db, true); }, ordered)},
                              kRounds, false);
        ASSERT_EQ(runs.size(), plains.size());
        ASSERT_EQ(runs.size(), ordered.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(firstDifference(runs[i], plains[i]), QString()) << "round " << i;
            EXPECT_EQ(firstDifference(runs[i], ordered[i]), QString()) << "round " << i;
            EXPECT_EQ(runs[i].digest, runs.front().digest) << "round " << i;
        }
        std::printf("    digest of every subscriber's balance, late fee and state as the run stored them: %s\n",
                    runs.front().digest.constData());
        std::fflush(stdout);
        after_ = std::move(runs.front());
    }

    QTemporaryDir dir_;
    QString template_;
    Register after_; // the register as the run left it
};

// The monthly figures as the run reports them.
struct MonthlyFigures {
    qint64 processed = 0, withoutLevel = 0, notInstalled = 0, total = 0;
    bool operator==(const MonthlyFigures&) const = default;
};

TEST_F(BalanceRunsBenchmark, MonthlyDeductionOfAMillionSubscribers) {
    makeTemplate(false);
    MonthlyRunResult r;
    MonthlyFigures plainFigures;
    inTurn(
        QStringLiteral("monthly deduction"), QStringLiteral("runMonthlyDeduction"),
        [&](tv::Db& db) { r = runMonthlyDeduction(db, kToday); },
        QStringLiteral("plain SQL, counts and one UPDATE"),
        [&](tv::Db& db, bool inKeyOrder) {
            const QString plus = inKeyOrder ? QStringLiteral("+") : QString();
            tv::Transaction tx(db);
            const QVariant day = db.bindDate(kToday);
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT COUNT(*), COALESCE(SUM(l.\"级别名称\" IS NULL), 0), "
                               "COALESCE(SUM(l.\"级别名称\" IS NOT NULL AND (u.\"安装日期\" IS NULL OR u.\"安装日期\" > ?)), 0), "
                               "COALESCE(SUM(CASE WHEN u.\"安装日期\" <= ? THEN CAST(ROUND(l.\"月租合计\" * 10000) AS INTEGER) END), 0) "
                               "FROM \"用户资料\" AS u LEFT JOIN \"收费级别\" AS l ON l.\"级别名称\" = u.\"收费级别\" "
                               "WHERE u.\"计费状态\" = 1"),
                {day, day});
            q.next();
            plainFigures = {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()};
            q.finish();
            // "+": the billed subscribers in key order, not through the index of the levels or
            // of the installation dates (either visits the register at random).
            db.execute(QStringLiteral(
                           "UPDATE \"用户资料\" SET \"当前余额\" = \"当前余额\" - "
                           "(SELECT \"月租合计\" FROM \"收费级别\" WHERE \"级别名称\" = \"用户资料\".\"收费级别\") "
                           "WHERE \"计费状态\" = 1 AND %1\"安装日期\" <= ? AND "
                           "%1\"收费级别\" IN (SELECT \"级别名称\" FROM \"收费级别\")")
                           .arg(plus),
                       {day});
            db.execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = 401"));
            tx.commit();
        });
    ASSERT_TRUE(r.ran);
    EXPECT_EQ((MonthlyFigures{r.processed, r.withoutLevel, r.notInstalled, r.total.units()}), plainFigures);
    EXPECT_EQ(r.missing.size(), r.withoutLevel);
    std::printf("    (%lld billed, %lld without a level, %lld not installed yet, %s yuan)\n", r.processed, r.withoutLevel,
                r.notInstalled, qPrintable(r.total.toGeneralString()));
}

TEST_F(BalanceRunsBenchmark, DailyLateFeesOfAMillionSubscribersHalfInArrears) {
    makeTemplate(true);
    QString factor = QStringLiteral("CASE \"收费级别\"");
    for (const Level& l : kLevels)
        factor += QStringLiteral(" WHEN '%1' THEN %2").arg(QString::fromUtf8(l.name), QString::fromLatin1(l.factor));
    factor += QStringLiteral(" ELSE 0 END");
    // The fee in ten-thousandths: the amount owed as the exact amount it stands for, the fee taken
    // to ten-thousandths the way an amount is taken from a formula's value, then to the fen (both
    // halves away from zero).
    const QString fee = QStringLiteral("(CAST(ROUND(ROUND(ROUND(-\"当前余额\" * 10000) / 10000.0 * (%1) * 10000) / 100.0) AS INTEGER) * 100)")
                            .arg(factor);
    const QString units = QStringLiteral("CAST(ROUND(\"滞纳金\" * 10000) AS INTEGER)");
    DailyRunResult r;
    const Register before = [&] {
        auto db = copy();
        Register out = readRegister(*db);
        db->close();
        return out;
    }();
    inTurn(
        QStringLiteral("daily late fees"), QStringLiteral("runDailyLateFees"),
        [&](tv::Db& db) { r = runDailyLateFees(db, kToday, Money::yuan(1000)); },
        QStringLiteral("plain SQL, one UPDATE"),
        [&](tv::Db& db, bool inKeyOrder) {
            tv::Transaction tx(db);
            // "+": the rows in arrears in key order, not through the balance index (which
            // visits half the register at random).
            db.execute(QStringLiteral("UPDATE \"用户资料\" SET \"滞纳金\" = (%2 + %1) / 10000.0, "
                                      "\"计费状态\" = CASE WHEN \"计费状态\" = 1 AND "
                                      "CAST(ROUND(-\"当前余额\" * 10000) AS INTEGER) + %2 + %1 > 10000000 "
                                      "THEN 0 ELSE \"计费状态\" END WHERE %3\"当前余额\" < 0")
                           .arg(fee, units, inKeyOrder ? QStringLiteral("+") : QString()));
            db.execute(QStringLiteral("UPDATE \"System\" SET \"Date\" = '2004-01-10'"));
            tx.commit();
        });
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.processed, kSubscribers / 2);
    EXPECT_EQ(r.missing.size(), kSubscribers / 1000);
    // The run's own figures against what it changed.
    qint64 suspended = 0, added = 0;
    for (std::size_t i = 0; i < before.rows.size(); ++i) {
        suspended += before.rows[i].billing == 1 && after_.rows[i].billing == 0;
        added += after_.rows[i].late - before.rows[i].late;
    }
    EXPECT_EQ(r.suspended, suspended);
    EXPECT_EQ(r.added.units(), added);
    std::printf("    (%lld in arrears, %lld suspended, %lld without a level, %s yuan)\n", r.processed, r.suspended,
                qlonglong(r.missing.size()), qPrintable(r.added.toGeneralString()));
}

} // namespace
