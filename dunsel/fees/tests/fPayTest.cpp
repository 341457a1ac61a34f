// The payment window worked as a clerk works it: typed keys, Enter presses and scripted answers,
// on a small desktop data file with a set clock.

#include "DesktopFixture.h"

#include "Clock.h"
#include "DesktopSeams.h"
#include "MainFrame.h"
#include "Modal.h"
#include "PaymentRules.h"
#include "PaymentStore.h"
#include "RecordSet.h"
#include "Settings.h"
#include "Shared.h"
#include "Underneath.h"
#include "UnwritableSettings.h"
#include "fPView.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace tvtest;
using tv::Answer;
using tv::Money;
using tv::dunsel::fPay;
using tv::dunsel::fPayFind;

namespace {

Money m(const char* t) {
    return *Money::parse(QString::fromUtf8(t));
}

class PayWindow : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tv::Clock::setNow(QDateTime(QDate(2004, 3, 20), QTime(9, 0)));
        tv::Shared::cnn = openData();
        tv::Shared::sCZYName = tv::kAdminName;
        db().execute(QStringLiteral(
            "INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"信息台月租\", \"月租合计\", "
            "\"优惠额计算方式\") VALUES ('居民', 15, 5, 20, '(J>100)*5')"));
        db().execute(QStringLiteral(
            "INSERT OR REPLACE INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('迁移费', 10)"));
        subscriber("A0001", "张三", "解放路1号", "-20", "3.5", QDate(2004, 2, 29), "");
        subscriber("A0002", "李四", "解放路2号", "0", "0", QDate(2004, 3, 31), "");
        subscriber("A0003", "王五", "人民路3号", "40", "0", QDate(2004, 5, 31), "解放路小学");
        w = new fPay;
        w->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        delete w;
        tv::dunsel::receiptPrinter() = nullptr;
        tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("MoneyEdit"), true);
        tv::dunsel::paymentWindow() = nullptr;
        tv::dunsel::workOrderWindow() = nullptr;
        DesktopTest::TearDown();
    }
    tv::Db& db() { return *tv::Shared::cnn; }
    void subscriber(const char* no, const char* name, const char* address, const char* balance,
                    const char* late, const QDate& end, const char* unit) {
        db().execute(
            QStringLiteral(
                "INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"单位\", "
                "\"收费级别\", \"当前余额\", \"滞纳金\", \"终止日期\", \"计费状态\", \"电话\") "
                "VALUES (?, ?, ?, ?, ?, '居民', ?, ?, ?, 1, '555')"),
            {QString::fromUtf8(no), QStringLiteral("Y") + QString::fromUtf8(no), QString::fromUtf8(name),
             QString::fromUtf8(address), QString::fromUtf8(unit), m(balance).toSql(), m(late).toSql(),
             db().bindDate(end)});
    }
    Money stored(const QString& no, const char* column) {
        return Money::fromSql(
            db().scalar(QStringLiteral("SELECT \"%1\" FROM \"用户资料\" WHERE \"有线编号\" = ?")
                            .arg(QString::fromUtf8(column)),
                        {no}));
    }
    QDate storedEnd(const QString& no) {
        return tv::Db::readDate(db().scalar(
            QStringLiteral("SELECT \"终止日期\" FROM \"用户资料\" WHERE \"有线编号\" = ?"), {no}));
    }
    int charges() { return db().scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toInt(); }
    QString payNumStart() {
        return tv::Settings::get(tv::kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"),
                                 QStringLiteral("(none)"));
    }
    void enter(QWidget* on = nullptr) {
        QTest::keyClick(on                            ? on
                        : QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : w,
                        Qt::Key_Return);
    }
    // Typed key by key, Chinese text included.
    static void type(QWidget* box, const QString& text) {
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void search(const QString& text) {
        w->txtYouXian->setFocus();
        w->txtYouXian->selectAll();
        type(w->txtYouXian, text);
        enter(w->txtYouXian);
    }

    fPay* w = nullptr;
};

TEST_F(PayWindow, TheWorkedExampleFromTheSearchToTheStoredBalance) {
    search(QStringLiteral("A0001"));
    ASSERT_TRUE(w->bIsFind);
    EXPECT_EQ(w->lblName->text(), QStringLiteral("张三"));
    EXPECT_EQ(w->lblYongHu->text(), QStringLiteral("YA0001"));
    EXPECT_EQ(w->lblYuE->text(), QStringLiteral("-20.00"));
    EXPECT_EQ(w->lblZT->text(), QStringLiteral("计费中"));
    EXPECT_EQ(w->lblYueZu->text(), QStringLiteral("20"));
    EXPECT_EQ(w->txtMonth->text(), QStringLiteral("6"));
    EXPECT_EQ(w->DtpEnd->date(), QDate(2004, 8, 31));
    EXPECT_EQ(w->lblPayNum->text(), QStringLiteral("0000002"));
    EXPECT_FALSE(w->cmdPay->isEnabled());
    EXPECT_EQ(w->lblYuE->palette().color(QPalette::WindowText), QColor(Qt::red));

    w->cboAddFei->setEditText(QStringLiteral("迁移费"));
    EXPECT_EQ(w->txtAddFei->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("133.5"));
    EXPECT_EQ(w->txtYouHui->text(), QStringLiteral("5"));
    EXPECT_EQ(w->lblShiJiao->text(), QStringLiteral("128.5"));
    EXPECT_EQ(w->txtJiaoLai->text(), QStringLiteral("128.50"));
    EXPECT_EQ(w->lblZhaoShu->text(), QStringLiteral("0.00"));

    enter(w->txtMonth); // arms 收费
    ASSERT_TRUE(w->cmdPay->isEnabled());
    enter(); // the first press goes to the cash box
    EXPECT_TRUE(w->txtJiaoLai->hasFocus());
    w->txtJiaoLai->setText(QStringLiteral("150"));
    EXPECT_EQ(w->lblZhaoShu->text(), QStringLiteral("21.50"));
    dialogs().answer(Answer::Yes).answer(Answer::No);
    enter(w->txtJiaoLai);
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages()[0],
              QStringLiteral("请确认您输入的收费金额:\n133.5 实收金额：128.5 交费后余额：100"));
    EXPECT_EQ(dialogs().messages()[1], QStringLiteral("收费记录已被系统保存!打印收费记录吗?"));

    QSqlQuery row = db().exec(QStringLiteral("SELECT * FROM \"收费资料\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(QStringLiteral("收费编号")).toString(), QStringLiteral("0000002"));
    EXPECT_EQ(row.value(QStringLiteral("有线编号")).toString(), QStringLiteral("A0001"));
    EXPECT_EQ(Money::fromSql(row.value(QStringLiteral("实缴合计"))), m("128.5"));
    EXPECT_EQ(Money::fromSql(row.value(QStringLiteral("优惠金额"))), m("5"));
    EXPECT_EQ(row.value(QStringLiteral("收费方式")).toString(), QStringLiteral("现金"));
    EXPECT_EQ(row.value(QStringLiteral("操作员")).toString(), tv::kAdminName);
    EXPECT_EQ(stored(QStringLiteral("A0001"), "当前余额"), m("100"));
    EXPECT_EQ(stored(QStringLiteral("A0001"), "滞纳金"), Money());
    EXPECT_EQ(storedEnd(QStringLiteral("A0001")), QDate(2004, 8, 31));
    EXPECT_EQ(w->lblYuE->text(), QStringLiteral("100.00"));
    EXPECT_EQ(w->lblYuE->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(payNumStart(), QStringLiteral("0000002"));
    EXPECT_FALSE(w->bIsFind);
    EXPECT_FALSE(w->cmdPay->isEnabled());
    EXPECT_TRUE(w->txtYouXian->hasFocus());

    // Enter after Enter: the box is searched again, but nothing is recorded a second time.
    dialogs().clearShown();
    for (int i = 0; i < 8; ++i)
        enter();
    EXPECT_EQ(charges(), 1);
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_FALSE(w->cmdPay->isEnabled());
    EXPECT_EQ(w->loaded()->balance, m("100"));
    EXPECT_TRUE(w->txtAddFei->text().isEmpty()); // the extra charge was paid with it
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("120.0"));
    // A changed amount arms it again.
    w->txtMonth->setFocus();
    w->txtMonth->selectAll();
    QTest::keyClicks(w->txtMonth, QStringLiteral("1"));
    enter(w->txtMonth);
    EXPECT_TRUE(w->cmdPay->isEnabled());
    EXPECT_EQ(w->lblPayNum->text(), QStringLiteral("0000003"));
}

// A payment is stored but the receipt counter cannot be kept (the settings file cannot be written:
// a folder stands in its place): the clerk is told, and the payment stays stored.
TEST_F(PayWindow, AReceiptCounterTheStoreDoesNotKeepIsToldAndThePaymentStaysStored) {
    search(QStringLiteral("A0002"));
    ASSERT_TRUE(w->bIsFind);
    enter(w->txtMonth);
    enter(); // to the cash box
    ASSERT_TRUE(w->txtJiaoLai->hasFocus());
    tvtest::UnwritableSettings unwritable;
    dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::No);
    enter(w->txtJiaoLai);
    unwritable.release();
    EXPECT_EQ(charges(), 1);
    const QStringList shown = dialogs().messages();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("PayNumStart")) &&
                shown[1].contains(QStringLiteral("无法写入文件")))
        << shown[1].toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("收费记录已被系统保存!打印收费记录吗?"));
}

