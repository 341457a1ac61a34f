#pragma once
// What the administration tests of both editions set up alike: a connection made the program's
// shared one with its operator, System and log recordsets and "管理员" logged in, modal windows
// worked from a queue, operators written straight into SysUser and the operator log read back.

#include "MainFrame.h"

#include <QAction>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tv {
class Db;
}

namespace admintest {

struct LogRow {
    QString who;
    QString action;
    bool done;
};

// A main window as far as the operator commands see it: the operator panel and mnuCZY.
class OperatorFrame : public tv::MainFrame {
public:
    OperatorFrame();
    QAction* mnuCZY = nullptr;
};

class AdminSession {
public:
    // `connection` becomes the program's shared one, with the recordsets and "管理员" logged in;
    // every modal window shown through the seam goes to the next queued step.
    void open(std::unique_ptr<tv::Db> connection);
    // Ends what open() began; a queued step that no window used is a failure.
    void close();
    void onModal(std::function<void(QDialog&)> step) { modals_.push_back(std::move(step)); }
    int modalsLeft() const { return int(modals_.size()); }

private:
    std::deque<std::function<void(QDialog&)>> modals_;
};

// Adds an operator with the password (stored by the password rule, or as given when `plain`) and
// the rights listed; the others keep the table's defaults.
void addOperator(tv::Db& db, const QString& name, const QString& password, const QStringList& rights,
                 bool plain = false);
std::vector<LogRow> logRows(tv::Db& db);

} // namespace admintest
