#include "fAbout.h"

#include "Modal.h"
#include "ServerShared.h"
#include "fMain.h"
#include "fSplash.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tv::kalmor {

fAbout::fAbout(QWidget* parent)
    : AboutBox(QStringLiteral("关于Brevan有线电视收费管理系统-SQLServer版"), kProgramApp, parent) {}

void fAbout::Label1_Click() {
    // The start-up picture without its timer, so it starts nothing.
    fSplash* splash = fSplash::current();
    std::unique_ptr<fSplash> own;
    if (!splash) {
        own = std::make_unique<fSplash>();
        splash = own.get();
    }
    if (splash->Timer1)
        splash->Timer1->stop();
    // Shown modally over the main window; a click or a key on the dialog closes it.
    QDialog box(fMain::instance() ? static_cast<QWidget*>(fMain::instance()) : this);
    box.setObjectName(QStringLiteral("fSplashBox"));
    box.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* v = new QVBoxLayout(&box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(&box);
    picture->setPixmap(splash->grab());
    v->addWidget(picture);
    box.installEventFilter(this);
    picture->installEventFilter(this);
    execModal(box);
}

bool fAbout::eventFilter(QObject* o, QEvent* e) {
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
        static_cast<QDialog*>(o)->accept();
        return true;
    }
    return AboutBox::eventFilter(o, e);
}

} // namespace tv::kalmor
