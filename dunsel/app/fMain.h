#pragma once
// The desktop edition's main window on the shared MDI frame: its menu tree, toolbar, the
// initial-entry phase and the start-up after the splash (data file, login, clock check, the
// offers of the billing runs).

#include "ListMenu.h"
#include "MainFrame.h"
#include "Money.h"

#include <QDate>

class QAction;
class QMenu;

namespace tv::dunsel {

class fEnter;

class fMain : public MainFrame {
    Q_OBJECT
public:
    explicit fMain(QWidget* parent = nullptr);
    ~fMain() override;

    // The one main window of the process (null before it is made and after it is gone).
    static fMain* instance();

    // The start-up after the splash: title, show, data file, login, initial-entry phase, the
    // first day's date question, the clock check and the billing runs. False when the program is
    // to end (the window has then been closed without the exit question).
    bool Form_Load(fEnter& login);

    // The help texts and icons of this edition's menu items.
    static const QList<MenuExtra>& menuExtras();

    // Runs toolbar button 1..12 (the handler of its menu item, whether that item is shown or not).
    void tbrButtonClick(int index);

    // Shows 启用 while the system is in its initial-entry phase, 用户 and 收费 once it is in use.
    void showStarMenus(bool star);

    // The window's own menu handlers.
    void mnuStar_Click();
    void mnuChangeCZY_Click();
    void mnuCopyFile_Click();
    void mnuToolsSame_Click();
    void mnuUserTongJI_Click();
    // The five lists by billing state and by balance (menu item names).
    void showList(const QString& item);

    QMenu* mnuSystem = nullptr;
    QMenu* mnuLog = nullptr;
    QMenu* mnuZiLiao = nullptr;
    QAction* mnuStar = nullptr; // a menu-bar item without a submenu
    QMenu* mnuUser = nullptr;
    QMenu* mnuSF = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuHelp = nullptr;

    QAction* mnuCZY = nullptr;
    QAction* mnuToolbar = nullptr;
    QAction* mnuStatus = nullptr;

private:
    void buildMenus();
    void buildToolbar();
    // The steps after the login; false when the program is to end.
    bool afterLogin();
    bool firstDay(const QDate& today);
};

// The user statistics' message for the counts and sums (sums in yuan, exact).
struct SubscriberTotals {
    qint64 all = 0;
    qint64 zero = 0;
    qint64 positive = 0;
    qint64 negative = 0;
    Money positiveSum;
    Money negativeSum;
};
QString userStatisticsText(const SubscriberTotals& t);

// The name of the duplicate checker in the program folder.
inline const QString kDuplicateChecker = QStringLiteral("quostin");

} // namespace tv::dunsel
