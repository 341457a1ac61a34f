#pragma once
// The server edition's main window: its menu bar, toolbar and the second half of the start-up,
// on the shared MDI frame.

#include "ListMenu.h"
#include "MainFrame.h"

class QAction;
class QMenu;

namespace tv {

class fEnter;

class fMain : public MainFrame {
    Q_OBJECT
public:
    explicit fMain(QWidget* parent = nullptr);
    ~fMain() override;

    // The one main window of the process (null before it is made, after it is gone, and when the
    // main window is not the server edition's).
    static fMain* instance();

    // The start-up after the splash: title, show, open the data, log in, check the System row.
    // False when the program is to end (the window has then been closed without the exit question).
    bool Form_Load(fEnter& login);

    // The help texts and icons of this edition's menu items.
    static const QList<MenuExtra>& menuExtras();

    // Runs toolbar button 1..12.
    void tbrButtonClick(int index);

    QMenu* mnuSystem = nullptr;
    QMenu* mnuZiLiao = nullptr;
    QMenu* mnuUser = nullptr;
    QMenu* mnuSF = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuLog = nullptr;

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

private:
    void buildMenus();
    void buildToolbar();
    bool checkSystemRow();
};

} // namespace tv
