// The charge-type editor: adding, editing and deleting business charge types, its refusals and
// messages, on both backends.

#include "fSFLX.h"
#include "ChargeTypes.h"
#include "TariffFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tv;
using namespace tv::tariffs;
using namespace tv::kalmor;
using tvtest::dialogs;

namespace {

// Fixture that stores four charge types and opens an editor window `w` on them before a test body
// runs. Tests fill the boxes, call the click handlers directly, and then compare three things: the
// window's own state, the messages recorded by `dialogs()`, and the rows read back from the table.
// A dialog's answer is queued with `dialogs().answer()` before the click that raises it.
class ChargeTypeEditor : public tariffstest::TariffTest {
protected:
    void SetUp() override {
        TariffTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here; otherwise the inserts below would run on a fixture that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows must exist before the window is built, because the editor lists a recordset
        // that is kept and not read again. Three of the names are protected against deletion and
        // renaming; 复机费 is the one that tests can freely rename or delete, and its amount has a
        // fraction.
        addChargeType(QStringLiteral("迁移费"), "30");
        addChargeType(QStringLiteral("报停费"), "0");
        addChargeType(QStringLiteral("转户费"), "20");
        addChargeType(QStringLiteral("复机费"), "15.5");
        w = std::make_unique<fSFLX>();
    }
    void TearDown() override {
        // The window goes first, while the base fixture it works on is still standing.
        w.reset();
        TariffTest::TearDown();
    }
    // Returns the names in display order, so a test can check the position of an entry as well as
    // its presence.
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < w->Lst->count(); ++i)
            names << w->Lst->item(i)->text();
        return names;
    }
    // Makes the row current, which loads it into the boxes. The ASSERT keeps `first()` from being
    // called on an empty list, but it leaves only this helper: the calling test records the
    // failure and carries on.
    void select(const QString& name) {
        const auto items = w->Lst->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << name;
        w->Lst->setCurrentItem(items.first());
    }
    // Replaces the contents of all four boxes; a description or remark that is left out clears its
    // box instead of keeping the earlier text.
    void typeIn(const QString& name, const QString& amount, const QString& desc = {},
                const QString& remark = {}) {
        w->txtMingCheng->setText(name);
        w->txtMoney->setText(amount);
        w->txtShuoMing->setText(desc);
        w->txtBeiZhu->setText(remark);
    }
    // Owned here unless a test closes the window or hands it to a parent; such a test must release
    // the pointer, or the window would be deleted twice.
    std::unique_ptr<fSFLX> w;
};

TEST_P(ChargeTypeEditor, LoadingListsTheTypesAndCountsTheWindow) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("业务收费类型"));
    EXPECT_EQ(listed().size(), 4);
    EXPECT_TRUE(listed().contains(QStringLiteral("复机费")));
    EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("增加 &A"));
    EXPECT_TRUE(w->cmdEdit->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_EQ(openForms, 1);
    // The boxes hold no more than their columns.
    EXPECT_EQ(w->txtMingCheng->maxLength(), 50);
    EXPECT_EQ(w->txtShuoMing->maxLength(), 255);
    EXPECT_EQ(w->txtBeiZhu->maxLength(), 255);
    // The open-window count has to fall when the window is destroyed, not only rise when it is
    // built.
    w.reset();
    EXPECT_EQ(openForms, 0);
}