TEST_F(PayWindow, TheCashHandedOverAndTheChangeStayThroughTheConfirmationAndTheSave) {
    search(QStringLiteral("A0002"));
    ASSERT_TRUE(w->bIsFind);
    EXPECT_EQ(w->lblShiJiao->text(), QStringLiteral("115")); // 6 x 20 less the discount of 5
    enter(w->txtMonth);
    enter(); // to the cash box
    ASSERT_TRUE(w->txtJiaoLai->hasFocus());
    QTest::keyClicks(w->txtJiaoLai, QStringLiteral("200"));
    EXPECT_EQ(w->lblZhaoShu->text(), QStringLiteral("85.00"));
    dialogs().answer(Answer::Yes).answer(Answer::No);
    enter(w->txtJiaoLai);
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages()[0],
              QStringLiteral("请确认您输入的收费金额:\n120.0 实收金额：115 交费后余额：120"));
    EXPECT_EQ(charges(), 1);
    EXPECT_EQ(w->txtJiaoLai->text(), QStringLiteral("200"));
    EXPECT_EQ(w->lblZhaoShu->text(), QStringLiteral("85.00"));
    EXPECT_EQ(w->lblYuE->text(), QStringLiteral("120.00"));

    // Another subscriber is offered his own amount again.
    search(QStringLiteral("A0003"));
    EXPECT_EQ(w->txtJiaoLai->text(), QStringLiteral("115.00"));
    EXPECT_EQ(w->lblZhaoShu->text(), QStringLiteral("0.00"));
    // Cash typed for one amount does not stand for another: changing the months presets it anew.
    w->txtJiaoLai->selectAll();
    QTest::keyClicks(w->txtJiaoLai, QStringLiteral("150"));
    EXPECT_EQ(w->lblZhaoShu->text(), QStringLiteral("35.00"));
    w->txtMonth->selectAll();
    QTest::keyClicks(w->txtMonth, QStringLiteral("3"));
    EXPECT_EQ(w->txtJiaoLai->text(), QStringLiteral("60.00"));
    EXPECT_EQ(w->lblZhaoShu->text(), QStringLiteral("0.00"));
}

// Answers like the scripted dialogs and notes the colour of the balance while the print
// question is up, as the clerk sees the window behind it.
class WatchingDialogs : public tv::ScriptedDialogs {
public:
    explicit WatchingDialogs(fPay*& w) : w_(w) {}
    tv::Answer message(const tv::MessageRequest& r) override {
        if (r.text == QStringLiteral("收费记录已被系统保存!打印收费记录吗?") && w_)
            behindQuestion << w_->lblYuE->text() + QLatin1Char(' ') +
                                  w_->lblYuE->palette().color(QPalette::WindowText).name();
        return ScriptedDialogs::message(r);
    }
    QStringList behindQuestion;

private:
    fPay*& w_;
};

TEST_F(PayWindow, TheBalanceShownAfterAPaymentIsRedOnlyWhileItIsBelowZero) {
    WatchingDialogs watch(w);
    watch.onUnexpected = [](const QString& why) { ADD_FAILURE() << why.toStdString(); };
    tv::Dialogs::install(&watch);
    struct Restore {
        ~Restore() { tv::Dialogs::install(&dialogs()); }
    } restore;
    subscriber("A0004", "赵六", "人民路4号", "-150", "0", QDate(2004, 2, 29), "");
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("ReReadMony"), false);
    delete w;
    w = new fPay;
    w->show();
    search(QStringLiteral("A0004"));
    EXPECT_EQ(w->lblYuE->palette().color(QPalette::WindowText), QColor(Qt::red));
    w->txtMonth->selectAll();
    QTest::keyClicks(w->txtMonth, QStringLiteral("1"));
    enter(w->txtMonth);
    enter();
    watch.answer(Answer::No);
    enter(w->txtJiaoLai);
    EXPECT_EQ(w->lblYuE->text(), QStringLiteral("-130.00"));
    EXPECT_EQ(w->lblYuE->palette().color(QPalette::WindowText), QColor(Qt::red));

    search(QStringLiteral("A0004"));
    w->txtMonth->selectAll();
    QTest::keyClicks(w->txtMonth, QStringLiteral("7"));
    enter(w->txtMonth);
    enter();
    watch.answer(Answer::No);
    enter(w->txtJiaoLai);
    EXPECT_EQ(w->lblYuE->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->lblYuE->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(watch.behindQuestion, (QStringList{QStringLiteral("-130.00 #ff0000"), QStringLiteral("10.00 #000000")}));
    EXPECT_FALSE(watch.pending());
}

