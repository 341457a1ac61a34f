// The administration commands both editions run alike (the operator log, shown or emptied, and the
// change of the logged-in operator's own password): the server edition on both databases, the
// desktop edition on its data file.

#include "AdminCommands.h"
#include "AdminEditions.h"
#include "Clock.h"
#include "DesktopAdmin.h"
#include "Password.h"
#include "RegisterAdmin.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "SettingWindow.h"
#include "UnwritableSettings.h"
#include "Shared.h"
#include "fPView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace tv;
using namespace tv::admin;
using tvtest::dialogs;

namespace {

// The two entries of a new password agree only as typed, blanks and letter case included.
TEST(NewPasswordRule, TheSecondEntryMustBeTheFirstAsTyped) {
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

class AdminCommandsTest : public admintest::EditionTest {
protected:
    // The edition's commands mnuCZY and mnuSysOption.
    void openOperators() {
        if (desktop())
            dunsel::openOperators();
        else
            tv::kalmor::openOperators();
    }
    void openSettings() {
        if (desktop())
            dunsel::openSettings(host_);
        else
            tv::kalmor::openSettings();
    }

private:
    // What the desktop's settings window may ask of its main window (nothing here).
    struct NoHost : dunsel::AdminHost {
        void initialEntryRestored() override { ADD_FAILURE() << "initial entry restored"; }
        void stopSplashTimer() override {}
        void showSplash() override {}
    } host_;
};

TEST_P(AdminCommandsTest, OnlyTheAdministratorSeesOrEmptiesTheLog) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), {});
    Clock::setNow(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    WriteLog(QStringLiteral("登录"), true);
    Shared::sCZYName = QStringLiteral("张三");
    for (auto* command : {&deleteOperatorLog, &showOperatorLog}) {
        dialogs().answer(Answer::OK);
        command();
        EXPECT_EQ(dialogs().shown().back().text, QStringLiteral("您无此权限"));
        EXPECT_EQ(dialogs().shown().back().icon, Icon::Critical);
    }
    EXPECT_EQ(logRows().size(), 1u);
    EXPECT_FALSE(fPView::exists());

    Shared::sCZYName = kAdminName;
    showOperatorLog();
    ASSERT_TRUE(fPView::exists());
    EXPECT_EQ(fPView::instance().title(), QStringLiteral("上机日志"));
    EXPECT_EQ(fPView::instance().Lvw->topLevelItemCount(), 1);
}

// A log that cannot be read (another desk holds it, the server is gone) is told as such, never
// shown as an empty one.
TEST_P(AdminCommandsTest, ALogThatCannotBeReadIsToldAsSuchNotShownEmpty) {
    WriteLog(QStringLiteral("登录"), true);
    underEachFailure(QStringLiteral("上机日志"), *Shared::cnn, [&](const QString& says) {
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        showOperatorLog();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().messages()[0].startsWith(says)) << dialogs().messages()[0].toStdString();
        EXPECT_FALSE(fPView::exists());
    });
    EXPECT_EQ(logRows().size(), 1u);
    // Readable again: the log is shown.
    showOperatorLog();
    ASSERT_TRUE(fPView::exists());
    EXPECT_EQ(fPView::instance().Lvw->topLevelItemCount(), 1);
}

// Emptied by the administrator, the log keeps one row: his "删除上机日志". An empty log stays empty;
// anyone else is refused and the log stays as it is.
TEST_P(AdminCommandsTest, EmptyingTheLogLeavesOneRowOfItAndIsTheAdministratorsOnly) {
    Clock::setNow(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    deleteOperatorLog(); // an empty log: nothing written
    EXPECT_TRUE(logRows().empty());

    for (int i = 0; i < 50; ++i)
        WriteLog(QStringLiteral("收费管理"), true);
    Clock::setNow(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    deleteOperatorLog();
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].who, kAdminName);
    EXPECT_EQ(rows[0].action, QStringLiteral("删除上机日志"));
    EXPECT_TRUE(rows[0].done);
    EXPECT_TRUE(dialogs().shown().empty());

    addOperator(QStringLiteral("张三"), QStringLiteral("z"), {});
    Shared::sCZYName = QStringLiteral("张三");
    dialogs().answer(Answer::OK);
    deleteOperatorLog();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("您无此权限")});
    rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, QStringLiteral("删除上机日志"));
}

// The operators window is the administrator's: anyone else, even with the right, gets nothing; the
// administrator without the right 用户管理 is told so by the rights check, and nothing is logged;
// with it, the window opens and the opening is logged.
TEST_P(AdminCommandsTest, OperatorsCommandNeedsTheRightAndLogsOnlyWhenGranted) {
    addOperator(QStringLiteral("李四"), QStringLiteral("l"), {QStringLiteral("用户管理")});
    Shared::sCZYName = QStringLiteral("李四");
    openOperators();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_TRUE(logRows().empty());
    Shared::sCZYName = kAdminName;

    // The administrator without the right: the rights check's message and no log row.
    db().execute(QStringLiteral("UPDATE \"SysUser\" SET \"用户管理\" = ? WHERE \"Name\" = ?"),
                 {db().bindBool(false), kAdminName});
    dialogs().answer(Answer::OK);
    openOperators();
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("对不起，您无'用户管理'权限!请通过管理员为您设置该权限!")});
    EXPECT_TRUE(logRows().empty());

    db().execute(QStringLiteral("UPDATE \"SysUser\" SET \"用户管理\" = ? WHERE \"Name\" = ?"),
                 {db().bindBool(true), kAdminName});
    onModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("fSysUser"));
        d.reject();
    });
    openOperators();
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, QStringLiteral("操作员授权"));
    EXPECT_EQ(Shared::iOpenForms, 0);
}

