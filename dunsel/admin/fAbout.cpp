/*
 * Adds a clickable bottom line to the shared about box and handles the clicks on it and on the
 * title.
 */
#include "fAbout.h"

#include "DesktopAdmin.h"
#include "Dialogs.h"
#include "Settings.h"

#include <QLabel>

namespace tv::dunsel {

fAbout::fAbout(AdminHost* host, QWidget* parent)
    : AboutBox(QStringLiteral("关于有线电视收费系统"), kAppName, parent), host_(host) {
    lbl = new QLabel(QStringLiteral("Brevan 有线电视收费管理系统 单机版"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->move(px(300), px(3900));
    lbl->adjustSize();
    addClickable(lbl);
}

void fAbout::Label1_Click() {
    // The timer is stopped first, as it could otherwise fire while the message waits for its
    // answer.
    if (host_)
        host_->stopSplashTimer();
    msgBox(QStringLiteral("好极了,恭喜你点中了！"), Buttons::OK, Icon::Information);
    if (host_)
        host_->showSplash();
}

void fAbout::lbl_Click() {
    accept();
}

void fAbout::clicked(QLabel* label) {
    // Labels are told apart by pointer; a click on another one does nothing here.
    if (label == lbl)
        lbl_Click();
}

} // namespace tv::dunsel
