// The subscriber-type editor on the shared recordset, and the formula builder it opens.

#include "fJiBue.h"
#include "AppError.h"
#include "Clock.h"
#include "FeeFormula.h"
#include "TariffFixture.h"
#include "TypedAmount.h"
#include "fMoneyMode.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace tv;
using namespace tv::tariffs;
using namespace tv::kalmor;
using tvtest::dialogs;

namespace {

// Types each character as a key press, also characters the test keyboard map does not know.
void typeText(QWidget* w, const QString& text) {
    // An ASCII letter gets the key code of its capital, as Qt numbers its letter keys: a becomes
    // 65. A character such as 。 gets code 0 and is carried by the event's text alone.
    for (QChar c : text) {
        const int key = c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The editor's refusal to be left or closed during an addition or a change, compared word for word
// below.
const QString kStay = QStringLiteral(
    "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");

// Holds one editor on the shared recordset, with a fixed clock and with formula errors turned into
// message boxes that the scripted dialogs record.
class UserTypeEditor : public tariffstest::TariffTest {
protected:
    void SetUp() override {
        TariffTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // With this day the editor proposes 2026-01-01, the New Year of the current year, for a
        // date nobody has chosen.
        Clock::setNow(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        setFormulaErrorHandler([](const std::exception& e) {
            msgBox(QString::fromUtf8(e.what()), Buttons::OK, Icon::Exclamation);
        });
    }
    void TearDown() override {
        // The runner and the error handler outlive a test, so they are cleared here. The window
        // goes before the base tears down, because it works on the recordset and the hooks
        // released there.
        fMoneyMode::runner() = {};
        setFormulaErrorHandler({});
        w.reset();
        TariffTest::TearDown();
    }
    // Rows must be seeded before this call, because it opens the recordset. The window is not
    // shown, so the activation that a shown one would receive is called by hand.
    void open() {
        openUserTypes();
        w = std::make_unique<fJiBue>();
        w->Form_Activate();
    }
    // The tests rely on this order: 居民 is the row the editor opens on, 单位 is the next and the
    // last.
    void seedTwo() {
        addUserType(QStringLiteral("居民"), "15.5", "12.3");
        addUserType(QStringLiteral("单位"), "30", "0");
    }
    QString caption() const { return w->dtaCaption->text(); }
    std::unique_ptr<fJiBue> w;
};

TEST_P(UserTypeEditor, FirstActivationShowsTheFirstRowInBrowseMode) {
    seedTwo();
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("用户类型"));
    EXPECT_EQ(caption(), QStringLiteral("共2 个级别"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("居民"));
    EXPECT_EQ(w->txtZhuJiWHF->text(), QStringLiteral("15.5"));
    EXPECT_EQ(w->txtFenJiWHF->text(), QStringLiteral("12.3"));
    EXPECT_EQ(w->dtpStart->date(), QDate(2020, 1, 1));
    EXPECT_TRUE(w->cmdEdit->isEnabled());
    EXPECT_TRUE(w->cmdDelet->isEnabled());
    EXPECT_FALSE(w->cmdCancel->isEnabled());
    EXPECT_FALSE(w->txtName->isEnabled());
    EXPECT_FALSE(w->cmdXNJ->isEnabled());
    EXPECT_TRUE(w->dtaJiBue->isEnabled());
    // The hook was called with a sum of +1: one window has reported itself open.
    EXPECT_EQ(openForms, 1);
    // The text boxes hold no more than their columns.
    EXPECT_EQ(w->txtName->maxLength(), 50);
    EXPECT_EQ(w->txtMod1->maxLength(), 255);
    EXPECT_EQ(w->txtMod2->maxLength(), 255);

    w->dtaNext->click();
    EXPECT_EQ(w->txtName->text(), QStringLiteral("单位"));
    w->dtaNext->click(); // stays on the last row
    EXPECT_EQ(w->txtName->text(), QStringLiteral("单位"));
    // The navigation buttons move the shared recordset itself, so its position agrees with the row
    // in the boxes.
    EXPECT_EQ(userTypes->text(QStringLiteral("类型名称")), QStringLiteral("单位"));

    // Another window positioning the shared recordset moves the row shown here.
    userTypes->findFirst(QStringLiteral("类型名称"), QStringLiteral("居民"));
    // The boxes take up the new position when the window is activated, as happens when a clerk
    // returns to it.
    w->Form_Activate();
    EXPECT_EQ(w->txtName->text(), QStringLiteral("居民"));
}

TEST_P(UserTypeEditor, AnEmptyTableLeavesTheCaptionEmptyUntilTheFirstModeChange) {
    open();
    EXPECT_TRUE(caption().isEmpty());
    // Without a row there is nothing to change or delete, so only an addition can be started.
    EXPECT_FALSE(w->cmdEdit->isEnabled());
    EXPECT_FALSE(w->cmdDelet->isEnabled());
    EXPECT_TRUE(w->cmdNew->isEnabled());
}

// Follows the proposals one by one: with the name typed, the first confirmation fills in the date,
// the next six each put 0 into one empty fee, and the eighth finds nothing left to propose and
// saves, so 1 + 6 + 1 = 8.
TEST_P(UserTypeEditor, ANameAloneIsSavedOnTheEighthConfirmation) {
    seedTwo();
    open();
    w->cmdNew_Click();
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(caption(), QStringLiteral("正在新增级别..."));
    EXPECT_TRUE(w->cmdCancel->isEnabled());
    EXPECT_FALSE(w->cmdClose->isEnabled());
    EXPECT_FALSE(w->dtaJiBue->isEnabled());
    EXPECT_TRUE(w->txtName->text().isEmpty());
    // A new type starts with the marker for a date nobody has chosen; the first confirmation
    // replaces it.
    EXPECT_EQ(w->dtpStart->date(), kUnchosenDate);

    w->txtName->setText(QStringLiteral("特困户"));
    w->cmdNew_Click();
    EXPECT_EQ(w->dtpStart->date(), QDate(2026, 1, 1));
    // Listed in the order in which the editor proposes them: each box must still be empty before
    // its turn and hold 0 after it.
    QLineEdit* fees[] = {w->txtZhuJiCZF, w->txtFenJiCZF, w->txtZhuJiWHF,
                         w->txtFenJiWHF, w->txtZhuJiCLF, w->txtFenJiCLF};
    for (QLineEdit* box : fees) {
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName();
        w->cmdNew_Click();
        EXPECT_EQ(box->text(), QStringLiteral("0")) << box->objectName();
        // No confirmation before the eighth may write a row.
        EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 2);
    }
    w->cmdNew_Click(); // the eighth
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 3);
    EXPECT_EQ(
        Db::readDate(field(QStringLiteral("用户类型"), QStringLiteral("执行日期"), QStringLiteral("特困户"))),
        QDate(2026, 1, 1));
    EXPECT_EQ(Db::readMoney(
                  field(QStringLiteral("用户类型"), QStringLiteral("主机维护费"), QStringLiteral("特困户"))),
              Money());
    EXPECT_EQ(caption(), QStringLiteral("共3 个级别"));
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("新增 &N"));
    // The save is logged once; the seven confirmations that only proposed a value left no line.
    EXPECT_EQ(log, QStringList{QStringLiteral("新增类型:1")});
    // Seen at once by every reader of the shared recordset.
    EXPECT_TRUE(userTypes->findFirst(QStringLiteral("类型名称"), QStringLiteral("特困户")));
}

TEST_P(UserTypeEditor, AnEmptyNameIsProposedOnlyOnce) {
    open();
    w->cmdNew_Click();
    w->cmdNew_Click();
    // The proposal is the column's own name. Once it has been cleared, the next confirmation
    // passes over the empty name and turns to the date.
    EXPECT_EQ(w->txtName->text(), QStringLiteral("类型名称"));
    w->txtName->clear();
    w->cmdNew_Click(); // goes on to the date
    EXPECT_TRUE(w->txtName->text().isEmpty());
    EXPECT_EQ(w->dtpStart->date(), QDate(2026, 1, 1));
}

// Covers two kinds of failure. A name already in the table ends the addition and returns to
// browsing, while an unreadable fee leaves the addition open.
TEST_P(UserTypeEditor, AFailedAdditionIsDiscardedAndReported) {
    seedTwo();
    open();
    struct Case {
        const char* name;
        const char* mainRate;
        const char* message;
    } cases[] = {
        {"居民", "20", "重复的记录,请检查原因!"},
    };
    for (const Case& c : cases) {
        w->cmdNew_Click();
        w->txtName->setText(QString::fromUtf8(c.name));
        // The date and all the fees are filled, so the single confirmation below proposes nothing
        // and goes straight to the save.
        w->dtpStart->setDate(QDate(2026, 3, 1));
        for (QLineEdit* box :
             {w->txtZhuJiCZF, w->txtFenJiCZF, w->txtZhuJiWHF, w->txtFenJiWHF, w->txtZhuJiCLF, w->txtFenJiCLF})
            box->setText(QStringLiteral("1"));
        w->txtZhuJiWHF->setText(QString::fromUtf8(c.mainRate));
        dialogs().answer(Answer::OK);
        w->cmdNew_Click();
        EXPECT_EQ(dialogs().messages().last(), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(w->cmdNew->text(), QStringLiteral("新增 &N"));
        EXPECT_FALSE(w->editing());
        // The stored table, the shared recordset and its edit mode are checked separately, since a
        // failed row could linger in one of them without showing in the others.
        EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 2);
        EXPECT_EQ(userTypes->recordCount(), 2);
        EXPECT_EQ(userTypes->editMode(), EditMode::None);
    }
    // The 20 typed for the second 居民 has not touched the first one, which keeps its 15.5.
    EXPECT_EQ(Db::readMoney(
                  field(QStringLiteral("用户类型"), QStringLiteral("主机维护费"), QStringLiteral("居民"))),
              *Money::parse("15.5"));
    // A failed addition writes no log line, not even one marked as not done.
    EXPECT_TRUE(log.isEmpty());

    // A fee that is no amount never reaches the database: it is named, and the new type stays
    // being typed so it can be mended.
    w->cmdNew_Click();
    w->txtName->setText(QStringLiteral("新类型"));
    w->dtpStart->setDate(QDate(2026, 3, 1));
    for (QLineEdit* box : {w->txtZhuJiCZF, w->txtFenJiCZF, w->txtZhuJiWHF, w->txtFenJiWHF, w->txtZhuJiCLF, w->txtFenJiCLF})
        box->setText(QStringLiteral("1"));
    w->txtZhuJiWHF->setText(QStringLiteral("1.2.3"));
    dialogs().answer(Answer::OK);
    w->cmdNew_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("主机维护费不是有效的金额，请重新输入!"));
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_TRUE(w->editing());
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 2);
    // With the fee mended, one more confirmation completes the same addition, and the 2 rows
    // become 3.
    w->txtZhuJiWHF->setText(QStringLiteral("1.23"));
    w->cmdNew_Click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 3);
}

