#include "fCalc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace tv::dunsel {

namespace {
constexpr double kTwipsPerPixel = 15.0;
QPointer<fCalc>& running() {
    static QPointer<fCalc> p;
    return p;
}
// Repaints without taking the clerk's input: the window is modal, and nothing may start while
// the run's transaction is open.
void repaintNow() {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

fCalc::fCalc(const QString& tip, QProgressBar* progress, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), prb_(progress) {
    setObjectName(QStringLiteral("fCalc"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground); // so its raised border shows: it has no title bar
    setFixedSize(int(7245 / kTwipsPerPixel), int(645 / kTwipsPerPixel));

    lblTip = new QLabel(tip, this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblNUM = new QLabel(QStringLiteral("0"), this);
    lblNUM->setObjectName(QStringLiteral("lblNUM"));
    lblNUM->setMinimumWidth(80);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->addWidget(lblTip);
    row->addWidget(lblNUM);
    row->addStretch();
    setStyleSheet(QStringLiteral("#fCalc { border: 2px outset #c0c0c0; }"));
}

fCalc::~fCalc() {
    finish();
}

fCalc* fCalc::current() {
    return running();
}

void fCalc::start() {
    running() = this;
    // Centred on the screen, like the box it stands for.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    if (prb_) {
        prb_->setRange(0, 100);
        prb_->setValue(0);
        prb_->show();
    }
    show();
    raise();
    repaintNow();
}

void fCalc::stage(int done, int stages, qint64 processed) {
    lblNUM->setText(QString::number(processed));
    if (prb_ && stages > 0)
        prb_->setValue(std::min(100, done * 100 / stages));
    repaintNow();
}

void fCalc::finish() {
    if (finished_)
        return;
    finished_ = true;
    if (prb_)
        prb_->hide();
    hide();
    if (running() == this)
        running() = nullptr;
}

void fCalc::keyPressEvent(QKeyEvent* e) {
    // The run window takes no keys: a run cannot be broken off halfway.
    e->accept();
}

void fCalc::closeEvent(QCloseEvent* e) {
    // Only the run closes its window.
    if (!finished_)
        e->ignore();
    else
        QWidget::closeEvent(e);
}

} // namespace tv::dunsel
