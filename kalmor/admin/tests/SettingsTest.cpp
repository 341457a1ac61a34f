/*
 * Drives the settings window through its widgets and checks where its values end up. The texts,
 * checkboxes and starting numbers go to the program's settings store, while the running counter
 * lives in the System table of the database, so one OK writes to two places. The recurring rule is
 * all or nothing: a refused value or a cancel leaves both places and the log untouched. Dialog
 * answers are queued before the click, or before the constructor when the window already reports
 * something while opening.
 */
#include "AdminFixture.h"

#include "AmountBox.h"
#include "HostileTexts.h"
#include "RecordSet.h"
#include "Settings.h"
#include "Shared.h"
#include "fMain.h"
#include "fSetting.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <QToolButton>

using namespace tv;
using namespace tv::kalmor;
using tvtest::dialogs;

// Fixture with direct access to both stores, so the tests compare what was really written and not
// what the window shows.
class SettingsTest : public admintest::AdminTest {
protected:
    // The default marks a key that was never stored. It differs from an empty string, which is a
    // legitimate stored value, as for BeiZhu.
    static QString stored(const char* key) {
        return Settings::get(kAppName, QStringLiteral("system"), QString::fromLatin1(key),
                             QStringLiteral("<none>"));
    }
    qlonglong counter() {
        return db().scalar(QStringLiteral("SELECT \"liushuihao\" FROM \"System\"")).toLongLong();
    }
    // Writes past the window. Used to prepare a test and also to play another desk that changes
    // the counter meanwhile.
    void setCounter(qlonglong n) {
        db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = ?"), {n});
    }
};

// With nothing stored beforehand, the window shows its defaults, and OK stores each of them,
// including those not touched.
TEST_P(SettingsTest, DefaultsAreShownAndAllStored) {
    setCounter(12);
    // The main window exists before the click because a new title is put on it at once, as checked
    // further down.
    fMain m;
    fSetting w;
    EXPECT_EQ(w.txtTitle->text(), QStringLiteral("有线电视收费管理系统"));
    EXPECT_TRUE(w.txtBeiZhu->text().isEmpty());
    EXPECT_TRUE(w.cekReMony->isChecked());
    EXPECT_FALSE(w.cekMoneyEdit->isChecked());
    EXPECT_FALSE(w.CekCancelDate->isChecked());
    EXPECT_FALSE(w.cekXueNaJing->isChecked());
    EXPECT_EQ(w.txtPayNumStart->text(), QStringLiteral("00001"));
    EXPECT_EQ(w.txtPaigondDanBanHao->text(), QStringLiteral("0000001"));
    EXPECT_EQ(w.txtDate->text(), QStringLiteral("25"));
    // The counter is padded with zeros to six digits: 12 is shown as 000012.
    EXPECT_EQ(w.txtAutoNum->text(), QStringLiteral("000012"));
    EXPECT_EQ(w.txtPath->text(), QStringLiteral("<系统背景>"));

    w.txtTitle->setText(QStringLiteral("城关有线站"));
    // One step up moves the day from its default 25 to 26, which is the CalcDate expected below.
    w.UpDown1_Change(1);
    dialogs().answer(Answer::OK);
    w.cmdOk->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("你的改动必须在下次系统启动后才有效！")});
    // Checkboxes are stored as 1 and 0. Numbers keep their leading zeros because they are stored
    // as text.
    const std::pair<const char*, const char*> expected[] = {
        {"Title", "城关有线站"},      {"BeiZhu", ""},           {"ReReadMony", "1"},
        {"MoneyEdit", "0"},           {"PayNumStart", "00001"}, {"UseDate", "0"},
        {"PaiGongDanNum", "0000001"}, {"XueNaJing", "0"},       {"CalcDate", "26"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored(key), QString::fromUtf8(value)) << key;
    // The padded text was left as shown, so the counter keeps its value.
    EXPECT_EQ(counter(), 12);
    EXPECT_EQ(m.windowTitle(), QStringLiteral("城关有线站"));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, QStringLiteral("系统设置"));
}