TEST_P(ChargeTypeEditor, SelectingShowsTheRow) {
    select(QStringLiteral("复机费"));
    EXPECT_EQ(w->txtMingCheng->text(), QStringLiteral("复机费"));
    EXPECT_EQ(w->txtMoney->text(), QStringLiteral("15.5"));
    EXPECT_TRUE(w->cmdEdit->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    // Having no selection after one was cleared disables both buttons, unlike a freshly opened
    // window, where editing is enabled with nothing selected yet.
    w->Lst->clearSelection();
    EXPECT_FALSE(w->cmdEdit->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

TEST_P(ChargeTypeEditor, AddingStoresTheAmountAndTheTextsAsTyped) {
    // Pairs of typed text and expected amount; the trailing 元 is dropped, so "12.5元" is stored as
    // 12.5.
    const std::pair<const char*, const char*> amounts[] = {{"12.5元", "12.5"}, {"7.5", "7.5"}, {"8", "8"}};
    int n = 0;
    for (const auto& [typed, stored] : amounts) {
        const QString name = QStringLiteral("业务%1").arg(++n);
        // The add button works in two steps: the first click empties the boxes and turns the
        // caption into 确定, the second saves and turns it back. The same handler serves both, so
        // clicks must come in pairs.
        w->cmdAdd_Click();
        EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("确定 &O"));
        EXPECT_FALSE(w->cmdEdit->isEnabled());
        EXPECT_FALSE(w->cmdDelete->isEnabled());
        EXPECT_TRUE(w->txtMingCheng->text().isEmpty());
        typeIn(name, QString::fromUtf8(typed), n == 1 ? QStringLiteral("说明文字") : QString());
        w->cmdAdd_Click();
        EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("增加 &A"));
        EXPECT_EQ(Db::readMoney(field(kChargeTypeTable, QStringLiteral("收费金额"), name)),
                  *Money::parse(stored))
            << typed;
        EXPECT_EQ(listed().last(), name);
        // The new entry is appended but not selected, and both other buttons are enabled all the
        // same. The test that deletes with nothing selected starts from this state.
        EXPECT_TRUE(w->Lst->selectedItems().isEmpty());
        EXPECT_TRUE(w->cmdEdit->isEnabled());
        EXPECT_TRUE(w->cmdDelete->isEnabled());
    }
    EXPECT_EQ(field(kChargeTypeTable, QStringLiteral("说明"), QStringLiteral("业务1")).toString(),
              QStringLiteral("说明文字"));
    // toString() gives an empty string for NULL as well as for empty text, so this check accepts
    // either in the column.
    EXPECT_EQ(field(kChargeTypeTable, QStringLiteral("备注"), QStringLiteral("业务1")).toString(), QString());
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(ChargeTypeEditor, AnEmptyNameOrAmountIsNotSaved) {
    w->cmdAdd_Click();
    typeIn(QString(), QStringLiteral("5"));
    // The rejected save leaves the window in adding mode, so the next typeIn continues the same
    // addition and needs no new opening click. No answer is queued because neither attempt raises
    // a dialog.
    w->cmdAdd_Click();
    typeIn(QStringLiteral("新业务"), QString());
    w->cmdAdd_Click();
    EXPECT_EQ(rowCount(kChargeTypeTable), 4);
    EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("确定 &O"));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// The amount box takes an amount to the fen ("元" may follow) or refuses the text, naming the box;
// "2o" is never stored as 2 nor "xy5" as 0.
TEST_P(ChargeTypeEditor, TheAmountIsAnAmountToTheFenOrRefused) {
    // A row sets either `refusal` or `stored`, and the loop branches on `refusal`. Digits after
    // the second decimal matter only when they are not zero: "12.340" is accepted as 12.34, while
    // "12.345" and "1.005" are refused.
    const struct {
        const char* typed;
        const char* refusal; // after "收费金额"; nullptr: saved as `stored`
        const char* stored;
    } cases[] = {
        {"2x0a", "不是有效的金额，请重新输入!", nullptr}, {"2o", "不是有效的金额，请重新输入!", nullptr},
        {"xy5", "不是有效的金额，请重新输入!", nullptr},  {"1.005", "只能精确到分(小数点后最多两位)!", nullptr},
        {"12.345", "只能精确到分(小数点后最多两位)!", nullptr},
        {"0.001元", "只能精确到分(小数点后最多两位)!", nullptr},
        {"-3", "不能是负数，请重新输入!", nullptr},       {"12.50", nullptr, "12.5"},
        {"12.5元", nullptr, "12.5"},                    {"12.340", nullptr, "12.34"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("业务%1").arg(++n);
        // Forgets the messages of earlier cases, so the exact list comparison below sees only what
        // this case raised.
        dialogs().clearShown();
        w->cmdAdd_Click();
        typeIn(name, QString::fromUtf8(c.typed));
        if (c.refusal)
            dialogs().answer(Answer::OK);
        w->cmdAdd_Click();
        const QVariant stored = field(kChargeTypeTable, QStringLiteral("收费金额"), name);
        if (!c.refusal) {
            EXPECT_TRUE(dialogs().messages().isEmpty()) << c.typed;
            EXPECT_EQ(Db::readMoney(stored), *Money::parse(c.stored)) << c.typed;
            continue;
        }
        // An invalid variant means that no row has this name, so the refused text did not reach
        // the table in any form.
        EXPECT_FALSE(stored.isValid()) << c.typed;
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("收费金额") + QString::fromUtf8(c.refusal)});
        EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("确定 &O")); // still adding, the typed values kept
        EXPECT_EQ(w->txtMoney->text(), QString::fromUtf8(c.typed));
        // Correcting the amount and saving ends the addition. Without this the next case's opening
        // click would be taken as a save, and the row count after the loop would not add up.
        w->txtMoney->setText(QStringLiteral("12"));
        w->cmdAdd_Click();
    }
    // Seven refused cases saved as 12 after correction and three accepted ones make ten new rows,
    // so 14 with the fixture's four.
    EXPECT_EQ(rowCount(kChargeTypeTable), 4 + n);

    // An edit is read the same way.
    w->Lst->setCurrentRow(0);
    w->cmdEdit_Click();
    w->txtMoney->setText(QStringLiteral("2o"));
    dialogs().clearShown();
    dialogs().answer(Answer::OK);
    w->cmdEdit_Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("收费金额不是有效的金额，请重新输入!")});
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("确定 &O"));
}

