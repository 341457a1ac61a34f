#include "MainFrame.h"

#include "Clock.h"
#include "Dialogs.h"
#include "LockKeys.h"
#include "Routines.h"
#include "Shared.h"
#include "SystemPrinter.h"
#include "WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tv {

namespace {

MainFrame*& theInstance() {
    static MainFrame* m = nullptr;
    return m;
}

// Twips of the original design to pixels at normal font size.
int px(int twips) {
    return (twips + 7) / 15;
}

} // namespace

QList<QKeySequence> MainFrame::childCloseKeysToAdd(const QList<QKeySequence>& platformCloseKeys) {
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (platformCloseKeys.contains(ctrlF4))
        return {};
    return {ctrlF4};
}

MainFrame* MainFrame::instance() {
    return theInstance();
}

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent) {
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
    // Ctrl+F4 closes the child window in front. Qt gives child windows that key only where the
    // desktop's key scheme has it (elsewhere its close key is Ctrl+W alone); a second shortcut
    // on the same key would make both ambiguous, so it is added only where it is missing.
    for (const QKeySequence& key : childCloseKeysToAdd(QKeySequence::keyBindings(QKeySequence::Close))) {
        auto* closeChild = new QShortcut(key, this);
        connect(closeChild, &QShortcut::activated, mdiArea, &QMdiArea::closeActiveSubWindow);
    }

    buildPopupMenu();
    buildBottomStrip();
    v->addWidget(Pic);

    // Commands of the frame itself; the editions' menus carry items of these names.
    registerCommand(QStringLiteral("mnuExit"), [this] { close(); });
    registerCommand(QStringLiteral("mnuToolbar"), [this] {
        if (tbr && action(QStringLiteral("mnuToolbar")))
            tbr->setVisible(action(QStringLiteral("mnuToolbar"))->isChecked());
    });
    registerCommand(QStringLiteral("mnuStatus"), [this] {
        if (action(QStringLiteral("mnuStatus")))
            Pic->setVisible(action(QStringLiteral("mnuStatus"))->isChecked());
    });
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

    // The program's own icon on its windows and their frames (without one the toolkit shows its
    // own logo in every child window's title bar).
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));

    setPnlStatus(panel(1));
    resize(1000, 700);
}

MainFrame::~MainFrame() {
    if (theInstance() == this)
        theInstance() = nullptr;
    setPnlStatus(nullptr);
}

QAction* MainFrame::addItem(QWidget* menu, const QString& name, const QString& caption, const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    menu->addAction(a);
    actions_.insert(name, a);
    connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    return a;
}

QAction* MainFrame::action(const QString& name) const {
    return actions_.value(name);
}

void MainFrame::buildPopupMenu() {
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
    addItem(mnuPopMenu, QStringLiteral("mnuOut"), QStringLiteral("输出 (&X)"));

}

void MainFrame::buildBottomStrip() {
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
    connect(clockTimer_, &QTimer::timeout, this, &MainFrame::updateClockPanels);
    clockTimer_->start(1000);
    updateClockPanels();
}

QLabel* MainFrame::panel(int index) const {
    return panels_.value(index - 1);
}

void MainFrame::updateClockPanels() {
    const QDateTime now = Clock::now();
    panel(4)->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    panel(5)->setText(now.time().toString(QStringLiteral("HH:mm")));
    const LockKeys k = queryLockKeys();
    panel(6)->setEnabled(k.caps);
    panel(7)->setEnabled(k.num);
}

void MainFrame::registerCommand(const QString& name, std::function<void()> handler) {
    commands_.insert(name, std::move(handler));
}

void MainFrame::runCommand(const QString& name) {
    auto it = commands_.constFind(name);
    if (it == commands_.constEnd())
        return;
    try {
        (*it)();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void MainFrame::exportActiveList() {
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

void MainFrame::tileChildren(bool horizontal) {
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

void MainFrame::arrangeIcons() {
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

void MainFrame::endProgram() {
    ended_ = true;
    closingConfirmed_ = true;
    close();
}

bool MainFrame::closeChildren() {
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

void MainFrame::closeEvent(QCloseEvent* event) {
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
    closeData();
    event->accept();
    QCoreApplication::exit(0);
}

void MainFrame::showChild(QWidget* window, bool deleteOnClose)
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
    fitInsideArea(sub);
}

void MainFrame::closeData() {
    closeConnection();
}

} // namespace tv
