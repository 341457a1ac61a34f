// The operators window, its new-operator dialog and the change of operator as each edition builds
// them on the shared windows: the server edition on both databases, the desktop edition on its
// data file. What the editions do differently (a new operator's rights, the message for an
// operator deleted meanwhile, the main window the change of operator updates) comes with the
// edition's case.

#include "AdminEditions.h"
#include "DbSetup.h"
#include "DesktopOperators.h"
#include "Editions.h"
#include "HostileTexts.h"
#include "MainFrame.h"
#include "Password.h"
#include "RecordSet.h"
#include "Routines.h"
#include "ServerEdition.h"
#include "ServerShared.h"
#include "Settings.h"
#include "Shared.h"
#include "fMain.h"
#include "fSysUser.h"
#include "sCngCZY.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace tv;
using tvtest::dialogs;

namespace {

// The edition's windows over its data, opened as the program's shared connection.
class OperatorsTest : public admintest::EditionTest {
protected:
    // The edition's operators window and change of operator.
    std::unique_ptr<OperatorsWindow> operatorsWindow() {
        // Both editions' windows are returned as their shared base, so the tests work them through
        // the members the base declares.
        if (desktop())
            return std::make_unique<dunsel::fSysUser>();
        return std::make_unique<kalmor::fSysUser>();
    }
    std::unique_ptr<ChangeOperatorDialog> changeOperator() {
        if (desktop())
            return std::make_unique<dunsel::sCngCZY>();
        return std::make_unique<kalmor::sCngCZY>();
    }

    // Every rights column of the edition's operator table.
    QStringList rightColumns() const {
        if (desktop())
            return setup::desktopRightColumns();
        return {QStringLiteral("用户管理"), QStringLiteral("系统设置"), QStringLiteral("收费管理"),
                QStringLiteral("打印权限"), QStringLiteral("账务辅助"), QStringLiteral("安全控制"),
                QStringLiteral("月扣余额"), QStringLiteral("资料录入"), QStringLiteral("修改数据")};
    }
    // A new operator gets every right on the server and the table's defaults (none) on the desktop.
    bool newOperatorHasRights() const { return !desktop(); }

    // Every right of the edition but those listed.
    QStringList rightsBut(const QStringList& without) const {
        // A name the edition does not have is passed over. On the server, leaving out 收费管理 gives
        // eight of the nine rights.
        QStringList out = rightColumns();
        for (const QString& r : without)
            out.removeAll(r);
        return out;
    }

    // Counts the stored rows, not the entries of a window's list, so an addition that was refused
    // can be told from one that is merely not shown.
    qlonglong operators() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"SysUser\"")).toLongLong(); }
    // A column name cannot be bound as a parameter, so qid() quotes it into the statement; the
    // operator's name is bound, which lets a name such as O'Brien through.
    bool right(const QString& name, const QString& column) {
        return Db::readBool(db().scalar(
            QStringLiteral("SELECT %1 FROM \"SysUser\" WHERE \"Name\" = ?").arg(qid(column)), {name}));
    }
    // Exactly one row counts: a name stored twice would give false just as a missing one does.
    bool exists(const QString& name) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"SysUser\" WHERE \"Name\" = ?"), {name}).toInt() == 1;
    }

    // Chooses as a user would. Qt sends activated() for a user's choice but not for
    // setCurrentIndex(), so it is emitted by hand. It also goes out when the name is already the
    // current one, which the tests that choose the same operator again depend on. A name missing
    // from the list ends this function but not the calling test.
    static void choose(QComboBox* combo, const QString& name) {
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    static QCheckBox* box(const OperatorsWindow& w, const char* name) {
        QCheckBox* b = w.rightBox(QString::fromLatin1(name));
        EXPECT_TRUE(b) << name;
        return b;
    }

    // Opens the new-operator dialog of the window, fills it and presses OK.
    void add(OperatorsWindow& w, const QString& name, const QString& pw, const QString& pw2,
             std::function<void(sAddUser&)> check = {}) {
        // Queued before the button is pressed, because the dialog comes up during that press. The
        // cast is unchecked: the next modal window has to be the new-operator dialog. The texts
        // are captured by value, since the step is kept in the queue.
        onModal([=](QDialog& d) {
            auto& a = static_cast<sAddUser&>(d);
            a.TxtUser->setText(name);
            a.TxtID->setText(pw);
            a.TxtID2->setText(pw2);
            // Shown here so that isVisible() tells afterwards whether OK closed the dialog or left
            // it open.
            a.show();
            a.CmdAdd->click();
            if (check)
                check(a);
            // A dialog that refused its entries is left through Cancel, after `check` has seen it
            // still open, so the press that opened it can come to its end.
            if (a.isVisible())
                a.CmdCanCel->click();
        });
        w.cmdNewSysUser->click();
    }
};