TEST_F(PayWindow, AOneOffChargeLeavesTheSubscriberAndTheLateFeeAlone) {
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("ReReadMony"), true);
    search(QStringLiteral("A0001"));
    w->cboLei->setCurrentIndex(w->cboLei->findText(QStringLiteral("迁移费")));
    EXPECT_EQ(w->txtMonth->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->txtMonth->isEnabled());
    EXPECT_EQ(w->lblCiShu->text(), QStringLiteral("交费次数"));
    EXPECT_EQ(w->lblYiCiFeiYong->text(), QStringLiteral("一次费用"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("10.0")); // the 3.5 late fee waits for the rent
    EXPECT_EQ(w->DtpEnd->date(), QDate(2004, 2, 29));
    enter(w->txtMonth);
    enter();
    dialogs().answer(Answer::Yes).answer(Answer::No);
    enter();
    EXPECT_EQ(dialogs().messages().value(0),
              QStringLiteral("请确认您输入的收费金额:\n10.0 实收金额：10 交费后余额：-20"));
    EXPECT_EQ(charges(), 1);
    EXPECT_EQ(stored(QStringLiteral("A0001"), "当前余额"), m("-20"));
    EXPECT_EQ(stored(QStringLiteral("A0001"), "滞纳金"), m("3.5"));
    EXPECT_EQ(storedEnd(QStringLiteral("A0001")), QDate(2004, 2, 29));
    EXPECT_EQ(payNumStart(), QStringLiteral("(none)"));

    // The next payment finds its number taken and goes on to the next free one, which it keeps.
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("ReReadMony"), false);
    delete w;
    w = new fPay;
    w->show();
    search(QStringLiteral("A0002"));
    // The number shown is the one the payment tries first: the first not taken.
    EXPECT_EQ(w->lblPayNum->text(), QStringLiteral("0000003"));
    enter(w->txtMonth);
    enter();
    dialogs().answer(Answer::No);
    enter();
    EXPECT_EQ(w->lblPayNum->text(), QStringLiteral("0000003"));
    EXPECT_EQ(payNumStart(), QStringLiteral("0000003"));
    EXPECT_EQ(stored(QStringLiteral("A0002"), "当前余额"), m("120"));
}

TEST_F(PayWindow, MonthsAreCheckedBeforeAnythingIsArmed) {
    search(QStringLiteral("A0002"));
    for (const char* months : {"2.5", "-1"}) {
        w->txtMonth->setText(QString::fromUtf8(months));
        EXPECT_TRUE(w->txtYingJiao->text().isEmpty()) << months;
        dialogs().answer(Answer::OK);
        enter(w->txtMonth);
        EXPECT_EQ(dialogs().messages().value(0), tv::dunsel::kMonthsRefused) << months;
        EXPECT_FALSE(w->cmdPay->isEnabled());
        dialogs().clearShown();
    }
    w->txtMonth->setText(QStringLiteral("3"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("60.0"));
    EXPECT_EQ(w->DtpEnd->date(), QDate(2004, 6, 30));
    EXPECT_EQ(charges(), 0);
}

// Every money box of the window reads its text the one way: an amount to the fen (a "元" may
// follow), or a refusal naming the box, and nothing is armed or stored.
TEST_F(PayWindow, EveryMoneyBoxTakesAnAmountToTheFenOrRefusesItNamingTheBox) {
    // The late fee and the discount are typed by hand here.
    delete w;
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("MoneyEdit"), false);
    w = new fPay;
    w->show();
    QApplication::processEvents();

    const struct {
        QLineEdit* fPay::*box;
        const char* name;
    } boxes[] = {{&fPay::txtXNJ, "滞纳金"}, {&fPay::txtYouHui, "优惠金额"}, {&fPay::txtAddFei, "增加收费"}};
    const struct {
        const char* text;
        const char* refusal; // after the box's name; nullptr: accepted
        const char* due;     // 应交 when accepted (rent 60 for 3 months)
    } texts[] = {
        {"2x0a", "不是有效的金额，请重新输入!", nullptr},
        {"2o", "不是有效的金额，请重新输入!", nullptr},
        {"xy5", "不是有效的金额，请重新输入!", nullptr},
        {"1.005", "只能精确到分(小数点后最多两位)!", nullptr},
        {"0.005", "只能精确到分(小数点后最多两位)!", nullptr},
        {"-3", "不能是负数，请重新输入!", nullptr},
        {"12.50", nullptr, "72.5"},
        {"12.5元", nullptr, "72.5"},
    };
    for (const auto& b : boxes) {
        for (const auto& t : texts) {
            const QString what = QString::fromUtf8(b.name) + u' ' + QString::fromUtf8(t.text);
            search(QStringLiteral("A0002"));
            ASSERT_TRUE(w->bIsFind) << what.toStdString();
            w->txtMonth->setText(QStringLiteral("3"));
            QLineEdit* box = w->*b.box;
            box->setFocus();
            if (box == w->txtAddFei) {
                w->cboAddFei->setEditText(QStringLiteral("材料费")); // a type of the clerk's own
                box->setText(QString::fromUtf8(t.text)); // pasted: its key filter drops letters
            } else {
                box->selectAll();
                type(box, QString::fromUtf8(t.text));
            }
            if (t.refusal)
                dialogs().answer(Answer::OK);
            enter(box);
            if (t.refusal) {
                EXPECT_EQ(dialogs().messages().value(0), QString::fromUtf8(b.name) + QString::fromUtf8(t.refusal))
                    << what.toStdString();
                EXPECT_FALSE(w->cmdPay->isEnabled()) << what.toStdString();
                EXPECT_TRUE(box->hasFocus()) << what.toStdString();
                EXPECT_TRUE(w->txtYingJiao->text().isEmpty()) << what.toStdString();
            } else if (box == w->txtYouHui) {
                // A typed discount comes off the amount due.
                EXPECT_TRUE(dialogs().messages().isEmpty()) << what.toStdString();
                EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("60.0")) << what.toStdString();
                EXPECT_EQ(w->lblShiJiao->text(), QStringLiteral("47.5")) << what.toStdString();
                EXPECT_TRUE(w->cmdPay->isEnabled()) << what.toStdString();
            } else {
                EXPECT_TRUE(dialogs().messages().isEmpty()) << what.toStdString();
                EXPECT_EQ(w->txtYingJiao->text(), QString::fromUtf8(t.due)) << what.toStdString();
                EXPECT_TRUE(w->cmdPay->isEnabled()) << what.toStdString();
            }
            dialogs().clearShown();
            QTest::keyClick(w, Qt::Key_F5);
        }
    }

    // The cash handed over: refused at the press that would record, so nothing is stored.
    for (const auto& t : texts) {
        search(QStringLiteral("A0002"));
        w->txtMonth->setText(QStringLiteral("3"));
        enter(w->txtMonth); // arms 收费
        enter();            // the first press: the cash box is typed next
        ASSERT_TRUE(w->txtJiaoLai->hasFocus()) << t.text;
        w->txtJiaoLai->setText(QString::fromUtf8(t.text));
        if (t.refusal) {
            dialogs().answer(Answer::OK);
            enter();
            EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("交来") + QString::fromUtf8(t.refusal)) << t.text;
            EXPECT_TRUE(w->lblZhaoShu->text().isEmpty()) << t.text;
            EXPECT_TRUE(w->txtJiaoLai->hasFocus()) << t.text;
        } else {
            EXPECT_EQ(w->lblZhaoShu->text(), QStringLiteral("-47.50")) << t.text;
            dialogs().answer(Answer::No); // the confirmation
            enter();
            ASSERT_EQ(dialogs().messages().size(), 1) << t.text;
            EXPECT_TRUE(dialogs().messages().value(0).startsWith(QStringLiteral("请确认"))) << t.text;
        }
        dialogs().clearShown();
        QTest::keyClick(w, Qt::Key_F5);
    }
    EXPECT_EQ(charges(), 0);
    EXPECT_EQ(stored(QStringLiteral("A0002"), "当前余额"), Money());
}

