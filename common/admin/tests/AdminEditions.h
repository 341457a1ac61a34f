#pragma once
// What the administration tests run over both editions set up alike: the edition's fresh data
// (the server edition on SQLite and PostgreSQL, the desktop edition on its data file) opened as
// the program's shared connection with the operator, System and log recordsets and "管理员"
// logged in, the edition's settings and the server edition's parts installed.
//
//     class MyTest : public admintest::EditionTest {};
//     TV_INSTANTIATE_EDITION_TEST(MyTest);

#include "AdminSession.h"
#include "Db.h"
#include "Editions.h"
#include "ServerEdition.h"
#include "ServerShared.h"
#include "Settings.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace admintest {

class EditionTest : public tvtest::EditionTest {
protected:
    void setUpEdition() override {
        if (desktop()) {
            tv::Settings::setOrganisation(QStringLiteral("Dunsel"));
        } else {
            tv::kalmor::installServerEdition();
            tv::kalmor::ServerShared::bLocalDb = GetParam().backend == tv::Backend::SQLite;
        }
        session_.open(openAnother());
    }

    void TearDown() override {
        session_.close();
        tvtest::EditionTest::TearDown();
    }

    // Adds an operator with the password (stored by the password rule, or as given when `plain`)
    // and the rights listed.
    void addOperator(const QString& name, const QString& password, const QStringList& rights, bool plain = false) {
        admintest::addOperator(db(), name, password, rights, plain);
    }
    std::vector<LogRow> logRows() { return admintest::logRows(db()); }
    // The stored password (its hash) of the operator.
    QString storedId(const QString& name) {
        return db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"), {name}).toString();
    }
    // Works the next modal window shown through the seam (queued in order).
    void onModal(std::function<void(QDialog&)> step) { session_.onModal(std::move(step)); }

private:
    AdminSession session_;
};

} // namespace admintest
