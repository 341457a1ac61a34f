/*
 * Builds the server edition's menus and toolbar and turns a toolbar click into a menu command. The
 * constructor makes the menus first, then twelve buttons numbered from 1. A click passes its
 * number to tbrButtonClick, which looks it up in a table of menu object names and hands the name
 * to runCommand. These object names link menus, help texts and toolbar, so a rename has to be made
 * in each of those places.
 */
#include "fMain.h"

#include "Routines.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace tv {

fMain* fMain::instance() {
    return qobject_cast<fMain*>(MainFrame::instance());
}

// The menus come first because tbrButtonClick reads mnuCZY, which stays null until buildMenus has
// run.
fMain::fMain(QWidget* parent) : MainFrame(parent) {
    buildMenus();
    buildToolbar();
}

fMain::~fMain() = default;

const QList<MenuExtra>& fMain::menuExtras() {
    // Built once, on the first call, and returned by reference, so the list lives until the
    // program ends. The first field of each row is an object name that buildMenus also gives;
    // mnuNewUser, for example, is the item made there with F2.
    static const QList<MenuExtra> extras = {
        {QStringLiteral("mnuChangId"), QStringLiteral("设置各操作人员的登录密码及登录密码修改"), QString()},
        {QStringLiteral("mnuCZY"), QStringLiteral("设定操作人员对本系统的操作权限"), QStringLiteral("权限")},
        {QStringLiteral("mnuSysOption"), QStringLiteral("设置系统运行参数"), QStringLiteral("设置"), true},
        {QStringLiteral("mnuExit"), QString(), QStringLiteral("退出")},
        {QStringLiteral("mnuQiYi"), QStringLiteral("对不同的用户群实行分区以方便管理"), QStringLiteral("区域"), true},
        {QStringLiteral("mnuJiBue"), QStringLiteral(" 对不同级别的电视用户执行不同的月租费收费标准"), QString()},
        {QStringLiteral("mnuLeiXing"), QStringLiteral(" 设置开户、报停、迁移等各项业务的收费标准"), QStringLiteral("类型")},
        {QStringLiteral("mnuNewUser"), QStringLiteral("电视用户入网开户并设置电视资料,缴交主机初装费"), QStringLiteral("开户")},
        {QStringLiteral("mnuUserY"), QString(), QStringLiteral("已交")},
        {QStringLiteral("mnuPaiGongDan"), QString(), QStringLiteral("派工")},
        {QStringLiteral("mnuSFLR"), QString(), QStringLiteral("缴费")},
        {QStringLiteral("mnuViewSF"), QString(), QStringLiteral("记录")},
        {QStringLiteral("mnuJieZhang"), QString(), QStringLiteral("统计")},
        {QStringLiteral("mnuTopic"), QString(), QStringLiteral("帮助")},
    };
    return extras;
}