TEST_P(ChargeTypeEditor, ADuplicateNameIsReportedAndTheTypedValuesStay) {
    w->cmdAdd_Click();
    typeIn(QStringLiteral("迁移费"), QStringLiteral("99"));
    dialogs().answer(Answer::OK);
    w->cmdAdd_Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("重复的记录,请检查原因!")});
    EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(w->txtMoney->text(), QStringLiteral("99"));
    // The existing row keeps its 30; the 99 typed for the duplicate must not overwrite it.
    EXPECT_EQ(Db::readMoney(field(kChargeTypeTable, QStringLiteral("收费金额"), QStringLiteral("迁移费"))),
              Money::yuan(30));
    // Corrected, the same step saves.
    w->txtMingCheng->setText(QStringLiteral("迁移费2"));
    w->cmdAdd_Click();
    EXPECT_EQ(rowCount(kChargeTypeTable), 5);
    EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("增加 &A"));
}

TEST_P(ChargeTypeEditor, EditingRenamesAndKeepsTheTextsAsTyped) {
    select(QStringLiteral("复机费"));
    w->cmdEdit_Click();
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("确定 &O"));
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    w->txtMingCheng->setText(QStringLiteral("复通费"));
    w->txtShuoMing->setText(QStringLiteral("复通"));
    w->txtBeiZhu->setText(QStringLiteral("按次收取"));
    w->cmdEdit_Click();
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("修改 &E"));
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(listed().contains(QStringLiteral("复通费")));
    EXPECT_FALSE(listed().contains(QStringLiteral("复机费")));
    // The old name finds nothing, which shows that the edit renamed the row in place and did not
    // insert a second one.
    EXPECT_FALSE(field(kChargeTypeTable, QStringLiteral("收费金额"), QStringLiteral("复机费")).isValid());

    // Found again under its new name and saved a second time unchanged: the texts stay as typed.
    w->Lst->clearSelection();
    select(QStringLiteral("复通费"));
    EXPECT_EQ(w->txtShuoMing->text(), QStringLiteral("复通"));
    // Opens the edit and saves it with nothing changed. A conversion of the texts on loading or
    // saving would show up after this round trip.
    w->cmdEdit_Click();
    w->cmdEdit_Click();
    EXPECT_EQ(field(kChargeTypeTable, QStringLiteral("说明"), QStringLiteral("复通费")).toString(),
              QStringLiteral("复通"));
    EXPECT_EQ(field(kChargeTypeTable, QStringLiteral("备注"), QStringLiteral("复通费")).toString(),
              QStringLiteral("按次收取"));
}

TEST_P(ChargeTypeEditor, AnEditSavesTheRowItStartedOnWhateverMovesTheSharedCursor) {
    select(QStringLiteral("复机费"));
    w->cmdEdit_Click();
    // The list is locked: no other row can be loaded into the boxes during the edit.
    EXPECT_FALSE(w->Lst->isEnabled());
    w->txtMoney->setText(QStringLiteral("18"));
    // Another window (the payment window's charge-type lookup) moves the shared recordset.
    ASSERT_TRUE(findChargeType(chargeTypeRecordset(db()), QStringLiteral("迁移费")));
    // The save must go to the row remembered when the edit began. If it used the recordset's
    // current row, which is now 迁移费, the 18 would replace that row's 30 and 复机费 would stay at
    // 15.5.
    w->cmdEdit_Click();
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("修改 &E"));
    EXPECT_TRUE(w->Lst->isEnabled());
    EXPECT_EQ(Db::readMoney(field(kChargeTypeTable, QStringLiteral("收费金额"), QStringLiteral("复机费"))),
              Money::yuan(18));
    EXPECT_EQ(Db::readMoney(field(kChargeTypeTable, QStringLiteral("收费金额"), QStringLiteral("迁移费"))),
              Money::yuan(30));
    // One entry for both names shows that refreshing the list after the save neither duplicated an
    // entry nor relabelled the wrong one.
    EXPECT_EQ(listed().count(QStringLiteral("迁移费")), 1);
    EXPECT_EQ(listed().count(QStringLiteral("复机费")), 1);
}