TEST_P(UserTypeEditor, EditingChangesTheRatesButNotTheName) {
    seedTwo();
    open();
    w->cmdEdit_Click();
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(caption(), QStringLiteral("正在修改级别..."));
    EXPECT_FALSE(w->txtName->isEnabled());
    EXPECT_TRUE(w->txtZhuJiWHF->isEnabled());
    EXPECT_FALSE(w->cmdNew->isEnabled());
    // Unlike an addition, a change cannot be cancelled: the way out is to confirm it.
    EXPECT_FALSE(w->cmdCancel->isEnabled());
    w->txtZhuJiWHF->setText(QStringLiteral("18.5"));
    w->txtMod1->setText(QStringLiteral("Q*D*0.001"));
    w->cmdEdit_Click(); // six empty fee boxes are first proposed 0
    // Stops as soon as the change is saved. The bound of six rounds makes an editor that never
    // finishes fail the next check instead of looping for good.
    for (int i = 0; i < 6 && w->editing(); ++i)
        w->cmdEdit_Click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(Db::readMoney(
                  field(QStringLiteral("用户类型"), QStringLiteral("主机维护费"), QStringLiteral("居民"))),
              *Money::parse("18.5"));
    EXPECT_EQ(field(QStringLiteral("用户类型"), QStringLiteral("滞纳金计算方式"), QStringLiteral("居民"))
                  .toString(),
              QStringLiteral("Q*D*0.001"));
    // Read from the shared recordset without a requery, so other users of it have the new rate at
    // once.
    EXPECT_EQ(userTypes->money(QStringLiteral("主机维护费")), *Money::parse("18.5"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("修改类型:1"), QStringLiteral("修改类型:1")}));
    EXPECT_EQ(caption(), QStringLiteral("共2 个级别"));
}

