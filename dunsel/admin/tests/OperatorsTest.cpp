/*
 * Drives the operators window, its new-operator dialog and the change-of-operator dialog through
 * their widgets, then checks the SysUser table, the shared session state and the log. Message box
 * answers and the steps for modal windows are queued before the click that needs them, because
 * that click runs the whole exchange. Two fixtures share one desktop data file setup: the first
 * starts with the administrator alone, the second adds the operator 张三 and a main frame whose
 * panel and menu must follow the operator logged in. Passwords are checked through the password
 * module and never compared with the stored text.
 */
#include "DesktopAdminFixture.h"

#include "Clock.h"
#include "DbSetup.h"
#include "DesktopOperators.h"
#include "Password.h"
#include "RecordSet.h"
#include "Shared.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;

namespace {

class OperatorsTest : public dunseltest::DesktopAdminTest {
protected:
    // Picks an entry as a user would. setCurrentIndex does not emit activated, which Qt keeps for
    // user choices, so the signal is emitted by hand. A failed ASSERT_GE only leaves this helper;
    // the calling test goes on.
    static void choose(QComboBox* combo, const QString& name) {
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // True for exactly one row of that name, so a name stored twice fails as surely as a missing
    // one.
    bool exists(const QString& name) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"SysUser\" WHERE \"Name\" = ?"), {name}).toInt() == 1;
    }
    qlonglong operators() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"SysUser\"")).toLongLong(); }
    // Opens the new-operator dialog of the window, fills it and presses OK.
    void add(fSysUser& w, const QString& name, const QString& pw, const QString& pw2,
             std::function<void(sAddUser&)> check = {}) {
        // Queued before the button is clicked, since the dialog runs inside that click. The texts
        // and the check are captured by copy, so the step does not depend on this function's
        // parameters.
        onModal([=](QDialog& d) {
            auto& a = static_cast<sAddUser&>(d);
            a.TxtUser->setText(name);
            a.TxtID->setText(pw);
            a.TxtID2->setText(pw2);
            a.show();
            a.CmdAdd->click();
            if (check)
                check(a);
            // A refused entry leaves the dialog open. It has to be cancelled here, after the check
            // has looked at it, or the modal run would not end.
            if (a.isVisible())
                a.CmdCanCel->click();
        });
        w.cmdNewSysUser->click();
    }
};

// Compares the window's rights with the columns the setup creates, so a right added on one side
// alone fails here.
TEST_F(OperatorsTest, WindowShowsTheDesktopRights) {
    fSysUser w;
    QStringList columns;
    for (const auto& r : w.rights())
        columns << r.column;
    QStringList expected = setup::desktopRightColumns();
    // Both lists are sorted because only the set of columns matters, not the order of the boxes.
    columns.sort();
    expected.sort();
    EXPECT_EQ(columns, expected);
    choose(w.cboSysUser, kAdminName);
    for (const auto& r : w.rights())
        EXPECT_TRUE(r.box->isChecked()) << r.column;
    // Ticking a box writes the right at once.
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    // The window was built before this operator was added, so its list lacks the name and the test
    // appends it.
    w.cboSysUser->addItem(QStringLiteral("张三"));
    choose(w.cboSysUser, QStringLiteral("张三"));
    QCheckBox* print = w.rightBox(QStringLiteral("cekPrint"));
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isChecked());
    // Nothing is saved or closed between this click and the query, so the value read below must
    // have been written by the click itself.
    print->click();
    EXPECT_TRUE(Db::readBool(db().scalar(
        QStringLiteral("SELECT \"打印权限\" FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("张三")})));
}

// Each case breaks one rule: empty name, leading space, empty password, passwords that differ. The
// dialog must give the one matching message and stay open for a correction.
TEST_F(OperatorsTest, NewOperatorIsRefusedUntilNameAndPasswordHold) {
    struct Case {
        const char* name;
        const char* pw;
        const char* pw2;
        const char* message;
    };
    const Case cases[] = {
        {"", "a", "a", "操作员名称不正确，第一个字不能为空！"},
        {" 李四", "a", "a", "操作员名称不正确，第一个字不能为空！"},
        {"李四", "", "", "必须输入密码!"},
        {"李四", "abc", "abd", "不能确认密码!"},
    };
    fSysUser w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs().answer(Answer::OK);
        add(w, QString::fromUtf8(c.name), QString::fromUtf8(c.pw), QString::fromUtf8(c.pw2), [&](sAddUser& a) {
            EXPECT_TRUE(a.isVisible());
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.message)});
            // Guards the index below. It returns from the lambda only, so add still closes the
            // dialog after a failure.
            ASSERT_EQ(dialogs().shown().size(), 1u);
            EXPECT_EQ(dialogs().shown()[0].icon, Icon::Exclamation);
        });
        // The count of 1 is the administrator alone: no refused entry reached the table.
        EXPECT_EQ(operators(), 1);
        // Messages would otherwise pile up, and the next case expects to find exactly one.
        dialogs().clearShown();
    }
}