// Nobody pays less than nothing: a one-off type kept below 0 in an older data file gives a
// negative amount due, which is refused before anything is stored.
TEST_F(PayWindow, ANegativeAmountDueIsRefused) {
    db().execute(QStringLiteral(
        "INSERT INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('退费', -30)"));
    delete w;
    w = new fPay;
    w->show();
    QApplication::processEvents();
    search(QStringLiteral("A0002"));
    w->cboLei->setCurrentIndex(w->cboLei->findText(QStringLiteral("退费")));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("-30.0"));
    dialogs().answer(Answer::OK);
    enter(w->txtBeiZhu);
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("应交金额小于0，不能收费!"));
    EXPECT_FALSE(w->cmdPay->isEnabled());
    w->cmdPay->setEnabled(true); // even when pressed, it stores nothing
    dialogs().answer(Answer::OK);
    w->cmdPay->click();
    EXPECT_FALSE(w->cmdPay->isEnabled());
    EXPECT_EQ(charges(), 0);
}

TEST_F(PayWindow, AKeywordSearchOffersThePickListAndLoadsEachEntryClicked) {
    QStringList seen;
    onModal([&](QDialog& d) {
        auto* list = qobject_cast<fPayFind*>(&d);
        ASSERT_NE(list, nullptr);
        list->show(); // the first entry is loaded as the list comes up
        seen << w->lblName->text();
        EXPECT_EQ(list->entryCount(), 2);
        list->lst_ItemClick(list->lst->topLevelItem(1));
        seen << w->lblName->text();
        list->CancelButton->click();
    });
    search(QStringLiteral("解放路"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(w->loaded()->cableNo, QStringLiteral("A0002"));
    EXPECT_EQ(w->txtYouXian->text(), QStringLiteral("A0002"));
    EXPECT_TRUE(fPayFind::loaded()); // a cancelled list is kept

    // With 单位 moved first, the unit "解放路小学" is found before the addresses.
    w->lstItems->setCurrentRow(2);
    w->cmdSorted->click();
    w->cmdSorted->click();
    EXPECT_EQ(w->searchOrder(),
              (QStringList{QStringLiteral("单位"), QStringLiteral("名称"), QStringLiteral("地址")}));
    onModal([&](QDialog& d) {
        auto* list = qobject_cast<fPayFind*>(&d);
        ASSERT_NE(list, nullptr);
        list->show();
        EXPECT_EQ(list->entryCount(), 1);
        list->OKButton->click();
    });
    search(QStringLiteral("解放路"));
    EXPECT_EQ(w->loaded()->cableNo, QStringLiteral("A0003"));
    EXPECT_FALSE(fPayFind::loaded()); // unloaded after a choice

    // Nothing by cable number, name, address or unit: the serial.
    search(QStringLiteral("YA0002"));
    EXPECT_EQ(w->loaded()->cableNo, QStringLiteral("A0002"));
}

// What the clerk hears while another copy holds the data file.
const QString kFileHeld = QStringLiteral("数据文件正被其他工作站使用，请稍后再试。") + tv::kCallDeveloper;

// A pick that cannot be read while another copy holds the data file: the clerk hears why over the
// list, which stays up for another try (确定 brings it back and tries the entry again); the
// subscriber loaded before stays on screen as he was.
TEST_F(PayWindow, APickThatCannotBeReadIsToldAndTheListStaysForAnotherTry) {
    onModal([&](QDialog& d) {
        auto* list = qobject_cast<fPayFind*>(&d);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(w->lblName->text(), QStringLiteral("张三")); // the first entry, loaded as the list came up
        {
            tvtest::TableHeld held(openData(), QStringLiteral("用户资料"), db());
            dialogs().answer(Answer::OK);
            list->lst_ItemClick(list->lst->topLevelItem(1));
        }
        EXPECT_EQ(dialogs().messages(), QStringList{kFileHeld});
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(list->sName.isEmpty());
        EXPECT_EQ(w->lblName->text(), QStringLiteral("张三"));
        EXPECT_EQ(w->txtYouXian->text(), QStringLiteral("A0001"));
        list->OKButton->click();
    });
    onModal([&](QDialog& d) {
        auto* list = qobject_cast<fPayFind*>(&d);
        ASSERT_NE(list, nullptr);
        // Up again on the entry picked, read now.
        EXPECT_EQ(list->lst->currentItem(), list->lst->topLevelItem(1));
        EXPECT_EQ(w->lblName->text(), QStringLiteral("李四"));
        list->OKButton->click();
    });
    search(QStringLiteral("解放路"));
    EXPECT_EQ(dialogs().messages(), QStringList{kFileHeld});
    ASSERT_TRUE(w->loaded());
    EXPECT_EQ(w->loaded()->cableNo, QStringLiteral("A0002"));
    EXPECT_EQ(w->txtYouXian->text(), QStringLiteral("A0002"));
    EXPECT_FALSE(fPayFind::loaded()); // unloaded after the choice
    EXPECT_EQ(charges(), 0);
}

TEST_F(PayWindow, AHundredHitsAreListedWithTheWarning) {
    for (int i = 0; i < 150; ++i)
        db().execute(
            QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"名称\", \"地址\", \"收费级别\") VALUES "
                           "(?, ?, '新村', '居民')"),
            {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("新户%1").arg(i)});
    dialogs().answer(Answer::OK);
    onModal([&](QDialog& d) {
        auto* list = qobject_cast<fPayFind*>(&d);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->entryCount(), 100);
        list->CancelButton->click();
    });
    search(QStringLiteral("新户"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("查找到的用户数量太多！已列出一部分！")});
}

