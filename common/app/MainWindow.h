#pragma once
// The main window both editions run: the shared MDI frame with the edition's menu bar, the
// toolbar, and the second half of the start-up (title, show, open the data, log in), after which
// the edition checks its System row. Each edition's fMain derives from it and hands in its menu
// bar as a table, the third toolbar button and the steps after the login.

#include "MainFrame.h"

#include <QList>

class QAction;
class QDate;
class QMenu;

namespace tv {

class LoginWindow;

// One line of an edition's menu bar, read from top to bottom.
struct MenuLine {
    enum Kind {
        Menu, // a menu on the bar; the items below go into it
        Item, // an item that runs the command of its name
        Separator,
        SubMenu,    // a submenu of the current menu; the items below go into it
        EndSubMenu, // back to the menu on the bar
        BarItem,    // an item on the bar itself, without a menu
        WindowMenu, // the window menu, alike in both editions
    };
    enum State { Plain = 0, Checked = 1, Disabled = 2 };
    Kind kind;
    const char* name = "";
    const char* caption = "";
    int key = 0; // a function key (Qt::Key), 0 for none
    int state = Plain;
};

class MainWindow : public MainFrame {
    Q_OBJECT
public:
    // A toolbar button: caption, tool tip and the command it runs.
    struct Button {
        const char* caption;
        const char* tip;
        const char* command;
    };

    ~MainWindow() override;

    // The start-up after the splash: title, show, open the data, log in, then the edition's
    // steps after the login. False when the program is to end (the window has then been closed
    // without the exit question).
    bool Form_Load(LoginWindow& login);

    // Runs toolbar button 1..12: the command of its menu item, whether that item is shown or
    // not; other indexes do nothing. The window repaints before the button returns.
    void tbrButtonClick(int index);

    // The menu on the bar, or the submenu, of that name (null when the edition has none).
    QMenu* menu(const QString& name) const;

    // The help texts and icons of the edition's menu items.
    const QList<MenuExtra>& menuExtras() const { return extras_; }

    QMenu* mnuSystem = nullptr;
    QMenu* mnuLog = nullptr;
    QMenu* mnuZiLiao = nullptr;
    QMenu* mnuUser = nullptr;
    QMenu* mnuSF = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuHelp = nullptr;

    QAction* mnuCZY = nullptr;
    QAction* mnuChangId = nullptr;
    QAction* mnuChangeCZY = nullptr;
    QAction* mnuSysOption = nullptr;
    QAction* mnuPrintSetup = nullptr;
    QAction* mnuLogView = nullptr;
    QAction* mnuDelet = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuToolbar = nullptr;
    QAction* mnuStatus = nullptr;

protected:
    // `menuBar` is the edition's menu bar, `extras` the help texts and icons of its items;
    // `third` its third toolbar button (the others are alike in both editions).
    MainWindow(const QList<MenuLine>& menuBar, QList<MenuExtra> extras, const Button& third, QWidget* parent);

    // The steps after a login; false when the program is to end.
    virtual bool afterLogin() = 0;
    // Whether toolbar button 1 may open the operators window for the operator logged in; a
    // refusal tells the clerk whatever the edition tells.
    virtual bool mayOpenOperators() = 0;

    // Whether any subscriber is registered (without reading the whole register).
    static bool anySubscriber();
    // The first start on an empty register: today's date is confirmed and recorded as the
    // System row's month and day. False (and the window closed) when the clerk says it is not.
    bool confirmFirstDay(const QDate& today);

private:
    void buildMenus(const QList<MenuLine>& lines);
    void buildToolbar(const Button& third);

    QHash<QString, QMenu*> menus_;
    QList<MenuExtra> extras_;
    QList<QString> buttonCommands_;
};

// The base of an edition's main window `Window`: the one main window of the process as that
// edition's (null before it is made, after it is gone, and when it is not that edition's).
template <class Window>
class MainWindowOf : public MainWindow {
public:
    static Window* instance() { return qobject_cast<Window*>(MainFrame::instance()); }

protected:
    using MainWindow::MainWindow;
};

} // namespace tv