TEST_F(OperatorsTest, NewOperatorGetsAHashedPasswordAndTheTableDefaults) {
    fSysUser w;
    add(w, QStringLiteral("李四"), QStringLiteral("Ls 9"), QStringLiteral("Ls 9"),
        [](sAddUser& a) { EXPECT_FALSE(a.isVisible()); });
    EXPECT_TRUE(dialogs().messages().isEmpty());
    ASSERT_TRUE(exists(QStringLiteral("李四")));
    EXPECT_NE(w.cboSysUser->findText(QStringLiteral("李四")), -1);
    const QString id =
        db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("李四")})
            .toString();
    // The stored Id must have the form of a hash, while the typed password still matches it. "Ls
    // 9" passes with its inner space and "ls 9" fails, so case counts.
    EXPECT_TRUE(password::isHash(id));
    EXPECT_TRUE(password::checkOperator(db(), QStringLiteral("李四"), QStringLiteral("Ls 9")));
    EXPECT_FALSE(password::checkOperator(db(), QStringLiteral("李四"), QStringLiteral("ls 9")));
    // No right is passed to the dialog, so each right column must read false in the new row.
    for (const QString& right : setup::desktopRightColumns())
        EXPECT_FALSE(Db::readBool(db().scalar(
            QStringLiteral("SELECT %1 FROM \"SysUser\" WHERE \"Name\" = ?").arg(qid(right)), {QStringLiteral("李四")})))
            << right.toStdString();
}

// Unlike the refusals above, a name already in the table gives a critical message and closes the
// dialog, so the operator starts again from the window.
TEST_F(OperatorsTest, DuplicateNameIsNamedInTheErrorAndTheDialogCloses) {
    fSysUser w;
    dialogs().answer(Answer::OK);
    add(w, kAdminName, QStringLiteral("x"), QStringLiteral("x"), [](sAddUser& a) { EXPECT_FALSE(a.isVisible()); });
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("重复的操作员'管理员' 取消增加!如有问题，请与程序开发商联系!")});
    EXPECT_EQ(dialogs().shown()[0].icon, Icon::Critical);
    EXPECT_EQ(operators(), 1);
    // The administrator's old password still matches, so the attempt with "x" did not overwrite
    // his row.
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, dunseltest::kAdminPassword));
}

// ---- change of operator ----