TEST_P(OperatorsTest, OpensWithNoOperatorChosenAndRefusesToDeleteTheAdministrator) {
    // One right is left out so that the boxes differ: cekUser has to come up ticked and Check1,
    // the box of 收费管理, clear. A window that ticked all or none would fail.
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightsBut({QStringLiteral("收费管理")}));
    auto w = operatorsWindow();
    // open() set the count to 0, so the 1 is this window counting itself.
    EXPECT_EQ(Shared::iOpenForms, 1);
    EXPECT_EQ(w->cboSysUser->count(), 2);
    EXPECT_TRUE(w->cboSysUser->currentText().isEmpty());
    EXPECT_FALSE(w->cmdDel->isEnabled());
    EXPECT_FALSE(box(*w, "cekUser")->isChecked());

    choose(w->cboSysUser, QStringLiteral("张三"));
    EXPECT_TRUE(w->cmdDel->isEnabled());
    EXPECT_TRUE(box(*w, "cekUser")->isChecked());
    EXPECT_FALSE(box(*w, "Check1")->isChecked());

    // The button stays enabled for the administrator; the refusal comes on pressing it, and as the
    // sole message, without the question whether to delete.
    choose(w->cboSysUser, kAdminName);
    EXPECT_TRUE(w->cmdDel->isEnabled());
    dialogs().answer(Answer::OK);
    w->cmdDel->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("系统管理员不能删除!")});
    EXPECT_TRUE(exists(kAdminName));
}

TEST_P(OperatorsTest, TickingABoxWritesTheRight) {
    // With every right but 打印权限 given, the test goes both ways: two clicks take a right away and
    // one grants it. Each is read back from the table straight after the click, with no saving
    // step between.
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightsBut({QStringLiteral("打印权限")}));
    auto w = operatorsWindow();
    choose(w->cboSysUser, QStringLiteral("张三"));
    box(*w, "Check1")->click();
    EXPECT_FALSE(right(QStringLiteral("张三"), QStringLiteral("收费管理")));
    box(*w, "cekMoenyView")->click();
    EXPECT_FALSE(right(QStringLiteral("张三"), QStringLiteral("账务辅助")));
    QCheckBox* print = box(*w, "cekPrint");
    EXPECT_FALSE(print->isChecked());
    print->click();
    EXPECT_TRUE(right(QStringLiteral("张三"), QStringLiteral("打印权限")));
    // The right is what the next check reads.
    Shared::sCZYName = QStringLiteral("张三");
    // The refused check brings up a message, so its answer has to be waiting beforehand.
    dialogs().answer(Answer::OK);
    EXPECT_FALSE(CheckRight(QStringLiteral("收费管理")));
    Shared::sCZYName = kAdminName;
}

TEST_P(OperatorsTest, AdministratorKeepsOperatorManagement) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightColumns());
    auto w = operatorsWindow();
    // The window is shown because the box is worked with real mouse and key events further down.
    w->show();
    choose(w->cboSysUser, kAdminName);
    QCheckBox* user = box(*w, "cekUser");
    EXPECT_TRUE(user->isChecked());
    EXPECT_FALSE(user->isEnabled());
    // Both ways a user could clear the box are tried. The stored right and the tick are checked
    // separately, as one could change without the other.
    QTest::mouseClick(user, Qt::LeftButton);
    QTest::keyClick(user, Qt::Key_Space);
    EXPECT_TRUE(right(kAdminName, QStringLiteral("用户管理")));
    EXPECT_TRUE(user->isChecked());
    // His other rights are edited like anybody's.
    box(*w, "cekSysSetup")->click();
    EXPECT_FALSE(right(kAdminName, QStringLiteral("系统设置")));
    // Anybody else's box can be cleared.
    choose(w->cboSysUser, QStringLiteral("张三"));
    // The same box as before: whether it can be clicked depends on the operator chosen, not on the
    // window.
    EXPECT_TRUE(user->isEnabled());
    user->click();
    EXPECT_FALSE(right(QStringLiteral("张三"), QStringLiteral("用户管理")));
}

