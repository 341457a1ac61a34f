/*
 * Shows the modal about box and answers clicks on it. The constructor lays out three overlapping
 * title labels, the notice and the link at fixed positions, and installs the dialog as event
 * filter on the front title and the link. The filter turns a mouse release on either into
 * Label1_Click or lblLink_Click, while a press elsewhere on the box reaches mousePressEvent and
 * closes it. The same filter also serves the picture box that Label1_Click opens, which it
 * recognises by the object name fSplashBox.
 */
#include "fAbout.h"

#include "Modal.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "fMain.h"
#include "fSplash.h"

#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tv {

namespace {

// Converts layout units to pixels at 15 to the pixel, rounded to the nearest: 345 gives (345 + 7)
// / 15 = 23, and the width 6525 gives 435.
int px(int twips) {
    return (twips + 7) / 15;
}

// An invalid colour leaves the text in the palette's own colour. The background stays transparent
// either way, so a label lying on top does not hide those beneath it. The size is adjusted last,
// once font and style are set.
QLabel* titleLabel(QWidget* parent, const char* name, const QColor& color, int left, int top) {
    auto* l = new QLabel(
        QStringLiteral("Brevan 有线电视收费管理系统") + QStringLiteral(" ") + kProgramVersion, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(15.75);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    if (color.isValid())
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    else
        l->setStyleSheet(QStringLiteral("background: transparent;"));
    l->move(px(left), px(top));
    l->adjustSize();
    return l;
}

} // namespace

fAbout::fAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("关于Brevan有线电视收费管理系统-SQLServer版"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(6525), px(4560));

    // Stacked with small offsets, so the three read as one raised title.
    Label3 = titleLabel(this, "Label3", QColor(0x00, 0xC0, 0x00), 345, 255);
    Label2 = titleLabel(this, "Label2", QColor(0x00, 0x00, 0xFF), 330, 255);
    // The three land at pixels (23, 17), (22, 17) and (20, 18); siblings created later are drawn
    // above earlier ones.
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

    // Centred in the area left free by desktop panels; without a primary screen the position is
    // left to the window system.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    PlaySound();
}

// Read anew on each call: once for the label's text and again at the click.
QString fAbout::webAddress() {
    return Settings::get(kProgramApp, QStringLiteral("About"), QStringLiteral("WebAddress"));
}

void fAbout::PlaySound() {
    // No start sound on this platform; nothing to report either way.
}

void fAbout::Label1_Click() {
    // The start-up picture without its timer, so it starts nothing.
    fSplash* splash = fSplash::current();
    // Owns a splash made only for this call and releases it on return; one that already exists is
    // borrowed and not deleted.
    std::unique_ptr<fSplash> own;
    if (!splash) {
        own = std::make_unique<fSplash>();
        splash = own.get();
    }
    if (splash->Timer1)
        splash->Timer1->stop();
    // Shown modally over the main window; a click or a key on the dialog closes it.
    QDialog box(fMain::instance() ? static_cast<QWidget*>(fMain::instance()) : this);
    // eventFilter finds the box by this name, and the picture by having no name at all, so both
    // must stay that way.
    box.setObjectName(QStringLiteral("fSplashBox"));
    box.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* v = new QVBoxLayout(&box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(&box);
    // A snapshot, so the box shows the picture without taking over the splash widget itself.
    picture->setPixmap(splash->grab());
    v->addWidget(picture);
    // Both need the filter: the picture fills the box and gets the clicks, while keys go to the
    // box.
    box.installEventFilter(this);
    picture->installEventFilter(this);
    execModal(box);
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

// Returning true ends the event here. The press on the title or link has to be swallowed, because
// a label passes it on to the dialog, where mousePressEvent would close the box before the release
// could act.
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
    }
    if (e->type() == QEvent::MouseButtonPress && (o == Label1 || o == lblLink))
        return true; // not a background click
    // The start-up picture shown from here closes on a click or a key.
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) &&
        o->objectName().isEmpty()) {
        if (auto* w = qobject_cast<QWidget*>(o))
            if (auto* d = qobject_cast<QDialog*>(w->window());
                d && d->objectName() == QStringLiteral("fSplashBox")) {
                d->accept();
                return true;
            }
    }
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) &&
        o->objectName() == QStringLiteral("fSplashBox")) {
        // The cast holds because Label1_Click gives this name to a QDialog only.
        static_cast<QDialog*>(o)->accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace tv