// A formula the builder's test could not compute is not stored, typed in a new type or in a change:
// refused naming its box, the type stays as it was (or is not added) until the box is mended.
TEST_P(UserTypeEditor, AFormulaThatCannotBeComputedIsRefusedNamingItsBox) {
    seedTwo();
    open();
    const QString lateFee = QStringLiteral("滞纳金计算方式：表达式“Q*(D”有误：第3个字符的左括号“(”没有对应的右括号!\n表达式结果不正确!");
    const QString discount = QStringLiteral("优惠额计算方式：表达式“J*/2”有误：第3个字符的运算符“/”前缺少数值或取值代码!\n表达式结果不正确!");
    // A new type: every other box filled, so the formulas are what stops it.
    w->cmdNew_Click();
    w->txtName->setText(QStringLiteral("特困户"));
    w->dtpStart->setDate(QDate(2026, 5, 1));
    for (QLineEdit* box : {w->txtZhuJiCZF, w->txtFenJiCZF, w->txtZhuJiWHF, w->txtFenJiWHF, w->txtZhuJiCLF, w->txtFenJiCLF})
        box->setText(QStringLiteral("0"));
    w->txtMod1->setText(QStringLiteral("Q*(D"));
    w->txtMod2->setText(QStringLiteral("J*/2"));
    // Two answers for two separate refusals: the first confirmation stops at the late fee and does
    // not mention the discount, which is reported only after the late-fee box has been mended.
    dialogs().answer(Answer::OK).answer(Answer::OK);
    w->cmdNew_Click();
    // A plain 0 is accepted in the box when saving, although the builder takes only formulas with
    // a positive result.
    w->txtMod1->setText(QStringLiteral("0"));
    w->cmdNew_Click();
    EXPECT_EQ(dialogs().messages(), (QStringList{lateFee, discount}));
    EXPECT_TRUE(w->editing());
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 2);
    w->txtMod2->setText(QStringLiteral("J*0.05"));
    w->cmdNew_Click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(field(QStringLiteral("用户类型"), QStringLiteral("滞纳金计算方式"), QStringLiteral("特困户")).toString(),
              QStringLiteral("0"));

    // A change of a type: the stored formula stays.
    w->cmdEdit_Click();
    w->txtMod1->setText(QStringLiteral("Q*(D"));
    dialogs().clearShown();
    dialogs().answer(Answer::OK);
    w->cmdEdit_Click();
    EXPECT_EQ(dialogs().messages(), QStringList{lateFee});
    EXPECT_TRUE(w->editing());
    EXPECT_EQ(field(QStringLiteral("用户类型"), QStringLiteral("滞纳金计算方式"), QStringLiteral("特困户")).toString(),
              QStringLiteral("0"));
    // Other windows use this recordset too, so a refused save must not leave it in edit mode while
    // the clerk mends the box.
    EXPECT_EQ(userTypes->editMode(), EditMode::None);
}