TEST_P(SettingsTest, CounterTakesOnlyDigits) {
    setCounter(1234567);
    fSetting w;
    // Six digits is a minimum width and not a limit: a seven-digit counter is shown whole.
    EXPECT_EQ(w.txtAutoNum->text(), QStringLiteral("1234567"));
    w.txtAutoNum->clear();
    // The counter box is on tab 2. The page has to be chosen and the window shown before the box
    // can take focus and keys.
    w.selectTab(2);
    w.show();
    w.txtAutoNum->setFocus();
    // Typed key by key, since setText would bypass a filter on typing. Letters and the minus sign
    // are dropped: 4a-2x leaves 42.
    QTest::keyClicks(w.txtAutoNum, QStringLiteral("4a-2x"));
    EXPECT_EQ(w.txtAutoNum->text(), QStringLiteral("42"));
    dialogs().answer(Answer::OK);
    w.cmdOk->click();
    EXPECT_EQ(counter(), 42);

    fSetting w2;
    // An emptied box is accepted and stored as zero.
    w2.txtAutoNum->clear();
    dialogs().answer(Answer::OK);
    w2.cmdOk->click();
    EXPECT_EQ(counter(), 0);
}

// The title and the charge remark refuse a control character naming the box, and nothing is
// stored; a tab is kept as typed.
TEST_P(SettingsTest, TheTextsRefuseAControlCharacterAndKeepATab) {
    fSetting w;
    w.show();
    const std::pair<QLineEdit*, const char*> boxes[] = {{w.txtTitle, "Title"}, {w.txtBeiZhu, "BeiZhu"}};
    std::vector<tvtest::StoredField> fields;
    // Each entry pairs a way to enter a text (fill the box and press OK) with a way to read back
    // what was stored. The lambdas hold the window by reference, which works because
    // checkStoredTexts runs while it still exists.
    for (const auto& [box, key] : boxes)
        fields.push_back({key, labelOf(box),
                          [&w, box](const QString& typed) {
                              box->setText(typed);
                              w.cmdOk->click();
                          },
                          [key] { return QStringList{stored(key)}; }, false,
                          {{QStringLiteral("你的改动必须在下次系统启动后才有效！"), Answer::OK}}});
    tvtest::checkStoredTexts(fields);
}

// Changes one value from each store, so that a write to either of them would be noticed.
TEST_P(SettingsTest, CancelWritesNothing) {
    setCounter(7);
    fSetting w;
    w.txtTitle->setText(QStringLiteral("改了"));
    w.txtAutoNum->setText(QStringLiteral("99"));
    w.cmdCancel->click();
    EXPECT_EQ(stored("Title"), QStringLiteral("<none>"));
    EXPECT_EQ(counter(), 7);
    EXPECT_TRUE(logRows().empty());
}

// The title and the receipt number are good here. They must stay unstored all the same because the
// counter, changed in the same OK, is refused.
TEST_P(SettingsTest, RefusedCounterWritesNothingBeforeOrAfter) {
    setCounter(7);
    fSetting w;
    w.txtTitle->setText(QStringLiteral("改了"));
    w.txtPayNumStart->setText(QStringLiteral("00099"));
    w.txtAutoNum->setText(QStringLiteral("99999999999")); // beyond what the counter holds
    dialogs().answer(Answer::OK);
    w.cmdOk->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("由于数据类型不同或转换错误，导致更新数据失败!")});
    // The window turns to the page of the refused box, so the clerk sees what to correct.
    EXPECT_EQ(w.tbsOptions->currentIndex(), 2);
    for (const char* key : {"Title", "PayNumStart", "BeiZhu", "CalcDate"})
        EXPECT_EQ(stored(key), QStringLiteral("<none>")) << key;
    EXPECT_EQ(counter(), 7);
    EXPECT_EQ(w.result(), int(QDialog::Rejected)); // still open, nothing accepted
    // Closing after the refusal must not write the values still standing in the boxes.
    w.cmdCancel->click();
    EXPECT_EQ(stored("Title"), QStringLiteral("<none>"));
    EXPECT_EQ(counter(), 7);
    EXPECT_TRUE(logRows().empty());
}

