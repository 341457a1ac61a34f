#include "AdminFixture.h"

#include "Password.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "fMain.h"
#include "fSysUser.h"
#include "sCngCZY.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tv;
using tvtest::dialogs;

class OperatorsTest : public admintest::AdminTest {
protected:
    static void choose(QComboBox* combo, const QString& name) {
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    bool right(const QString& name, const QString& column) {
        return Db::readBool(db().scalar(
            QStringLiteral("SELECT %1 FROM \"SysUser\" WHERE \"Name\" = ?").arg(qid(column)), {name}));
    }
    bool exists(const QString& name) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"SysUser\" WHERE \"Name\" = ?"), {name})
                   .toInt() == 1;
    }
    // Opens the new-operator dialog of the window and fills it.
    void add(fSysUser& w, const QString& name, const QString& pw, const QString& pw2,
             std::function<void(sAddUser&)> check = {}) {
        onModal([=](QDialog& d) {
            auto& a = static_cast<sAddUser&>(d);
            a.TxtUser->setText(name);
            a.TxtID->setText(pw);
            a.TxtID2->setText(pw2);
            a.CmdAdd->click();
            if (check)
                check(a);
            if (a.isVisible())
                a.CmdCanCel->click();
        });
        w.cmdNewSysUser->click();
    }
};

TEST_P(OperatorsTest, OpensWithNoOperatorChosenAndRefusesToDeleteTheAdministrator) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), {QStringLiteral("收费管理")});
    fSysUser w;
    EXPECT_EQ(Shared::iOpenForms, 1);
    EXPECT_EQ(w.cboSysUser->count(), 2);
    EXPECT_TRUE(w.cboSysUser->currentText().isEmpty());
    EXPECT_FALSE(w.cmdDel->isEnabled());
    EXPECT_FALSE(w.cekUser->isChecked());

    choose(w.cboSysUser, QStringLiteral("张三"));
    EXPECT_TRUE(w.cmdDel->isEnabled());
    EXPECT_TRUE(w.cekUser->isChecked());
    EXPECT_FALSE(w.Check1->isChecked());

    choose(w.cboSysUser, kAdminName);
    EXPECT_TRUE(w.cmdDel->isEnabled());
    dialogs().answer(Answer::OK);
    w.cmdDel->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("系统管理员不能删除!")});
    EXPECT_TRUE(exists(kAdminName));
}

TEST_P(OperatorsTest, TickingABoxWritesTheRight) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    fSysUser w;
    choose(w.cboSysUser, QStringLiteral("张三"));
    w.Check1->click();
    EXPECT_FALSE(right(QStringLiteral("张三"), QStringLiteral("收费管理")));
    w.cekMoenyView->click();
    EXPECT_FALSE(right(QStringLiteral("张三"), QStringLiteral("账务辅助")));
    // The right is what the next check reads.
    Shared::sCZYName = QStringLiteral("张三");
    dialogs().answer(Answer::OK);
    EXPECT_FALSE(CheckRight(QStringLiteral("收费管理")));
    Shared::sCZYName = kAdminName;
}

TEST_P(OperatorsTest, AdministratorKeepsOperatorManagement) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    fSysUser w;
    w.show();
    choose(w.cboSysUser, kAdminName);
    EXPECT_TRUE(w.cekUser->isChecked());
    EXPECT_FALSE(w.cekUser->isEnabled());
    QTest::mouseClick(w.cekUser, Qt::LeftButton);
    QTest::keyClick(w.cekUser, Qt::Key_Space);
    EXPECT_TRUE(right(kAdminName, QStringLiteral("用户管理")));
    EXPECT_TRUE(w.cekUser->isChecked());
    // His other rights are edited like anybody's.
    w.cekSysSetup->click();
    EXPECT_FALSE(right(kAdminName, QStringLiteral("系统设置")));
    // Anybody else's box can be cleared.
    choose(w.cboSysUser, QStringLiteral("张三"));
    EXPECT_TRUE(w.cekUser->isEnabled());
    w.cekUser->click();
    EXPECT_FALSE(right(QStringLiteral("张三"), QStringLiteral("用户管理")));
}

TEST_P(OperatorsTest, NameLongerThanTheColumnCannotBeTyped) {
    fSysUser w;
    const QString longName(60, u'长');
    onModal([&](QDialog& d) {
        auto& a = static_cast<sAddUser&>(d);
        a.show();
        a.TxtUser->setFocus();
        for (const QChar ch : longName) { // typed one by one, as an input method hands them over
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(a.TxtUser, &press);
        }
        EXPECT_EQ(a.TxtUser->text(), longName.left(50));
        a.TxtID->setText(QStringLiteral("pw"));
        a.TxtID2->setText(QStringLiteral("pw"));
        a.CmdAdd->click();
    });
    w.cmdNewSysUser->click();
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(exists(longName.left(50)));
}