class ChangeOperatorTest : public dunseltest::DesktopAdminTest {
protected:
    // A fatal failure or a skip in the base setup only returns from that function. It is tested
    // here because the lines below need an open database.
    void SetUp() override {
        dunseltest::DesktopAdminTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addOperator(QStringLiteral("张三"), QStringLiteral("Zs"), {QStringLiteral("收费管理")});
        main = std::make_unique<dunseltest::TestFrame>();
        // Puts the frame in the state of an administrator already at work, so that a later change
        // of the panel or the menu is the dialog's doing.
        main->panel(3)->setText(kAdminName);
        main->mnuCZY->setEnabled(true);
        Clock::setNow(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    }
    void TearDown() override {
        // The frame goes first, in the reverse order of SetUp, while the base's session still
        // stands.
        main.reset();
        dunseltest::DesktopAdminTest::TearDown();
    }
    static void choose(QComboBox* combo, const QString& name) {
        const int i = combo->findText(name);
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    std::unique_ptr<dunseltest::TestFrame> main;
};

// The dialog fills its list when it is built, so a name can outlive its row. Choosing such a name
// must report it and keep OK disabled.
TEST_F(ChangeOperatorTest, OperatorDeletedMeanwhileIsNamedAndOkStaysOff) {
    sCngCZY d;
    d.show();
    EXPECT_FALSE(d.CmdOk->isEnabled());
    EXPECT_EQ(d.CboCaoYuoYuan->count(), 2);
    db().execute(QStringLiteral("DELETE FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("张三")});
    // The shared recordset holds rows fetched earlier; without the requery it would not show the
    // deletion.
    Shared::rsSysUser->requery();
    dialogs().answer(Answer::OK);
    choose(d.CboCaoYuoYuan, QStringLiteral("张三"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].text, QStringLiteral("操作员 '张三'已被删除!"));
    EXPECT_EQ(dialogs().shown()[0].buttons, Buttons::OK);
    EXPECT_FALSE(d.CmdOk->isEnabled());
    // Return must not get round the disabled button: the dialog stays open and the operator is
    // unchanged.
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Shared::sCZYName, kAdminName);
}

// Takes one dialog through a wrong and then a right password, and a second dialog back to the
// administrator.
TEST_F(ChangeOperatorTest, PasswordByTheRuleThenTheMenuFollowsTheOperator) {
    sCngCZY d;
    d.show();
    choose(d.CboCaoYuoYuan, QStringLiteral("张三"));
    EXPECT_TRUE(d.CmdOk->isEnabled());
    // Differs from "Zs" in case only, and must be refused with the focus back in the password
    // field.
    d.TxtId->setText(QStringLiteral("zs"));
    dialogs().answer(Answer::OK);
    d.CmdOk->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("口令不正确!")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    EXPECT_EQ(d.focusWidget(), d.TxtId);

    d.TxtId->setText(QStringLiteral("Zs"));
    d.CmdOk->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Shared::sCZYName, QStringLiteral("张三"));
    EXPECT_EQ(main->panel(3)->text(), QStringLiteral("张三"));
    EXPECT_FALSE(main->mnuCZY->isEnabled());
    auto rows = logRows();
    // One row for two attempts: the refused password leaves no entry. The row carries the name of
    // the operator taking over, not of the one leaving.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].who, QStringLiteral("张三"));
    EXPECT_EQ(rows[0].action, QStringLiteral("交接班"));
    // His rights are the ones checked now.
    EXPECT_TRUE(CurrentOperator::hasRight(QStringLiteral("收费管理")));
    EXPECT_FALSE(CurrentOperator::hasRight(QStringLiteral("系统设置")));

    // Switching back shows that the menu item is enabled again for an operator who has the right,
    // not just disabled once.
    sCngCZY d2;
    d2.show();
    choose(d2.CboCaoYuoYuan, kAdminName);
    d2.TxtId->setText(dunseltest::kAdminPassword);
    d2.CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    EXPECT_TRUE(main->mnuCZY->isEnabled());
    EXPECT_EQ(main->panel(3)->text(), kAdminName);
}

// A password stored as plain text must match in case too. The first successful login replaces it
// with a hash that the same password still opens.
TEST_F(ChangeOperatorTest, PlainPasswordIsAcceptedOnceExactlyAndHashed) {
    addOperator(QStringLiteral("王五"), QStringLiteral("Ww"), {}, true);
    sCngCZY d;
    d.show();
    choose(d.CboCaoYuoYuan, QStringLiteral("王五"));
    d.TxtId->setText(QStringLiteral("ww"));
    dialogs().answer(Answer::OK);
    d.CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    d.TxtId->setText(QStringLiteral("Ww"));
    d.CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, QStringLiteral("王五"));
    const QString id =
        db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("王五")})
            .toString();
    EXPECT_TRUE(password::isHash(id)) << id.toStdString();
    EXPECT_TRUE(password::checkOperator(db(), QStringLiteral("王五"), QStringLiteral("Ww")));
}

TEST_F(ChangeOperatorTest, CancelKeepsTheOperatorAndHisRow) {
    sCngCZY d;
    d.show();
    choose(d.CboCaoYuoYuan, QStringLiteral("张三"));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    EXPECT_TRUE(main->mnuCZY->isEnabled());
    // The recordset is shared, so after a cancelled choice it must stand on the row of the
    // operator still logged in, not on 张三.
    EXPECT_EQ(Shared::rsSysUser->text(QStringLiteral("Name")), kAdminName);
    EXPECT_TRUE(logRows().empty());
}

} // namespace