TEST_P(SettingsTest, DaySpinnerAndTabs) {
    Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("CalcDate"), QStringLiteral("31"));
    fSetting w;
    w.show();
    w.activateWindow();
    // The window has to be active before the keyboard and visibility checks, as activation arrives
    // asynchronously.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.selectTab(1);
    // 31 is the upper end, so one more step up changes nothing.
    w.UpDown1Up->click();
    EXPECT_EQ(w.txtDate->text(), QStringLiteral("31"));
    // 31 steps lead from 31 to 0. The 32nd shows that the value stops at 0 and does not go
    // negative or wrap.
    for (int i = 0; i < 32; ++i)
        w.UpDown1Down->click();
    EXPECT_EQ(w.txtDate->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.txtDate->isReadOnly());

    EXPECT_TRUE(w.PicOptions[1]->isVisible());
    // Ctrl+Tab starts from tab 1 and wraps after the last page: 2, 0, 1. After each step exactly
    // one page is visible.
    for (int expected : {2, 0, 1}) {
        QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w.tbsOptions->currentIndex(), expected);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.PicOptions[size_t(i)]->isVisible(), i == expected);
    }

    // Whichever page is chosen, in any order, the tab bar and the buttons stay inside the window
    // and the page ends above the buttons.
    std::array<int, 3> order{0, 1, 2};
    // The starting order is sorted, so next_permutation walks through all six orders before it
    // returns false. The do loop makes sure the first one is tried as well.
    do {
        for (int tab : order) {
            w.selectTab(tab);
            // Lets pending layout events run, since the geometry read below would otherwise be
            // that of the previous page.
            QCoreApplication::processEvents();
            for (QWidget* c : std::initializer_list<QWidget*>{w.tbsOptions, w.cmdOk, w.cmdCancel, w.cmdHelp})
                EXPECT_TRUE(w.rect().contains(c->geometry())) << c->objectName().toStdString() << " on tab " << tab;
            const QWidget* page = w.PicOptions[size_t(tab)];
            // The page's lower edge is converted to window coordinates, because the buttons'
            // geometry is measured there and the page may sit in another parent.
            EXPECT_LE(page->mapTo(&w, QPoint(0, page->height())).y(), w.cmdOk->geometry().top()) << tab;
            EXPECT_GE(page->height(), page->sizeHint().height()) << tab;
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// The values all differ from the defaults in the first test, with each checkbox reversed, so a
// value that was not loaded cannot pass as a default.
TEST_P(SettingsTest, StoredValuesAreShown) {
    const std::pair<const char*, const char*> stored[] = {
        {"Title", "站名"},        {"BeiZhu", "备注文字"}, {"ReReadMony", "0"},          {"MoneyEdit", "1"},
        {"PayNumStart", "00420"}, {"UseDate", "1"},       {"PaiGongDanNum", "0000099"}, {"XueNaJing", "1"},
        {"CalcDate", "10"}};
    for (const auto& [key, value] : stored)
        Settings::save(kAppName, QStringLiteral("System"), QString::fromLatin1(key),
                       QString::fromUtf8(value));
    fSetting w;
    EXPECT_EQ(w.txtTitle->text(), QStringLiteral("站名"));
    EXPECT_EQ(w.txtBeiZhu->text(), QStringLiteral("备注文字"));
    EXPECT_FALSE(w.cekReMony->isChecked());
    EXPECT_TRUE(w.cekMoneyEdit->isChecked());
    EXPECT_EQ(w.txtPayNumStart->text(), QStringLiteral("00420"));
    EXPECT_TRUE(w.CekCancelDate->isChecked());
    EXPECT_EQ(w.txtPaigondDanBanHao->text(), QStringLiteral("0000099"));
    EXPECT_TRUE(w.cekXueNaJing->isChecked());
    EXPECT_EQ(w.txtDate->text(), QStringLiteral("10"));
}

// Tries the two starting numbers with good and bad texts. A good one is stored together with the
// rest, a bad one stops everything before the first write.
TEST_P(SettingsTest, TypedCountersAreCheckedBeforeAnythingIsStored) {
    struct Case {
        bool workOrders; // the work-order counter, else the receipt counter
        const char* typed;
        const char* storedAs; // nullptr: refused
    };
    // Surrounding blanks are trimmed but leading zeros stay: " 0042 " is stored as 0042. The
    // largest accepted number is 999999999999999998; one more is refused although it would still
    // fit a 64-bit integer.
    const Case cases[] = {
        {false, "00001", "00001"}, {false, " 0042 ", "0042"}, {false, "12a", nullptr},
        {false, "", nullptr},      {false, "1234567890123456789", nullptr},
        {true, "0000099", "0000099"}, {true, "A001", nullptr},
        // No count in range: negative, beyond every integer, written as a power.
        {true, "-5", nullptr}, {true, "99999999999999999999", nullptr}, {true, "1e300", nullptr},
        {true, "999999999999999998", "999999999999999998"}, {true, "999999999999999999", nullptr},
        {false, "999999999999999999", nullptr},
    };
    setCounter(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.workOrders ? "work orders" : "receipts") + " typed '" + c.typed + "'");
        // Settings and log are emptied for each case. Otherwise a value stored by an earlier good
        // case would spoil the check that nothing was stored.
        QFile::remove(Settings::fileOf(kAppName));
        db().execute(QStringLiteral("DELETE FROM \"上机日志\""));
        fSetting w;
        w.show();
        QLineEdit* box = c.workOrders ? w.txtPaigondDanBanHao : w.txtPayNumStart;
        const char* key = c.workOrders ? "PaiGongDanNum" : "PayNumStart";
        // Title and counter are changed too, so that a refusal can be seen to hold back the other
        // values.
        w.txtTitle->setText(QStringLiteral("改了"));
        w.txtAutoNum->setText(QStringLiteral("8"));
        box->setText(QString::fromUtf8(c.typed));
        // Starts on a page that has neither number box, so the page expected after a refusal must
        // have been chosen by the window itself.
        w.selectTab(0);
        dialogs().answer(Answer::OK);
        w.cmdOk->click();
        if (c.storedAs) {
            EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("你的改动必须在下次系统启动后才有效！")});
            EXPECT_EQ(stored(key), QString::fromUtf8(c.storedAs));
            EXPECT_EQ(counter(), 8);
            EXPECT_EQ(logRows().size(), 1u);
            // A good case has moved the counter to 8. The refused cases expect 7.
            setCounter(7);
        } else {
            ASSERT_EQ(dialogs().shown().size(), 1u);
            EXPECT_EQ(dialogs().shown()[0].icon, Icon::Exclamation);
            EXPECT_TRUE(dialogs().shown()[0].text.contains(c.workOrders ? QStringLiteral("工程申请表编号始于")
                                                                        : QStringLiteral("收费编号始于")))
                << dialogs().shown()[0].text;
            // Receipt numbers are on page 1 and work orders on page 2. The focus must be in the
            // refused box as well.
            EXPECT_EQ(w.tbsOptions->currentIndex(), c.workOrders ? 2 : 1);
            EXPECT_EQ(w.focusWidget(), box);
            EXPECT_EQ(w.result(), int(QDialog::Rejected));
            for (const char* k : {"Title", "PayNumStart", "PaiGongDanNum"})
                EXPECT_EQ(stored(k), QStringLiteral("<none>")) << k;
            EXPECT_EQ(counter(), 7);
            EXPECT_TRUE(logRows().empty());
        }
        // The refused cases count the dialogs shown, so none may be left over from this one.
        dialogs().clearShown();
    }
}

// Another desk opens accounts while the window is open: an OK that leaves the counter as shown
// stores the other settings and keeps the other desk's counter (writing back the number shown
// would be refused as a row changed meanwhile); a number the clerk types is stored.
TEST_P(SettingsTest, ACounterLeftAsShownIsNotPutBackOverAnotherDesksAccounts) {
    setCounter(120);
    fSetting w;
    ASSERT_EQ(w.txtAutoNum->text(), QStringLiteral("000120"));
    // Plays the other desk: the window still shows 120 while the database has moved on to 125.
    setCounter(125);
    w.txtTitle->setText(QStringLiteral("城关有线站"));
    dialogs().answer(Answer::OK);
    w.cmdOk->click();
    EXPECT_EQ(stored("Title"), QStringLiteral("城关有线站"));
    EXPECT_EQ(counter(), 125);

    setCounter(130);
    fSetting typed;
    // Here the text differs from what was shown, so the counter is written: 130 becomes 200.
    typed.txtAutoNum->setText(QStringLiteral("200"));
    dialogs().answer(Answer::OK);
    typed.cmdOk->click();
    EXPECT_EQ(counter(), 200);
}

TEST_P(SettingsTest, MissingSystemRowIsNamedAtOpenAndNothingIsStored) {
    db().execute(QStringLiteral("DELETE FROM \"System\""));
    // Queued before the window is created, because the constructor itself reports the missing row.
    dialogs().answer(Answer::OK);
    fSetting w;
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("没有当前记录!")});
    dialogs().clearShown();
    dialogs().answer(Answer::OK);
    // The window stays usable after the first message, but OK meets the missing row again and has
    // to stop before any setting is stored.
    w.cmdOk->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("没有当前记录!")});
    EXPECT_EQ(stored("Title"), QStringLiteral("<none>"));
    EXPECT_TRUE(logRows().empty());
}

// The suite needs this to run at all, as its tests are written with TEST_P.
TV_INSTANTIATE_DB_TEST(SettingsTest);
