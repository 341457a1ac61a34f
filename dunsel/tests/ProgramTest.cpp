// The desktop program's parts put together: the login's maintenance options go to the data-file
// tools, which need an operator with the right "系统设置", and a tool's closing of the data takes
// the windows holding the connection with it.

#include "DesktopFixture.h"

#include "DesktopProgram.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Shared.h"
#include "fPView.h"
#include "fQuery.h"
#include "RegisterDesktopLists.h"
#include "Routines.h"

#include <QCoreApplication>
#include <QTest>

namespace {

using tv::Answer;
using tvtest::dialogs;

class ProgramTest : public tvtest::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tv::dunsel::wireDesktop(*mainWindow);
        rememberDataFile();
        dialogs().type(tvtest::kDataPassword);
        loginWindow->doLoadDATA();
        ASSERT_TRUE(tv::Shared::cnn);
    }
    void TearDown() override {
        tv::dunsel::maintenanceWindows() = {};
        tv::dunsel::changeOperatorWindow() = {};
        DesktopTest::TearDown();
    }
};

TEST_F(ProgramTest, TheDesktopCommandsAreConnected) {
    for (const char* name : {"mnuSysOption", "mnuCZY", "mnuChangeCZY", "mnuChangId", "mnuLogView", "mnuDelet",
                             "mnuAbout", "mnuUserFind", "mnuToolsFanWei", "mnuCompar", "mnuCopyFile"})
        EXPECT_TRUE(mainWindow->hasCommand(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(tv::dunsel::maintenanceWindows().loginTool);
    EXPECT_TRUE(tv::dunsel::maintenanceWindows().backup);
}

TEST_F(ProgramTest, ALoginOptionNeedsTheRightAndKeepsTheDataOpenWhenRefused) {
    addOperator(QStringLiteral("张三"), QStringLiteral("zs"), false);
    const tv::Db* before = tv::Shared::cnn.get();
    dialogs().answer(Answer::OK); // the rights box
    tv::dunsel::maintenanceWindows().loginTool(1, loginWindow.get(), QStringLiteral("张三"), QStringLiteral("zs"));
    ASSERT_FALSE(dialogs().messages().isEmpty());
    EXPECT_TRUE(dialogs().messages().back().contains(QStringLiteral("系统设置"))) << dialogs().messages().back();
    EXPECT_EQ(tv::Shared::cnn.get(), before);
}

TEST_F(ProgramTest, ARepairClosesTheViewerAndReopensTheData) {
    tv::Shared::sCZYName = tv::kAdminName;
    tv::fPView::instance().show();
    ASSERT_TRUE(tv::fPView::exists());
    dialogs().answer(Answer::OK); // 已修复完毕
    tv::dunsel::maintenanceWindows().loginTool(1, loginWindow.get(), tv::kAdminName, tvtest::kAdminPassword);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tv::fPView::exists());
    ASSERT_TRUE(tv::Shared::cnn);
    ASSERT_TRUE(tv::Shared::rsSysUser);
    EXPECT_EQ(tv::Shared::rsSysUser->value(QStringLiteral("Name")).toString(), tv::kAdminName);
    EXPECT_TRUE(tv::dunsel::DesktopShared::dataLock && tv::dunsel::DesktopShared::dataLock->isLocked());
}

// F9 (自定义查询) opens the saved queries only for an operator with the right 用户管理.
TEST_F(ProgramTest, F9WithoutTheRightToManageUsersIsRefused) {
    addOperator(QStringLiteral("张三"), QStringLiteral("zs"), true); // 系统设置, but not 用户管理
    tv::Shared::sCZYName = QStringLiteral("张三");
    mainWindow->show();
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    dialogs().answer(Answer::OK);
    QTest::keyClick(mainWindow.get(), Qt::Key_F9);
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("对不起，您无'用户管理'权限!请通过管理员为您设置该权限!")});
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_EQ(tv::fQuery::current(), nullptr);

    // The administrator has it: the same key opens the window.
    tv::Shared::sCZYName = tv::kAdminName;
    tv::setProgramFolder(tvtest::binDir());
    QTest::keyClick(mainWindow.get(), Qt::Key_F9);
    EXPECT_NE(tv::fQuery::current(), nullptr);
    tv::closeQueryWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
