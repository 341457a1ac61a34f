#pragma once
// The run window of the billing runs: a small frameless box in the middle of the screen with the
// run's text and the number of subscribers dealt with, shown application-modal while a run works
// so nothing else can be started; the main window's progress bar moves with it. The runs work on
// whole sets of rows, so the window moves on by the run's stages, not row by row.

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tv::dunsel {

class fCalc : public QWidget {
    Q_OBJECT
public:
    // `tip` is the run's text (lblTip); `progress` the main window's bar (may be null).
    fCalc(const QString& tip, QProgressBar* progress, QWidget* owner = nullptr);
    ~fCalc() override;

    QLabel* lblTip = nullptr;
    QLabel* lblNUM = nullptr;

    // Shows the window (and the progress bar) and paints them before the run starts.
    void start();
    // A stage of the run is done: `processed` subscribers so far, `done` of `stages` stages.
    void stage(int done, int stages, qint64 processed);
    // Hides the progress bar and the window.
    void finish();

    // The window of the run going on (null between runs).
    static fCalc* current();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<QProgressBar> prb_;
    bool finished_ = false;
};

} // namespace tv::dunsel
