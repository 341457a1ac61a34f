/*
 * Exercises the settings window against a fresh settings file: defaults on opening, checking and
 * storing on OK, the tabs and keyboard order, and the reset of the initial entry phase. Values
 * travel from the stored keys into the widgets when the window is built, and back only on OK, once
 * all fields have passed. The reset takes another path: it changes the System row at once and then
 * tells the host. Keys, log rows and messages are therefore checked together, since a refused or
 * cancelled action must leave no trace in the first two.
 */
#include "DesktopAdminFixture.h"

#include "Settings.h"
#include "Shared.h"
#include "fSetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SettingsTest : public dunseltest::DesktopAdminTest {};

// The keys the window stores in section System. Tests loop over them to prove that nothing at all
// was written, so a key added to the window belongs here too.
const char* const kKeys[] = {"Title",       "BeiZhu",        "ReReadMony", "MoneyEdit", "PayNumStart",
                             "AutoStop",    "UseDate",       "PaiGongDanNum", "XueNaJing", "CalcDate"};

TEST_F(SettingsTest, FreshInstallationShowsTheDefaults) {
    // The serial comes from the System row, not from the settings file. 37 is shown below as
    // 000037, padded to six digits.
    db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = ?"), {37});
    fSetting w(nullptr);
    // The window counts itself as open from its construction, before it is shown.
    EXPECT_EQ(Shared::iOpenForms, 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统设置"));
    EXPECT_EQ(w.tbsOptions->count(), 3);
    EXPECT_EQ(w.tbsOptions->tabText(0), QStringLiteral("系统"));
    EXPECT_EQ(w.tbsOptions->tabText(1), QStringLiteral("收费"));
    EXPECT_EQ(w.tbsOptions->tabText(2), QStringLiteral("用户"));

    EXPECT_EQ(w.txtTitle->text(), QStringLiteral("有线电视收费管理系统"));
    EXPECT_EQ(w.txtPath->text(), QStringLiteral("<系统背景>"));
    EXPECT_FALSE(w.txtPath->isEnabled());
    EXPECT_FALSE(w.cmdPath->isEnabled());
    EXPECT_EQ(w.cmdReset->text(), QStringLiteral("重置初始状态"));
    EXPECT_TRUE(w.txtBeiZhu->text().isEmpty());
    EXPECT_EQ(w.txtAutoStop->text(), QStringLiteral("1000"));
    EXPECT_EQ(w.txtPayNumStart->text(), QStringLiteral("0000001"));
    // The day is read-only for typing and is changed by the spinner buttons; setText in the tests
    // below still works on it.
    EXPECT_EQ(w.txtDate->text(), QStringLiteral("15"));
    EXPECT_TRUE(w.txtDate->isReadOnly());
    EXPECT_TRUE(w.cekReMony->isChecked());
    EXPECT_TRUE(w.cekMoneyEdit->isChecked());
    EXPECT_FALSE(w.cekXueNaJing->isChecked());
    EXPECT_EQ(w.cekXueNaJing->text(), QStringLiteral("每天提示扣除用户滞纳金;"));
    EXPECT_EQ(w.txtAutoNum->text(), QStringLiteral("000037"));
    EXPECT_FALSE(w.txtAutoNum->isEnabled());
    EXPECT_TRUE(w.CekCancelDate->isChecked());
    EXPECT_EQ(w.txtPaigondDanBanHao->text(), QStringLiteral("0000001"));
    // Opening stores nothing.
    for (const char* key : kKeys)
        EXPECT_EQ(stored(key), QStringLiteral("<none>")) << key;
}

TEST_F(SettingsTest, OkStoresAllTenKeysInTheDesktopFileAndLogsOnce) {
    fSetting w(nullptr);
    w.show();
    w.txtTitle->setText(QStringLiteral("城关有线站"));
    w.cekXueNaJing->setChecked(true);
    // The spinner sits on the second tab. Pages not in front are disabled, and click() does
    // nothing on a disabled button.
    w.selectTab(1);
    // One step down from the default 15 gives the 14 expected for CalcDate.
    w.UpDown1Down->click();
    w.cmdOk->click();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const std::pair<const char*, const char*> expected[] = {
        {"Title", "城关有线站"}, {"BeiZhu", ""},          {"ReReadMony", "1"},          {"MoneyEdit", "1"},
        {"PayNumStart", "0000001"}, {"AutoStop", "1000"}, {"UseDate", "1"},           {"PaiGongDanNum", "0000001"},
        {"XueNaJing", "1"},       {"CalcDate", "14"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored(key), QString::fromUtf8(value)) << key;
    // The desktop's own file, not the server edition's.
    EXPECT_TRUE(Settings::fileOf(kAppName).contains(QStringLiteral("/Dunsel/"))) << Settings::fileOf(kAppName);
    EXPECT_TRUE(QFile::exists(Settings::fileOf(kAppName)));
    // Reads the same key under the other organisation name, where the title must not have arrived.
    EXPECT_TRUE(Settings::getFrom(QStringLiteral("Brevan"), kAppName, QStringLiteral("System"),
                                  QStringLiteral("Title"))
                    .isEmpty());
    const auto rows = logRows();
    // Ten keys make one log entry, not one each.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].who, kAdminName);
    EXPECT_EQ(rows[0].action, QStringLiteral("系统设置"));
    EXPECT_TRUE(rows[0].done);
    // The System row is not written by the settings.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"liushuihao\" FROM \"System\"")).toInt(), 1);
}

// Types one value at a time and presses OK. A good value is stored in its normal form and logged;
// a bad one brings a warning, the field's tab and the focus, and stores none of the keys.
TEST_F(SettingsTest, TypedValuesAreCheckedBeforeAnythingIsStored) {
    enum Field { PayNum, WorkNum, Day, Limit };
    struct Case {
        Field field;
        const char* typed;
        const char* storedAs; // nullptr: refused
    };
    // The limits show in neighbouring rows. Numbers are trimmed but keep their zeros, so " 0042 "
    // gives "0042"; 999999999999999998 passes while 999999999999999999 and longer ones fail. A day
    // runs from 1 to 31 and loses its leading zero, so "07" gives "7". The limit allows four
    // decimals but no sign, exponent, comma or missing leading digit. Full-width digits are
    // refused.
    const Case cases[] = {
        {PayNum, "0000001", "0000001"},
        {PayNum, " 0042 ", "0042"},
        {PayNum, "123456789012345678", "123456789012345678"},
        {PayNum, "", nullptr},
        {PayNum, "12a", nullptr},
        {PayNum, "-5", nullptr},
        {PayNum, "1.5", nullptr},
        {PayNum, "1234567890123456789", nullptr},
        {PayNum, "１２３", nullptr},
        {WorkNum, "0000009", "0000009"},
        {WorkNum, "", nullptr},
        {WorkNum, "A001", nullptr},
        {WorkNum, "0 1", nullptr},
        {WorkNum, "-5", nullptr},
        {WorkNum, "99999999999999999999", nullptr},
        {WorkNum, "1e300", nullptr},
        {WorkNum, "999999999999999998", "999999999999999998"},
        {WorkNum, "999999999999999999", nullptr},
        {PayNum, "999999999999999999", nullptr},
        {Day, "1", "1"},
        {Day, "31", "31"},
        {Day, "07", "7"},
        {Day, "0", nullptr},
        {Day, "32", nullptr},
        {Day, "", nullptr},
        {Day, "15.5", nullptr},
        {Day, "abc", nullptr},
        {Limit, "0", "0"},
        {Limit, "1000", "1000"},
        {Limit, "99.5", "99.5"},
        {Limit, "0.0001", "0.0001"},
        {Limit, "-1", nullptr},
        {Limit, "", nullptr},
        {Limit, "1e3", nullptr},
        {Limit, "12.5元", nullptr},
        {Limit, "1.23456", nullptr},
        {Limit, "1,000", nullptr},
        {Limit, ".5", nullptr},
    };
    for (const Case& c : cases) {
        // The loop shares its assertions among all cases, so the trace names the field and the
        // text that failed.
        SCOPED_TRACE(std::string("field ") + std::to_string(int(c.field)) + " typed '" + c.typed + "'");
        // Each case starts from an empty store and an empty log.
        QFile::remove(Settings::fileOf(kAppName));
        db().execute(QStringLiteral("DELETE FROM \"上机日志\""));
        // Built after the file is removed, so that the other fields hold their defaults and only
        // the typed one can be refused.
        fSetting w(nullptr);
        w.show();
        QLineEdit* box = nullptr;
        const char* key = nullptr;
        // The tab that must come to the front on a refusal: 1 for three of the fields, 2 for the
        // work number.
        int tab = 1;
        switch (c.field) {
        case PayNum:
            box = w.txtPayNumStart, key = "PayNumStart";
            break;
        case WorkNum:
            box = w.txtPaigondDanBanHao, key = "PaiGongDanNum", tab = 2;
            break;
        case Day:
            box = w.txtDate, key = "CalcDate";
            break;
        case Limit:
            box = w.txtAutoStop, key = "AutoStop";
            break;
        }
        box->setText(QString::fromUtf8(c.typed));
        // Leaves the field's own tab first. Otherwise the check of the current tab below would
        // pass even if the refusal did not switch to it.
        w.selectTab(0);
        // An answer is queued only when a message is expected.
        if (!c.storedAs)
            dialogs().answer(Answer::OK);
        w.cmdOk->click();
        if (c.storedAs) {
            EXPECT_TRUE(dialogs().messages().isEmpty());
            EXPECT_EQ(stored(key), QString::fromUtf8(c.storedAs));
            EXPECT_EQ(logRows().size(), 1u);
            EXPECT_EQ(w.result(), QDialog::Accepted);
        } else {
            // Guards the index below; being fatal, it also ends the whole loop.
            ASSERT_EQ(dialogs().shown().size(), 1u);
            const auto& shown = dialogs().shown()[0];
            EXPECT_EQ(shown.icon, Icon::Exclamation);
            // The message names the field by its caption.
            const QString caption = c.field == PayNum    ? QStringLiteral("收费编号始于")
                                    : c.field == WorkNum ? QStringLiteral("工程申请表编号始于")
                                    : c.field == Day     ? QStringLiteral("天免交当月费用")
                                                         : QStringLiteral("欠费数大于金额即自动置为报停用户");
            EXPECT_TRUE(shown.text.contains(caption)) << shown.text;
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.tbsOptions->currentIndex(), tab);
            EXPECT_EQ(w.focusWidget(), box);
            // The other fields are valid, yet their keys must be missing too: the checks come
            // before the first write.
            for (const char* k : kKeys)
                EXPECT_EQ(stored(k), QStringLiteral("<none>")) << k;
            EXPECT_TRUE(logRows().empty());
        }
        // The next case counts its messages from zero.
        dialogs().clearShown();
    }
}

TEST_F(SettingsTest, StoredValuesAreShownAndTheSpinnerStaysWithinTheMonth) {
    const std::pair<const char*, const char*> values[] = {
        {"Title", "城关站"},       {"BeiZhu", "季度费"}, {"ReReadMony", "0"}, {"MoneyEdit", "0"},
        {"PayNumStart", "0000120"}, {"AutoStop", "250.5"}, {"UseDate", "0"},   {"PaiGongDanNum", "88"},
        {"XueNaJing", "1"},        {"CalcDate", "31"}};
    // Saved before the window is built, because the constructor reads the values. Each differs
    // from its default except XueNaJing, whose default is unchecked and whose stored "1" must
    // check it, so no field can pass by showing a default.
    for (const auto& [key, value] : values)
        Settings::save(kAppName, QStringLiteral("System"), QString::fromLatin1(key), QString::fromUtf8(value));
    fSetting w(nullptr);
    EXPECT_EQ(w.txtTitle->text(), QStringLiteral("城关站"));
    EXPECT_EQ(w.txtBeiZhu->text(), QStringLiteral("季度费"));
    EXPECT_FALSE(w.cekReMony->isChecked());
    EXPECT_FALSE(w.cekMoneyEdit->isChecked());
    EXPECT_EQ(w.txtPayNumStart->text(), QStringLiteral("0000120"));
    EXPECT_EQ(w.txtAutoStop->text(), QStringLiteral("250.5"));
    EXPECT_FALSE(w.CekCancelDate->isChecked());
    EXPECT_EQ(w.txtPaigondDanBanHao->text(), QStringLiteral("88"));
    EXPECT_TRUE(w.cekXueNaJing->isChecked());
    EXPECT_EQ(w.txtDate->text(), QStringLiteral("31"));
    w.selectTab(1);
    // At 31 the step up is ignored; it neither goes to 32 nor wraps to 1.
    w.UpDown1Up->click();
    EXPECT_EQ(w.txtDate->text(), QStringLiteral("31"));
    w.txtDate->setText(QStringLiteral("2"));
    w.UpDown1Down->click();
    // The first step goes from 2 to 1, and this second one must stop there instead of reaching 0.
    w.UpDown1Down->click();
    EXPECT_EQ(w.txtDate->text(), QStringLiteral("1"));
}

TEST_F(SettingsTest, TabsShowOnePageAndCtrlTabWrapsAround) {
    fSetting w(nullptr);
    w.show();
    w.activateWindow();
    // Keyboard handling depends on an active window, and activation is asynchronous on many
    // platforms, so the test waits for it before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.PicOptions[0]->isVisible());
    EXPECT_FALSE(w.PicOptions[1]->isVisible());
    // Starting from tab 0, three presses visit 1 and 2 and come back to 0.
    for (int expected : {1, 2, 0}) {
        QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w.tbsOptions->currentIndex(), expected);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.PicOptions[size_t(i)]->isVisible(), i == expected);
            // Hidden pages are disabled as well, which keeps their controls from acting while
            // another tab is in front.
            EXPECT_EQ(w.PicOptions[size_t(i)]->isEnabled(), i == expected);
        }
    }
    w.cmdCancel->click();
    for (const char* key : kKeys)
        EXPECT_EQ(stored(key), QStringLiteral("<none>")) << key;
    EXPECT_TRUE(logRows().empty());
}

