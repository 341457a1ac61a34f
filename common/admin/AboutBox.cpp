/*
 * Builds the fixed-size about dialog and sorts mouse clicks between its labels and its background.
 * The constructor makes the dialog the event filter of Label1 and lblLink, and addClickable does
 * the same for labels a derived class adds. eventFilter swallows the press and the release on
 * those labels and runs their handler on the release. A press they do not swallow reaches
 * mousePressEvent, which closes the box.
 */
#include "AboutBox.h"

#include "Settings.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

namespace tv {

namespace {

// Adding 7 before the integer division rounds to the nearest pixel: 353 gives 360 / 15 = 24, while
// 352 gives 359 / 15 = 23. This holds for zero and positive values only.
int twips(int t) {
    return (t + 7) / 15;
}

// An invalid color leaves the color rule out of the style sheet, so the text keeps the color of
// the palette. The parent owns the label.
QLabel* titleLabel(QWidget* parent, const char* name, const QColor& color, int left, int top) {
    auto* l = new QLabel(QStringLiteral("Brevan 有线电视收费管理系统 ") + kProgramVersion, parent);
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
    l->move(twips(left), twips(top));
    // No layout manages the labels, so the size is taken from the text here, after the larger font
    // is set.
    l->adjustSize();
    return l;
}

} // namespace

AboutBox::AboutBox(const QString& caption, const QString& settingsApp, QWidget* parent)
    : QDialog(parent), settingsApp_(settingsApp) {
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(caption);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(6525), px(4560));

    // Stacked with small offsets, so the three read as one raised title.
    Label3 = titleLabel(this, "Label3", QColor(0x00, 0xC0, 0x00), 345, 255);
    Label2 = titleLabel(this, "Label2", QColor(0x00, 0x00, 0xFF), 330, 255);
    Label1 = titleLabel(this, "Label1", QColor(), 300, 270);
    // The three titles stand at (23,17), (22,17) and (20,18) pixels and overlap almost wholly.
    // Label1 must be on top, as it is the only one of them that answers clicks.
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

    centre();
    PlaySound();
}

void AboutBox::centre() {
    // Subtracting the box's own centre turns the screen's centre into a top left corner, so the
    // size must be final by now. Without a screen the box is not moved.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString AboutBox::webAddress() const {
    return Settings::get(settingsApp_, QStringLiteral("About"), QStringLiteral("WebAddress"));
}

void AboutBox::PlaySound() {
    // No start sound on this platform; nothing to report either way.
}

void AboutBox::lblLink_Click() {
    const QString url = webAddress();
    if (url.isEmpty())
        return;
    // fromUserInput also accepts an address written without its scheme.
    QDesktopServices::openUrl(QUrl::fromUserInput(url)); // failures are ignored
}

void AboutBox::addClickable(QLabel* label) {
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    clickables_.append(label);
}

// Empty by default, so an edition that adds no labels of its own need not override it.
void AboutBox::clicked(QLabel*) {}

void AboutBox::mousePressEvent(QMouseEvent* e) {
    // A click on the background closes the box.
    QDialog::mousePressEvent(e);
    accept();
}

bool AboutBox::eventFilter(QObject* o, QEvent* e) {
    // The cast gives null for an object that is not a label, and such events go on to the base
    // class.
    auto* label = qobject_cast<QLabel*>(o);
    const bool ours = label && (label == Label1 || label == lblLink || clickables_.contains(label));
    if (ours && e->type() == QEvent::MouseButtonRelease) {
        if (label == Label1)
            Label1_Click();
        else if (label == lblLink)
            lblLink_Click();
        else
            clicked(label);
        return true;
    }
    // Unswallowed, the press would pass from the label up to the dialog, and mousePressEvent would
    // close the box before the release could run the handler.
    if (ours && e->type() == QEvent::MouseButtonPress)
        return true; // not a background click
    return QDialog::eventFilter(o, e);
}

} // namespace tv
