/*
 * Each test starts on two newly created tables and cleared window state. SetUp runs the base
 * fixture first, since db() and isLocal() are used right after it, then resets the shared windows
 * and static strings and creates the tables with column types chosen for the backend. Tests fill
 * the tables through addJia and addYi and read results back with rowsOf. TearDown resets the
 * windows before the base fixture is torn down.
 */
#pragma once
// Two small tables on either backend, and fresh shared windows for every case.

#include "ModHZ.h"
#include "TestDb.h"

namespace vztest {

class VzTest : public tvtest::DbTest {
protected:
    void SetUp() override {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        tv::vuzevuz::resetWindows();
        // These strings are static, so text left by one test would reach the next.
        tv::vuzevuz::ModHZ::sResultSQL.clear();
        tv::vuzevuz::ModHZ::sResultWhere.clear();
        tv::vuzevuz::ModHZ::sWizErrMsg.clear();
        tv::vuzevuz::ModHZ::sWizCompany.clear();
        const bool lite = isLocal();
        const QString text10 = lite ? QStringLiteral("TEXT(10)") : QStringLiteral("varchar(10)");
        const QString dbl = lite ? QStringLiteral("DOUBLE") : QStringLiteral("\"double\"");
        // One arg call fills both %1 places.
        db().execute(
            QStringLiteral("CREATE TABLE \"工资甲\" (\"编号\" %1, \"姓名\" %1, \"金额\" %2, \"日期\" DATE, "
                           "\"在职\" BOOLEAN, \"级\" %3, \"人数\" SMALLINT, \"性别\" BOOLEAN)")
                .arg(text10, lite ? QStringLiteral("CURRENCY") : QStringLiteral("\"currency\""),
                     lite ? QStringLiteral("TINYINT") : QStringLiteral("\"tinyint\"")));
        db().execute(
            QStringLiteral("CREATE TABLE \"工资乙\" (\"编号\" %1, \"金额\" %2, \"系数\" %3)")
                .arg(text10, lite ? QStringLiteral("CURRENCY") : QStringLiteral("\"currency\""), dbl));
    }
    void TearDown() override {
        tv::vuzevuz::resetWindows();
        tvtest::DbTest::TearDown();
    }
    // An empty amount or invalid date is stored as null; the last column is always false.
    void addJia(const QString& no, const QString& name, const QString& amount, const QDate& d, bool on,
                int level, int count) {
        db().execute(QStringLiteral("INSERT INTO \"工资甲\" VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {no, name, amount.isEmpty() ? QVariant() : tv::Db::bindMoney(*tv::Money::parse(amount)),
                      d.isValid() ? db().bindDate(d) : QVariant(), db().bindBool(on), level, count,
                      db().bindBool(false)});
    }
    // The amount must be parseable text, because an empty one is not turned into null here.
    void addYi(const QString& no, const QString& amount, double factor) {
        db().execute(QStringLiteral("INSERT INTO \"工资乙\" VALUES (?, ?, ?)"),
                     {no, tv::Db::bindMoney(*tv::Money::parse(amount)), factor});
    }
    // Rows of a SELECT as "a|b|c" lines.
    QStringList rowsOf(const QString& sql, int columns) {
        // A null cell becomes an empty string, so "a||c" has a null or empty middle column.
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < columns; ++i)
                cells << q.value(i).toString();
            out << cells.join(u'|');
        }
        return out;
    }
};

} // namespace vztest