TEST_P(ChargeTypeEditor, AFailedEditIsReportedAndTheEditStaysOpen) {
    select(QStringLiteral("复机费"));
    w->cmdEdit_Click();
    // Renaming onto another row's name is refused like a duplicate addition, and the row being
    // edited stays listed under its old name.
    w->txtMingCheng->setText(QStringLiteral("迁移费"));
    dialogs().answer(Answer::OK);
    w->cmdEdit_Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("重复的记录,请检查原因!")});
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("确定 &O"));
    EXPECT_TRUE(listed().contains(QStringLiteral("复机费")));
    EXPECT_EQ(Db::readMoney(field(kChargeTypeTable, QStringLiteral("收费金额"), QStringLiteral("迁移费"))),
              Money::yuan(30));
    // Corrected, the same step saves.
    w->txtMingCheng->setText(QStringLiteral("复通费"));
    w->cmdEdit_Click();
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("修改 &E"));
    // Reading the name column by the name itself serves as a test that the row exists.
    EXPECT_TRUE(field(kChargeTypeTable, QStringLiteral("类型名称"), QStringLiteral("复通费")).isValid());
}

TEST_P(ChargeTypeEditor, ProtectedTypesCannotBeDeleted) {
    for (const QString& name :
         {QStringLiteral("迁移费"), QStringLiteral("转户费"), QStringLiteral("报停费")}) {
        select(name);
        dialogs().answer(Answer::OK);
        w->cmdDelete_Click();
        EXPECT_EQ(dialogs().messages().last(),
                  QStringLiteral("不能删除") + name +
                      QStringLiteral("',最基本的业务费不能删除！但您可以设定金额！"));
        EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
    }
    EXPECT_EQ(rowCount(kChargeTypeTable), 4);
    // Only the exact names are protected.
    EXPECT_FALSE(isProtectedChargeType(QStringLiteral("迁移费 ")));
    EXPECT_FALSE(isProtectedChargeType(QStringLiteral("复机费")));
}

TEST_P(ChargeTypeEditor, ProtectedTypesKeepTheirNameButTakeAmountsAndTexts) {
    select(QStringLiteral("报停费"));
    w->cmdEdit_Click();
    EXPECT_TRUE(w->txtMingCheng->isReadOnly());
    // setText ignores the read-only flag, which blocks only user input, so this reaches the name
    // check made on saving.
    w->txtMingCheng->setText(QStringLiteral("停机费")); // what a read-only box cannot be typed into
    w->txtMoney->setText(QStringLiteral("10"));
    dialogs().answer(Answer::OK);
    w->cmdEdit_Click();
    EXPECT_EQ(dialogs().messages().last(),
              QStringLiteral("不能修改报停费的名称,最基本的业务费不能改名！但您可以设定金额！"));
    // The refusal puts the old name back but leaves the edit open with the 10 still in the amount
    // box, so the next click saves both the amount and the new description.
    EXPECT_EQ(w->txtMingCheng->text(), QStringLiteral("报停费"));
    w->txtShuoMing->setText(QStringLiteral("报停时收取"));
    w->cmdEdit_Click();
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("修改 &E"));
    EXPECT_FALSE(w->txtMingCheng->isReadOnly());
    EXPECT_EQ(Db::readMoney(field(kChargeTypeTable, QStringLiteral("收费金额"), QStringLiteral("报停费"))),
              Money::yuan(10));
    EXPECT_EQ(field(kChargeTypeTable, QStringLiteral("说明"), QStringLiteral("报停费")).toString(),
              QStringLiteral("报停时收取"));
    EXPECT_FALSE(field(kChargeTypeTable, QStringLiteral("类型名称"), QStringLiteral("停机费")).isValid());
}

TEST_P(ChargeTypeEditor, DeletingAsksFirst) {
    select(QStringLiteral("复机费"));
    dialogs().answer(Answer::No);
    w->cmdDelete_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("真的删除 '复机费'吗?"));
    EXPECT_EQ(rowCount(kChargeTypeTable), 4);

    // The refused deletion left the row selected, so the second click asks about the same row.
    dialogs().answer(Answer::Yes);
    w->cmdDelete_Click();
    EXPECT_EQ(rowCount(kChargeTypeTable), 3);
    EXPECT_FALSE(listed().contains(QStringLiteral("复机费")));
    EXPECT_TRUE(w->txtMingCheng->text().isEmpty());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->cmdEdit->isEnabled()); // a deletion disables only the delete button
}