TEST_P(OperatorsTest, NewOperatorIsCheckedBeforeItIsStored) {
    fSysUser w;
    struct {
        const char* name;
        const char* pw;
        const char* pw2;
        const char* message;
    } refused[] = {
        {"", "", "", "操作员名称不正确，第一个字不能为空！"},
        {" 王五", "a", "a", "操作员名称不正确，第一个字不能为空！"},
        {"王五", "", "", "必须输入密码!"},
        {"王五", "Secret", "secret", "不能确认密码!"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        add(w, QString::fromUtf8(c.name), QString::fromUtf8(c.pw), QString::fromUtf8(c.pw2), [](sAddUser& a) {
            EXPECT_TRUE(a.isVisible()); // stays open
        });
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(count(QStringLiteral("SysUser")), 1);
    }
}

TEST_P(OperatorsTest, AddedOperatorHasEveryRightAndBecomesCurrent) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    fSysUser w;
    choose(w.cboSysUser, QStringLiteral("张三"));
    const QString name = QStringLiteral("O'Brien 王 ");
    add(w, name, QStringLiteral("pw 1"), QStringLiteral("pw 1"));
    ASSERT_TRUE(exists(name)); // trailing blank kept
    for (const char* r : {"用户管理", "系统设置", "收费管理", "打印权限", "账务辅助", "安全控制", "月扣余额",
                          "资料录入", "修改数据"})
        EXPECT_TRUE(right(name, QString::fromUtf8(r))) << r;
    EXPECT_TRUE(password::checkOperator(db(), name, QStringLiteral("pw 1")));
    EXPECT_EQ(w.cboSysUser->currentText(), QStringLiteral("张三"));
    EXPECT_EQ(w.cboSysUser->findText(name), 2);
    // The boxes show and edit the new operator.
    EXPECT_TRUE(w.cekZiLiaoLuRu->isChecked());
    w.cekZiLiaoLuRu->click();
    EXPECT_FALSE(right(name, QStringLiteral("资料录入")));
    EXPECT_TRUE(right(QStringLiteral("张三"), QStringLiteral("资料录入")));

    // A name with an apostrophe is chosen and deleted like any other.
    choose(w.cboSysUser, name);
    EXPECT_TRUE(w.cmdDel->isEnabled());
    dialogs().answer(Answer::Yes);
    w.cmdDel->click();
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("是否真的删除 '") + name + QStringLiteral("'?"));
    EXPECT_FALSE(exists(name));
    EXPECT_EQ(w.cboSysUser->count(), 2);
    EXPECT_TRUE(w.cboSysUser->currentText().isEmpty());
}

TEST_P(OperatorsTest, DeletingAfterAnAdditionDeletesTheNamedOperator) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    fSysUser w;
    choose(w.cboSysUser, QStringLiteral("张三"));
    add(w, QStringLiteral("新人"), QStringLiteral("n"), QStringLiteral("n"));
    dialogs().answer(Answer::Yes);
    w.cmdDel->click();
    EXPECT_FALSE(exists(QStringLiteral("张三")));
    EXPECT_TRUE(exists(QStringLiteral("新人")));
}

TEST_P(OperatorsTest, DuplicateNameIsRefused) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    fSysUser w;
    dialogs().answer(Answer::OK);
    add(w, QStringLiteral("张三"), QStringLiteral("x"), QStringLiteral("x"),
        [](sAddUser& a) { EXPECT_FALSE(a.isVisible()); });
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("重复的操作员'张三' 取消增加!如有问题，请与程序开发商联系!")});
    EXPECT_TRUE(password::checkOperator(db(), QStringLiteral("张三"), QStringLiteral("z")));
    EXPECT_EQ(Shared::rsSysUser->editMode(), EditMode::None);
    EXPECT_EQ(w.cboSysUser->count(), 2);
}

TEST_P(OperatorsTest, ClosingNeedsTheLoggedInOperator) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    Shared::sCZYName = QStringLiteral("张三");
    fSysUser w;
    w.show();
    choose(w.cboSysUser, QStringLiteral("张三"));
    dialogs().answer(Answer::Yes);
    w.cmdDel->click();
    w.cmdClose->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(dialogs().shown().size() == 1); // the question only: the refusal says nothing
    add(w, QStringLiteral("张三"), QStringLiteral("z2"), QStringLiteral("z2"));
    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(Shared::rsSysUser->hasCurrent());
    EXPECT_EQ(Shared::rsSysUser->text(QStringLiteral("Name")), QStringLiteral("张三"));
}