void fMain::buildMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const QString& name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        return m;
    };

    mnuSystem = menu(QStringLiteral("mnuSystem"), QStringLiteral("系统(&S)"));
    mnuDataIn = addItem(mnuSystem, QStringLiteral("mnuDataIn"), QStringLiteral("导入原用户资料(&I)"));
    // The item stays visible but greyed; nothing in the menu or toolbar code enables it again.
    mnuDataIn->setEnabled(false);
    mnuSystem->addSeparator();
    mnuCZY = addItem(mnuSystem, QStringLiteral("mnuCZY"), QStringLiteral("操作员(&U)"));
    mnuSystem->addSeparator();
    mnuChangId = addItem(mnuSystem, QStringLiteral("mnuChangId"), QStringLiteral("更换口令"));
    mnuChangeCZY = addItem(mnuSystem, QStringLiteral("mnuChangeCZY"), QStringLiteral("更换操作员 (&R)"));
    mnuSystem->addSeparator();
    mnuSysOption = addItem(mnuSystem, QStringLiteral("mnuSysOption"), QStringLiteral("系统设置 (&O)"));
    mnuPrintSetup = addItem(mnuSystem, QStringLiteral("mnuPrintSetup"), QStringLiteral("打印设置 (&S)"));
    mnuSystem->addSeparator();
    mnuLog = mnuSystem->addMenu(QStringLiteral("上机日志 (&L)"));
    mnuLog->setObjectName(QStringLiteral("mnuLog"));
    mnuLogView = addItem(mnuLog, QStringLiteral("mnuLogView"), QStringLiteral("查看 (&V)"));
    mnuDelet = addItem(mnuLog, QStringLiteral("mnuDelet"), QStringLiteral("删除 (&D)"));
    mnuSystem->addSeparator();
    mnuExit = addItem(mnuSystem, QStringLiteral("mnuExit"), QStringLiteral("退出系统 (&E)"));

    mnuZiLiao = menu(QStringLiteral("mnuZiLiao"), QStringLiteral("资料(&Z)"));
    // Items without a member pointer are reached by their object name, the way tbrButtonClick asks
    // runCommand for mnuNewUser.
    addItem(mnuZiLiao, QStringLiteral("mnuAZRY"), QStringLiteral("安装人员 (&A)"));
    addItem(mnuZiLiao, QStringLiteral("mnuQiYi"), QStringLiteral("用户区域 (&Q)"));
    mnuZiLiao->addSeparator();
    addItem(mnuZiLiao, QStringLiteral("mnuJiBue"), QStringLiteral("类型与月租(&J)"));
    addItem(mnuZiLiao, QStringLiteral("mnuLeiXing"), QStringLiteral("业务费用  (&X)"));

    mnuUser = menu(QStringLiteral("mnuUser"), QStringLiteral("用户(&U)"));
    // F2, F3, F4, F8 and F11 are taken by items of this menu and the next. A new shortcut must
    // differ from them, since Qt triggers neither action when two active ones claim the same key.
    addItem(mnuUser, QStringLiteral("mnuNewUser"), QStringLiteral("开户(登记用户) (&N)"),
            QKeySequence(Qt::Key_F2));
    addItem(mnuUser, QStringLiteral("mnuPaiGongDan"), QStringLiteral("派工(开户,报停,迁移,转户)"),
            QKeySequence(Qt::Key_F3));
    addItem(mnuUser, QStringLiteral("mnuViewUser"), QStringLiteral("所有用户业务 (&V)"));
    mnuUser->addSeparator();
    addItem(mnuUser, QStringLiteral("mnuNoStop"), QStringLiteral("未报停用户 (&J)"));
    addItem(mnuUser, QStringLiteral("mnuStopCalc"), QStringLiteral("报停用户 (&S)"));
    addItem(mnuUser, QStringLiteral("mnuQueryUser"), QStringLiteral("用户查询 (&Q)"));
    mnuUser->addSeparator();
    addItem(mnuUser, QStringLiteral("mnuUserY"), QStringLiteral("已交费用户(&A)"));
    addItem(mnuUser, QStringLiteral("mnuUserW"), QStringLiteral("到期用户(&W)"));
    addItem(mnuUser, QStringLiteral("mnuUserT"), QStringLiteral("欠费用户(&T)"));
    mnuUser->addSeparator();
    addItem(mnuUser, QStringLiteral("mnuUserTongJI"), QStringLiteral("用户统计 (&R)"));

    mnuSF = menu(QStringLiteral("mnuSF"), QStringLiteral("收费(&P)"));
    addItem(mnuSF, QStringLiteral("mnuSFLR"), QStringLiteral("收费录入(收月租费,业务费) (&P)"),
            QKeySequence(Qt::Key_F4));
    mnuSF->addSeparator();
    addItem(mnuSF, QStringLiteral("mnuViewSF"), QStringLiteral("查看每日收费记录 (&V)"),
            QKeySequence(Qt::Key_F8));
    addItem(mnuSF, QStringLiteral("mnuJieZhang"), QStringLiteral("统计收费记录 (&J)"),
            QKeySequence(Qt::Key_F11));

    mnuTools = menu(QStringLiteral("mnuTools"), QStringLiteral("工具(&T)"));
    addItem(mnuTools, QStringLiteral("mnuPrintDanJu"), QStringLiteral("打印空白单据(&P)"));
    addItem(mnuTools, QStringLiteral("mnuToolsFanWei"), QStringLiteral("检索字段范围 (&W)"));
    mnuTools->addSeparator();
    mnuToolbar = addItem(mnuTools, QStringLiteral("mnuToolbar"), QStringLiteral("工具栏 (&T)"));
    mnuStatus = addItem(mnuTools, QStringLiteral("mnuStatus"), QStringLiteral("状态栏 (&S)"));
    // Only a checkable action can show a check mark, so setCheckable comes before setChecked for
    // both items.
    mnuToolbar->setCheckable(true);
    mnuToolbar->setChecked(true);
    mnuStatus->setCheckable(true);
    mnuStatus->setChecked(true);

    mnuWindow = menu(QStringLiteral("mnuWindow"), QStringLiteral("窗口(&W)"));
    addItem(mnuWindow, QStringLiteral("mnuWindowCascade"), QStringLiteral("重叠(&C)"));
    addItem(mnuWindow, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("水平排列(&H)"));
    addItem(mnuWindow, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("垂直排列(&V)"));
    addItem(mnuWindow, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("排列图标(&A)"));

    mnuHelp = menu(QStringLiteral("mnuHelp"), QStringLiteral("帮助(&H)"));
    addItem(mnuHelp, QStringLiteral("mnuTopic"), QStringLiteral("主题 (&T)"));
    addItem(mnuHelp, QStringLiteral("mnuHlpSerch"), QStringLiteral("搜索 (&S)"));
    mnuHelp->addSeparator();
    addItem(mnuHelp, QStringLiteral("mnuAbout"), QStringLiteral("关于有线电视收费系统 (&A)"));

}