TEST_P(UserTypeEditor, AFeeThatIsNoAmountKeepsTheStoredValues) {
    seedTwo();
    open();
    // The seed gives no value for these four fees. Filled here, they do not hold up the
    // confirmation with a proposed 0, and it reaches the unreadable amount.
    for (QLineEdit* box : {w->txtZhuJiCZF, w->txtFenJiCZF, w->txtZhuJiCLF, w->txtFenJiCLF})
        box->setText(QStringLiteral("0"));
    w->cmdEdit_Click();
    w->txtFenJiWHF->setText(QStringLiteral("1..5"));
    dialogs().answer(Answer::OK);
    w->cmdEdit_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("分机维护费不是有效的金额，请重新输入!"));
    EXPECT_TRUE(w->editing()); // the typed text stays to be mended
    EXPECT_EQ(w->txtFenJiWHF->text(), QStringLiteral("1..5"));
    EXPECT_EQ(Db::readMoney(
                  field(QStringLiteral("用户类型"), QStringLiteral("分机维护费"), QStringLiteral("居民"))),
              *Money::parse("12.3"));
    EXPECT_EQ(userTypes->editMode(), EditMode::None);
}

TEST_P(UserTypeEditor, OtherWindowsMovingTheSharedRecordsetDoNotRedirectTheEditor) {
    seedTwo();
    open();
    // Stands for another window that looks up a type in the same recordset while the editor is at
    // work.
    auto elsewhere = [this] { userTypes->findFirst(QStringLiteral("类型名称"), QStringLiteral("单位")); };

    // While a new type is being typed the shared recordset keeps its stored rows readable.
    w->cmdNew_Click();
    w->txtName->setText(QStringLiteral("半价户"));
    elsewhere();
    EXPECT_EQ(userTypes->money(QStringLiteral("主机维护费")), Money::yuan(30));
    w->cmdCancel_Click();
    // Cancelling returns to the row shown before the addition, not to 单位, where the other lookup
    // has left the recordset.
    EXPECT_EQ(w->txtName->text(), QStringLiteral("居民"));

    // An edit is saved to the row shown.
    w->cmdEdit_Click();
    for (QLineEdit* box : {w->txtZhuJiCZF, w->txtFenJiCZF, w->txtZhuJiCLF, w->txtFenJiCLF})
        box->setText(QStringLiteral("0"));
    w->txtZhuJiWHF->setText(QStringLiteral("16"));
    elsewhere();
    // The recordset stands on 单位 at this point, so the editor has to go back to its own row before
    // it writes: 16 must reach 居民, and 单位 must keep its 30.
    w->cmdEdit_Click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(Db::readMoney(
                  field(QStringLiteral("用户类型"), QStringLiteral("主机维护费"), QStringLiteral("居民"))),
              Money::yuan(16));
    EXPECT_EQ(Db::readMoney(
                  field(QStringLiteral("用户类型"), QStringLiteral("主机维护费"), QStringLiteral("单位"))),
              Money::yuan(30));

    // And a deletion deletes the row shown.
    elsewhere();
    // The recordset was moved to 单位 again just before, while the boxes still show 居民.
    dialogs().answer(Answer::Yes);
    w->cmdDelet_Click();
    EXPECT_FALSE(
        field(QStringLiteral("用户类型"), QStringLiteral("类型名称"), QStringLiteral("居民")).isValid());
    EXPECT_TRUE(
        field(QStringLiteral("用户类型"), QStringLiteral("类型名称"), QStringLiteral("单位")).isValid());
}

// A row another window deletes while it is shown, or while it is being changed, is reported and
// the editor browses again: it is never held in editing, where it could be neither cancelled nor left.
TEST_P(UserTypeEditor, ARowDeletedElsewhereEndsTheEditInBrowseMode) {
    seedTwo();
    open();
    // Removes the shown row through the shared recordset, as another window would. ASSERT_TRUE may
    // stand in this lambda because it returns nothing.
    auto deleteShownElsewhere = [this] {
        ASSERT_TRUE(userTypes->findFirst(QStringLiteral("类型名称"), w->txtName->text()));
        userTypes->remove();
    };
    // The two rounds use up the two seeded rows: 居民 vanishes during a change, then 单位 while it is
    // only being looked at.
    for (bool whileEditing : {true, false}) {
        const QString gone = w->txtName->text();
        if (whileEditing) {
            w->cmdEdit_Click();
            for (QLineEdit* box :
                 {w->txtZhuJiCZF, w->txtFenJiCZF, w->txtZhuJiWHF, w->txtFenJiWHF, w->txtZhuJiCLF, w->txtFenJiCLF})
                box->setText(QStringLiteral("1"));
        }
        deleteShownElsewhere();
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        // In the first round this click confirms a change, in the second it would begin one; both
        // meet the missing row and must end in browse mode.
        w->cmdEdit_Click();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("没有当前记录!")}) << gone;
        EXPECT_FALSE(w->editing()) << gone;
        EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("修改 &E")) << gone;
        EXPECT_TRUE(w->cmdClose->isEnabled()) << gone;
        EXPECT_TRUE(w->dtaJiBue->isEnabled()) << gone;
        EXPECT_NE(w->txtName->text(), gone); // the row the recordset stands on now
    }
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 0);
}

TEST_P(UserTypeEditor, CancellingAnAdditionReturnsToTheRowLeft) {
    seedTwo();
    open();
    // Starts from the last row, so an editor that always went back to the first one after
    // cancelling would be caught.
    w->dtaLast->click();
    w->cmdNew_Click();
    w->txtName->setText(QStringLiteral("未保存"));
    w->cmdCancel_Click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(w->txtName->text(), QStringLiteral("单位"));
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 2);
    EXPECT_EQ(caption(), QStringLiteral("共2 个级别"));
}

TEST_P(UserTypeEditor, DeletingAsksAndMovesOn) {
    seedTwo();
    open();
    dialogs().answer(Answer::No);
    w->cmdDelet_Click();
    EXPECT_EQ(dialogs().messages().last(),
              QStringLiteral("删除该类型前必须确认无该类型的用户，否则将不能删除该类型!真的删除吗?"));
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 2);

    dialogs().answer(Answer::Yes);
    w->cmdDelet_Click();
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 1);
    // The row after the deleted one moves into the boxes, and the caption counts again.
    EXPECT_EQ(w->txtName->text(), QStringLiteral("单位"));
    EXPECT_EQ(caption(), QStringLiteral("共1 个级别"));

    // The last one: the list is read again, and the editor stays on the shared recordset.
    dialogs().answer(Answer::Yes);
    w->cmdDelet_Click();
    EXPECT_EQ(caption(), QStringLiteral("共0 个级别"));
    EXPECT_FALSE(w->cmdEdit->isEnabled());
    EXPECT_FALSE(w->cmdDelet->isEnabled());
    EXPECT_TRUE(w->txtName->text().isEmpty());
    // Two lines for the two deletions that were confirmed; the one answered No has left none.
    EXPECT_EQ(log, (QStringList{QStringLiteral("删除类型:1"), QStringLiteral("删除类型:1")}));

    w->cmdNew_Click();
    w->txtName->setText(QStringLiteral("重新开始"));
    // Eight confirmations are enough: the name is typed already, so the date takes one, the fees
    // take six and the save is the last.
    for (int i = 0; i < 8 && w->editing(); ++i)
        w->cmdNew_Click();
    EXPECT_TRUE(userTypes->findFirst(QStringLiteral("类型名称"), QStringLiteral("重新开始")));
}

TEST_P(UserTypeEditor, ATypeSubscribersHaveIsNotDeleted) {
    seedTwo();
    for (const char* huHao : {"000101", "000102"})
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"用户类型\") VALUES (?, ?)"),
                     {QString::fromLatin1(huHao), QStringLiteral("居民")});
    // The trailing blank makes this a different type. Names are compared exactly, so the refusal
    // below speaks of 2 subscribers and not 3.
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"用户类型\") VALUES (?, ?)"),
                 {QStringLiteral("000103"), QStringLiteral("居民 ")}); // another name
    open();
    // One answer is enough, because the refusal comes in place of the question whether to delete.
    dialogs().answer(Answer::OK);
    w->cmdDelet_Click(); // not even asked
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("还有2个用户属于类型'居民',不能删除该类型!")});
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 2);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("居民"));
    EXPECT_TRUE(log.isEmpty());

    // A type nobody has is asked about and deleted.
    w->dtaNext->click();
    dialogs().answer(Answer::Yes);
    w->cmdDelet_Click();
    EXPECT_EQ(rowCount(QStringLiteral("用户类型")), 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("删除类型:1")});
}