TEST_P(OperatorsTest, ChoosingAnOperatorGoneElsewhere) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"));
    fSysUser w;
    choose(w.cboSysUser, QStringLiteral("张三"));
    db().execute(QStringLiteral("DELETE FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("张三")});
    Shared::rsSysUser->requery();
    dialogs().answer(Answer::OK);
    choose(w.cboSysUser, QStringLiteral("张三"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("该操作员已被删除!")});
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_FALSE(w.cmdDel->isEnabled());
}

// ---- change of operator ----

class ChangeOperatorTest : public admintest::AdminTest {
protected:
    void SetUp() override {
        admintest::AdminTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addOperator(QStringLiteral("张三"), QStringLiteral("Zs"));
        main = std::make_unique<fMain>();
        main->panel(3)->setText(kAdminName);
        main->mnuCZY->setEnabled(true);
        Clock::setNow(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    }
    void TearDown() override {
        main.reset();
        admintest::AdminTest::TearDown();
    }
    static void choose(QComboBox* combo, const QString& name) {
        const int i = combo->findText(name);
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    std::unique_ptr<fMain> main;
};

TEST_P(ChangeOperatorTest, WrongThenRightPasswordHandsOver) {
    sCngCZY d;
    d.show();
    EXPECT_FALSE(d.CmdOk->isEnabled());
    QTest::keyClick(&d, Qt::Key_Return); // nothing chosen: Enter does nothing
    EXPECT_TRUE(d.isVisible());

    choose(d.CboCaoYuoYuan, QStringLiteral("张三"));
    EXPECT_TRUE(d.CmdOk->isEnabled());
    d.TxtId->setText(QStringLiteral("zs"));
    dialogs().answer(Answer::OK);
    d.CmdOk->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("口令不正确!")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Shared::sCZYName, kAdminName);

    d.TxtId->setText(QStringLiteral("Zs"));
    d.CmdOk->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Shared::sCZYName, QStringLiteral("张三"));
    EXPECT_EQ(main->panel(3)->text(), QStringLiteral("张三"));
    EXPECT_FALSE(main->mnuCZY->isEnabled());
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].who, QStringLiteral("张三"));
    EXPECT_EQ(rows[0].action, QStringLiteral("交接班"));
    EXPECT_EQ(Shared::rsSysUser->text(QStringLiteral("Name")), QStringLiteral("张三"));

    // Back to the administrator: his menu item comes back.
    sCngCZY d2;
    d2.show();
    choose(d2.CboCaoYuoYuan, kAdminName);
    d2.TxtId->setText(tvtest::kTestAdminPassword);
    d2.CmdOk->click();
    EXPECT_TRUE(main->mnuCZY->isEnabled());
    EXPECT_EQ(main->panel(3)->text(), kAdminName);
}

TEST_P(ChangeOperatorTest, CancelChangesNothing) {
    sCngCZY d;
    d.show();
    choose(d.CboCaoYuoYuan, QStringLiteral("张三"));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    EXPECT_TRUE(main->mnuCZY->isEnabled());
    EXPECT_EQ(main->panel(3)->text(), kAdminName);
    EXPECT_EQ(Shared::rsSysUser->text(QStringLiteral("Name")), kAdminName);
    EXPECT_TRUE(logRows().empty());
}

TEST_P(ChangeOperatorTest, PlainPasswordOfAnOlderInstallationStillMatchesExactly) {
    db().execute(QStringLiteral("UPDATE \"SysUser\" SET \"Id\" = ? WHERE \"Name\" = ?"),
                 {QStringLiteral("abc"), QStringLiteral("张三")});
    sCngCZY d;
    d.show();
    choose(d.CboCaoYuoYuan, QStringLiteral("张三"));
    d.TxtId->setText(QStringLiteral(" abc"));
    dialogs().answer(Answer::OK);
    d.CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"),
                          {QStringLiteral("张三")}),
              QStringLiteral("abc"));
    d.TxtId->setText(QStringLiteral("abc"));
    d.CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, QStringLiteral("张三"));
    // Accepted once, kept hashed from then on.
    const QString id = db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"),
                                   {QStringLiteral("张三")})
                           .toString();
    EXPECT_TRUE(password::isHash(id)) << id.toStdString();
    EXPECT_TRUE(password::checkOperator(db(), QStringLiteral("张三"), QStringLiteral("abc")));
}

TV_INSTANTIATE_DB_TEST(OperatorsTest);
TV_INSTANTIATE_DB_TEST(ChangeOperatorTest);
