/*
 * Runs the administration commands against a test frame and host, and checks which dialog opens,
 * what is logged and which messages appear. A modal dialog or message holds up its caller, so each
 * test sets the onModal handler or the answer before the call that needs it. The host's calls list
 * records what the about box asked for, in order.
 */
#include "DesktopAdminFixture.h"

#include "AdminCommands.h"
#include "DesktopOperators.h"
#include "Routines.h"
#include "Shared.h"
#include "fAbout.h"
#include "fSetting.h"

#include <QAction>
#include <QLabel>
#include <QTest>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;

namespace {

class CommandsTest : public dunseltest::DesktopAdminTest {};

TEST_F(CommandsTest, EveryCommandIsRegistered) {
    dunseltest::TestFrame main;
    dunseltest::TestHost host;
    registerDesktopAdmin(main, host);
    // All nine names are looked up, but only the four that open one of the desktop's own dialogs
    // are run below.
    for (const char* name : {"mnuSysOption", "mnuCZY", "mnuChangeCZY", "mnuChangId", "mnuLogView", "mnuDelet",
                             "mnuTopic", "mnuHlpSerch", "mnuAbout"})
        EXPECT_TRUE(main.hasCommand(QString::fromLatin1(name))) << name;

    // The cast proves which class was opened, and reject() ends the modal run so that runCommand
    // can return.
    onModal([](QDialog& d) {
        EXPECT_TRUE(dynamic_cast<fSetting*>(&d));
        d.reject();
    });
    main.runCommand(QStringLiteral("mnuSysOption"));
    onModal([](QDialog& d) {
        EXPECT_TRUE(dynamic_cast<fSysUser*>(&d));
        d.reject();
    });
    main.runCommand(QStringLiteral("mnuCZY"));
    // One row after two commands: opening the operators window is logged, while the rejected
    // settings window left nothing. The assertion also guards the read of row 0.
    ASSERT_EQ(logRows().size(), 1u);
    EXPECT_EQ(logRows()[0].action, QStringLiteral("操作员授权"));
    onModal([](QDialog& d) {
        EXPECT_TRUE(dynamic_cast<sCngCZY*>(&d));
        d.reject();
    });
    main.runCommand(QStringLiteral("mnuChangeCZY"));
    onModal([](QDialog& d) {
        EXPECT_TRUE(dynamic_cast<fAbout*>(&d));
        d.reject();
    });
    main.runCommand(QStringLiteral("mnuAbout"));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(CommandsTest, ChangeOfOperatorNeedsEveryWindowClosed) {
    Shared::iOpenForms = 1;
    dialogs().answer(Answer::OK);
    changeOperator(); // no modal window may show
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("必须关闭所有窗口才能更换操作员!")});
    EXPECT_EQ(dialogs().shown()[0].icon, Icon::Exclamation);
    // The count is shared by the whole process, so it goes back to 0 for the tests that follow.
    Shared::iOpenForms = 0;
}

TEST_F(CommandsTest, AboutBoxTitleCongratulatesThenShowsTheSplashAndTheBottomLineCloses) {
    dunseltest::TestHost host;
    fAbout w(&host);
    w.show();
    dialogs().answer(Answer::OK);
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].text, QStringLiteral("好极了,恭喜你点中了！"));
    EXPECT_EQ(dialogs().shown()[0].icon, Icon::Information);
    // The list is compared in order: the timer's stop must come before the splash.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("stop"), QStringLiteral("splash")}));
    // The title click leaves the box open; the click on the bottom line then closes it as
    // accepted.
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.lbl, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

} // namespace