// Each fee box takes an amount to the fen ("元" may follow) or refuses the text, naming the box.
TEST_P(UserTypeEditor, ARateIsAnAmountToTheFenOrRefused) {
    seedTwo();
    open();
    // Covers too many decimals, stray characters and a negative amount, then texts that are saved.
    // 1.500 passes because its third decimal is a zero and nothing is lost; 1.005 is refused
    // because it would need half a fen.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* message; // nullptr: saved
    } cases[] = {
        {w->txtZhuJiWHF, "1.005", "主机维护费只能精确到分(小数点后最多两位)!"},
        {w->txtFenJiCLF, "0.001", "分机材料费只能精确到分(小数点后最多两位)!"},
        {w->txtZhuJiWHF, "2x0a", "主机维护费不是有效的金额，请重新输入!"},
        {w->txtFenJiCLF, "2o", "分机材料费不是有效的金额，请重新输入!"},
        {w->txtZhuJiWHF, "xy5", "主机维护费不是有效的金额，请重新输入!"},
        {w->txtFenJiCLF, "-3", "分机材料费不能是负数，请重新输入!"},
        {w->txtZhuJiWHF, "1.500", nullptr},
        {w->txtZhuJiWHF, "1.01", nullptr},
        {w->txtZhuJiWHF, "12.50", nullptr},
        {w->txtFenJiCLF, "12.5元", nullptr},
    };
    for (const auto& c : cases) {
        dialogs().clearShown();
        // This local name hides the fixture's method field, which is why the calls below go
        // through this.
        const QString field = c.box == w->txtZhuJiWHF ? QStringLiteral("主机维护费") : QStringLiteral("分机材料费");
        const Money before = Db::readMoney(this->field(QStringLiteral("用户类型"), field, QStringLiteral("居民")));
        w->cmdEdit_Click();
        // All six fees get a valid 2 first, so the one box of the case is the only thing that can
        // stop the save.
        for (QLineEdit* box :
             {w->txtZhuJiCZF, w->txtFenJiCZF, w->txtZhuJiWHF, w->txtFenJiWHF, w->txtZhuJiCLF, w->txtFenJiCLF})
            box->setText(QStringLiteral("2"));
        c.box->setText(QString::fromUtf8(c.typed));
        if (c.message)
            dialogs().answer(Answer::OK);
        w->cmdEdit_Click();
        const Money stored = Db::readMoney(this->field(QStringLiteral("用户类型"), field, QStringLiteral("居民")));
        if (!c.message) {
            EXPECT_FALSE(w->editing()) << c.typed;
            // The typed text is read by readAmount for the comparison, so 12.5元 is expected to be
            // stored as 12.5.
            EXPECT_EQ(stored, tv::readAmount(QString::fromUtf8(c.typed)).value) << c.typed;
            EXPECT_TRUE(dialogs().messages().isEmpty()) << c.typed;
            continue;
        }
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(w->editing()) << c.typed; // corrected, the same step saves
        EXPECT_EQ(stored, before) << c.typed; // nothing stored
        // Mending the box and saving also prepares the next case: the editor is browsing again and
        // the row holds valid amounts.
        c.box->setText(QStringLiteral("2"));
        w->cmdEdit_Click();
        EXPECT_FALSE(w->editing()) << c.typed;
    }
}

TEST_P(UserTypeEditor, AFailedDeletionIsLoggedAsNotDone) {
    open(); // nothing to delete: no current row
    // With no row the name is empty, so the check for subscribers lets it pass. Yes answers the
    // question, and OK the report that there is no current row.
    dialogs().answer(Answer::Yes).answer(Answer::OK);
    w->cmdDelet_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("没有当前记录!"));
    // Unlike a failed addition, a failed deletion is logged, with the mark for not done.
    EXPECT_EQ(log, QStringList{QStringLiteral("删除类型:0")});
}

TEST_P(UserTypeEditor, TheWindowCannotBeLeftOrClosedWhileEditing) {
    seedTwo();
    open();
    w->show();
    w->cmdEdit_Click();
    dialogs().answer(Answer::OK);
    // Leaving and closing are refused separately, each with its own message, so each gets its own
    // answer.
    EXPECT_FALSE(w->Form_Deactivate());
    dialogs().answer(Answer::OK);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs().messages(), (QStringList{kStay, kStay}));
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Critical);
    // Confirms until the proposed zeros are used up and the change is saved; after that both
    // leaving and closing are allowed.
    for (int i = 0; i < 8 && w->editing(); ++i)
        w->cmdEdit_Click();
    EXPECT_TRUE(w->Form_Deactivate());
    EXPECT_TRUE(w->close());
    // From here the window sees to its own end, so the fixture's pointer must let go of it or
    // TearDown would delete it as well.
    w.release(); // deletes itself on close
}

TEST_P(UserTypeEditor, SwitchingToAnotherChildWhileEditingIsRefusedOnce) {
    seedTwo();
    openUserTypes();
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // The area takes the editor over, so it is not kept in w. Form_Activate is not called by hand
    // either: the caption checked below has to come from the activation of the subwindow.
    auto* editor = new fJiBue;
    QMdiSubWindow* ours = area.addSubWindow(editor);
    ours->show();
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    other->show();
    // Makes the editor the active window whatever showing the second one has done.
    area.setActiveSubWindow(ours);
    EXPECT_EQ(editor->dtaCaption->text(), QStringLiteral("共2 个级别"));

    // Browsing: switching is free.
    area.setActiveSubWindow(other);
    EXPECT_EQ(area.activeSubWindow(), other);
    EXPECT_TRUE(dialogs().messages().isEmpty());

    area.setActiveSubWindow(ours);
    editor->cmdEdit_Click();
    dialogs().answer(Answer::OK);
    // The switch is taken back within this call: the editor is the active window again when it
    // returns, after a single message.
    area.setActiveSubWindow(other);
    EXPECT_EQ(area.activeSubWindow(), ours);
    EXPECT_EQ(dialogs().messages(), QStringList{kStay});
}