// The settings need the right 系统设置: without it the rights check says so and nothing opens or is
// logged.
TEST_P(AdminCommandsTest, SettingsNeedTheirRight) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), {QStringLiteral("收费管理")});
    Shared::sCZYName = QStringLiteral("张三");
    dialogs().answer(Answer::OK);
    openSettings();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("对不起，您无'系统设置'权限!请通过管理员为您设置该权限!")});
    EXPECT_TRUE(logRows().empty());
}

// Settings the store does not take (the settings file cannot be written: a folder stands in its
// place): the clerk is told which, the window stays open, nothing is logged and no change is said
// to be made.
TEST_P(AdminCommandsTest, SettingsTheStoreDoesNotTakeAreToldAndNothingIsClaimed) {
    tvtest::UnwritableSettings unwritable;
    bool stayed = false;
    onModal([&](QDialog& d) {
        auto& w = static_cast<SettingWindow&>(d);
        w.show();
        w.txtTitle->setText(QStringLiteral("新标题"));
        dialogs().answer(Answer::OK);
        w.cmdOk->click();
        stayed = w.isVisible();
        w.cmdCancel->click();
    });
    openSettings();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages()[0].startsWith(QStringLiteral("设置 ")))
        << dialogs().messages()[0].toStdString();
    EXPECT_TRUE(dialogs().messages()[0].contains(QStringLiteral("无法写入文件")))
        << dialogs().messages()[0].toStdString();
    EXPECT_TRUE(logRows().empty());
    EXPECT_EQ(Shared::iOpenForms, 0);
}

// The new password is asked twice and stored by the password rule, exactly as typed; an empty one
// changes nothing.
TEST_P(AdminCommandsTest, TheOwnPasswordIsStoredByTheRule) {
    dialogs().type(QStringLiteral("新口令")).type(QStringLiteral("新口令")).answer(Answer::OK);
    changePassword();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("成功改变口令!")});
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, QStringLiteral("新口令")));
    EXPECT_TRUE(password::isHash(storedId(kAdminName)));

    // Empty, answered No: nothing changes and no success is shown.
    dialogs().clearShown();
    const QString before = storedId(kAdminName);
    dialogs().type(QString()).answer(Answer::No);
    changePassword();
    EXPECT_EQ(storedId(kAdminName), before);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("口令为空,没有改变口令，重输吗?")});

    // Cancelled, asked again, then a password with blanks: stored as typed, hashed.
    dialogs().clearShown();
    dialogs()
        .cancelInput()
        .answer(Answer::Yes)
        .type(QStringLiteral(" New pw "))
        .type(QStringLiteral(" New pw "))
        .answer(Answer::OK);
    changePassword();
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("成功改变口令!"));
    EXPECT_TRUE(password::isHash(storedId(kAdminName)));
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, QStringLiteral(" New pw ")));
    EXPECT_FALSE(password::checkOperator(db(), kAdminName, QStringLiteral("New pw")));
    // The shared operator copy holds the new password too (the change of operator reads it).
    ASSERT_TRUE(Shared::rsSysUser->findFirst(QStringLiteral("Name"), kAdminName));
    EXPECT_TRUE(password::matches(Shared::rsSysUser->value(QStringLiteral("Id")), QStringLiteral(" New pw ")));
    EXPECT_TRUE(logRows().empty());
}

TEST_P(AdminCommandsTest, APasswordTypedDifferentlyTheSecondTimeChangesNothing) {
    // A slip in the second entry, asked again: the next two entries that agree are stored.
    dialogs()
        .type(QStringLiteral("abc123"))
        .type(QStringLiteral("abc124"))
        .answer(Answer::Yes)
        .type(QStringLiteral("abc123"))
        .type(QStringLiteral("abc123"))
        .answer(Answer::OK);
    changePassword();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("两次输入的口令不一致,没有改变口令，重输吗?"),
                                                 QStringLiteral("成功改变口令!")}));
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, QStringLiteral("abc123")));

    // A slip, and the operator gives up: the password he had still opens the program.
    dialogs().clearShown();
    dialogs().type(QStringLiteral("xyz")).type(QStringLiteral("xy")).answer(Answer::No);
    changePassword();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("两次输入的口令不一致,没有改变口令，重输吗?")});
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, QStringLiteral("abc123")));
    EXPECT_FALSE(password::checkOperator(db(), kAdminName, QStringLiteral("xyz")));
    ASSERT_GE(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].text, QStringLiteral("请再输入一次新口令:"));
}

} // namespace

TV_INSTANTIATE_EDITION_TEST(AdminCommandsTest);