TEST_P(ChargeTypeEditor, DeletingWithNothingSelectedFindsNoRow) {
    w->cmdAdd_Click();
    typeIn(QStringLiteral("新业务"), QStringLiteral("3"));
    w->cmdAdd_Click();
    ASSERT_TRUE(w->cmdDelete->isEnabled());
    dialogs().answer(Answer::Yes);
    w->cmdDelete_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("真的删除 ''吗?"));
    // The four fixture rows and the one just added are all still there: confirming with an empty
    // name matches no row.
    EXPECT_EQ(rowCount(kChargeTypeTable), 5);
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

TEST_P(ChargeTypeEditor, AfterTheLastRowIsDeletedAnAdditionStillWorks) {
    // These rows are removed behind the editor's back, so the kept recordset has to be reset
    // before a new window is built, or it would still list them.
    db().execute(QStringLiteral("DELETE FROM \"收费类型\" WHERE \"类型名称\" <> ?"),
                 {QStringLiteral("复机费")});
    resetChargeTypeRecordset();
    w = std::make_unique<fSFLX>();
    select(QStringLiteral("复机费"));
    dialogs().answer(Answer::Yes);
    w->cmdDelete_Click();
    EXPECT_EQ(w->Lst->count(), 0);
    w->cmdAdd_Click();
    typeIn(QStringLiteral("新业务"), QStringLiteral("3"));
    w->cmdAdd_Click();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("新业务")});
    EXPECT_EQ(rowCount(kChargeTypeTable), 1);
}

TEST_P(ChargeTypeEditor, ClosingWhileAddingAsks) {
    w->show();
    w->cmdAdd_Click();
    dialogs().answer(Answer::No);
    // close() returns false when the window refuses the close event, so answering No keeps it open
    // and still adding.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("取消增加吗？"));
    dialogs().answer(Answer::Yes);
    EXPECT_TRUE(w->close());
    w.release(); // deletes itself on close
}

// Esc and Ctrl+F4 close the window inside the main window's area, asking first while adding.
TEST_P(ChargeTypeEditor, EscAndCtrlF4CloseTheWindow) {
    QMdiArea area;
    area.show();
    QApplication::setActiveWindow(&area);
    // Window activation is asynchronous, so the test waits for it before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // The sub-window takes ownership of the editor, hence the release; from here on the editor is
    // destroyed along with `sub`.
    QMdiSubWindow* sub = area.addSubWindow(w.release());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A QPointer becomes null when its object is destroyed, which lets the test observe the
    // deletion without touching freed memory.
    QPointer<fSFLX> editor = qobject_cast<fSFLX*>(sub->widget());
    ASSERT_TRUE(editor);
    sub->show();
    editor->cmdAdd_Click();
    dialogs().answer(Answer::No);
    QTest::keyClick(editor->txtMingCheng, Qt::Key_Escape);
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("取消增加吗？"));
    EXPECT_TRUE(sub->isVisible());
    dialogs().answer(Answer::Yes);
    QTest::keyClick(editor->txtMingCheng, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(dialogs().messages().size(), 2);
    EXPECT_FALSE(sub->isVisible());
    // Delete-on-close only posts a deferred deletion, and no event loop runs here to carry it out,
    // so it is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());

    // Browsing, Esc closes it at once.
    QMdiSubWindow* again = area.addSubWindow(new fSFLX);
    again->setAttribute(Qt::WA_DeleteOnClose);
    again->show();
    // The key goes to the list this time, not to a text box, so Esc is shown to work from either.
    QTest::keyClick(qobject_cast<fSFLX*>(again->widget())->Lst, Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(dialogs().messages().size(), 2); // nothing asked
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(ChargeTypeEditor, TheRecordsetIsKeptAcrossLoadsAndNotReadAgain) {
    w.reset();
    // This row goes into the table while no editor is open, yet the window opened next still lists
    // four types, because the recordset outlives the window that loaded it.
    addChargeType(QStringLiteral("别处新增"), "1");
    w = std::make_unique<fSFLX>();
    EXPECT_FALSE(listed().contains(QStringLiteral("别处新增")));
    EXPECT_EQ(listed().size(), 4);
}

// Parameterized tests do not run until they are instantiated; this supplies the backends for the
// whole fixture.
TV_INSTANTIATE_DB_TEST(ChargeTypeEditor);

} // namespace
