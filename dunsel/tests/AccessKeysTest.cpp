// Every window of the desktop program opened as a clerk opens it, and its access keys read: no
// letter twice in one window, and in the windows that live inside the main window no letter that
// the main menu uses (Alt+S must open 系统 whichever list is in front).

#include "DesktopFixture.h"

#include "AccessKeys.h"
#include "DesktopProgram.h"
#include "DesktopShared.h"
#include "Modal.h"
#include "Shared.h"
#include "fMoneyMode.h"
#include "fPView.h"
#include "fPayFind.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

using tvtest::dialogs;

class AccessKeysTest : public tvtest::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tv::dunsel::wireDesktop(*mainWindow);
        rememberDataFile();
        dialogs().type(tvtest::kDataPassword);
        loginWindow->doLoadDATA();
        ASSERT_TRUE(tv::Shared::cnn);
        tv::Shared::sCZYName = tv::kAdminName;
        tv::dunsel::DesktopShared::bStar = true;
        mainWindow->showStarMenus(true);
        mainWindow->show();
        // The windows ask what windows ask; the answers do not matter here.
        dialogs().onUnexpected = [](const QString&) {};
        tv::setModalHook([this](QDialog& d) {
            checkWindow(d, false);
            d.reject();
        });
    }
    void TearDown() override {
        for (QMdiSubWindow* w : mainWindow->mdiArea->subWindowList())
            delete w;
        tv::dunsel::DesktopShared::bStar = false;
        DesktopTest::TearDown();
    }

    // The letters the main menu's own titles take.
    QString menuLetters() const {
        QString letters;
        for (QAction* a : mainWindow->menuBar()->actions())
            if (const QChar c = tv::accessKey(a->text()); !c.isNull())
                letters += c;
        return letters;
    }

    void checkWindow(QWidget& w, bool insideMain) {
        const QString name = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                                      : w.objectName();
        checked << name;
        for (const QString& clash : tv::accessKeyClashes(w, insideMain ? menuLetters() : QString()))
            ADD_FAILURE() << name.toStdString() << ": " << clash.toStdString();
    }

    void checkOpenChildren() {
        for (QMdiSubWindow* sub : mainWindow->mdiArea->subWindowList())
            if (sub->widget() && !checked.contains(sub->widget()->objectName()))
                checkWindow(*sub->widget(), true);
        // Windows of their own (modeless dialogs owned by the main window).
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != mainWindow.get() && top->isVisible() && !qobject_cast<QMenu*>(top) &&
                !checked.contains(top->objectName()))
                checkWindow(*top, false);
    }

    QStringList checked;
};

TEST_F(AccessKeysTest, TheMainMenuHasEachLetterOnceAtEachLevel) {
    for (const QString& clash : tv::menuAccessKeyClashes(*mainWindow->menuBar()))
        ADD_FAILURE() << clash.toStdString();
    for (const QString& clash : tv::menuAccessKeyClashes(*mainWindow->mnuPopMenu))
        ADD_FAILURE() << "popup: " << clash.toStdString();
    EXPECT_EQ(menuLetters(), QStringLiteral("SZYUPTVWH"));
}

TEST_F(AccessKeysTest, EveryWindowOfTheMenusHasItsOwnLetters) {
    // Commands that leave the program, start another one or overwrite the data are not run.
    const QStringList skipped = {QStringLiteral("mnuExit"),     QStringLiteral("mnuTopic"),
                                 QStringLiteral("mnuHlpSerch"), QStringLiteral("mnuToolsSame"),
                                 QStringLiteral("mnuCopyFile"), QStringLiteral("mnuCompar"),
                                 QStringLiteral("mnuDelet"),    QStringLiteral("mnuStar"),
                                 QStringLiteral("mnuPrintSetup")};
    const QStringList run = tv::runMenuCommands(
        *mainWindow->menuBar(), skipped,
        [this](const QString& name) {
            if (!mainWindow->hasCommand(name))
                return false;
            mainWindow->runCommand(name);
            return true;
        },
        [this] {
            QApplication::processEvents();
            checkOpenChildren();
        });
    // The toolbar's lists, maximised as a clerk has them.
    mainWindow->tbrButtonClick(7);
    QApplication::processEvents();
    ASSERT_TRUE(tv::fPView::exists());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tv::fPView::instance().parentWidget()))
        sub->showMaximized();
    checked.removeAll(tv::fPView::instance().objectName());
    checkOpenChildren();

    for (const char* window : {"fPay", "fNewUser", "fPaiGongDan", "fJiBue", "fPView", "fUser", "fFindUser", "fQuery",
                               "fSFLX", "fAZRY", "fQiYi", "fSysUser", "fSetting", "fViewMoney", "ffanwei", "fAbout"})
        EXPECT_TRUE(checked.contains(QString::fromLatin1(window)))
            << window << " not reached; checked: " << checked.join(QLatin1Char(',')).toStdString()
            << "; run: " << run.join(QLatin1Char(',')).toStdString();
}

TEST_F(AccessKeysTest, TheWindowsOpenedFromOtherWindowsHaveTheirOwnLetters) {
    tv::dunsel::fPayFind& pick = tv::dunsel::fPayFind::instance();
    checkWindow(pick, false);
    tv::dunsel::fPayFind::unload();
    QString accepted;
    tv::tariffs::fMoneyMode builder(&accepted);
    checkWindow(builder, false);
    checkWindow(*loginWindow, false);
}

// Alt+S with the list viewer maximised and in front opens the main menu's 系统.
TEST_F(AccessKeysTest, AltSInAMaximisedListOpensTheSystemMenu) {
    mainWindow->tbrButtonClick(7);
    QApplication::processEvents();
    ASSERT_TRUE(tv::fPView::exists());
    tv::fPView& v = tv::fPView::instance();
    auto* sub = qobject_cast<QMdiSubWindow*>(v.parentWidget());
    ASSERT_TRUE(sub);
    sub->showMaximized();
    QApplication::setActiveWindow(mainWindow.get());
    v.setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &v, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(mainWindow->menuBar()->activeAction(), mainWindow->mnuSystem->menuAction());
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace
