// The shared administration windows with an edition of the test's own: what the edition supplies
// (rights boxes, a new operator's rights, the message for an operator gone) is what the windows
// use, and they reach the main window only through the shared frame.
#include "AdminSession.h"
#include "ChangeOperator.h"
#include "MainFrame.h"
#include "Modal.h"
#include "NumberCounter.h"
#include "OperatorsWindow.h"
#include "Password.h"
#include "RecordSet.h"
#include "Routines.h"
#include "SettingWindow.h"
#include "Settings.h"
#include "Shared.h"
#include "TestDb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

using namespace tv;
using tvtest::dialogs;

namespace {

// Each right is box name, caption and column. The two columns differ from the one in
// newOperatorRights, so a test can tell which list the window used.
struct TestEdition : OperatorEdition {
    // Mutable because showOperatorGone is const; the name is recorded here in place of a message.
    mutable QStringList gone;
    QList<Right> rights() const override {
        return {{QStringLiteral("cekA"), QStringLiteral("甲权限"), QStringLiteral("打印权限")},
                {QStringLiteral("cekB"), QStringLiteral("乙权限"), QStringLiteral("用户管理")}};
    }
    QStringList newOperatorRights() const override { return {QStringLiteral("收费管理")}; }
    void showOperatorGone(const QString& name) const override { gone << name; }
};

class Frame : public MainFrame {
public:
    // addItem also enters the action in the frame's map, where shared code can find it by the name
    // mnuCZY.
    Frame() { mnuCZY = addItem(menuBar()->addMenu(QStringLiteral("系统")), QStringLiteral("mnuCZY"), QStringLiteral("操作员")); }
    QAction* mnuCZY = nullptr;
};

class SharedAdminTest : public tvtest::DbTest {
protected:
    void SetUp() override {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's SetUp, so it must be checked
        // here before the session is opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        session.open(temp().openAnother());
    }
    void TearDown() override {
        session.close();
        tvtest::DbTest::TearDown();
    }
    // A column name cannot be bound as a parameter, so it is quoted into the statement; the
    // operator's name is bound.
    bool right(const QString& name, const QString& column) {
        return Db::readBool(
            db().scalar(QStringLiteral("SELECT %1 FROM \"SysUser\" WHERE \"Name\" = ?").arg(qid(column)), {name}));
    }
    // Qt emits activated only for a choice made by the user, so it is sent by hand after
    // setCurrentIndex. A failed ASSERT leaves this helper, not the calling test.
    static void choose(QComboBox* combo, const QString& name) {
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    admintest::AdminSession session;
    TestEdition edition;
};

TEST_P(SharedAdminTest, OperatorsWindowShowsAndWritesTheEditionsRights) {
    OperatorsWindow w(edition);
    ASSERT_EQ(w.rights().size(), 2);
    QCheckBox* a = w.rightBox(QStringLiteral("cekA"));
    QCheckBox* b = w.rightBox(QStringLiteral("cekB"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text(), QStringLiteral("甲权限"));
    EXPECT_EQ(b->text(), QStringLiteral("乙权限"));
    EXPECT_EQ(w.rightBox(QStringLiteral("cekUser")), nullptr);

    // Set before the click, because the modal dialog runs inside click() and has to be filled in
    // from there.
    session.onModal([](QDialog& d) {
        auto& add = static_cast<sAddUser&>(d);
        add.TxtUser->setText(QStringLiteral("李四"));
        add.TxtID->setText(QStringLiteral("pw"));
        add.TxtID2->setText(QStringLiteral("pw"));
        add.CmdAdd->click();
    });
    w.cmdNewSysUser->click();
    // Only the edition's rights for a new operator; the others keep the table's defaults.
    EXPECT_TRUE(right(QStringLiteral("李四"), QStringLiteral("收费管理")));
    EXPECT_FALSE(right(QStringLiteral("李四"), QStringLiteral("打印权限")));
    EXPECT_FALSE(right(QStringLiteral("李四"), QStringLiteral("用户管理")));
    EXPECT_TRUE(password::checkOperator(db(), QStringLiteral("李四"), QStringLiteral("pw")));

    choose(w.cboSysUser, QStringLiteral("李四"));
    EXPECT_FALSE(a->isChecked());
    // The click turns the box from off to on, and the table is read straight after with no saving
    // step between.
    a->click();
    EXPECT_TRUE(right(QStringLiteral("李四"), QStringLiteral("打印权限")));
    // The administrator keeps the right to manage operators, whichever box shows it.
    choose(w.cboSysUser, kAdminName);
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(b->isEnabled());
}

TEST_P(SharedAdminTest, ChangeOfOperatorAsksTheEditionAndTheSharedFrameFollows) {
    // The row is inserted past the shared record set, which holds the operators already read;
    // requery brings 张三 into it before the dialog is built.
    db().execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\") VALUES (?, ?)"),
                 {QStringLiteral("张三"), password::hash(QStringLiteral("z"))});
    Shared::rsSysUser->requery();
    // The dialog is never handed this frame: the MainFrame constructor registers it as the
    // instance, which is how shared code reaches it.
    Frame main;
    main.panel(3)->setText(kAdminName);
    ChangeOperatorDialog d(edition);
    d.show();
    choose(d.CboCaoYuoYuan, QStringLiteral("张三"));
    EXPECT_TRUE(d.CmdOk->isEnabled());
    d.TxtId->setText(QStringLiteral("z"));
    d.CmdOk->click();
    EXPECT_EQ(Shared::sCZYName, QStringLiteral("张三"));
    EXPECT_EQ(main.panel(3)->text(), QStringLiteral("张三"));
    // An action starts enabled, so finding it disabled shows that the change to an operator other
    // than the administrator reached the frame.
    EXPECT_FALSE(main.mnuCZY->isEnabled());

