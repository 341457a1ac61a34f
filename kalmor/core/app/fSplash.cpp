/*
 * Shows the start-up window and emits startUp when its timer runs out. The constructor, current,
 * closeSplash and the destructor share one pointer to the current window, so other code can close
 * it without holding it. Form_Load fits the size to the screen's resolution and centres the window
 * again.
 */
#include "fSplash.h"

#include "Dialogs.h"
#include "Routines.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tv {

namespace {
// A QPointer turns null by itself when the window is deleted, so current cannot return a dangling
// pointer.
QPointer<fSplash>& theSplash() {
    static QPointer<fSplash> s;
    return s;
}
const QString kScreenText =
    QStringLiteral(" 请将屏幕分辩率设为800*600,将字体设为标准字体或125%大字体以获得最佳效果。");
} // namespace

fSplash::fSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    theSplash() = this;
    setObjectName(QStringLiteral("fSplash"));
    // close also deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x1f, 0x3f, 0x6f));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 12);
    auto* product = new QLabel(QStringLiteral("有线电视收费管理系统"), this);
    QFont big = product->font();
    big.setPointSize(18);
    big.setBold(true);
    product->setFont(big);
    auto* edition = new QLabel(QStringLiteral("网络版"), this);
    auto* version = new QLabel(QStringLiteral("版本 1.0"), this);
    auto* wait = new QLabel(QStringLiteral("正在启动系统 ,请等待 ..."), this);
    lbl = new QLabel(QStringLiteral("本软件受著作权法保护，未经许可不得复制。"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setWordWrap(true);
    v->addWidget(product);
    v->addWidget(edition);
    v->addWidget(version);
    v->addStretch();
    v->addWidget(wait);
    v->addStretch();
    v->addWidget(lbl);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &fSplash::onTimer);
    resize(400, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

fSplash::~fSplash() {
    // A newer splash may have taken the place already, and its pointer must stay.
    if (theSplash() == this)
        theSplash() = nullptr;
}

fSplash* fSplash::current() {
    return theSplash().data();
}

void fSplash::closeSplash() {
    if (fSplash* s = theSplash().data()) {
        // Cleared before the close, so a second call does nothing; the stopped timer can no longer
        // emit startUp.
        theSplash() = nullptr;
        s->Timer1->stop();
        s->close();
    }
}

QString fSplash::screenWarning(const QSize& pixels) {
    return pixels == QSize(800, 600) ? QString() : kScreenText;
}

// 96 dpi gives 1440 / 96 = 15 and thus 400 by 300; 120 dpi gives 12 and 418 by 265. Other values
// give an invalid size, which Form_Load answers with a message.
QSize fSplash::sizeForTwipsPerPixel(int tpp) {
    if (tpp == 15)
        return QSize(6010 / 15, 4500 / 15);
    if (tpp == 12)
        return QSize(5016 / 12, 3180 / 12);
    return QSize();
}

void fSplash::Form_Load() {
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen, 800 by 600 and 96 dpi are assumed, so neither message appears.
        const QSize pixels = screen ? screen->size() : QSize(800, 600);
        if (!screenWarning(pixels).isEmpty()) {
            Timer1->stop();
            msgBox(kScreenText, Buttons::OK, Icon::Exclamation);
        }
        setCursor(Qt::WaitCursor);
        const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
        const int tpp = int(1440.0 / dpi + 0.5);
        const QSize s = sizeForTwipsPerPixel(tpp);
        if (s.isValid())
            setFixedSize(s);
        else
            msgBox(kScreenText, Buttons::OK, Icon::Critical);
        if (screen)
            move(screen->geometry().center() - rect().center());
    } catch (const std::exception& e) {
        close();
        ShowError(e);
    }
}

void fSplash::onTimer() {
    emit startUp();
}

} // namespace tv
