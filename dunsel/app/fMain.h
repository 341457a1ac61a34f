#pragma once
// The desktop edition's main window on the shared main window: its menu tree, the initial-entry
// phase, its own menu commands, and the steps after the login (clock check, the offers of the
// billing runs).

#include "MainWindow.h"
#include "Money.h"

class QAction;
class QMenu;

namespace tv::dunsel {

class fMain : public MainWindowOf<fMain> {
    Q_OBJECT
public:
    explicit fMain(QWidget* parent = nullptr);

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

    QAction* mnuStar = nullptr; // a menu-bar item without a submenu
    QMenu* mnuView = nullptr;

protected:
    // Initial-entry phase, the first day's date question, the clock check and the billing runs.
    bool afterLogin() override;
    // For the administrator alone; the button tells any other operator why nothing opens.
    bool mayOpenOperators() override;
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
