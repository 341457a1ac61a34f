/*
 * Checks a data file's structure behind a progress window and reports the outcome. Showing the
 * window queues run, which calls DoRepairDb and keeps the findings in result_ for the message and
 * for the caller. The dialog ends accepted on a pass and rejected on a failure, whatever the
 * answer about restoring, so callers read restoreWanted() for that.
 */
#include "sRepair.h"

#include "Dialogs.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tv::dunsel {

sRepair::sRepair(const QString& dataFile, QWidget* parent) : QDialog(parent), dataFile_(dataFile) {
    setObjectName(QStringLiteral("sRepair"));
    setWindowTitle(defaultTitle());
    // No control box: the check closes the window itself when it is done.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    LblTip = new QLabel(QStringLiteral("正在核实数据结构:"), this);
    LblTip->setObjectName(QStringLiteral("LblTip"));
    LblDbObj = new QLabel(this);
    LblDbObj->setObjectName(QStringLiteral("LblDbObj"));
    LblDbObj->setMinimumWidth(320);
    Prb = new QProgressBar(this);
    Prb->setObjectName(QStringLiteral("Prb"));
    Prb->setRange(0, 100);
    Prb->setTextVisible(false);
    Prb->hide();
    auto* l = new QVBoxLayout(this);
    l->addWidget(LblTip);
    l->addWidget(LblDbObj);
    l->addWidget(Prb);
    l->setSizeConstraint(QLayout::SetFixedSize);
}

void sRepair::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown more than once, but the check is queued once. The zero timer lets
    // showing finish before the long check starts.
    if (!started_) {
        started_ = true;
        QTimer::singleShot(0, this, &sRepair::run);
    }
}

void sRepair::reject() {
    // The check pumps events while it works, so Esc can arrive in the middle of it; it is ignored
    // until run clears running_.
    if (!running_)
        QDialog::reject();
}

bool sRepair::DoRepairDb(const QString& sRepairPath) {
    Prb->setValue(0);
    Prb->show();
    QApplication::processEvents();
    result_ = DataFileTools::check(sRepairPath, [this](const QString& object, int done, int total) {
        LblDbObj->setText(object);
        // With 3 of 12 objects done the bar stands at 3 * 100 / 12 = 25; a total of 0 fills it
        // instead of dividing by zero.
        Prb->setValue(total > 0 ? done * Prb->maximum() / total : Prb->maximum());
        QApplication::processEvents();
    });
    LblDbObj->clear();
    return result_.ok;
}

void sRepair::run() {
    if (ran_)
        return; // once: shown by the caller after it ran the check itself, or shown twice
    ran_ = true;
    running_ = true;
    started_ = true;
    WaitCursor wait;
    LblTip->setText(QStringLiteral("正在核实当前数据结构:..."));
    const bool ok = DoRepairDb(dataFile_);
    // Takes the hourglass away before a message box waits for an answer.
    wait.restore();
    if (ok) {
        msgBox(QStringLiteral("数据 '") + dataFile_ + QStringLiteral(" '已修复完毕!"), Buttons::OK, Icon::Information);
    } else {
        // Separates a file that opened but failed the check from one that could not be opened at
        // all.
        const QString head = result_.opened
                                 ? QStringLiteral("数据 '%1 '的结构检查未通过，数据已损坏:").arg(dataFile_)
                                 : QStringLiteral("不能打开数据 '%1 ':").arg(dataFile_);
        beep();
        restoreWanted_ = msgBox(head + QLatin1Char('\n') + result_.firstLines() +
                                    QStringLiteral("\n\n数据没有修复。要从备份数据中恢复数据吗?"),
                                Buttons::YesNo, Icon::Critical) == Answer::Yes;
    }
    // Held until the message box is answered, so the window cannot be dismissed beneath it. The
    // failure path below calls the base class's reject directly, past the override.
    running_ = false;
    if (ok)
        accept();
    else
        QDialog::reject();
}

} // namespace tv::dunsel
