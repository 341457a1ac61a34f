// Times the monthly deduction and the daily late-fee run over 1,000,000 subscribers (4,000 at the
// small size) beside one plain set-based statement doing the same arithmetic. The two are taken
// in turn, each on a fresh copy of the same data file opened anew. Prints the medians and the
// ratios; fails only when the two disagree about the result.

#include "BalanceRuns.h"
#include "BenchSupport.h"

#include "Db.h"
#include "TestDb.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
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

class BalanceRunsBenchmark : public ::testing::Test {
protected:
    // The data file once: `arrears` makes half the subscribers owe (the other half in credit).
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
                       "CASE i % 4 WHEN 0 THEN '居民' WHEN 1 THEN '单位' WHEN 2 THEN '宽带' ELSE '低保' END, "
                       "CASE WHEN i % 50 = 0 THEN '2099-01-01' ELSE '2003-01-01' END, "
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

    // The run and its plain statement taken in turn, kRounds each, every one on a fresh copy
    // opened anew; `check` reads each result before its copy is closed.
    std::vector<tvtest::SideTimes> inTurn(const QString& what, const QString& runName, const std::function<void(tv::Db&)>& run,
                                          const std::function<void(tv::Db&)>& checkRun,
                                          const std::function<void(tv::Db&)>& plain,
                                          const std::function<void(tv::Db&)>& checkPlain) {
        std::unique_ptr<tv::Db> db;
        auto side = [&](const QString& name, const std::function<void(tv::Db&)>& work,
                        const std::function<void(tv::Db&)>& check) {
            return tvtest::Side{name, [&, work] { work(*db); }, [&] { db = copy(); },
                                [&, check] {
                                    check(*db);
                                    db->close();
                                    db.reset();
                                }};
        };
        return tvtest::compareInTurn("dunsel_billing_benchmark", what, kSubscribers,
                                     {side(runName, run, checkRun), side(QStringLiteral("plain SQL, one UPDATE"), plain, checkPlain)},
                                     kRounds, false);
    }

    static qint64 units(tv::Db& db, const QString& sql) {
        return db.scalar(sql).toLongLong();
    }

    QTemporaryDir dir_;
    QString template_;
};

const QString kBalanceUnits =
    QStringLiteral("SELECT SUM(CAST(ROUND(\"当前余额\" * 10000) AS INTEGER)) FROM \"用户资料\"");
const QString kLateUnits = QStringLiteral("SELECT SUM(CAST(ROUND(\"滞纳金\" * 10000) AS INTEGER)) FROM \"用户资料\"");
const QString kSuspended = QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"计费状态\" = 0");

TEST_F(BalanceRunsBenchmark, MonthlyDeductionOfAMillionSubscribers) {
    makeTemplate(false);
    qint64 plainBalance = 0, runBalance = 0;
    MonthlyRunResult r;
    inTurn(
        QStringLiteral("monthly deduction"), QStringLiteral("runMonthlyDeduction"), [&](tv::Db& db) { r = runMonthlyDeduction(db, kToday); },
        [&](tv::Db& db) { runBalance = units(db, kBalanceUnits); },
        [](tv::Db& db) {
            tv::Transaction tx(db);
            db.execute(QStringLiteral(
                           "UPDATE \"用户资料\" SET \"当前余额\" = \"当前余额\" - "
                           "(SELECT \"月租合计\" FROM \"收费级别\" WHERE \"级别名称\" = \"用户资料\".\"收费级别\") "
                           "WHERE \"计费状态\" = 1 AND \"安装日期\" <= ? AND "
                           "\"收费级别\" IN (SELECT \"级别名称\" FROM \"收费级别\")"),
                       {db.bindDate(kToday)});
            db.execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = 401"));
            tx.commit();
        },
        [&](tv::Db& db) { plainBalance = units(db, kBalanceUnits); });
    ASSERT_TRUE(r.ran);
    // Every tenth is not billed, every fiftieth installed only later.
    EXPECT_EQ(r.processed, kSubscribers / 10 * 9);
    EXPECT_EQ(runBalance, plainBalance);
    std::printf("    (%lld billed, %s yuan)\n", r.processed, qPrintable(r.total.toGeneralString()));
}

TEST_F(BalanceRunsBenchmark, DailyLateFeesOfAMillionSubscribersHalfInArrears) {
    makeTemplate(true);
    QString factor = QStringLiteral("CASE \"收费级别\"");
    for (const Level& l : kLevels)
        factor += QStringLiteral(" WHEN '%1' THEN %2").arg(QString::fromUtf8(l.name), QString::fromLatin1(l.factor));
    factor += QStringLiteral(" END");
    // The amount owed as the exact amount it stands for, the fee taken to ten-thousandths the way
    // an amount is taken from a formula's value, then to the fen (both halves away from zero).
    const QString fee =
        QStringLiteral("(ROUND(ROUND(ROUND(-\"当前余额\" * 10000) / 10000.0 * (%1) * 10000) / 100.0) / 100.0)").arg(factor);
    qint64 plainLate = 0, runLate = 0, plainSuspended = 0, runSuspended = 0;
    DailyRunResult r;
    inTurn(
        QStringLiteral("daily late fees"), QStringLiteral("runDailyLateFees"), [&](tv::Db& db) { r = runDailyLateFees(db, kToday, Money::yuan(1000)); },
        [&](tv::Db& db) {
            runLate = units(db, kLateUnits);
            runSuspended = units(db, kSuspended);
        },
        [&](tv::Db& db) {
            tv::Transaction tx(db);
            db.execute(QStringLiteral("UPDATE \"用户资料\" SET \"滞纳金\" = \"滞纳金\" + %1, "
                                      "\"计费状态\" = CASE WHEN \"计费状态\" = 1 AND -\"当前余额\" + \"滞纳金\" + %1 > 1000 "
                                      "THEN 0 ELSE \"计费状态\" END WHERE \"当前余额\" < 0")
                           .arg(fee));
            db.execute(QStringLiteral("UPDATE \"System\" SET \"Date\" = '2004-01-10'"));
            tx.commit();
        },
        [&](tv::Db& db) {
            plainLate = units(db, kLateUnits);
            plainSuspended = units(db, kSuspended);
        });
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.processed, kSubscribers / 2);
    EXPECT_EQ(runLate, plainLate);
    EXPECT_EQ(runSuspended, plainSuspended);
    std::printf("    (%lld in arrears, %lld suspended, %s yuan)\n", r.processed, r.suspended,
                qPrintable(r.added.toGeneralString()));
}

} // namespace