    // Built while the administrator's row still exists, so its list offers a name that the delete
    // and requery below then remove.
    ChangeOperatorDialog d2(edition);
    d2.show();
    db().execute(QStringLiteral("DELETE FROM \"SysUser\" WHERE \"Name\" = ?"), {kAdminName});
    Shared::rsSysUser->requery();
    choose(d2.CboCaoYuoYuan, kAdminName);
    EXPECT_EQ(edition.gone, QStringList{kAdminName});
    EXPECT_FALSE(d2.CmdOk->isEnabled());
    // The edition alone reported the missing operator; no shared message box appeared as well.
    EXPECT_TRUE(dialogs().shown().empty());
}

// Counts loads and saves, and lets a test decide whether saving succeeds.
class TestSettings : public SettingWindow {
public:
    // finishSetup runs in this body, when the members are initialised and virtual calls already
    // reach this class; from the base constructor GetSet would not.
    explicit TestSettings(bool saves) : SettingWindow(SettingEdition{}), saves_(saves) {
        box = new QLineEdit(PicOptions[1]);
        finishSetup();
    }
    void GetSet() override { ++loaded; }
    bool SaveSet() override {
        ++saved;
        return saves_;
    }
    QLineEdit* box = nullptr;
    int loaded = 0;
    int saved = 0;

private:
    bool saves_;
};

// The inner block destroys both windows before the last check, so the open-form count must return
// to 0 even for the one that refused to close.
TEST_P(SharedAdminTest, SettingsFrameLoadsOnceAndClosesOnlyWhenSaved) {
    {
        TestSettings refused(false);
        EXPECT_EQ(Shared::iOpenForms, 1);
        EXPECT_EQ(refused.loaded, 1);
        EXPECT_EQ(refused.windowTitle(), QStringLiteral("系统设置"));
        refused.show();
        refused.cmdOk->click();
        EXPECT_EQ(refused.saved, 1);
        EXPECT_TRUE(refused.isVisible());
        TestSettings saved(true);
        saved.show();
        saved.cmdOk->click();
        EXPECT_FALSE(saved.isVisible());
        EXPECT_EQ(saved.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Shared::iOpenForms, 0);
}

TEST_P(SharedAdminTest, HelpWithoutTheDocumentSaysSo) {
    QTemporaryDir folder;
    const QString old = programFolder();
    // The new temporary folder is empty, so the help document cannot be found there.
    setProgramFolder(folder.path());
    TestSettings w(true);
    dialogs().answer(Answer::OK);
    w.cmdHelp->click();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages()[0].startsWith(QStringLiteral("找不到帮助文件"))) << dialogs().messages()[0];
    setProgramFolder(old);
}

TV_INSTANTIATE_DB_TEST(SharedAdminTest);

// The settings check and the counters' reader hold to one bound: a counter the one takes the
// other reads, and the number after it is still one the counters handle.
TEST(CounterBound, TheSettingsCheckAndTheReaderTakeTheSameCounters) {
    // The cases sit on both sides of the bound: 999999999999999998 is taken and one more is
    // refused. Leading zeros are allowed, a letter is not.
    struct Case {
        const char* text;
        bool taken;
    } cases[] = {{"0", true},
                 {"00042", true},
                 {"999999999999999998", true},
                 {"999999999999999999", false},
                 {"1000000000000000000", false},
                 {"12a", false}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settingcheck::counter(text).has_value(), c.taken);
        // Stored without asking the check, so the reader meets the refused texts too and must turn
        // them down itself.
        Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), text);
        bool read = true;
        try {
            readCounter(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), QString());
        } catch (const AppError&) {
            read = false;
        }
        EXPECT_EQ(read, c.taken);
    }
    // Strictly less, so that even the largest accepted setting plus one does not exceed
    // kMaxCounter.
    EXPECT_LT(kMaxCounterSetting, kMaxCounter);
}

} // namespace
