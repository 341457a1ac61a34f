#include "DesktopAdminFixture.h"

#include "AdminCommands.h"
#include "DesktopOperators.h"
#include "Password.h"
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
    for (const char* name : {"mnuSysOption", "mnuCZY", "mnuChangeCZY", "mnuChangId", "mnuLogView", "mnuDelet",
                             "mnuTopic", "mnuHlpSerch", "mnuAbout"})
        EXPECT_TRUE(main.hasCommand(QString::fromLatin1(name))) << name;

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
    Shared::iOpenForms = 0;
}

TEST_F(CommandsTest, SettingsAndOperatorsNeedTheirRights) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), {QStringLiteral("收费管理")});
    Shared::sCZYName = QStringLiteral("张三");
    dunseltest::TestHost host;
    dialogs().answer(Answer::OK);
    openSettings(host);
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("对不起，您无'系统设置'权限!请通过管理员为您设置该权限!")});
    openOperators(); // not the administrator: nothing at all
    EXPECT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(logRows().empty());
}

TEST_F(CommandsTest, OwnPasswordIsStoredByTheRule) {
    dialogs().type(QStringLiteral("新口令")).type(QStringLiteral("新口令")).answer(Answer::OK);
    tv::admin::changePassword();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("成功改变口令!")});
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, QStringLiteral("新口令")));
    EXPECT_TRUE(password::isHash(
        db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"), {kAdminName}).toString()));
}

TEST_F(CommandsTest, APasswordTypedDifferentlyTheSecondTimeChangesNothing) {
    // A slip in the second entry, asked again: the next two entries that agree are stored.
    dialogs()
        .type(QStringLiteral("abc123"))
        .type(QStringLiteral("abc124"))
        .answer(Answer::Yes)
        .type(QStringLiteral("abc123"))
        .type(QStringLiteral("abc123"))
        .answer(Answer::OK);
    tv::admin::changePassword();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("两次输入的口令不一致,没有改变口令，重输吗?"),
                                                 QStringLiteral("成功改变口令!")}));
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, QStringLiteral("abc123")));

    // A slip, and the operator gives up: the password he had still opens the program.
    dialogs().clearShown();
    dialogs().type(QStringLiteral("xyz")).type(QStringLiteral("xy")).answer(Answer::No);
    tv::admin::changePassword();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("两次输入的口令不一致,没有改变口令，重输吗?")});
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, QStringLiteral("abc123")));
    EXPECT_FALSE(password::checkOperator(db(), kAdminName, QStringLiteral("xyz")));
    ASSERT_GE(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].text, QStringLiteral("请再输入一次新口令:"));
}

TEST(NewPasswordRule, TheSecondEntryMustBeTheFirstAsTyped) {
    using tv::admin::NewPassword;
    using tv::admin::newPassword;
    const std::optional<QString> none;
    struct Case {
        std::optional<QString> first, again;
        NewPassword expected;
    };
    const Case cases[] = {
        {none, none, NewPassword::Empty},
        {QString(), none, NewPassword::Empty},
        {QStringLiteral("pw"), none, NewPassword::Mismatch},
        {QStringLiteral("pw"), QStringLiteral("pW"), NewPassword::Mismatch},
        {QStringLiteral("pw "), QStringLiteral("pw"), NewPassword::Mismatch},
        {QStringLiteral("pw"), QString(), NewPassword::Mismatch},
        {QStringLiteral(" p w "), QStringLiteral(" p w "), NewPassword::Accepted},
        {QStringLiteral("口令"), QStringLiteral("口令"), NewPassword::Accepted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newPassword(c.first, c.again), c.expected)
            << c.first.value_or(QStringLiteral("(none)")) << " / " << c.again.value_or(QStringLiteral("(none)"));
}

TEST_F(CommandsTest, OperatorLogIsEmptiedByTheAdministratorOnly) {
    WriteLog(QStringLiteral("收费管理"), true);
    tv::admin::deleteOperatorLog();
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, QStringLiteral("删除上机日志"));
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    Shared::sCZYName = QStringLiteral("张三");
    dialogs().answer(Answer::OK);
    tv::admin::deleteOperatorLog();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("您无此权限")});
    EXPECT_EQ(logRows().size(), 1u);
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
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("stop"), QStringLiteral("splash")}));
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.lbl, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

} // namespace