TEST_P(OperatorsTest, NameLongerThanTheColumnCannotBeTyped) {
    auto w = operatorsWindow();
    const QString longName(60, u'长');
    // add() would set the name in one piece. Here it has to arrive as key presses, so the step is
    // written out.
    onModal([&](QDialog& d) {
        auto& a = static_cast<sAddUser&>(d);
        a.show();
        a.TxtUser->setFocus();
        for (const QChar ch : longName) { // typed one by one, as an input method hands them over
            // The key code is 0 and the character travels as the event's text, which is what the
            // box takes in.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(a.TxtUser, &press);
        }
        // Of the 60 characters sent, the first 50 stay and the last 10 are dropped while typing.
        // The name that reaches the table therefore fits, and OK brings up no message.
        EXPECT_EQ(a.TxtUser->text(), longName.left(50));
        a.TxtID->setText(QStringLiteral("pw"));
        a.TxtID2->setText(QStringLiteral("pw"));
        a.CmdAdd->click();
    });
    w->cmdNewSysUser->click();
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(exists(longName.left(50)));
}

TEST_P(OperatorsTest, NewOperatorIsRefusedUntilNameAndPasswordHold) {
    auto w = operatorsWindow();
    // The rows also fix the order of the checks. With everything empty the name is complained of
    // first; with a good name and two empty passwords the missing password is named, although the
    // two are equal. "Secret" against "secret" shows that the comparison minds case, and " 王五"
    // that a leading blank counts as no first character.
    struct {
        const char* name;
        const char* pw;
        const char* pw2;
        const char* message;
    } refused[] = {
        {"", "", "", "操作员名称不正确，第一个字不能为空！"},
        {"", "a", "a", "操作员名称不正确，第一个字不能为空！"},
        {" 王五", "a", "a", "操作员名称不正确，第一个字不能为空！"},
        {"王五", "", "", "必须输入密码!"},
        {"王五", "Secret", "secret", "不能确认密码!"},
        {"王五", "abc", "abd", "不能确认密码!"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        // Cleared for each row, so the messages compared below belong to this row alone.
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        add(*w, QString::fromUtf8(c.name), QString::fromUtf8(c.pw), QString::fromUtf8(c.pw2), [&](sAddUser& a) {
            EXPECT_TRUE(a.isVisible()); // stays open
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.message)});
            ASSERT_EQ(dialogs().shown().size(), 1u);
            EXPECT_EQ(dialogs().shown()[0].icon, Icon::Exclamation);
        });
        // Compared again after Cancel has closed the dialog: giving up adds no message of its own.
        // The one operator left is the administrator.
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(operators(), 1);
    }
}

// A name holding a control character is refused naming the box, and no operator is added; a tab
// is kept as typed.
TEST_P(OperatorsTest, ANewOperatorsNameRefusesAControlCharacterAndKeepsATab) {
    auto w = operatorsWindow();
    // The check is given two ways in: one types a text through the dialog, the other reads back
    // what the table holds.
    tvtest::checkStoredTexts({{"操作员", QStringLiteral("操作员姓名："),
                               [&](const QString& typed) { add(*w, typed, QStringLiteral("pw"), QStringLiteral("pw")); },
                               [&] {
                                   // Every stored name is returned, the administrator's among
                                   // them, so this list is not empty even when the typed name was
                                   // refused.
                                   QStringList names;
                                   QSqlQuery q = db().exec(QStringLiteral("SELECT \"Name\" FROM \"SysUser\""));
                                   while (q.next())
                                       names << q.value(0).toString();
                                   return names;
                               }}});
}