// Another window opened from the menu while a type is being changed is shown, made active and
// focused all in one go: the editor takes the activation back and says why once.
TEST_P(UserTypeEditor, AWindowOpenedWhileEditingIsRefusedWithOneMessage) {
    seedTwo();
    openUserTypes();
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    auto* editor = new fJiBue;
    QMdiSubWindow* ours = area.addSubWindow(editor);
    ours->show();
    area.setActiveSubWindow(ours);
    editor->cmdEdit_Click();
    // Puts the focus on a box inside the editor, so the check at the end can tell whether it came
    // back from the other window.
    editor->txtZhuJiWHF->setFocus();

    // Only one answer is queued for showing, activating and focusing the other window together; a
    // refusal at each step would show up as extra messages.
    dialogs().answer(Answer::OK);
    auto* opened = new QLineEdit;
    QMdiSubWindow* theirs = area.addSubWindow(opened);
    theirs->show();
    opened->show();
    area.setActiveSubWindow(theirs);
    opened->setFocus();
    // Several passes of the event loop let the reactions queued by the calls above run, together
    // with those they queue in turn, before the outcome is read.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(dialogs().messages(), QStringList{kStay});
    EXPECT_EQ(area.activeSubWindow(), ours);
    EXPECT_TRUE(editor->editing());
    EXPECT_TRUE(editor->isAncestorOf(QApplication::focusWidget()));

    // Said again at the next attempt.
    dialogs().answer(Answer::OK);
    area.setActiveSubWindow(theirs);
    EXPECT_EQ(dialogs().messages(), (QStringList{kStay, kStay}));
    EXPECT_EQ(area.activeSubWindow(), ours);
}

TEST_P(UserTypeEditor, FeeBoxesTakeOnlyDigitsAndThePoint) {
    seedTwo();
    open();
    w->cmdEdit_Click();
    w->txtZhuJiCLF->clear();
    // The letter and the minus sign are dropped, and the Chinese full stop arrives as a decimal
    // point, which leaves 12.5.
    typeText(w->txtZhuJiCLF, QStringLiteral("1a2。5-"));
    EXPECT_EQ(w->txtZhuJiCLF->text(), QStringLiteral("12.5"));
    typeText(w->txtMod1, QStringLiteral("q*d/任意"));
    EXPECT_EQ(w->txtMod1->text(), QStringLiteral("q*d/任意")); // the formula boxes take any text
}

// ---- the formula buttons and the builder ----

TEST_P(UserTypeEditor, TheLateFeeBuilderOffersQAndDAndHandsBackTheFormula) {
    seedTwo();
    open();
    w->cmdEdit_Click();
    // The runner takes the place of the builder's modal run: it works the dialog and returns its
    // result, so the test does not wait for a clerk.
    fMoneyMode::runner() = [](fMoneyMode& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral("金额表达式生成"));
        EXPECT_FALSE(b.bYHE);
        EXPECT_EQ(b.Lst->count(), 2);
        EXPECT_EQ(b.Lst->item(0)->text(), QStringLiteral("D 欠费天数"));
        EXPECT_EQ(b.Lst->item(1)->text(), QStringLiteral("Q 欠费额"));
        EXPECT_EQ(b.LstF->count(), 7);
        EXPECT_TRUE(b.txtMoney->text().isEmpty());
        // The clicks are sent as signals: item 1 adds Q, the first entry of the operator list adds
        // the multiplication sign, and item 0 adds D, which together give Q*D.
        emit b.Lst->itemClicked(b.Lst->item(1));
        emit b.LstF->itemClicked(b.LstF->item(0));
        emit b.Lst->itemClicked(b.Lst->item(0));
        EXPECT_EQ(b.txtMoney->text(), QStringLiteral("Q*D"));
        // The rest is typed after the clicked part, so what is handed back must be the whole text
        // and not only the clicks.
        b.txtMoney->setText(b.txtMoney->text() + QStringLiteral("*0.001"));
        b.cmdOk->click();
        return b.result();
    };
    w->cmdXNJ_Click();
    EXPECT_EQ(w->txtMod1->text(), QStringLiteral("Q*D*0.001"));
    // An accepted formula goes into the box of the button that was pressed and is also kept in
    // Exresstion.
    EXPECT_EQ(w->Exresstion, QStringLiteral("Q*D*0.001"));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(UserTypeEditor, CancellingTheBuilderLeavesTheFormulaBox) {
    seedTwo();
    open();
    w->cmdEdit_Click();
    // Three different formulas, so that mixing up the two boxes or the last accepted formula would
    // show.
    w->Exresstion = QStringLiteral("Q*0.01");
    w->txtMod1->setText(QStringLiteral("Q*D*0.002"));
    w->txtMod2->setText(QStringLiteral("J*0.05"));
    const struct {
        QPushButton* button;
        bool discount;
        QLineEdit* box;
        const char* kept;
    } cases[] = {{w->cmdXNJ, false, w->txtMod1, "Q*D*0.002"}, {w->cmdYHE, true, w->txtMod2, "J*0.05"}};
    for (const auto& c : cases) {
        fMoneyMode::runner() = [&c](fMoneyMode& b) {
            // bYHE tells the builder which of the two formulas it is making: true for the discount
            // button, false for the late fee.
            EXPECT_EQ(b.bYHE, c.discount);
            EXPECT_EQ(b.txtMoney->maxLength(), 255);
            // The text is changed before cancelling, so the builder has something that could
            // wrongly be carried back.
            b.txtMoney->setText(QStringLiteral("J*0.1"));
            b.cmdCanCel->click();
            return b.result();
        };
        c.button->click();
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.kept));
    }
    EXPECT_EQ(w->Exresstion, QStringLiteral("Q*0.01")); // only an accepted formula replaces it
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// Tests the builder by itself, without a database. The handler answers each evaluation error with
// one fixed word, so the tests can see that the evaluator failed without depending on its wording.
class FormulaBuilder : public tvtest::DialogTest {
protected:
    void SetUp() override {
        tvtest::DialogTest::SetUp();
        setFormulaErrorHandler([](const std::exception&) {
            msgBox(QStringLiteral("evaluator"), Buttons::OK, Icon::Exclamation);
        });
    }
    void TearDown() override {
        setFormulaErrorHandler({});
        tvtest::DialogTest::TearDown();
    }
};

