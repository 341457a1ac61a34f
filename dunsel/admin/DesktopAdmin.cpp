/*
 * Runs the desktop's administration windows as modal dialogs over the main frame. Each open
 * function builds its dialog on the stack, runs it to its end and turns a std::exception from
 * either step into an error box. registerDesktopAdmin ties the menu names to these functions and
 * to the shared admin ones. The settings and about windows also get the host, through which they
 * act on the main window.
 */
#include "DesktopAdmin.h"

#include "AdminCommands.h"
#include "DesktopOperators.h"
#include "Dialogs.h"
#include "HelpFile.h"
#include "MainFrame.h"
#include "Modal.h"
#include "Routines.h"
#include "Shared.h"
#include "fAbout.h"
#include "fSetting.h"

namespace tv::dunsel {

namespace {

QWidget* owner() {
    return MainFrame::instance();
}

} // namespace

void openSettings(AdminHost& host) {
    // Without the right the command ends before a window is built.
    if (!CheckRight(QStringLiteral("系统设置")))
        return;
    try {
        fSetting w(&host, owner());
        execModal(w);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void openOperators() {
    if (!admin::operatorsMayOpen())
        return;
    try {
        fSysUser w(owner());
        execModal(w);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void changeOperator() {
    // The outgoing operator's windows would go on working under the incoming one's name.
    if (Shared::iOpenForms != 0) {
        // With iOpenForms at 1, for example, this message shows and no dialog is built.
        msgBox(QStringLiteral("必须关闭所有窗口才能更换操作员!"), Buttons::OK, Icon::Exclamation);
        return;
    }
    try {
        sCngCZY w(owner());
        execModal(w);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void openAbout(AdminHost& host) {
    try {
        fAbout w(&host, owner());
        execModal(w);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void registerDesktopAdmin(MainFrame& main, AdminHost& host) {
    // The lambdas copy this pointer and use it when a menu item runs, long after this call has
    // returned.
    AdminHost* h = &host;
    main.registerCommand(QStringLiteral("mnuSysOption"), [h] { openSettings(*h); });
    main.registerCommand(QStringLiteral("mnuCZY"), [] { openOperators(); });
    main.registerCommand(QStringLiteral("mnuChangeCZY"), [] { changeOperator(); });
    main.registerCommand(QStringLiteral("mnuChangId"), [] { admin::changePassword(); });
    main.registerCommand(QStringLiteral("mnuLogView"), [] { admin::showOperatorLog(); });
    main.registerCommand(QStringLiteral("mnuDelet"), [] { admin::deleteOperatorLog(); });
    main.registerCommand(QStringLiteral("mnuTopic"), [] { admin::openHelp(); });
    main.registerCommand(QStringLiteral("mnuHlpSerch"), [] { admin::openHelp(); });
    main.registerCommand(QStringLiteral("mnuAbout"), [h] { openAbout(*h); });
}

} // namespace tv::dunsel
