#pragma once
// The desktop edition's administration commands and what its main window lends them.
//
// The desktop main window calls registerDesktopAdmin() once it is built; the commands run by menu
// item name: mnuSysOption (settings), mnuCZY (operators), mnuChangeCZY (change of operator),
// mnuChangId (own password), mnuLogView and mnuDelet (operator log), mnuTopic and mnuHlpSerch
// (help document) and mnuAbout (about box). They work on the shared connection and recordsets
// (Shared::cnn on TV.Dat, rsSysUser, rsSystem, rsLog) the start-up has opened.

namespace tv {
class MainFrame;
}

namespace tv::dunsel {

// What the desktop main window does for the administration windows.
class AdminHost {
public:
    virtual ~AdminHost() = default;
    // The settings window has put the system back into its initial-entry phase (System.Star is
    // already stored False and the operator log has its row): the main window shows mnuStar,
    // hides mnuUser and mnuSF and sets its flag bStar to false.
    virtual void initialEntryRestored() = 0;
    // The about box's title was clicked: the start-up window's timer is stopped, so that it starts
    // nothing (called before the about box's own message).
    virtual void stopSplashTimer() = 0;
    // Then the start-up window is shown modally over the main window; it closes on a click or a key.
    virtual void showSplash() = 0;
};

// Registers the commands with the main window. The host must outlive the main window's commands.
void registerDesktopAdmin(MainFrame& main, AdminHost& host);

// The commands, callable on their own (tests, toolbar buttons).
void openSettings(AdminHost& host);
void openOperators();
void changeOperator();
void openAbout(AdminHost& host);

} // namespace tv::dunsel