// Answers No and then Yes in the same window. No must change nothing; Yes must clear the star,
// tell the host once and write one log row.
TEST_F(SettingsTest, ResetAsksAndOnYesRestoresTheInitialEntryPhase) {
    // Sets the flag the reset clears, so that there is a change to see.
    setStar(true);
    dunseltest::TestHost host;
    {
        fSetting w(&host);
        dialogs().answer(Answer::No);
        w.cmdReset->click();
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().shown()[0].text, QStringLiteral("重设录入初始用户资料吗？"));
        EXPECT_EQ(dialogs().shown()[0].buttons, Buttons::YesNo);
        EXPECT_EQ(dialogs().shown()[0].icon, Icon::Question);
        EXPECT_TRUE(star());
        EXPECT_EQ(host.restored, 0);
        EXPECT_TRUE(logRows().empty());

        dialogs().answer(Answer::Yes);
        w.cmdReset->click();
        EXPECT_FALSE(star());
        EXPECT_EQ(host.restored, 1);
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].who, kAdminName);
        EXPECT_EQ(rows[0].action, QStringLiteral("重置初始状态"));
        EXPECT_TRUE(rows[0].done);
        // Cancel afterwards keeps the reset: it was stored at once.
        w.cmdCancel->click();
    }
    // Checked after the block has destroyed the window, whose end must also bring the count of
    // open forms back to 0.
    EXPECT_FALSE(star());
    EXPECT_EQ(Shared::iOpenForms, 0);
    EXPECT_EQ(stored("Title"), QStringLiteral("<none>"));
}

