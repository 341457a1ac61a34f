#include "fAbout.h"

#include "DesktopAdmin.h"
#include "Dialogs.h"
#include "Settings.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

namespace tv::dunsel {

namespace {

int px(int twips) {
    return (twips + 7) / 15;
}

QLabel* titleLabel(QWidget* parent, const char* name, const QColor& color, int left, int top) {
    auto* l = new QLabel(QStringLiteral("Brevan 有线电视收费管理系统 ") + kProgramVersion, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(15.75);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    if (color.isValid())
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    else
        l->setStyleSheet(QStringLiteral("background: transparent;"));
    l->move(px(left), px(top));
    l->adjustSize();
    return l;
}

} // namespace

fAbout::fAbout(AdminHost* host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("关于有线电视收费系统"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(6525), px(4560));

    // Stacked with small offsets, so the three read as one raised title.
    Label3 = titleLabel(this, "Label3", QColor(0x00, 0xC0, 0x00), 345, 255);
    Label2 = titleLabel(this, "Label2", QColor(0x00, 0x00, 0xFF), 330, 255);
    Label1 = titleLabel(this, "Label1", QColor(), 300, 270);
    Label1->raise();
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);

    Label4 = new QLabel(QStringLiteral("版权所有 Brevan 软件工作室，保留所有权利。"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(px(300), px(1800));
    Label4->adjustSize();

    lblLink = new QLabel(webAddress(), this);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    QFont lf = lblLink->font();
    lf.setUnderline(true);
    lblLink->setFont(lf);
    lblLink->setStyleSheet(QStringLiteral("color: #0000C0;"));
    lblLink->setCursor(Qt::PointingHandCursor);
    lblLink->move(px(300), px(2400));
    lblLink->adjustSize();
    lblLink->installEventFilter(this);

    lbl = new QLabel(QStringLiteral("Brevan 有线电视收费管理系统 单机版"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setCursor(Qt::PointingHandCursor);
    lbl->move(px(300), px(3900));
    lbl->adjustSize();
    lbl->installEventFilter(this);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    PlaySound();
}

QString fAbout::webAddress() {
    return Settings::get(kAppName, QStringLiteral("About"), QStringLiteral("WebAddress"));
}

void fAbout::PlaySound() {
    // No start sound on this platform; nothing to report either way.
}

void fAbout::Label1_Click() {
    if (host_)
        host_->stopSplashTimer();
    msgBox(QStringLiteral("好极了,恭喜你点中了！"), Buttons::OK, Icon::Information);
    if (host_)
        host_->showSplash();
}

void fAbout::lbl_Click() {
    accept();
}

void fAbout::lblLink_Click() {
    const QString url = webAddress();
    if (url.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromUserInput(url)); // failures are ignored
}

void fAbout::mousePressEvent(QMouseEvent* e) {
    // A click on the background closes the box.
    QDialog::mousePressEvent(e);
    accept();
}

bool fAbout::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == Label1) {
            Label1_Click();
            return true;
        }
        if (o == lblLink) {
            lblLink_Click();
            return true;
        }
        if (o == lbl) {
            lbl_Click();
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress && (o == Label1 || o == lblLink || o == lbl))
        return true; // not a background click
    return QDialog::eventFilter(o, e);
}

} // namespace tv::dunsel