TEST_F(PayWindow, EscWhilePendingAsksAndNoKeepsThePayment) {
    search(QStringLiteral("A0002"));
    enter(w->txtMonth);
    ASSERT_TRUE(w->pending());
    dialogs().answer(Answer::No);
    QTest::keyClick(w->txtMonth, Qt::Key_Escape);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("未确定交费，退出此操作吗")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->pending());
    // F5 ends it.
    QTest::keyClick(w->txtMonth, Qt::Key_F5);
    EXPECT_FALSE(w->pending());
    EXPECT_TRUE(w->lblName->text().isEmpty());
    EXPECT_EQ(w->txtYouXian->text(), QStringLiteral("A0002"));
}

TEST_F(PayWindow, TypingOverALoadedSubscriberClearsTheWindowAndSpaceSearchesAgain) {
    search(QStringLiteral("A0002"));
    QTest::keyClick(w->txtYouXian, Qt::Key_Space);
    EXPECT_FALSE(w->bIsFind);
    EXPECT_EQ(w->txtYouXian->text(), QStringLiteral("A0002"));
    EXPECT_EQ(w->lblName->text(), QStringLiteral("李四"));
    w->txtYouXian->end(false);
    QTest::keyClick(w->txtYouXian, 'x');
    EXPECT_TRUE(w->lblName->text().isEmpty());
    EXPECT_EQ(w->txtYouXian->text(), QStringLiteral("A0002x"));
}

TEST_F(PayWindow, TheWorkOrderHandOffSaysPlainlyWhenThereIsNoWorkOrderWindow) {
    search(QStringLiteral("A0003"));
    dialogs().answer(Answer::OK);
    w->cmdPaiGong->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("派工单窗口尚未提供，现在还不能从这里派工。")});

    struct Fake : tv::dunsel::WorkOrderHandoff {
        QStringList calls;
        tv::dunsel::PayerDetails payer;
        void startForAccount(const QString&) override { calls << QStringLiteral("account"); }
        void startForPayer(const tv::dunsel::PayerDetails& p) override {
            calls << QStringLiteral("payer");
            payer = p;
        }
    } fake;
    tv::dunsel::workOrderWindow() = [&fake]() -> tv::dunsel::WorkOrderHandoff* { return &fake; };
    w->cmdPaiGong->click();
    EXPECT_EQ(fake.calls, QStringList{QStringLiteral("payer")});
    EXPECT_EQ(fake.payer.cableNo, QStringLiteral("A0003"));
    EXPECT_EQ(fake.payer.name, QStringLiteral("王五"));
    EXPECT_EQ(fake.payer.unit, QStringLiteral("解放路小学"));
    EXPECT_EQ(fake.payer.address, QStringLiteral("人民路3号"));
    EXPECT_EQ(fake.payer.phone, QStringLiteral("555"));
}

// A work-order window that cannot be opened, or cannot begin the payer's order, while another copy
// holds the data file says so; only a program without the window hears that it is missing.
TEST_F(PayWindow, AWorkOrderWindowThatFailsIsToldAsItself) {
    search(QStringLiteral("A0003"));
    // A window that reads the data file as it opens, and again as it begins the payer's order.
    struct Reading : tv::dunsel::WorkOrderHandoff {
        QStringList payers;
        static void read() { tv::Shared::cnn->scalar(QStringLiteral("SELECT count(*) FROM \"工程申请\"")); }
        void startForAccount(const QString&) override {}
        void startForPayer(const tv::dunsel::PayerDetails& p) override {
            read();
            payers << p.cableNo;
        }
    } orders;
    for (const bool readsAsItOpens : {true, false}) {
        SCOPED_TRACE(readsAsItOpens);
        tv::dunsel::workOrderWindow() = [&]() -> tv::dunsel::WorkOrderHandoff* {
            if (readsAsItOpens)
                Reading::read();
            return &orders;
        };
        dialogs().clearShown();
        {
            tvtest::TableHeld held(openData(), QStringLiteral("工程申请"), db());
            dialogs().answer(Answer::OK);
            w->cmdPaiGong->click();
        }
        EXPECT_EQ(dialogs().messages(), QStringList{kFileHeld});
        EXPECT_TRUE(orders.payers.isEmpty());
    }
    // Let go: the order is begun for the subscriber loaded.
    w->cmdPaiGong->click();
    EXPECT_EQ(orders.payers, QStringList{QStringLiteral("A0003")});
}

TEST_F(PayWindow, TheStoreActsOnTheSubscriberLoadedNotOnTheSearchBox) {
    search(QStringLiteral("A0002"));
    enter(w->txtMonth);
    enter();
    // Something else in the box (set without typing, as another window might).
    w->txtYouXian->setText(QStringLiteral("A0003"));
    dialogs().answer(Answer::Yes).answer(Answer::No);
    enter(w->txtJiaoLai);
    EXPECT_EQ(stored(QStringLiteral("A0002"), "当前余额"), m("120"));
    EXPECT_EQ(stored(QStringLiteral("A0003"), "当前余额"), m("40"));
}