TEST_P(OperatorsTest, AddedOperatorGetsTheEditionsRightsAndAHashedPassword) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightColumns());
    auto w = operatorsWindow();
    choose(w->cboSysUser, QStringLiteral("张三"));
    // The apostrophe would break a statement put together from text, and the blank at the end
    // would be lost to trimming. The name goes through adding, choosing and deleting below.
    const QString name = QStringLiteral("O'Brien 王 ");
    add(*w, name, QStringLiteral("pw 1"), QStringLiteral("pw 1"), [](sAddUser& a) { EXPECT_FALSE(a.isVisible()); });
    EXPECT_TRUE(dialogs().messages().isEmpty());
    ASSERT_TRUE(exists(name)); // trailing blank kept
    // One expectation serves both editions: every column true on the server, every column false on
    // the desktop.
    for (const QString& r : rightColumns())
        EXPECT_EQ(right(name, r), newOperatorHasRights()) << r.toStdString();
    const QString id = storedId(name);
    EXPECT_TRUE(password::isHash(id)) << id.toStdString();
    EXPECT_TRUE(password::checkOperator(db(), name, QStringLiteral("pw 1")));
    // Differs from the stored password in case alone and has to fail.
    EXPECT_FALSE(password::checkOperator(db(), name, QStringLiteral("PW 1")));
    // The list still names 张三 after the addition, while the boxes already belong to the new
    // operator; the two meet again at the next choice. The new name stands at index 2, behind the
    // two that were there.
    EXPECT_EQ(w->cboSysUser->currentText(), QStringLiteral("张三"));
    EXPECT_EQ(w->cboSysUser->findText(name), 2);
    // The boxes show and edit the new operator.
    QCheckBox* entry = box(*w, "cekZiLiaoLuRu");
    EXPECT_EQ(entry->isChecked(), newOperatorHasRights());
    // A click turns the right round, so it ends false on the server and true on the desktop. 张三
    // had the right and must keep it although the list still shows his name: the write goes to the
    // operator behind the boxes.
    entry->click();
    EXPECT_EQ(right(name, QStringLiteral("资料录入")), !newOperatorHasRights());
    EXPECT_TRUE(right(QStringLiteral("张三"), QStringLiteral("资料录入")));

    // A name with an apostrophe is chosen and deleted like any other.
    choose(w->cboSysUser, name);
    EXPECT_TRUE(w->cmdDel->isEnabled());
    dialogs().answer(Answer::Yes);
    w->cmdDel->click();
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("是否真的删除 '") + name + QStringLiteral("'?"));
    EXPECT_FALSE(exists(name));
    EXPECT_EQ(w->cboSysUser->count(), 2);
    EXPECT_TRUE(w->cboSysUser->currentText().isEmpty());
}

TEST_P(OperatorsTest, DeletingAfterAnAdditionDeletesTheNamedOperator) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightColumns());
    auto w = operatorsWindow();
    choose(w->cboSysUser, QStringLiteral("张三"));
    // The addition moves the boxes to 新人 but leaves 张三 in the list. The delete below has to follow
    // the name the clerk sees, not the operator added last.
    add(*w, QStringLiteral("新人"), QStringLiteral("n"), QStringLiteral("n"));
    dialogs().answer(Answer::Yes);
    w->cmdDel->click();
    EXPECT_FALSE(exists(QStringLiteral("张三")));
    EXPECT_TRUE(exists(QStringLiteral("新人")));
}

TEST_P(OperatorsTest, DuplicateNameIsNamedInTheErrorAndTheDialogCloses) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightColumns());
    auto w = operatorsWindow();
    // An ordinary operator and the administrator are both tried, since neither may be replaced by
    // an addition under the same name.
    for (const QString& taken : {QStringLiteral("张三"), kAdminName}) {
        SCOPED_TRACE(taken.toStdString());
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        // Unlike an entry refused for its name or password, a duplicate closes the dialog, so
        // there is nothing left to correct in it.
        add(*w, taken, QStringLiteral("x"), QStringLiteral("x"), [](sAddUser& a) { EXPECT_FALSE(a.isVisible()); });
        EXPECT_EQ(dialogs().messages(),
                  QStringList{QStringLiteral("重复的操作员'") + taken +
                              QStringLiteral("' 取消增加!如有问题，请与程序开发商联系!")});
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().shown()[0].icon, Icon::Critical);
        // The addition that failed must not leave the shared recordset in the middle of a new row,
        // because later work goes on with the same recordset.
        EXPECT_EQ(Shared::rsSysUser->editMode(), EditMode::None);
        EXPECT_EQ(w->cboSysUser->count(), 2);
        EXPECT_EQ(operators(), 2);
    }
    // The old passwords still hold, so the "x" of the refused additions has not been written over
    // them.
    EXPECT_TRUE(password::checkOperator(db(), QStringLiteral("张三"), QStringLiteral("z")));
    EXPECT_TRUE(password::checkOperator(db(), kAdminName, tvtest::kTestAdminPassword));
}

TEST_P(OperatorsTest, ClosingNeedsTheLoggedInOperator) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightColumns());
    // Set directly, without the change of operator, so that the operator about to be deleted is
    // the one logged in.
    Shared::sCZYName = QStringLiteral("张三");
    auto w = operatorsWindow();
    w->show();
    choose(w->cboSysUser, QStringLiteral("张三"));
    dialogs().answer(Answer::Yes);
    w->cmdDel->click();
    // The logged-in operator has just deleted himself, so the window refuses to close and would
    // otherwise leave the program with an operator who is not in the table.
    w->cmdClose->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dialogs().shown().size(), 1u); // the question only: the refusal says nothing
    // Added again under the same name but with another password: the name is enough to let the
    // window close.
    add(*w, QStringLiteral("张三"), QStringLiteral("z2"), QStringLiteral("z2"));
    w->cmdClose->click();
    EXPECT_FALSE(w->isVisible());
    // On closing, the shared recordset has to stand on the logged-in operator's row, where the
    // rest of the program expects it.
    ASSERT_TRUE(Shared::rsSysUser->hasCurrent());
    EXPECT_EQ(Shared::rsSysUser->text(QStringLiteral("Name")), QStringLiteral("张三"));
}

TEST_P(OperatorsTest, ChoosingAnOperatorGoneElsewhere) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightColumns());
    auto w = operatorsWindow();
    choose(w->cboSysUser, QStringLiteral("张三"));
    // Deleted past the window, whose list goes on offering him. The requery takes him out of the
    // shared recordset as well, so the next choice finds nobody.
    db().execute(QStringLiteral("DELETE FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("张三")});
    Shared::rsSysUser->requery();
    dialogs().answer(Answer::OK);
    // He is already the current entry; the choice still reaches the window because choose() emits
    // activated() itself.
    choose(w->cboSysUser, QStringLiteral("张三"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("该操作员已被删除!")});
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_FALSE(w->cmdDel->isEnabled());
}

// The operators cannot be read, looked up or deleted (another desk holds them, the server is
// gone): the clerk is told what failed, nobody is called deleted, and a delete that did not happen
// leaves the operator stored and chosen.
TEST_P(OperatorsTest, AFailureUnderneathIsToldAsItselfAndNothingIsClaimed) {
    addOperator(QStringLiteral("张三"), QStringLiteral("z"), rightColumns());
    // Looks at the last message, since a delete puts its question first. `start` is how the
    // message for the failure at hand has to begin; the words for a deleted operator may not
    // appear anywhere.
    auto says = [](const QString& start) {
        const QStringList shown = dialogs().messages();
        EXPECT_FALSE(shown.isEmpty());
        if (!shown.isEmpty())
            EXPECT_TRUE(shown.back().startsWith(start)) << shown.back().toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("该操作员已被删除!")));
    };
    // The first of three rounds: the window is opened while the table fails. Its list has to stay
    // empty and its boxes disabled.
    underEachFailure(QStringLiteral("SysUser"), *Shared::cnn, [&](const QString& start) {
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        auto opened = operatorsWindow();
        says(start);
        EXPECT_EQ(opened->cboSysUser->count(), 0);
        EXPECT_FALSE(box(*opened, "cekUser")->isEnabled());
    });

    // Opened in good order so that the list is filled; what fails in the second round is looking
    // up the operator chosen from it.
    auto w = operatorsWindow();
    underEachFailure(QStringLiteral("SysUser"), *Shared::cnn, [&](const QString& start) {
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        choose(w->cboSysUser, QStringLiteral("张三"));
        says(start);
        // The beep goes with an operator found deleted, as in the test before, and would claim
        // just that here.
        EXPECT_EQ(dialogs().beeps(), 0);
        EXPECT_FALSE(w->cmdDel->isEnabled());
        EXPECT_FALSE(box(*w, "cekUser")->isEnabled());
    });

    // The failed choices left the button disabled, so he is chosen once more in good order before
    // the third round.
    choose(w->cboSysUser, QStringLiteral("张三"));
    ASSERT_TRUE(w->cmdDel->isEnabled());
    underEachFailure(QStringLiteral("SysUser"), *Shared::cnn, [&](const QString& start) {
        dialogs().clearShown();
        // Two answers in the order they are used: Yes to the question, OK to the message about the
        // failure.
        dialogs().answer(Answer::Yes).answer(Answer::OK);
        w->cmdDel->click();
        ASSERT_EQ(dialogs().messages().size(), 2);
        EXPECT_EQ(dialogs().messages()[0], QStringLiteral("是否真的删除 '张三'?"));
        says(start);
        // The name, the button and the boxes stay as they were, so the delete can be pressed again
        // without choosing him anew. Each further failure of this round starts from that state.
        EXPECT_EQ(w->cboSysUser->currentText(), QStringLiteral("张三"));
        EXPECT_TRUE(w->cmdDel->isEnabled());
        EXPECT_TRUE(box(*w, "cekUser")->isChecked());
        EXPECT_TRUE(box(*w, "cekUser")->isEnabled());
    });
    EXPECT_TRUE(exists(QStringLiteral("张三")));
    // In good order again the same press deletes him.
    dialogs().answer(Answer::Yes);
    w->cmdDel->click();
    EXPECT_FALSE(exists(QStringLiteral("张三")));
    EXPECT_TRUE(w->cboSysUser->currentText().isEmpty());
}

// The desktop's boxes are its data file's right columns, each written at once when ticked.
class DesktopOperatorsTest : public OperatorsTest {};

TEST_P(DesktopOperatorsTest, WindowShowsTheDesktopRights) {
    auto w = operatorsWindow();
    QStringList columns;
    for (const auto& r : w->rights())
        columns << r.column;
    // Both lists are sorted, which leaves the order of the boxes open, while a missing, foreign or
    // doubled column still makes them differ.
    QStringList expected = setup::desktopRightColumns();
    columns.sort();
    expected.sort();
    EXPECT_EQ(columns, expected);
    // The administrator of the fresh data holds every right, so a box tied to the wrong or to no
    // column would show up clear.
    choose(w->cboSysUser, kAdminName);
    for (const auto& r : w->rights())
        EXPECT_TRUE(r.box->isChecked()) << r.column;
}

// ---- change of operator ----

class ChangeOperatorTest : public OperatorsTest {
protected:
    // The base goes first: adding an operator needs the connection it opens. 张三 gets one right and
    // the password "Zs", whose capital the test of a wrong password uses.
    void setUpEdition() override {
        OperatorsTest::setUpEdition();
        addOperator(QStringLiteral("张三"), QStringLiteral("Zs"), {QStringLiteral("收费管理")});
        if (desktop()) {
            auto frame = std::make_unique<admintest::OperatorFrame>();
            // MainFrame is the common type of the two frames, and the menu item is taken from the
            // edition's own class before the frame is handed on as one. Moving the pointer does
            // not move the frame, so the item stays valid.
            mnuCZY = frame->mnuCZY;
            main = std::move(frame);
        } else {
            auto frame = std::make_unique<kalmor::fMain>();
            mnuCZY = frame->mnuCZY;
            main = std::move(frame);
        }
        // Nobody logs in through this main window, so the panel and the menu item are put by hand
        // into the state that belongs to the administrator.
        main->panel(3)->setText(kAdminName);
        mnuCZY->setEnabled(true);
        Clock::setNow(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    }
    // The main window goes first, while the shared connection and recordsets are still open; the
    // base closes them.
    void TearDown() override {
        main.reset();
        OperatorsTest::TearDown();
    }
    // What the change of operator says when the chosen operator was deleted meanwhile.
    QString goneMessage(const QString& name) const {
        if (desktop())
            return QStringLiteral("操作员 '") + name + QStringLiteral("'已被删除!");
        return QStringLiteral("该操作员已被删除!");
    }
    std::unique_ptr<MainFrame> main;
    // Belongs to `main` and is gone once TearDown() has reset it.
    QAction* mnuCZY = nullptr;
};

TEST_P(ChangeOperatorTest, WrongThenRightPasswordHandsOverAndTheMenuFollowsTheOperator) {
    auto d = changeOperator();
    d->show();
    EXPECT_FALSE(d->CmdOk->isEnabled());
    QTest::keyClick(d.get(), Qt::Key_Return); // nothing chosen: Enter does nothing
    EXPECT_TRUE(d->isVisible());

    choose(d->CboCaoYuoYuan, QStringLiteral("张三"));
    EXPECT_TRUE(d->CmdOk->isEnabled());
    // Wrong in case alone: the password is "Zs".
    d->TxtId->setText(QStringLiteral("zs"));
    dialogs().answer(Answer::OK);
    d->CmdOk->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("口令不正确!")});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    // The cursor is back in the password box, ready for another try.
    EXPECT_EQ(d->focusWidget(), d->TxtId);

    d->TxtId->setText(QStringLiteral("Zs"));
    d->CmdOk->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Shared::sCZYName, QStringLiteral("张三"));
    EXPECT_EQ(main->panel(3)->text(), QStringLiteral("张三"));
    // 张三 was given 收费管理 and nothing else, so the item for managing operators goes off with the
    // handover.
    EXPECT_FALSE(mnuCZY->isEnabled());
    const auto rows = logRows();
    // One row for two tries: the wrong password left none. The row names the operator who takes
    // over, not the one who leaves.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].who, QStringLiteral("张三"));
    EXPECT_EQ(rows[0].action, QStringLiteral("交接班"));
    EXPECT_EQ(Shared::rsSysUser->text(QStringLiteral("Name")), QStringLiteral("张三"));
    // His rights are the ones checked now.
    EXPECT_TRUE(CurrentOperator::hasRight(QStringLiteral("收费管理")));
    EXPECT_FALSE(CurrentOperator::hasRight(QStringLiteral("系统设置")));

    // Back to the administrator: his menu item comes back.
    auto d2 = changeOperator();
    d2->show();
    choose(d2->CboCaoYuoYuan, kAdminName);
    d2->TxtId->setText(tvtest::kTestAdminPassword);
    d2->CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    EXPECT_TRUE(mnuCZY->isEnabled());
    EXPECT_EQ(main->panel(3)->text(), kAdminName);
}

