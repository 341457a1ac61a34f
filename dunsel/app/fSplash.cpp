#include "fSplash.h"

#include "Dialogs.h"
#include "Routines.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace tv::dunsel {

namespace {
QPointer<fSplash>& theSplash() {
    static QPointer<fSplash> s;
    return s;
}
const QString kScreenText =
    QStringLiteral(" 将屏幕分辩率设为800*600,将字体设为标准字体或125%大字体会获得最佳效果。");

// Twips of the design to pixels at normal font size.
int px(int twips) {
    return (twips + 7) / 15;
}
} // namespace

fSplash::fSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    theSplash() = this;
    setObjectName(QStringLiteral("fSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xf4, 0xf0, 0xe6));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setFixedSize(px(6010), px(4500));

    // The title line: a black text with a pink copy just to its right, as a shadow.
    Label3 = new QLabel(QStringLiteral("有线电视收费管理系统"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = new QLabel(Label3->text(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    for (QLabel* l : {Label2, Label3}) {
        l->setFont(title);
        l->adjustSize();
    }
    Label3->setStyleSheet(QStringLiteral("color: #FF8080;"));
    Label2->move(px(600), px(900));
    Label3->move(px(600) + 1, px(900));
    Label3->lower();

    auto* edition = new QLabel(QStringLiteral("单机版"), this);
    edition->move(px(600), px(1700));
    Label1 = new QLabel(QStringLiteral("版本: 6.0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(px(600), px(2100));
    Label4 = new QLabel(QStringLiteral("正在启动 ..."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont wait = font();
    wait.setPointSizeF(10.5);
    wait.setBold(true);
    Label4->setFont(wait);
    Label4->move(px(600), px(3000));
    lbl = new QLabel(QStringLiteral("本软件受著作权法保护，未经许可不得复制。"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setGeometry(px(240), px(4020), px(5500), px(300));
    for (QLabel* l : {edition, Label1, Label4})
        l->adjustSize();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { emit startUp(); });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

fSplash::~fSplash() {
    if (theSplash() == this)
        theSplash() = nullptr;
}

fSplash* fSplash::current() {
    return theSplash().data();
}

void fSplash::closeSplash() {
    if (fSplash* s = theSplash().data()) {
        theSplash() = nullptr;
        s->Timer1->stop();
        s->close();
    }
}

QString fSplash::screenWarning(const QSize& pixels) {
    return pixels == QSize(800, 600) ? QString() : kScreenText;
}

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
        const QSize pixels = screen ? screen->size() : QSize(800, 600);
        if (!screenWarning(pixels).isEmpty()) {
            // Another screen: the window keeps its design size and is not put on top.
            Timer1->stop();
            msgBox(kScreenText, Buttons::OK, Icon::Exclamation);
            Timer1->start();
            return;
        }
        const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
        const int tpp = int(1440.0 / dpi + 0.5);
        const QSize s = sizeForTwipsPerPixel(tpp);
        if (s.isValid()) {
            setFixedSize(s);
            lbl->move(lbl->x(), tpp == 15 ? px(4020) : 2460 / 12);
        } else {
            Timer1->stop();
            msgBox(kScreenText, Buttons::OK, Icon::Critical);
            Timer1->start();
        }
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (screen)
            move(screen->geometry().center() - rect().center());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fSplash::mousePressEvent(QMouseEvent*) {
    closeSplash();
}

void fSplash::keyPressEvent(QKeyEvent*) {
    closeSplash();
}

} // namespace tv::dunsel
