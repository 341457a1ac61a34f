/*
 * Builds the main window's menus and toolbar from tables, then runs the part of the start-up that
 * needs the window on screen. The constructor turns the edition's menu table into menus and named
 * items and adds twelve buttons that run commands by name. Form_Load later opens the data, shows
 * the login and passes on to the edition's afterLogin; bUnload found raised after either of the
 * first two steps ends the program there. The register check and the first-day question use the
 * shared connection, so they have to wait until it is open.
 */
#include "MainWindow.h"

#include "Db.h"
#include "Dialogs.h"
#include "LoginWindow.h"
#include "Modal.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "SplashWindow.h"
#include "TextNum.h"
#include "Transaction.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace tv {

// The tables are read only during this call and their texts are copied into Qt strings, so they
// need not outlive it; only the extras are kept. An edition's own constructor body finds the menus
// and buttons already made.
MainWindow::MainWindow(const QList<MenuLine>& menuBar, QList<MenuExtra> extras, const Button& third,
                       QWidget* parent)
    : MainFrame(parent), extras_(std::move(extras)) {
    buildMenus(menuBar);
    buildToolbar(third);
}

MainWindow::~MainWindow() = default;

QMenu* MainWindow::menu(const QString& name) const {
    return menus_.value(name);
}

// Walks the table once with two cursors: `top` is the last menu put on the bar, `current` the one
// that receives items. For Menu A, Item x, SubMenu B, Item y, EndSubMenu, Item z, menu A gets x, B
// and z, and B gets y. Both cursors start null, so a Menu or WindowMenu line has to come before
// the first Item, Separator or SubMenu.
void MainWindow::buildMenus(const QList<MenuLine>& lines) {
    QMenuBar* bar = menuBar();
    QMenu* top = nullptr;
    QMenu* current = nullptr;
    auto named = [this](QMenu* m, const QString& name) {
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        // A name used twice leaves only the later menu to be found by menu().
        menus_.insert(name, m);
        return m;
    };
    for (const MenuLine& line : lines) {
        const QString name = QString::fromLatin1(line.name);
        const QString caption = QString::fromUtf8(line.caption);
        switch (line.kind) {
        case MenuLine::Menu:
            top = current = named(bar->addMenu(caption), name);
            break;
        case MenuLine::SubMenu:
            // Hung from `top`, not from `current`, so submenus are one level deep: a second
            // SubMenu line without an EndSubMenu between makes a sibling.
            current = named(top->addMenu(caption), name);
            break;
        case MenuLine::EndSubMenu:
            current = top;
            break;
        case MenuLine::Separator:
            current->addSeparator();
            break;
        case MenuLine::WindowMenu:
            top = current = named(bar->addMenu(QStringLiteral("窗口(&W)")), QStringLiteral("mnuWindow"));
            addItem(current, QStringLiteral("mnuWindowCascade"), QStringLiteral("重叠(&C)"));
            addItem(current, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("水平排列(&H)"));
            addItem(current, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("垂直排列(&V)"));
            addItem(current, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("排列图标(&A)"));
            break;
        case MenuLine::Item:
        case MenuLine::BarItem: {
            // An item on the bar moves neither cursor, so an Item line after it still goes into
            // the menu before it.
            QWidget* where = line.kind == MenuLine::BarItem ? static_cast<QWidget*>(bar) : current;
            QAction* a = addItem(where, name, caption, line.key ? QKeySequence(line.key) : QKeySequence());
            // The states are bits: 3 makes an item both checked and disabled. Checked is also what
            // makes the item a toggle.
            if (line.state & MenuLine::Checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (line.state & MenuLine::Disabled)
                a->setEnabled(false);
            break;
        }
        }
    }

    // These pointers are filled once the whole table is read. A menu that the edition's table
    // lacks stays null here, so test before use.
    mnuSystem = menu(QStringLiteral("mnuSystem"));
    mnuLog = menu(QStringLiteral("mnuLog"));
    mnuZiLiao = menu(QStringLiteral("mnuZiLiao"));
    mnuUser = menu(QStringLiteral("mnuUser"));
    mnuSF = menu(QStringLiteral("mnuSF"));
    mnuTools = menu(QStringLiteral("mnuTools"));
    mnuWindow = menu(QStringLiteral("mnuWindow"));
    mnuHelp = menu(QStringLiteral("mnuHelp"));
    mnuCZY = action(QStringLiteral("mnuCZY"));
    mnuChangId = action(QStringLiteral("mnuChangId"));
    mnuChangeCZY = action(QStringLiteral("mnuChangeCZY"));
    mnuSysOption = action(QStringLiteral("mnuSysOption"));
    mnuPrintSetup = action(QStringLiteral("mnuPrintSetup"));
    mnuLogView = action(QStringLiteral("mnuLogView"));
    mnuDelet = action(QStringLiteral("mnuDelet"));
    mnuExit = action(QStringLiteral("mnuExit"));
    mnuToolbar = action(QStringLiteral("mnuToolbar"));
    mnuStatus = action(QStringLiteral("mnuStatus"));
}

void MainWindow::buildToolbar(const Button& third) {
    tbr = addToolBar(QStringLiteral("tbr"));
    tbr->setObjectName(QStringLiteral("tbr"));
    tbr->setMovable(false);
    tbr->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbr->setIconSize(QSize(24, 24));
    // Position ties things together: entry i goes with icons[i], the object name tbrButton(i+1)
    // and buttonCommands_[i]. A button that moves has to move in both arrays, and the operators
    // button has to stay first, because tbrButtonClick knows it by its number.
    const Button buttons[12] = {
        {"授权", "操作员授权", "mnuCZY"},
        {"交接班", "更换操作员", "mnuChangeCZY"},
        third,
        {"设置", "系统参数设置", "mnuSysOption"},
        {"开户", "登记有线用户", "mnuNewUser"},
        {"用户", "查看所有已登记的有线用户", "mnuViewUser"},
        {"欠费户", "查看欠费有线用户", "mnuUserT"},
        {"未交户", "查看未交费有线用户", "mnuUserW"},
        {"已交户", "查看已交费有线用户", "mnuUserY"},
        {"查询", "自定义查找", "mnuQueryUser"},
        {"收费", "有线用户收费", "mnuSFLR"},
        {"记录", "查看收费记录", "mnuViewSF"},
    };
    const QStyle::StandardPixmap icons[12] = {
        QStyle::SP_DialogApplyButton,      QStyle::SP_BrowserReload,       QStyle::SP_DialogSaveButton,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogNewFolder, QStyle::SP_DirHomeIcon,
        QStyle::SP_MessageBoxWarning,      QStyle::SP_MessageBoxQuestion,  QStyle::SP_DialogYesButton,
        QStyle::SP_FileDialogContentsView, QStyle::SP_DriveHDIcon,         QStyle::SP_FileDialogListView,
    };
    for (int i = 0; i < 12; ++i) {
        QAction* a = tbr->addAction(style()->standardIcon(icons[i]), QString::fromUtf8(buttons[i].caption));
        a->setObjectName(QStringLiteral("tbrButton%1").arg(i + 1));
        a->setToolTip(QString::fromUtf8(buttons[i].tip));
        // The button number counts from 1: the eleventh button (i = 10) passes 11, which reads
        // buttonCommands_[10], mnuSFLR.
        connect(a, &QAction::triggered, this, [this, i] { tbrButtonClick(i + 1); });
        buttonCommands_.append(QString::fromLatin1(buttons[i].command));
    }
}

void MainWindow::tbrButtonClick(int index) {
    if (index < 1 || index > buttonCommands_.size())
        return;
    // The operators window is the administrator's alone, from the button as from the menu.
    if (index == 1 && !mayOpenOperators())
        return;
    runCommand(buttonCommands_[index - 1]);
    QCoreApplication::processEvents();
}

bool MainWindow::Form_Load(LoginWindow& login) {
    try {
        Shared::bOutOption = true;
        setWindowTitle(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("Title"),
                                     QStringLiteral("有线电视收费管理系统")));
        // Without a window manager "maximized" means nothing: take the screen's work area first.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
        login.doLoadDATA();
        // The splash stays on top of other windows, so it has to go before the login is shown.
        SplashWindow::closeSplash();
        if (bUnload) {
            endProgram();
            return false;
        }
        // The dialog's result code is not used; bUnload alone decides whether the start-up goes
        // on.
        execModal(login);
        if (bUnload) {
            endProgram();
            return false;
        }
    } catch (const std::exception& e) {
        // The window stays as far as it got; nothing after the login runs without one.
        ShowError(e);
        return true;
    }
    // Outside the try block, so an exception from the edition's steps reaches the caller and does
    // not count as a finished start-up.
    return afterLogin();
}

bool MainWindow::anySubscriber() {
    // Selects a constant, so the answer depends on whether a row exists and not on what any column
    // holds.
    return Shared::cnn
        ->scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(qid(QStringLiteral("用户资料"))))
        .isValid();
}

bool MainWindow::confirmFirstDay(const QDate& today) {
    const Answer a = msgBox(
        QStringLiteral("请确认今天日期是：") + today.toString(QStringLiteral("yyyy年MM月dd日")) +
            QStringLiteral(" 如果不是，请设置正确的时间！(如果录入了用户资料，将不可人为非法更改时间！ )"),
        Buttons::YesNo, Icon::Question);
    // Any answer but Yes ends the program before anything is written.
    if (a != Answer::Yes) {
        endProgram();
        return false;
    }
    Db& db = *Shared::cnn;
    Transaction tx(db);
    db.execute(
        QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
            .arg(qid(QStringLiteral("System")), qid(QStringLiteral("Month")), qid(QStringLiteral("Date"))),
        {monthNumber(today), db.bindDate(today)});
    tx.commit();
    // The shared System record was read before the update, so it is read again after the commit to
    // show the new month and day.
    Shared::rsSystem->requery();
    return true;
}

} // namespace tv