// The operators cannot be read, or the chosen one looked up, or his password checked (another
// desk holds them, the server is gone): the clerk is told what failed, neither a deleted operator
// nor a wrong password is claimed, and nobody takes over.
TEST_P(ChangeOperatorTest, AFailureUnderneathIsToldAsItselfAndNobodyTakesOver) {
    // Exactly one message is allowed, so a second one claiming a wrong password or a deleted
    // operator would fail the test. The ASSERT leaves this lambda, not the test.
    auto says = [](const QString& start) {
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().messages()[0].startsWith(start)) << dialogs().messages()[0].toStdString();
    };
    underEachFailure(QStringLiteral("SysUser"), *Shared::cnn, [&](const QString& start) {
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        auto opened = changeOperator();
        says(start);
        EXPECT_EQ(opened->CboCaoYuoYuan->count(), 0);
        EXPECT_FALSE(opened->CmdOk->isEnabled());
    });

    // Opened in good order, so the list holds 张三 and the failure strikes when he is looked up.
    auto d = changeOperator();
    d->show();
    underEachFailure(QStringLiteral("SysUser"), *Shared::cnn, [&](const QString& start) {
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        choose(d->CboCaoYuoYuan, QStringLiteral("张三"));
        says(start);
        EXPECT_FALSE(d->CmdOk->isEnabled());
    });

    // Chosen again with the table readable, which enables OK; what fails next is the check of the
    // password.
    choose(d->CboCaoYuoYuan, QStringLiteral("张三"));
    ASSERT_TRUE(d->CmdOk->isEnabled());
    d->TxtId->setText(QStringLiteral("Zs"));
    underEachFailure(QStringLiteral("SysUser"), *Shared::cnn, [&](const QString& start) {
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        d->CmdOk->click();
        says(start);
        EXPECT_TRUE(d->isVisible());
        // Name, panel and menu item are checked together, since a handover that broke off halfway
        // could have changed some of them.
        EXPECT_EQ(Shared::sCZYName, kAdminName);
        EXPECT_EQ(main->panel(3)->text(), kAdminName);
        EXPECT_TRUE(mnuCZY->isEnabled());
    });
    EXPECT_TRUE(logRows().empty());
    // In good order again the same password hands over.
    d->CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, QStringLiteral("张三"));
}

