#pragma once
// A fresh database on each backend opened as the program's shared connection, with the shared
// operator, System and log recordsets, and "管理员" logged in.

#include "AdminSession.h"
#include "TestDb.h"

#include <QTemporaryDir>

namespace admintest {

class AdminTest : public tvtest::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds an operator with the password and every right but those listed.
    void addOperator(const QString& name, const QString& password, const QStringList& without = {});
    std::vector<LogRow> logRows() { return admintest::logRows(db()); }
    qlonglong count(const QString& table);
    // Works the next modal window shown through the seam (queued in order).
    void onModal(std::function<void(QDialog&)> step) { session_.onModal(std::move(step)); }
    int modalsLeft() const { return session_.modalsLeft(); }

private:
    QTemporaryDir settingsDir_;
    QString oldSettings_;
    AdminSession session_;
};

} // namespace admintest