TEST_F(PayWindow, APaymentAfterAnotherDeskPaidStoresNothingUntilReloadedThenPrintsWhatItStored) {
    QList<QVariantList> printed;
    tv::dunsel::receiptPrinter() = [&printed](const QVariantList& v, bool) { printed << v; };
    search(QStringLiteral("A0001")); // paid to 2004-02-29, late fee 3.5, balance -20
    enter(w->txtMonth);
    enter();
    ASSERT_TRUE(w->txtJiaoLai->hasFocus());

    // Meanwhile another desk takes two months and the late fee from him.
    {
        tv::dunsel::PaymentStore other(db());
        const tv::dunsel::Payer p = *other.byCableNo(QStringLiteral("A0001"));
        tv::dunsel::PaymentRequest r;
        r.cableNo = p.cableNo;
        r.serial = p.serial;
        r.endShown = p.endDate;
        r.lateFeeShown = p.lateFee;
        r.balanceShown = p.balance;
        r.months = 2;
        r.rent = m("20");
        r.day = tv::Clock::today();
        r.collected = m("43.5");
        r.counter = 50;
        ASSERT_EQ(other.record(r).status, tv::dunsel::PaymentStatus::Stored);
    }
    dialogs().answer(Answer::Yes).answer(Answer::OK);
    enter(w->txtJiaoLai);
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages()[1], QStringLiteral("已有另外的用户更改了'A0001'的终止日期! "));
    EXPECT_EQ(charges(), 1); // the other desk's alone
    EXPECT_EQ(stored(QStringLiteral("A0001"), "当前余额"), m("20"));
    EXPECT_EQ(storedEnd(QStringLiteral("A0001")), QDate(2004, 4, 30));
    // Shown again as he now is: six months from the new paid-up date, no late fee.
    EXPECT_FALSE(w->pending());
    EXPECT_EQ(w->lblYuE->text(), QStringLiteral("20.00"));
    EXPECT_EQ(w->txtXNJ->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->DtpEnd->date(), QDate(2004, 10, 31));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("120.0"));
    EXPECT_TRUE(printed.isEmpty());

    // The next press stores those months and prints what it stored.
    dialogs().clearShown();
    enter(w->txtMonth);
    enter();
    dialogs().answer(Answer::Yes).answer(Answer::Yes);
    enter(w->txtJiaoLai);
    EXPECT_EQ(dialogs().messages().value(0),
              QStringLiteral("请确认您输入的收费金额:\n120.0 实收金额：115 交费后余额：140"));
    EXPECT_EQ(charges(), 2);
    EXPECT_EQ(stored(QStringLiteral("A0001"), "当前余额"), m("140"));
    EXPECT_EQ(storedEnd(QStringLiteral("A0001")), QDate(2004, 10, 31));
    ASSERT_EQ(printed.size(), 1);
    QStringList v;
    for (const QVariant& x : printed[0])
        v << x.toString();
    const QStringList expected{QStringLiteral("YA0001"),
                               QStringLiteral("0000002"),
                               QStringLiteral("解放路1号"),
                               QStringLiteral("居民"),
                               QStringLiteral("壹佰壹拾伍元整"),
                               QStringLiteral("115.00"),
                               QString(),
                               tv::kAdminName,
                               QStringLiteral("收视费(2004.05.01-2004.10.31)"),
                               QStringLiteral("86.25"),
                               QStringLiteral("信息费(2004.05.01-2004.10.31)"),
                               QStringLiteral("28.75"),
                               QStringLiteral("优惠金额"),
                               QStringLiteral("5")};
    EXPECT_EQ(v, expected);
    QSqlQuery row = db().exec(QStringLiteral("SELECT \"实缴合计\" FROM \"收费资料\" WHERE \"收费编号\" = '0000002'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(Money::fromSql(row.value(0)), m("115"));
}

TEST_F(PayWindow, ANumberGivenToAnotherAccountSinceTheLoadStoresNothing) {
    search(QStringLiteral("A0002"));
    enter(w->txtMonth);
    enter();
    // 李四 is deleted and his number given to a new account.
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"用户流水号\" = 'Y040320000009', \"名称\" = '赵六' "
                                "WHERE \"有线编号\" = 'A0002'"));
    dialogs().answer(Answer::Yes).answer(Answer::OK);
    enter(w->txtJiaoLai);
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages()[1],
              QStringLiteral("有线编号'A0002'已不属于用户'李四'(YA0002)，现属于'赵六'(Y040320000009)，收费没有保存!"));
    EXPECT_EQ(charges(), 0);
    EXPECT_EQ(stored(QStringLiteral("A0002"), "当前余额"), Money());
    EXPECT_EQ(storedEnd(QStringLiteral("A0002")), QDate(2004, 3, 31));
    // The window shows who holds the number now; nothing is pending.
    EXPECT_FALSE(w->pending());
    EXPECT_EQ(w->lblName->text(), QStringLiteral("赵六"));
    EXPECT_EQ(w->loaded()->serial, QStringLiteral("Y040320000009"));
}

TEST_F(PayWindow, ATypedDiscountIsTheOneStored) {
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("MoneyEdit"), false);
    delete w;
    w = new fPay;
    w->show();
    search(QStringLiteral("A0002")); // six months of 20: the formula gives 5
    EXPECT_EQ(w->txtYouHui->text(), QStringLiteral("5"));
    ASSERT_TRUE(w->txtYouHui->isEnabled());
    w->txtYouHui->setFocus();
    w->txtYouHui->selectAll();
    QTest::keyClicks(w->txtYouHui, QStringLiteral("8"));
    EXPECT_EQ(w->lblShiJiao->text(), QStringLiteral("112"));
    enter(w->txtYouHui); // arms 收费: the typed discount stays
    ASSERT_TRUE(w->pending());
    EXPECT_EQ(w->txtYouHui->text(), QStringLiteral("8"));
    enter();
    EXPECT_EQ(w->txtJiaoLai->text(), QStringLiteral("112.00"));
    dialogs().answer(Answer::Yes).answer(Answer::No);
    enter(w->txtJiaoLai);
    EXPECT_EQ(dialogs().messages().value(0),
              QStringLiteral("请确认您输入的收费金额:\n120.0 实收金额：112 交费后余额：120"));
    QSqlQuery row = db().exec(QStringLiteral("SELECT \"实缴合计\", \"优惠金额\" FROM \"收费资料\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(Money::fromSql(row.value(0)), m("112"));
    EXPECT_EQ(Money::fromSql(row.value(1)), m("8"));

    // When the amount it was typed for changes, the formula works the discount out again.
    search(QStringLiteral("A0003"));
    w->txtYouHui->setFocus();
    w->txtYouHui->selectAll();
    QTest::keyClicks(w->txtYouHui, QStringLiteral("7"));
    EXPECT_EQ(w->lblShiJiao->text(), QStringLiteral("113"));
    w->txtMonth->setText(QStringLiteral("12"));
    EXPECT_EQ(w->txtYouHui->text(), QStringLiteral("5"));
    EXPECT_EQ(w->lblShiJiao->text(), QStringLiteral("235"));
}

TEST_F(PayWindow, TheHistoryListsThePaymentsOfTheSubscriberLoaded) {
    db().execute(
        QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\", \"实缴合计\") VALUES "
                       "('0000010', 'A0001', 20), ('0000011', 'A0001''', 30), ('0000012', 'A0002', 40)"));
    search(QStringLiteral("A0001"));
    w->cmdDangAn->click();
    ASSERT_TRUE(tv::fPView::exists());
    EXPECT_EQ(tv::fPView::instance().title(), QStringLiteral("A0001 缴费档案"));
    EXPECT_EQ(tv::fPView::instance().rFill.rowCount(), 1);
    tv::fPView::instance().unload();
}

