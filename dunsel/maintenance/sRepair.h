#pragma once
// The structural check of the data file, run from the login window with the data closed. It
// shows its progress table by table and then the check's real verdict: "已修复完毕" only for a
// file that passed; for a damaged or unopenable file the check's first lines, and the offer to
// restore a backup.

#include "DataFileTools.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace tv::dunsel {

class sRepair : public QDialog {
    Q_OBJECT
public:
    explicit sRepair(const QString& dataFile, QWidget* parent = nullptr);

    QLabel* LblTip;
    QLabel* LblDbObj;
    QProgressBar* Prb;

    // Checks the file, showing the progress; true when it passed. Shows no message.
    bool DoRepairDb(const QString& sRepairPath);
    // What the last check found.
    const CheckResult& checkResult() const { return result_; }
    // The clerk asked for a restore after a failed check.
    bool restoreWanted() const { return restoreWanted_; }

    // Runs the check, says what it found and closes the window (what showing it starts).
    void run();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override; // no control box: Esc does not stop the check

private:
    QString dataFile_;
    CheckResult result_;
    bool started_ = false;
    bool running_ = false;
    bool ran_ = false;
    bool restoreWanted_ = false;
};

} // namespace tv::dunsel