// With the System row gone the reset cannot be written. The error must be shown, the host must
// hear nothing and the log must stay empty, so no one takes the reset as done.
TEST_F(SettingsTest, ResetThatCannotBeStoredTellsNobody) {
    setStar(true);
    db().execute(QStringLiteral("DELETE FROM \"System\""));
    dunseltest::TestHost host;
    dialogs().answer(Answer::OK); // the serial cannot be shown either
    fSetting w(&host);
    // Drops the message from opening the window, so index 0 below is the reset's question and
    // index 1 its error.
    dialogs().clearShown();
    // Yes answers the question and OK closes the error that follows; the order matters.
    dialogs().answer(Answer::Yes).answer(Answer::OK);
    w.cmdReset->click();
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages()[1], QStringLiteral("没有当前记录!"));
    EXPECT_EQ(host.restored, 0);
    EXPECT_TRUE(logRows().empty());
}

} // namespace

namespace {

// Follows the Tab key through part of the second page and from its check box to OK, so the tab bar
// or another page must not come in between.
TEST_F(SettingsTest, TabGoesThroughThePageBeforeTheButtons) {
    fSetting w(nullptr);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The page must be in front first, since a hidden or disabled field cannot take the focus.
    w.selectTab(1);
    w.txtBeiZhu->setFocus();
    // The target is looked up anew for each key, because the one before has moved the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.txtAutoStop);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.txtPayNumStart);
    w.cekXueNaJing->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdOk);
}

} // namespace