TEST_P(ChangeOperatorTest, CancelChangesNothing) {
    auto d = changeOperator();
    d->show();
    choose(d->CboCaoYuoYuan, QStringLiteral("张三"));
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Shared::sCZYName, kAdminName);
    EXPECT_TRUE(mnuCZY->isEnabled());
    EXPECT_EQ(main->panel(3)->text(), kAdminName);
    // Choosing 张三 may not leave the shared recordset on his row after the dialog is given up.
    EXPECT_EQ(Shared::rsSysUser->text(QStringLiteral("Name")), kAdminName);
    EXPECT_TRUE(logRows().empty());
}

TEST_P(ChangeOperatorTest, PlainPasswordOfAnOlderInstallationIsAcceptedOnceExactlyAndHashed) {
    // The last argument stores "abc" as it stands, without hashing.
    addOperator(QStringLiteral("王五"), QStringLiteral("abc"), {}, true);
    auto d = changeOperator();
    d->show();
    choose(d->CboCaoYuoYuan, QStringLiteral("王五"));
    // The plain password is compared exactly, without trimming or folding case. A wrong try must
    // also leave the stored text alone, since hashing belongs to the accepted one.
    for (const QString& wrong : {QStringLiteral(" abc"), QStringLiteral("ABC")}) {
        SCOPED_TRACE(wrong.toStdString());
        d->TxtId->setText(wrong);
        dialogs().answer(Answer::OK);
        d->CmdOk->click();
        EXPECT_EQ(Shared::sCZYName, kAdminName);
        EXPECT_EQ(storedId(QStringLiteral("王五")), QStringLiteral("abc"));
    }
    d->TxtId->setText(QStringLiteral("abc"));
    d->CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, QStringLiteral("王五"));
    // Accepted once, kept hashed from then on.
    const QString id = storedId(QStringLiteral("王五"));
    EXPECT_TRUE(password::isHash(id)) << id.toStdString();
    // The same password still holds against the hash that replaced it.
    EXPECT_TRUE(password::checkOperator(db(), QStringLiteral("王五"), QStringLiteral("abc")));
}

TEST_P(ChangeOperatorTest, OperatorDeletedMeanwhileIsNamedAndOkStaysOff) {
    auto d = changeOperator();
    d->show();
    EXPECT_FALSE(d->CmdOk->isEnabled());
    EXPECT_EQ(d->CboCaoYuoYuan->count(), 2);
    // The dialog has filled its list already, so 张三 can still be chosen after his row is gone.
    db().execute(QStringLiteral("DELETE FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("张三")});
    Shared::rsSysUser->requery();
    dialogs().answer(Answer::OK);
    choose(d->CboCaoYuoYuan, QStringLiteral("张三"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].text, goneMessage(QStringLiteral("张三")));
    EXPECT_EQ(dialogs().shown()[0].buttons, Buttons::OK);
    EXPECT_FALSE(d->CmdOk->isEnabled());
    // Enter must not get round the disabled button.
    QTest::keyClick(d.get(), Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Shared::sCZYName, kAdminName);
}

// Each fixture is instantiated by itself. A TEST_P belongs to the fixture it names, so the derived
// fixtures run their own tests and do not repeat those of OperatorsTest.
TV_INSTANTIATE_EDITION_TEST(OperatorsTest);
TV_INSTANTIATE_EDITION_TEST(ChangeOperatorTest);
// Run for the desktop edition alone, because the columns it expects are those of the desktop's
// data file.
INSTANTIATE_TEST_SUITE_P(Desktop, DesktopOperatorsTest, ::testing::Values(tvtest::kDesktop), tvtest::editionName);

} // namespace
