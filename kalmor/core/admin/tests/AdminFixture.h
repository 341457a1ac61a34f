#pragma once
// A fresh database on each backend opened as the program's shared connection, with the shared
// operator, System and log recordsets, and "管理员" logged in.

#include "TestDb.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>

namespace admintest {

struct LogRow {
    QString who;
    QString action;
    bool done;
};

class AdminTest : public tvtest::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds an operator with the password and every right but those listed.
    void addOperator(const QString& name, const QString& password, const QStringList& without = {});
    std::vector<LogRow> logRows();
    qlonglong count(const QString& table);
    // Works the next modal window shown through the seam (queued in order).
    void onModal(std::function<void(QDialog&)> step) { modals_.push_back(std::move(step)); }
    int modalsLeft() const { return int(modals_.size()); }

private:
    QTemporaryDir settingsDir_;
    QString oldSettings_;
    std::deque<std::function<void(QDialog&)>> modals_;
};

} // namespace admintest
