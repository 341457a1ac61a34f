/*
 * Builds the start-up window from the values of a SplashEdition and keeps a guarded pointer to the
 * latest one, which the static calls work through. The constructor only prepares colours, label
 * and a single-shot timer that is not yet running. Form_Load then checks the screen, sizes and
 * centres the window, pausing and resuming the timer around its message boxes. When the timer runs
 * out, startUp is emitted; closeSplash stops it first, so a closed splash starts nothing.
 */
#include "SplashWindow.h"

#include "Dialogs.h"
#include "Routines.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace tv {

namespace {
QPointer<SplashWindow>& theSplash() {
    static QPointer<SplashWindow> s;
    return s;
}
} // namespace

SplashWindow::SplashWindow(SplashEdition edition, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint |
                          (edition.onTopFromStart ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
      edition_(std::move(edition)) {
    theSplash() = this;
    setObjectName(QStringLiteral("fSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);

    QPalette p = palette();
    p.setColor(QPalette::Window, edition_.background);
    p.setColor(QPalette::WindowText, edition_.text);
    setPalette(p);

    lbl = new QLabel(QStringLiteral("本软件受著作权法保护，未经许可不得复制。"), this);
    lbl->setObjectName(QStringLiteral("lbl"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { emit startUp(); });
}

SplashWindow::~SplashWindow() {
    // A newer splash may have registered itself meanwhile; its entry must survive the end of an
    // older one.
    if (theSplash() == this)
        theSplash() = nullptr;
}

void SplashWindow::centreOnScreen() {
    // On an 800 by 600 screen a 400 by 300 window lands at (399,299) - (199,149) = (200,150).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

SplashWindow* SplashWindow::currentWindow() {
    return theSplash().data();
}

void SplashWindow::closeSplash() {
    if (SplashWindow* s = theSplash().data()) {
        // Cleared before closing, because WA_DeleteOnClose deletes the window later and a second
        // call must find nothing.
        theSplash() = nullptr;
        s->Timer1->stop();
        s->close();
    }
}

QString SplashWindow::screenWarning(const SplashEdition& edition, const QSize& pixels) {
    return pixels == QSize(800, 600) ? QString() : edition.screenText;
}

QSize SplashWindow::sizeForTwipsPerPixel(int tpp) {
    // Integer division gives 400 by 300 pixels here and 418 by 265 for 12 twips.
    if (tpp == 15)
        return QSize(6010 / 15, 4500 / 15);
    if (tpp == 12)
        return QSize(5016 / 12, 3180 / 12);
    // A default QSize is invalid, which Form_Load tests to show its critical box instead of
    // sizing.
    return QSize();
}

void SplashWindow::Form_Load() {
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize pixels = screen ? screen->size() : QSize(800, 600);
        if (!screenWarning(edition_, pixels).isEmpty()) {
            // The box must be closed before the start-up goes on: the timer waits for it.
            const bool running = Timer1->isActive();
            Timer1->stop();
            msgBox(edition_.screenText, Buttons::OK, Icon::Exclamation);
            if (running)
                Timer1->start();
            if (edition_.warningEndsLoad)
                return;
        }
        if (edition_.waitCursor)
            setCursor(Qt::WaitCursor);
        const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
        // An inch has 1440 twips: 96 dpi gives 15, 120 dpi gives 12, and 144 dpi gives 10, which
        // has no size.
        const int tpp = int(1440.0 / dpi + 0.5);
        const QSize s = sizeForTwipsPerPixel(tpp);
        if (s.isValid()) {
            setFixedSize(s);
            if (edition_.lblTopAt15 > 0)
                lbl->move(lbl->x(), tpp == 15 ? px(edition_.lblTopAt15) : edition_.lblTopAt12 / 12);
        } else {
            const bool running = Timer1->isActive();
            Timer1->stop();
            msgBox(edition_.screenText, Buttons::OK, Icon::Critical);
            if (running)
                Timer1->start();
        }
        // Qt hides a visible window when its flags change, so it needs showing after this.
        if (!edition_.onTopFromStart)
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (screen)
            move(screen->geometry().center() - rect().center());
    } catch (const std::exception& e) {
        if (edition_.closeOnError)
            close();
        ShowError(e);
    }
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    if (edition_.clickCloses)
        closeSplash();
    else
        QWidget::mousePressEvent(event);
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    if (edition_.clickCloses)
        closeSplash();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tv