// OK computes the formula on test values. One that cannot be computed brings two boxes, the
// evaluator's and then the verdict; one that gives zero or less brings the verdict alone.
TEST_F(FormulaBuilder, OnlyAFormulaPositiveOnTheTestValuesIsAccepted) {
    // The codes depend on the kind: a late fee knows no J and a discount no D, so Q*J and J*D
    // cannot be computed. Q*0 and J*(-1) can be, but they are not positive.
    struct Case {
        bool discount;
        const char* formula;
        QStringList messages; // shown by 确定
        bool accepted;
    } cases[] = {
        {false, "Q*D*0.001", {}, true},
        {false, "Q*0", {QStringLiteral("表达式结果不正确!")}, false},
        {false, "", {QStringLiteral("evaluator"), QStringLiteral("表达式结果不正确!")}, false},
        {false, "Q*J", {QStringLiteral("evaluator"), QStringLiteral("表达式结果不正确!")}, false},
        {true, "J*0.05", {}, true},
        {true, "J*(-1)", {QStringLiteral("表达式结果不正确!")}, false},
        {true, "J*D", {QStringLiteral("evaluator"), QStringLiteral("表达式结果不正确!")}, false},
    };
    for (const Case& c : cases) {
        // The preset word shows whether the builder has written to its target, which may happen
        // only when the formula is accepted.
        QString accepted = QStringLiteral("before");
        fMoneyMode b(&accepted);
        b.bYHE = c.discount;
        b.txtMoney->setText(QString::fromUtf8(c.formula));
        dialogs().clearShown();
        // Queues one OK for each box the case expects.
        for (int i = 0; i < c.messages.size(); ++i)
            dialogs().answer(Answer::OK);
        b.cmdOk_Click();
        EXPECT_EQ(dialogs().messages(), c.messages) << c.formula;
        EXPECT_EQ(b.result() == QDialog::Accepted, c.accepted) << c.formula;
        EXPECT_EQ(accepted, c.accepted ? QString::fromUtf8(c.formula) : QStringLiteral("before"))
            << c.formula;
    }
}

TEST_F(FormulaBuilder, TheTestButtonSaysWhetherTheResultIsRight) {
    // No target is given, as the test button only judges a formula and does not hand it back.
    fMoneyMode b(nullptr);
    // Small letters serve as codes just as capitals do.
    b.txtMoney->setText(QStringLiteral("q*d*0.001"));
    dialogs().answer(Answer::OK);
    b.cmdTest_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("测试表达式结果正确!"));
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Information);
    // Q-Q is 0 whatever test value Q has, so it can be computed and still fails the demand for a
    // positive result.
    b.txtMoney->setText(QStringLiteral("Q-Q"));
    dialogs().answer(Answer::OK);
    b.cmdTest_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("表达式结果不正确!"));
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
    EXPECT_NE(b.result(), QDialog::Accepted);
}

// Only the editor's tests are repeated for the backends; the builder's tests use TEST_F and run
// once.
TV_INSTANTIATE_DB_TEST(UserTypeEditor);

} // namespace
