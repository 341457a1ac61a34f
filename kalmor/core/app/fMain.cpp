#include "fMain.h"

#include "Clock.h"
#include "Dialogs.h"
#include "LockKeys.h"
#include "Routines.h"
#include "Shared.h"
#include "SystemPrinter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

fMain*& theInstance() {
    static fMain* m = nullptr;
    return m;
}

// Twips of the original design to pixels at normal font size.
int px(int twips) {
    return (twips + 7) / 15;
}

} // namespace

fMain* fMain::instance() {
    return theInstance();
}

fMain::fMain(QWidget* parent) : QMainWindow(parent) {
    theInstance() = this;
    setObjectName(QStringLiteral("fMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    v->addWidget(mdiArea, 1);
    setCentralWidget(central);

    buildMenus();
    buildToolbar();
    buildBottomStrip();
    v->addWidget(Pic);

    setPnlStatus(panel(1));
    resize(1000, 700);
}

fMain::~fMain() {
    if (theInstance() == this)
        theInstance() = nullptr;
    setPnlStatus(nullptr);
}

QAction* fMain::addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    menu->addAction(a);
    actions_.insert(name, a);
    connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    return a;
}

QAction* fMain::action(const QString& name) const {
    return actions_.value(name);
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
    addItem(mnuZiLiao, QStringLiteral("mnuAZRY"), QStringLiteral("安装人员 (&A)"));
    addItem(mnuZiLiao, QStringLiteral("mnuQiYi"), QStringLiteral("用户区域 (&Q)"));
    mnuZiLiao->addSeparator();
    addItem(mnuZiLiao, QStringLiteral("mnuJiBue"), QStringLiteral("类型与月租(&J)"));
    addItem(mnuZiLiao, QStringLiteral("mnuLeiXing"), QStringLiteral("业务费用  (&X)"));

    mnuUser = menu(QStringLiteral("mnuUser"), QStringLiteral("用户(&U)"));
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

    // The list popup: not on the menu bar; list windows pop it up over their list.
    mnuPopMenu = new QMenu(this);
    mnuPopMenu->setObjectName(QStringLiteral("mnuPopMenu"));
    addItem(mnuPopMenu, QStringLiteral("mnuForcolor"), QStringLiteral("前景色... (&C)"));
    addItem(mnuPopMenu, QStringLiteral("mnuBackColor"), QStringLiteral("背景色... (&B)"));
    addItem(mnuPopMenu, QStringLiteral("mnuFont"), QStringLiteral("字体... (&F)"));
    mnuPopMenu->addSeparator();
    addItem(mnuPopMenu, QStringLiteral("mnuPopList"), QStringLiteral("列表 (&L)"));
    addItem(mnuPopMenu, QStringLiteral("mnuPopIcon"), QStringLiteral("大图标 (&I)"));
    addItem(mnuPopMenu, QStringLiteral("mnuPopSmallIcon"), QStringLiteral("小图标 (&S)"));
    addItem(mnuPopMenu, QStringLiteral("mnuPopReport"), QStringLiteral("报表 (&R)"));
    mnuPopMenu->addSeparator();
    mnuPopGrid = addItem(mnuPopMenu, QStringLiteral("mnuPopGrid"), QStringLiteral("网格行 (&G)"));
    mnuPopSel = addItem(mnuPopMenu, QStringLiteral("mnuPopSel"), QStringLiteral("随意选择 (&A)"));
    mnuPopFullRow = addItem(mnuPopMenu, QStringLiteral("mnuPopFullRow"), QStringLiteral("整行选择 (&O)"));
    mnuMulicSel = addItem(mnuPopMenu, QStringLiteral("mnuMulicSel"), QStringLiteral("多行选择 (&M)"));
    for (QAction* a : {mnuPopGrid, mnuPopSel, mnuPopFullRow, mnuMulicSel})
        a->setCheckable(true);
    mnuPopMenu->addSeparator();
    addItem(mnuPopMenu, QStringLiteral("mnuPrint"), QStringLiteral("打印 (&P)"));
    addItem(mnuPopMenu, QStringLiteral("mnuPreview"), QStringLiteral("预览 (&V)"));
    addItem(mnuPopMenu, QStringLiteral("mnuOut"), QStringLiteral("输出 (&O)"));

    // Commands this window carries out itself.
    registerCommand(QStringLiteral("mnuExit"), [this] { close(); });
    registerCommand(QStringLiteral("mnuToolbar"), [this] { tbr->setVisible(mnuToolbar->isChecked()); });
    registerCommand(QStringLiteral("mnuStatus"), [this] { Pic->setVisible(mnuStatus->isChecked()); });
    registerCommand(QStringLiteral("mnuWindowCascade"), [this] { mdiArea->cascadeSubWindows(); });
    registerCommand(QStringLiteral("mnuWindowTileHorizontal"), [this] { tileChildren(true); });
    registerCommand(QStringLiteral("mnuWindowTileVertical"), [this] { tileChildren(false); });
    registerCommand(QStringLiteral("mnuWindowArrangeIcons"), [this] { arrangeIcons(); });
    registerCommand(QStringLiteral("mnuForcolor"), [] { ChooseListForeColor(); });
    registerCommand(QStringLiteral("mnuBackColor"), [] { ChooseListBackColor(); });
    registerCommand(QStringLiteral("mnuFont"), [] { ChooseListFont(); });
    registerCommand(QStringLiteral("mnuPrintSetup"), [] {
        try {
            SystemPrinter::setup();
        } catch (...) {
            // the printer set-up ends silently on a failure
        }
    });
}

void fMain::buildToolbar() {
    tbr = addToolBar(QStringLiteral("tbr"));
    tbr->setObjectName(QStringLiteral("tbr"));
    tbr->setMovable(false);
    tbr->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbr->setIconSize(QSize(24, 24));
    struct B {
        const char* caption;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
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
        connect(a, &QAction::triggered, this, [this, i] { tbrButtonClick(i + 1); });
    }
}

void fMain::buildBottomStrip() {
    Pic = new QWidget(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setFixedHeight(px(315) + 2);
    auto* h = new QHBoxLayout(Pic);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    StatusBAR = new QWidget(Pic);
    StatusBAR->setObjectName(QStringLiteral("StatusBAR"));
    auto* sh = new QHBoxLayout(StatusBAR);
    sh->setContentsMargins(1, 1, 1, 1);
    sh->setSpacing(2);
    struct P {
        const char* text;
        const char* tip;
        int width;
    };
    const P ps[7] = {{"就绪", "就绪", 10584}, {"当前操作员:", "当前操作员:", 2117},
                     {"", "", 1764},          {"", "", 1764},
                     {"", "", 1235},          {"CAPS", "", 1235},
                     {"NUM", "", 1235}};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(QString::fromUtf8(ps[i].text), StatusBAR);
        l->setObjectName(QStringLiteral("StatusBAR_Panel%1").arg(i + 1));
        l->setToolTip(QString::fromUtf8(ps[i].tip));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setIndent(3);
        if (i == 0) {
            l->setMinimumWidth(120);
            sh->addWidget(l, 1);
        } else {
            l->setMinimumWidth(px(ps[i].width));
            if (i >= 3)
                l->setAlignment(Qt::AlignCenter);
            sh->addWidget(l, 0);
        }
        panels_.append(l);
    }
    h->addWidget(StatusBAR);

    // The progress bar lies over the left of the status bar while a list loads.
    Prb = new QProgressBar(Pic);
    Prb->setObjectName(QStringLiteral("Prb"));
    Prb->setGeometry(1, 1, px(6000), px(255));
    Prb->setTextVisible(false);
    Prb->setRange(0, 100);
    Prb->hide();
    Prb->raise();

    clockTimer_ = new QTimer(this);
    connect(clockTimer_, &QTimer::timeout, this, &fMain::updateClockPanels);
    clockTimer_->start(1000);
    updateClockPanels();
}

QLabel* fMain::panel(int index) const {
    return panels_.value(index - 1);
}

void fMain::updateClockPanels() {
    const QDateTime now = Clock::now();
    panel(4)->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    panel(5)->setText(now.time().toString(QStringLiteral("HH:mm")));
    const LockKeys k = queryLockKeys();
    panel(6)->setEnabled(k.caps);
    panel(7)->setEnabled(k.num);
}

void fMain::registerCommand(const QString& name, std::function<void()> handler) {
    commands_.insert(name, std::move(handler));
}

void fMain::runCommand(const QString& name) {
    auto it = commands_.constFind(name);
    if (it == commands_.constEnd())
        return;
    try {
        (*it)();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fMain::tbrButtonClick(int index) {
    static const char* const commands[13] = {
        nullptr,    "mnuCZY",   "mnuChangeCZY", nullptr,        "mnuSysOption", "mnuNewUser", "mnuViewUser",
        "mnuUserT", "mnuUserW", "mnuUserY",     "mnuQueryUser", "mnuSFLR",      "mnuViewSF"};
    if (index == 1) {
        if (mnuCZY->isEnabled())
            runCommand(QStringLiteral("mnuCZY"));
    } else if (index == 3) {
        exportActiveList();
    } else if (index >= 2 && index <= 12) {
        runCommand(QString::fromLatin1(commands[index]));
    }
    QCoreApplication::processEvents();
}

void fMain::exportActiveList() {
    QTreeWidget* l = lvwActive();
    if (!l) {
        msgBox(QStringLiteral("未指定要导出的资料!"), Buttons::OK, Icon::Exclamation);
        return;
    }
    try {
        if (auto& exporter = listExporter())
            exporter(l, QStringLiteral("未命名"));
    } catch (...) {
        // failures of the export button are ignored
    }
}

void fMain::tileChildren(bool horizontal) {
    QList<QMdiSubWindow*> wins;
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            wins.append(w);
    if (wins.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(wins.size());
    for (int i = 0; i < n; ++i) {
        wins[i]->showNormal();
        if (horizontal) {
            const int h = area.height() / n;
            wins[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            wins[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void fMain::arrangeIcons() {
    const QRect area = mdiArea->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* w : mdiArea->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize s = w->size();
        w->move(x, area.height() - s.height());
        x += s.width();
    }
}

void fMain::endProgram() {
    ended_ = true;
    closingConfirmed_ = true;
    close();
}

bool fMain::closeChildren() {
    if (!mdiArea)
        return true;
    // The window in front first, then the others from the top down, each through its own close
    // path and in front while it decides: a window with an unfinished entry refuses or asks, and
    // the clerk sees which one. A window that hides itself on close (keeping its content for the
    // next showing) has agreed.
    QList<QPointer<QMdiSubWindow>> order;
    const QList<QMdiSubWindow*> stack = mdiArea->subWindowList(QMdiArea::StackingOrder);
    if (QMdiSubWindow* active = mdiArea->activeSubWindow())
        order << active;
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (*it != mdiArea->activeSubWindow())
            order << *it;
    for (const QPointer<QMdiSubWindow>& sub : order) {
        if (!sub || !sub->isVisible())
            continue;
        mdiArea->setActiveSubWindow(sub);
        sub->close();
        if (sub && sub->isVisible()) {
            mdiArea->setActiveSubWindow(sub);
            sub->raise();
            return false;
        }
    }
    return true;
}

void fMain::closeEvent(QCloseEvent* event) {
    if (!closingConfirmed_) {
        if (msgBox(QStringLiteral("退出系统吗?"), Buttons::YesNo, Icon::Question) != Answer::Yes) {
            event->ignore();
            return;
        }
        // Every open window agrees before anything is closed; one refusal keeps the program, and
        // the connection, as they are.
        if (!closeChildren()) {
            event->ignore();
            return;
        }
        closingConfirmed_ = true;
        ended_ = true;
    }
    // The windows have closed on an open connection; only now does it go.
    mdiArea->closeAllSubWindows();
    closeConnection();
    event->accept();
    QCoreApplication::exit(0);
}

void fMain::showChild(QWidget* window, bool deleteOnClose)
{
    if (!mdiArea) {
        window->show();
        return;
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub) {
        window->setParent(nullptr);
        sub = mdiArea->addSubWindow(window);
        if (deleteOnClose)
            sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->show();
    window->show();
    mdiArea->setActiveSubWindow(sub);
}

} // namespace tv
