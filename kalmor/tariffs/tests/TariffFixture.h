/*
 * Replaces the hooks through which the editors reach the program, so that their effects land in
 * members a test can read: the log lines and the running sum of window-count changes. SetUp
 * installs the hooks and TearDown clears them. The hook for the subscriber types returns null
 * until openUserTypes has run, so a test calls that before it makes the editor.
 */
#pragma once
// A fresh database on both backends for the tariff editors, with the editors' surroundings
// (connection, shared subscriber-type recordset, operator log, open-window count) pointed at it.

#include "ChargeTypes.h"
#include "Db.h"
#include "Money.h"
#include "RecordSet.h"
#include "TariffEnv.h"
#include "TestDb.h"

#include <QStringList>
#include <memory>

namespace tariffstest {

class TariffTest : public tvtest::DbTest {
protected:
    void SetUp() override {
        tvtest::DbTest::SetUp();
        // This return leaves only this function, so a derived SetUp has to ask the same question
        // again.
        if (IsSkipped() || HasFatalFailure())
            return;
        tv::tariffs::resetChargeTypeRecordset();
        tv::kalmor::TariffEnv& env = tv::kalmor::tariffEnv();
        env.cnn = [this] { return &db(); };
        env.rsUserType = [this] { return userTypes.get(); };
        env.writeLog = [this](const QString& action, bool done) {
            // The outcome is appended to the action, such as 删除类型:1 when done and 删除类型:0 when not.
            log << action + (done ? QStringLiteral(":1") : QStringLiteral(":0"));
            return true;
        };
        env.openForms = [this](int delta) { openForms += delta; };
        env.showChild = [](QWidget*) {};
        env.mainWindow = [] { return static_cast<QWidget*>(nullptr); };
    }
    void TearDown() override {
        // The hooks capture this fixture and the recordset stands on the base's database, so both
        // go before the base tears down.
        tv::kalmor::tariffEnv() = {};
        tv::tariffs::resetChargeTypeRecordset();
        userTypes.reset();
        tvtest::DbTest::TearDown();
    }

    void openUserTypes() {
        userTypes =
            std::make_unique<tv::RecordSet>(tv::RecordSet::openTable(db(), QStringLiteral("用户类型")));
    }

    // The amount must be one Money::parse accepts, since the result is dereferenced at once.
    void addChargeType(const QString& name, const char* amount) {
        db().exec(QStringLiteral("INSERT INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES (?, ?)"),
                  {name, tv::Money::parse(amount)->toSql()});
    }
    // Gives only two of the six fees; tests that save such a row fill the other boxes first or
    // confirm repeatedly.
    void addUserType(const QString& name, const char* mainRate, const char* extRate) {
        db().exec(QStringLiteral(
                      "INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\", \"执行日期\") "
                      "VALUES (?, ?, ?, ?)"),
                  {name, tv::Money::parse(mainRate)->toSql(), tv::Money::parse(extRate)->toSql(),
                   db().bindDate(QDate(2020, 1, 1))});
    }
    // Works for both tariff tables, as both have 类型名称; the result is invalid when no row has the
    // name.
    QVariant field(const QString& table, const QString& column, const QString& name) {
        return db().scalar(QStringLiteral("SELECT ") + tv::qid(column) + QStringLiteral(" FROM ") +
                               tv::qid(table) + QStringLiteral(" WHERE \"类型名称\" = ?"),
                           {name});
    }
    int rowCount(const QString& table) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tv::qid(table)).toInt();
    }

    std::unique_ptr<tv::RecordSet> userTypes;
    QStringList log;
    int openForms = 0;
};

} // namespace tariffstest