void fMain::buildToolbar() {
    tbr = addToolBar(QStringLiteral("tbr"));
    // Qt's saveState identifies a toolbar by its object name; the argument of addToolBar is only
    // its title.
    tbr->setObjectName(QStringLiteral("tbr"));
    tbr->setMovable(false);
    tbr->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbr->setIconSize(QSize(24, 24));
    struct B {
        const char* caption;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
    // The order is the numbering: row 0 becomes button 1 and row 11 button 12. Inserting or moving
    // a row also means changing the commands table in tbrButtonClick, its special cases for 1 and
    // 3 and its upper bound of 12.
    const B buttons[12] = {
        {"授权", "操作员授权", QStyle::SP_DialogApplyButton},
        {"交接班", "更换操作员", QStyle::SP_BrowserReload},
        {"导出", "将列表数据转为其它格式的数据", QStyle::SP_DialogSaveButton},
        {"设置", "系统参数设置", QStyle::SP_FileDialogDetailedView},
        {"开户", "登记有线用户", QStyle::SP_FileDialogNewFolder},
        {"用户", "查看所有已登记的有线用户", QStyle::SP_DirHomeIcon},
        {"欠费户", "查看欠费有线用户", QStyle::SP_MessageBoxWarning},
        {"未交户", "查看未交费有线用户", QStyle::SP_MessageBoxQuestion},
        {"已交户", "查看已交费有线用户", QStyle::SP_DialogYesButton},
        {"查询", "自定义查找", QStyle::SP_FileDialogContentsView},
        {"收费", "有线用户收费", QStyle::SP_DriveHDIcon},
        {"记录", "查看收费记录", QStyle::SP_FileDialogListView},
    };
    for (int i = 0; i < 12; ++i) {
        QAction* a =
            tbr->addAction(style()->standardIcon(buttons[i].icon), QString::fromUtf8(buttons[i].caption));
        a->setObjectName(QStringLiteral("tbrButton%1").arg(i + 1));
        a->setToolTip(QString::fromUtf8(buttons[i].tip));
        // i is captured by value, because the loop variable is gone when the click arrives. For
        // 欠费户, i is 6, the button is named tbrButton7 and the call is tbrButtonClick(7), which
        // finds mnuUserT.
        connect(a, &QAction::triggered, this, [this, i] { tbrButtonClick(i + 1); });
    }
}

void fMain::tbrButtonClick(int index) {
    // Indexed by the button number itself: slot 0 is filler because the numbers start at 1, and
    // slot 3 is empty because that button calls exportActiveList instead of a menu command.
    static const char* const commands[13] = {
        nullptr,    "mnuCZY",   "mnuChangeCZY", nullptr,        "mnuSysOption", "mnuNewUser", "mnuViewUser",
        "mnuUserT", "mnuUserW", "mnuUserY",     "mnuQueryUser", "mnuSFLR",      "mnuViewSF"};
    // Button 1 does nothing while its menu item is disabled. The other buttons pass on their
    // command without such a test here.
    if (index == 1) {
        if (mnuCZY->isEnabled())
            runCommand(QStringLiteral("mnuCZY"));
    } else if (index == 3) {
        exportActiveList();
    } else if (index >= 2 && index <= 12) {
        // The range test keeps the table access within 2 to 12, and 3 has been taken above, so the
        // entry is never null here. An index of 0 or 13 runs nothing.
        runCommand(QString::fromLatin1(commands[index]));
    }
    // Waiting events, such as repaints, are handled before the return, whatever the index was. A
    // further click can therefore be handled inside this call.
    QCoreApplication::processEvents();
}

} // namespace tv
