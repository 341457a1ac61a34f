#pragma once
// The MDI frame both editions' main windows are built on: the MDI area, the bottom strip with
// the status bar and the shared progress bar, the list popup menu, the named commands behind menu
// items and toolbar buttons, and the closing of the program (every window with unsaved input has
// to agree). The main window (MainWindow) adds the menu bar, toolbar and start-up.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace tv {

// The help text shown in the status panel while a menu item is highlighted, and its icon (a key
// of the list menus' iconKeys()); either may be empty. iconFirst sets the icon before the text
// (an unknown key throws, so the order decides what is set before it).
struct MenuExtra {
    QString item;
    QString help;
    QString icon;
    bool iconFirst = false;
};

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    // The one main window of the process (null before it is made and after it is gone).
    static MainFrame* instance();
    // The keys that close the child window in front which Qt's own close keys (given) lack.
    static QList<QKeySequence> childCloseKeysToAdd(const QList<QKeySequence>& platformCloseKeys);

    // Menu commands whose windows other parts of the program provide are registered here by
    // menu item name; an unregistered command does nothing.
    void registerCommand(const QString& name, std::function<void()> handler);
    bool hasCommand(const QString& name) const { return commands_.contains(name); }
    void runCommand(const QString& name);
    // The menu item (or popup item) of that name.
    QAction* action(const QString& name) const;

    // The export button: exports the active list under the proposed name "未命名".
    void exportActiveList();

    // Ends the program without the exit question (start-up refused, login given up).
    void endProgram();
    bool ended() const { return ended_; }

    // Status bar panel 1..7.
    QLabel* panel(int index) const;

    // Shows a window inside the MDI area, framing it the first time, and makes it the active
    // child. With deleteOnClose the frame's close destroys the window too (windows loaded for
    // one use); without it the window outlives its frame being hidden (one instance per run).
    void showChild(QWidget* window, bool deleteOnClose);

    // Asks every child window to close, in turn; false at the first that refuses (it is left in
    // front). Tools that must close the data first use it too.
    bool closeChildren();

    bool bUnload = false;

    QMdiArea* mdiArea = nullptr;
    QToolBar* tbr = nullptr;
    QWidget* Pic = nullptr;
    QProgressBar* Prb = nullptr;
    QWidget* StatusBAR = nullptr;
    QMenu* mnuPopMenu = nullptr;

    // The four toggles of the list popup menu (their check marks follow SyncListMenus).
    QAction* mnuPopGrid = nullptr;
    QAction* mnuPopSel = nullptr;
    QAction* mnuPopFullRow = nullptr;
    QAction* mnuMulicSel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Adds a menu item (to a menu, or to the menu bar itself) whose trigger runs the command of
    // the same name.
    QAction* addItem(QWidget* menu, const QString& name, const QString& caption, const QKeySequence& key = {});
    // Lets the edition close its data at the very end (after every window has closed); the
    // default closes the shared connection.
    virtual void closeData();

private:
    void buildPopupMenu();
    void buildBottomStrip();
    void tileChildren(bool horizontal);
    void arrangeIcons();
    void updateClockPanels();

    QHash<QString, std::function<void()>> commands_;
    QHash<QString, QAction*> actions_;
    QList<QLabel*> panels_;
    QTimer* clockTimer_ = nullptr;
    bool ended_ = false;
    bool closingConfirmed_ = false;
};

} // namespace tv
