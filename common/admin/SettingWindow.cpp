#include "SettingWindow.h"

#include "HelpFile.h"
#include "Shared.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tv {

SettingWindow::SettingWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fSetting"));
    setWindowTitle(QStringLiteral("系统设置"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* v = new QVBoxLayout(this);
    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->addTab(QStringLiteral("系统"));
    tbsOptions->addTab(QStringLiteral("收费"));
    tbsOptions->addTab(QStringLiteral("用户"));
    v->addWidget(tbsOptions);
    // The pages share one place, as large as the largest: the tab bar and the buttons stay where
    // they are whichever page is shown.
    pages_ = new QStackedWidget(this);
    for (int i = 0; i < 3; ++i) {
        auto* p = new QWidget(pages_);
        p->setObjectName(QStringLiteral("PicOptions%1").arg(i));
        PicOptions[size_t(i)] = p;
        pages_->addWidget(p);
    }
    v->addWidget(pages_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("确定 &O"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdHelp = new QPushButton(QStringLiteral("帮助 &H"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoDefault(false);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    v->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &SettingWindow::cmdHelp_Click);
    connect(tbsOptions, &QTabBar::currentChanged, this, &SettingWindow::selectTab);
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, &SettingWindow::nextTab);

    Shared::iOpenForms += 1;
}

SettingWindow::~SettingWindow() {
    Shared::iOpenForms -= 1;
}

void SettingWindow::finishSetup() {
    // Tab goes through the tab bar, the pages' controls in the order the edition made them,
    // then the buttons (the pages' controls are made after the buttons).
    QWidget* last = tbsOptions;
    for (QWidget* p : PicOptions)
        for (QWidget* c : p->findChildren<QWidget*>())
            if (c->focusPolicy() & Qt::TabFocus) {
                setTabOrder(last, c);
                last = c;
            }
    setTabOrder(last, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, cmdHelp);

    GetSet();
    tbsOptions->setCurrentIndex(0);
    selectTab(0);

    // The window keeps one size, that of the largest page.
    adjustSize();
    setFixedSize(sizeHint());
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void SettingWindow::cmdOk_Click() {
    if (SaveSet())
        accept();
}

void SettingWindow::cmdHelp_Click() {
    admin::openHelp();
}

void SettingWindow::selectTab(int index) {
    pages_->setCurrentIndex(index);
    for (int i = 0; i < 3; ++i)
        PicOptions[size_t(i)]->setEnabled(i == index);
    if (tbsOptions->currentIndex() != index)
        tbsOptions->setCurrentIndex(index);
}

void SettingWindow::nextTab() {
    selectTab((tbsOptions->currentIndex() + 1) % 3);
}

} // namespace tv