TEST_F(PayWindow, ForAWorkOrderAClickOnlyPicks) {
    fPayFind& f = fPayFind::instance();
    f.clearEntries();
    f.addEntry(QStringLiteral("张三"), QStringLiteral("A0001"), QStringLiteral("解放路1号"),
               QStringLiteral("YA0001"));
    f.addEntry(QStringLiteral("已删"), QStringLiteral("A0999"), QStringLiteral("解放路1号"),
               QStringLiteral("YA0999"));
    int loads = 0;
    f.rUser = [](const QString& no) { return no == QStringLiteral("A0001"); };
    f.SetText = [&loads] { ++loads; };
    f.selectFirst();
    f.bTagPaiGong = true;
    onModal([](QDialog& d) {
        auto& list = static_cast<fPayFind&>(d);
        list.show();
        list.lst_ItemClick(list.lst->topLevelItem(1)); // deleted meanwhile: no choice
        EXPECT_TRUE(list.sName.isEmpty());
        list.lst_ItemClick(list.lst->topLevelItem(0));
        list.OKButton->click();
    });
    f.showModal();
    EXPECT_EQ(f.sName, QStringLiteral("YA0001"));
    EXPECT_EQ(loads, 0);
    fPayFind::unload();
    EXPECT_FALSE(fPayFind::loaded());
}

TEST_F(PayWindow, TheMenuCommandOpensOneWindowThatHoldsTheFrontWhilePending) {
    delete w;
    w = nullptr;
    tv::Shared::rsLog = std::make_unique<tv::RecordSet>(
        *tv::Shared::cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"), QVariantList{},
        QStringLiteral("上机日志"));
    tv::dunsel::registerPaymentWindow(*mainWindow);
    mainWindow->show();
    mainWindow->runCommand(QStringLiteral("mnuSFLR"));
    fPay* pay = fPay::current();
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(tv::Shared::iOpenForms, 1);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT count(*) FROM \"上机日志\" WHERE \"操作\" = '收费管理'")).toInt(),
        1);
    mainWindow->runCommand(QStringLiteral("mnuSFLR"));
    EXPECT_EQ(fPay::current(), pay);

    // The work-order window's 收费 hands over a cable number.
    tv::dunsel::paymentWindow()()->searchFor(QStringLiteral("A0002"));
    EXPECT_EQ(pay->loaded()->cableNo, QStringLiteral("A0002"));
    QTest::keyClick(pay->txtMonth, Qt::Key_Return);
    ASSERT_TRUE(pay->pending());

    // Another of the program's windows comes to the front: the payment takes it back and warns.
    auto* other = new QWidget;
    dialogs().answer(Answer::OK);
    mainWindow->showChild(other, true);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("未确定交费，要么清除交费状态!")});
    EXPECT_EQ(mainWindow->mdiArea->activeSubWindow(), pay->parentWidget());

    // Closing it while pending: Yes lets it go.
    dialogs().answer(Answer::Yes);
    QTest::keyClick(pay->txtMonth, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fPay::current(), nullptr);
    EXPECT_EQ(tv::Shared::iOpenForms, 0);
    mainWindow->mdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With the late fee typed by hand, what is collected beside the rent (the late fee typed, or an
// extra charge) is stored in the row with the rest, printed on its own line, and left out of what
// the rent lines share: level 标准 (rent 20 = viewing 15 + information 5, a discount of 5), one
// month, nothing stored as late fee.
TEST_F(PayWindow, WhatIsCollectedBesideTheRentIsPrintedOnItsOwnLineAndTheRentLinesShareTheRest) {
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("MoneyEdit"), false);
    delete w;
    db().execute(QStringLiteral(
        "INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"信息台月租\", \"月租合计\", "
        "\"优惠额计算方式\") VALUES ('标准', 15, 5, 20, '5')"));
    subscriber("A0004", "赵六", "人民路4号", "0", "0", QDate(2004, 3, 31), "");
    db().execute(QStringLiteral(
        "UPDATE \"用户资料\" SET \"收费级别\" = '标准' WHERE \"有线编号\" IN ('A0002', 'A0004')"));
    w = new fPay;
    w->show();
    QList<QVariantList> printed;
    tv::dunsel::receiptPrinter() = [&printed](const QVariantList& v, bool) { printed << v; };

    const QString period = QStringLiteral("(2004.04.01-2004.04.30)");
    const struct {
        const char* no;
        const char *lateFee, *extraType; // typed into 滞纳金; chosen as 增加收费
        const char *due, *collect, *question;
        QStringList lines; // the receipt's item lines, text and amount
    } cases[] = {
        {"A0002", "2", nullptr, "22.0", "17", "请确认您输入的收费金额:\n22.0 实收金额：17 交费后余额：20",
         {QStringLiteral("收视费") + period, QStringLiteral("11.25"), QStringLiteral("滞纳金"), QStringLiteral("2.00"),
          QStringLiteral("信息费") + period, QStringLiteral("3.75"), QStringLiteral("优惠金额"), QStringLiteral("5")}},
        {"A0004", nullptr, "迁移费", "30.0", "25", "请确认您输入的收费金额:\n30.0 实收金额：25 交费后余额：20",
         {QStringLiteral("收视费") + period, QStringLiteral("11.25"), QStringLiteral("信息费") + period,
          QStringLiteral("3.75"), QStringLiteral("优惠金额"), QStringLiteral("5"), QStringLiteral("迁移费"),
          QStringLiteral("10.00")}},
    };
    for (const auto& c : cases) {
        const QString no = QString::fromUtf8(c.no);
        search(no);
        ASSERT_TRUE(w->bIsFind) << c.no;
        w->txtMonth->setFocus();
        w->txtMonth->selectAll();
        type(w->txtMonth, QStringLiteral("1"));
        if (c.lateFee) {
            ASSERT_TRUE(w->txtXNJ->isEnabled());
            w->txtXNJ->setFocus();
            w->txtXNJ->selectAll();
            type(w->txtXNJ, QString::fromUtf8(c.lateFee));
        }
        if (c.extraType)
            w->cboAddFei->setEditText(QString::fromUtf8(c.extraType));
        EXPECT_EQ(w->txtYingJiao->text(), QString::fromUtf8(c.due)) << c.no;
        EXPECT_EQ(w->lblShiJiao->text(), QString::fromUtf8(c.collect)) << c.no;
        enter(w->txtMonth); // arms 收费
        ASSERT_TRUE(w->cmdPay->isEnabled()) << c.no;
        enter(); // to the cash box
        dialogs().answer(Answer::Yes).answer(Answer::Yes); // the confirmation; print the receipt
        enter(w->txtJiaoLai);
        EXPECT_EQ(dialogs().messages().value(0), QString::fromUtf8(c.question)) << c.no;
        dialogs().clearShown();

        QSqlQuery row = db().exec(
            QStringLiteral("SELECT \"收费编号\", \"实缴合计\", \"优惠金额\" FROM \"收费资料\" WHERE \"有线编号\" = ?"),
            {no});
        ASSERT_TRUE(row.next()) << c.no;
        EXPECT_EQ(Money::fromSql(row.value(1)), m(c.collect)) << c.no;
        EXPECT_EQ(Money::fromSql(row.value(2)), m("5")) << c.no;
        EXPECT_EQ(stored(no, "当前余额"), m("20")) << c.no; // the rent paid, nothing more
        EXPECT_EQ(stored(no, "滞纳金"), Money()) << c.no;
        EXPECT_EQ(storedEnd(no), QDate(2004, 4, 30)) << c.no;

        ASSERT_FALSE(printed.isEmpty()) << c.no;
        const QVariantList v = printed.takeLast();
        EXPECT_EQ(v.value(1).toString(), row.value(0).toString()) << c.no;
        EXPECT_EQ(v.value(5).toString(), m(c.collect).toString()) << c.no;
        QStringList lines;
        for (const QVariant& x : v.mid(8))
            lines << x.toString();
        EXPECT_EQ(lines, c.lines) << c.no;
    }
}

