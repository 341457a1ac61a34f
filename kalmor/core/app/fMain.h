#pragma once
// The MDI frame of the program: menu bar, toolbar, the bottom strip with the status bar and the
// shared progress bar, the list popup menu, and the second half of the start-up.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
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

class fEnter;

class fMain : public QMainWindow {
    Q_OBJECT
public:
    explicit fMain(QWidget* parent = nullptr);
    ~fMain() override;

    // The one main window of the process (null before it is made and after it is gone).
    static fMain* instance();

    // The start-up after the splash: title, show, open the data, log in, check the System row.
    // False when the program is to end (the window has then been closed without the exit question).
    bool Form_Load(fEnter& login);

    // Menu commands whose windows other parts of the program provide are registered here by
    // menu item name; an unregistered command does nothing.
    void registerCommand(const QString& name, std::function<void()> handler);
    bool hasCommand(const QString& name) const { return commands_.contains(name); }
    void runCommand(const QString& name);
    // The menu item (or popup item) of that name.
    QAction* action(const QString& name) const;

    // The export button: exports the active list under the proposed name "未命名".
    void exportActiveList();
    // Runs toolbar button 1..12.
    void tbrButtonClick(int index);

    // Ends the program without the exit question (start-up refused, login given up).
    void endProgram();
    bool ended() const { return ended_; }

    // Status bar panel 1..7.
    QLabel* panel(int index) const;

    // Shows a window inside the MDI area, framing it the first time, and makes it the active
    // child. With deleteOnClose the frame's close destroys the window too (windows loaded for
    // one use); without it the window outlives its frame being hidden (one instance per run).
    void showChild(QWidget* window, bool deleteOnClose);

    bool bUnload = false;

    QMdiArea* mdiArea = nullptr;
    QToolBar* tbr = nullptr;
    QWidget* Pic = nullptr;
    QProgressBar* Prb = nullptr;
    QWidget* StatusBAR = nullptr;

    QMenu* mnuSystem = nullptr;
    QMenu* mnuZiLiao = nullptr;
    QMenu* mnuUser = nullptr;
    QMenu* mnuSF = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuLog = nullptr;
    QMenu* mnuPopMenu = nullptr;

    QAction* mnuDataIn = nullptr;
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

    // The four toggles of the list popup menu (their check marks follow SyncListMenus).
    QAction* mnuPopGrid = nullptr;
    QAction* mnuPopSel = nullptr;
    QAction* mnuPopFullRow = nullptr;
    QAction* mnuMulicSel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildBottomStrip();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key = {});
    void tileChildren(bool horizontal);
    void arrangeIcons();
    void updateClockPanels();
    bool checkSystemRow();
    // Asks every child window to close, in turn; false at the first that refuses.
    bool closeChildren();

    QHash<QString, std::function<void()>> commands_;
    QHash<QString, QAction*> actions_;
    QList<QLabel*> panels_;
    QTimer* clockTimer_ = nullptr;
    bool ended_ = false;
    bool closingConfirmed_ = false;
};

} // namespace tv