// The amount due and its question show one decimal, as 应交 always did; the fen only where
// there are any.
TEST_F(PayWindow, TheAmountDueShowsOneDecimalAndTheFenOnlyWhenThereAreAny) {
    search(QStringLiteral("A0001")); // rent 20, late fee 3.5
    w->cboAddFei->setEditText(QStringLiteral("迁移费"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("133.5"));
    w->txtAddFei->setText(QStringLiteral("10.25"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("133.75"));
    w->txtAddFei->setText(QStringLiteral("6.5"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("130.0"));
    EXPECT_EQ(w->lblShiJiao->text(), QStringLiteral("125"));
    enter(w->txtMonth);
    enter();
    dialogs().answer(Answer::No);
    enter(w->txtJiaoLai);
    EXPECT_EQ(dialogs().messages().value(0),
              QStringLiteral("请确认您输入的收费金额:\n130.0 实收金额：125 交费后余额：100"));
    EXPECT_EQ(charges(), 0);
}

// The months box takes the digits typed and nothing else; a pasted text that is no count is
// refused whole.
TEST_F(PayWindow, TheMonthsBoxKeepsTheDigitsTypedAndRefusesAPastedTextThatIsNoCount) {
    search(QStringLiteral("A0002"));
    w->txtMonth->setFocus();
    w->txtMonth->selectAll();
    type(w->txtMonth, QStringLiteral("2o"));
    EXPECT_EQ(w->txtMonth->text(), QStringLiteral("2"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("40.0"));
    EXPECT_EQ(w->DtpEnd->date(), QDate(2004, 5, 31));
    for (const char* pasted : {"2o", "abc", "1.5", "-3", "12345"}) {
        w->txtMonth->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        w->txtMonth->paste();
        EXPECT_EQ(w->txtMonth->text(), QStringLiteral("2")) << pasted;
        EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("40.0")) << pasted;
    }
    w->txtMonth->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("12"));
    w->txtMonth->paste();
    EXPECT_EQ(w->txtMonth->text(), QStringLiteral("12"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("240.0"));
}

// An extra charge is printed under its type: an amount typed without one is neither armed, nor
// stored, nor printed; the clerk is told and sent to the type.
TEST_F(PayWindow, AnExtraChargeWithoutItsTypeIsRefusedNamingTheBox) {
    QList<QVariantList> printed;
    tv::dunsel::receiptPrinter() = [&printed](const QVariantList& v, bool) { printed << v; };
    search(QStringLiteral("A0002"));
    w->txtAddFei->setFocus();
    type(w->txtAddFei, QStringLiteral("10"));
    EXPECT_EQ(w->txtYingJiao->text(), QStringLiteral("130.0"));
    dialogs().answer(Answer::OK);
    enter(w->txtAddFei);
    EXPECT_EQ(dialogs().messages(), QStringList{tv::dunsel::kExtraUnnamed});
    EXPECT_FALSE(w->cmdPay->isEnabled());
    EXPECT_TRUE(w->cboAddFei->hasFocus());
    dialogs().clearShown();
    dialogs().answer(Answer::OK);
    w->cmdPrint->click();
    EXPECT_EQ(dialogs().messages(), QStringList{tv::dunsel::kExtraUnnamed});
    EXPECT_TRUE(printed.isEmpty());
    dialogs().clearShown();

    // Named, it is taken.
    w->cboAddFei->setEditText(QStringLiteral("材料费"));
    EXPECT_EQ(w->txtAddFei->text(), QStringLiteral("10"));
    enter(w->txtAddFei);
    EXPECT_TRUE(w->cmdPay->isEnabled());
    w->cmdPrint->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].mid(printed[0].size() - 2), (QVariantList{QStringLiteral("材料费"), QStringLiteral("10.00")}));
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(charges(), 0);
}

// A subscriber chosen from the pick list is worked on in the payment window: it stays the front
// child window, whatever window the clerk opened before it.
TEST_F(PayWindow, AfterThePickListThePaymentWindowStaysInFront) {
    delete w;
    w = nullptr;
    tv::Shared::rsLog = std::make_unique<tv::RecordSet>(
        *tv::Shared::cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"), QVariantList{},
        QStringLiteral("上机日志"));
    tv::dunsel::registerPaymentWindow(*mainWindow);
    mainWindow->resize(1000, 700);
    mainWindow->show();
    // The account window stands in: a child window with a box of its own, opened first.
    auto* account = new QWidget;
    auto* box = new QLineEdit(account);
    box->setObjectName(QStringLiteral("other"));
    mainWindow->showChild(account, true);
    box->setFocus();
    mainWindow->runCommand(QStringLiteral("mnuSFLR"));
    fPay* pay = fPay::current();
    ASSERT_NE(pay, nullptr);
    QApplication::processEvents();
    for (bool choose : {true, false}) {
        QMdiSubWindow* behind = nullptr;
        onModal([&](QDialog& d) {
            auto* list = qobject_cast<fPayFind*>(&d);
            ASSERT_NE(list, nullptr);
            list->show();
            QApplication::processEvents();
            behind = mainWindow->mdiArea->activeSubWindow();
            list->lst_ItemClick(list->lst->topLevelItem(1));
            (choose ? list->OKButton : list->CancelButton)->click();
        });
        pay->txtYouXian->setFocus();
        pay->txtYouXian->selectAll();
        type(pay->txtYouXian, QStringLiteral("解放路"));
        QTest::keyClick(pay->txtYouXian, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(behind, pay->parentWidget()) << choose;
        EXPECT_EQ(mainWindow->mdiArea->activeSubWindow(), pay->parentWidget()) << choose;
        EXPECT_EQ(mainWindow->focusWidget(), pay->txtYouXian) << choose;
        EXPECT_EQ(pay->loaded()->cableNo, QStringLiteral("A0002")) << choose;
        EXPECT_EQ(pay->txtYouXian->text(), QStringLiteral("A0002")) << choose;
        QTest::keyClick(pay->txtYouXian, Qt::Key_F5);
    }
    mainWindow->mdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
