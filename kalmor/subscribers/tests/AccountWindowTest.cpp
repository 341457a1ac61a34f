/*
 * Drives the new-account window and its region and installer windows against a test database,
 * clicking the real buttons and typing in the real boxes. The fixture freezes the clock, seeds the
 * tables and puts recording fakes where the payment, work order and printing hand-offs would go,
 * so a test sees what the window sent out. Message boxes are scripted: answers are queued before
 * the click that opens the boxes, then the texts shown are compared. Rows that a test writes by
 * plain SQL reach the window through a requery of the register that it shares with other windows,
 * so the requery has to come first.
 */
#include "AccountPrinting.h"
#include "AppError.h"
#include "Clock.h"
#include "Db.h"
#include "Handoffs.h"
#include "PickListWindows.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "SubscriberEnv.h"
#include "ServerAccounts.h"
#include "SubscriberStore.h"
#include "TabWalk.h"
#include "TestDb.h"
#include "Underneath.h"
#include "fNewUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace tv;
using namespace tv::kalmor;
using tvtest::dialogs;

namespace {

// Keeps a copy of each request, so a test can still read the amounts after the window has moved on
// or been changed.
struct FakePayment : PaymentHandoff {
    std::vector<OpeningFeeRequest> requests;
    void collectOpeningFees(const OpeningFeeRequest& r) override { requests.push_back(r); }
};

// The two lists grow together: entry i of lookedUp belongs to the number at entry i of started.
struct FakeWorkOrder : WorkOrderHandoff {
    QStringList started;
    QList<bool> lookedUp;
    void startWorkOrder(const QString& huHao, bool lookUp) override
    {
        started << huHao;
        lookedUp << lookUp;
    }
};

// The field order matters, because the print hook fills this by position as {layout, values,
// setup}.
struct PrintedJob {
    int layout;
    QVariantList values;
    bool setup;
};

} // namespace

// Owns the fakes and the environment. The hooks hand out plain pointers into it and capture this,
// so they must be gone before the fixture is.
class AccountWindowTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it is
        // checked here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The expected dates and fees depend on today. With 10 March 2026 and an end of 31
        // December 2026, ten months are charged, March included.
        Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        tvtest::seedServerAccounts(db());
        // The callback reads granted at the time of each question, so a test can take a right away
        // or give it back while the window is open. Each right asked for is noted in asked.
        env = std::make_unique<tvtest::ServerAccountEnv>(db(), [this](const QString& right) {
            asked << right;
            return granted;
        });
        payment = std::make_unique<FakePayment>();
        workOrder = std::make_unique<FakeWorkOrder>();
        // The hook looks up the pointer when it is called and passes on no ownership; the fixture
        // keeps the fake.
        setPaymentHandoff([this] { return payment.get(); });
        setWorkOrderHandoff([this] { return workOrder.get(); });
        setAccountPrintHook([this](int layout, const QVariantList& v, bool setup) { jobs.push_back({layout, v, setup}); });
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown after a failed or skipped SetUp too, so this must also work
        // when the hooks were never set. They are emptied first because they refer to this
        // fixture, and the environment goes before the database it was built on.
        setPaymentHandoff({});
        setWorkOrderHandoff({});
        setAccountPrintHook({});
        env.reset();
        tvtest::DbTest::TearDown();
    }

    // Writes the row directly, past the window and past the number counter, so the counter can be
    // made to point at a number already taken. The name is derived from the number: "000002" is
    // stored as "用户000002". Type, installation date and fees are not given here; tests that need
    // them add them with an UPDATE.
    void addSubscriber(const QString& huHao, const QString& plate, const QDate& end)
    {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", \"地址\", \"主机数\", "
                                    "\"分机数\", \"终止日期\", \"接通状态\") VALUES (?, ?, ?, ?, ?, 1, 0, ?, 1)"),
                     {huHao, QStringLiteral("用户") + huHao, QStringLiteral("城区"), plateValue(plate),
                      QStringLiteral("路") + huHao, db().bindDate(end)});
    }

    // The requery comes before the window is made, so that it loads with the rows the test has
    // just inserted. The window is also made the active one, since Qt gives keyboard focus only to
    // widgets of the active window and several tests check or move the focus.
    fNewUser* open()
    {
        env->users().requery();
        fNewUser* w = fNewUser::instance();
        w->show();
        QApplication::setActiveWindow(w);
        return w;
    }

    // Fills what the clerk must type; the type is picked from its list (which computes the fees).
    void fillRequired(fNewUser* w, const QString& plate = {})
    {
        // Leaves the set counts empty. The plate is empty too unless one is passed, and that
        // changes how many confirms are needed: without a plate there are nine stops before the
        // save, with one there are eight.
        w->txtName->setText(QStringLiteral("张三"));
        w->cboQiYi->setCurrentIndex(w->cboQiYi->findText(QStringLiteral("城区")));
        w->txtAddress->setText(QStringLiteral("新街1号"));
        w->txtBanHao->setText(plate);
        w->cboAZRY->setCurrentIndex(w->cboAZRY->findText(QStringLiteral("王师傅")));
        const int i = w->cboLX->findText(QStringLiteral("普通"));
        w->cboLX->setCurrentIndex(i);
        // In Qt setCurrentIndex does not emit activated, which stands for a choice by the user.
        // Without this line the type would be shown but its fees would not be computed.
        emit w->cboLX->activated(i);
    }

    qint64 count(const QString& table)
    {
        // A table name cannot be a bound parameter, so it is put into the statement text through
        // qid.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(qid(table))).toLongLong();
    }

    std::unique_ptr<tvtest::ServerAccountEnv> env;
    std::unique_ptr<FakePayment> payment;
    std::unique_ptr<FakeWorkOrder> workOrder;
    std::vector<PrintedJob> jobs;
    QStringList asked;
    bool granted = true;
};

// Answers every message box OK and keeps its text: a window loading while the data cannot be read
// tells each step that failed.
class AnswersEveryBox : public ScriptedDialogs {
public:
    // Takes over from the fixture's dialogs for the lifetime of the object and gives the place
    // back in the destructor. Keep it in a block of its own: answers queued on dialogs() are not
    // used while it exists, and its texts do not appear in dialogs().messages().
    AnswersEveryBox() { Dialogs::install(this); }
    ~AnswersEveryBox() override { Dialogs::install(&dialogs()); }
    Answer message(const MessageRequest& r) override
    {
        texts << r.text;
        return Answer::OK;
    }
    QStringList texts;
};

// Tab walks the entry row by row, left to right, then down the buttons; it never jumps back up
// from 地址 to the row above.
TEST_P(AccountWindowTest, TabFollowsTheLayout)
{
    fNewUser* w = open();
    w->cmdNew->click();
    // The walk is that of a new entry, so cmdNew is clicked first. The number box txtHuHao is not
    // in the list.
    const QList<QWidget*> expected{w->txtName, w->cboQiYi, w->txtBanHao, w->txtDH, w->txtAddress,
                                   w->txtShengFenZheng, w->txtGuangJiHao, w->txtFangDaQiHao, w->cboAZRY, w->dtpAZ,
                                   w->cekAutoCalc, w->DtpEnd, w->cboLX, w->txtZhuJi, w->txtFenJi, w->txtZhuJiCZF,
                                   w->txtZhuJiCLF, w->txtZhuJiWHF, w->txtFenJiCZF, w->txtFenJiCLF, w->txtFenJiWHF,
                                   w->txtBeiZhu, w->cmdNew, w->cmdCancel, w->cmdFeiYong};
    EXPECT_EQ(tvtest::tabWalk(w->txtName, expected), tvtest::names(expected));
}

// Follows one new account from the first click to the hand-off. cmdNew both starts the entry and
// confirms it: nine confirms each stop at a field, and the tenth saves.
TEST_P(AccountWindowTest, ValidationWalkThenSaveAndHandOffToPayment)
{
    fNewUser* w = open();
    w->cmdNew->click();
    EXPECT_EQ(w->cmdNew->text(), "确定新增 &O");
    EXPECT_EQ(w->dtaUser->caption(), "正在增加用户...");
    // The stored counter is 41 and is shown padded to six digits.
    EXPECT_EQ(w->txtHuHao->text(), "000041");
    EXPECT_EQ(w->dtpAZ->date(), QDate(2026, 3, 10));
    EXPECT_EQ(w->DtpEnd->date(), QDate(2026, 12, 31));
    EXPECT_TRUE(w->cekAutoCalc->isChecked());
    fillRequired(w);
    EXPECT_EQ(w->txtZhuJiCZF->text(), "0"); // no sets typed yet

    // Each confirm stops once at the next field it offers a value for.
    const std::vector<QWidget*> stops = {w->txtBanHao, w->txtDH, w->txtShengFenZheng, w->txtGuangJiHao,
                                         w->txtFangDaQiHao, w->dtpAZ, w->txtZhuJi, w->txtFenJi, w->txtBeiZhu};
    for (QWidget* expected : stops) {
        w->cmdNew->click();
        // The tag "T" marks a field that has had its stop, which lets the next confirm go past it
        // even if it was left empty.
        EXPECT_EQ(tagOf(expected), "T") << expected->objectName();
        EXPECT_TRUE(w->editing());
        // Stopping at a field must not write anything; the row appears with the save.
        EXPECT_EQ(count(kUsersTable), 0);
        if (expected == w->txtZhuJi) {
            // One main set offered, fees computed for it: 10 months from 10 March.
            EXPECT_EQ(w->txtZhuJi->text(), "1");
            EXPECT_EQ(w->txtZhuJiCZF->text(), "300");
            EXPECT_EQ(w->txtZhuJiWHF->text(), "150");
            // 300 installation + 50 material + 150 maintenance, the last being 10 months at 15.
            EXPECT_EQ(w->lblSUM->text(), "500");
        }
    }
    EXPECT_EQ(w->txtFenJi->text(), "0");

    // Another workstation opened an account meanwhile: the save takes the number stored now,
    // after showing it and saying so.
    db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 42"));
    // Answers are used in the order of the boxes: OK for the changed number, No for the work order
    // question. Both must be queued now, because the boxes open inside the next click.
    dialogs().answer(Answer::OK).answer(Answer::No);
    w->cmdNew->click();
    ASSERT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("户号000041已被其他工作站使用，新用户的户号改为000042。"),
                           QStringLiteral("成功保存用户资料!立即填写派工单吗？ 直接回车转到收取开户相关费用界面！ ")}));
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(w->txtHuHao->text(), "000042");
    // The account took 42, so the counter now stands at the number after it.
    EXPECT_EQ(readCounter(db()), 43);
    EXPECT_EQ(w->dtaUser->caption(), "登记用户共:1  第:1");

    // Reads the row back through a record set of its own, so the checks rest on what was stored
    // and not on what the window shows.
    RecordSet saved(db(), QStringLiteral("SELECT * FROM \"用户资料\""));
    ASSERT_EQ(saved.recordCount(), 1);
    EXPECT_EQ(saved.text(col::HuHao), "000042");
    // An empty plate box is stored as NULL, not as an empty text.
    EXPECT_TRUE(saved.isNull(col::PaiHao));
    EXPECT_EQ(saved.integer(col::ZhuJiShu), 1);
    EXPECT_EQ(saved.integer(col::FenJiShu), 0);
    EXPECT_EQ(saved.money(col::ZhuJiWHF), Money::yuan(150));
    EXPECT_EQ(saved.date(col::ZhongZhiRiQi), QDate(2026, 12, 31));
    EXPECT_EQ(saved.integer(col::JieTongZhuangTai), 1);

    // No (Enter) goes to the payment window with the opening fees.
    ASSERT_EQ(payment->requests.size(), 1u);
    const OpeningFeeRequest& r = payment->requests[0];
    EXPECT_EQ(r.huHao, "000042");
    EXPECT_EQ(r.chargeType, "开户费用");
    // 300 installation + 50 material. The 150 for maintenance is in the total of 500 on the window
    // but not in this amount; the period that it covers is passed as the two dates below.
    EXPECT_EQ(r.businessFee, Money::yuan(350));
    EXPECT_EQ(r.periodStart, QDate(2026, 3, 10));
    EXPECT_EQ(r.periodEnd, QDate(2026, 12, 31));
    // The answer chooses one of the two hand-offs, so the work order must not have been started as
    // well.
    EXPECT_TRUE(workOrder->started.isEmpty());
}

TEST_P(AccountWindowTest, YesStartsAWorkOrderAndAMissingWindowIsReported)
{
    fNewUser* w = open();
    w->cmdNew->click();
    fillRequired(w);
    // Nine confirms for the nine stops of an entry without a plate. No answer is queued yet, as
    // these open no box.
    for (int i = 0; i < 9; ++i)
        w->cmdNew->click();
    dialogs().answer(Answer::Yes);
    w->cmdNew->click();
    EXPECT_EQ(workOrder->started, QStringList{QStringLiteral("000041")});
    EXPECT_EQ(workOrder->lookedUp, QList<bool>{false});
    EXPECT_TRUE(payment->requests.empty());

    // Without a payment window the hand-off says so plainly.
    setPaymentHandoff({});
    // The hook was emptied above, so there is no window to pass the fees to; the click must end in
    // a message. TearDown empties it again, which does no harm.
    dialogs().answer(Answer::OK);
    w->cmdFeiYong->click();
    EXPECT_EQ(dialogs().messages().last(), paymentWindowMissingText());
}

TEST_P(AccountWindowTest, OpeningFeesOfTheWorkedExample)
{
    // The clock is moved before the window opens, because a new entry takes its installation date
    // from it.
    Clock::setNow(QDateTime(QDate(2026, 3, 28), QTime(9, 0)));
    fNewUser* w = open();
    w->cmdNew->click();
    fillRequired(w);
    // Typed key by key, as a clerk would do it: QLineEdit emits textEdited for typing but not for
    // setText.
    QTest::keyClicks(w->txtZhuJi, "1");
    QTest::keyClicks(w->txtFenJi, "1");
    // One main set and one extension cost 300 + 100 installation and 50 + 20 material, 470
    // together. Maintenance is 15 + 5 a month, so nine months add 180 and make 650.
    EXPECT_EQ(w->lblSUM->text(), "650"); // 28 March: nine months
    w->dtpAZ->setDate(QDate(2026, 3, 10));
    // An installation on the 10th counts March as well: 470 + 10 × 20 = 670.
    EXPECT_EQ(w->lblSUM->text(), "670");
    EXPECT_EQ(w->txtZhuJiWHF->text(), "150");
    EXPECT_EQ(w->txtFenJiWHF->text(), "50");
    // A typed amount changes the total at once.
    w->txtZhuJiCZF->setText("80");
    // 670 - 300 + 80 = 450. The other five amounts stay as they were.
    EXPECT_EQ(w->lblSUM->text(), "450");
    w->txtZhuJiCZF->setText("300");

    w->cmdFeiYong->click();
    ASSERT_EQ(payment->requests.size(), 1u);
    // Installation and material for both sets, without the maintenance of 200: 670 - 200 = 470.
    EXPECT_EQ(payment->requests[0].businessFee, Money::yuan(470));
    EXPECT_EQ(payment->requests[0].periodStart, QDate(2026, 3, 10));
    EXPECT_EQ(payment->requests[0].zhuJiCLF, Money::yuan(50));

    // Installed after the cut-off day, the period starts with the next month.
    w->dtpAZ->setDate(QDate(2026, 3, 28));
    // The later date shortens the maintenance to nine months, but the business fee stays 470, as
    // it does not depend on the period.
    w->cmdFeiYong->click();
    EXPECT_EQ(payment->requests[1].periodStart, QDate(2026, 4, 1));
    EXPECT_EQ(payment->requests[1].businessFee, Money::yuan(470));
}

TEST_P(AccountWindowTest, RequiredFieldsStopEveryTimeAndListsAreCheckedLast)
{
    fNewUser* w = open();
    w->cmdNew->click();
    for (int i = 0; i < 3; ++i)
        w->cmdNew->click(); // no name: stops at once, however often
    EXPECT_TRUE(w->editing());
    // An empty tag shows that the walk over the offered fields never began; a missing name is
    // refused before it.
    EXPECT_EQ(tagOf(w->txtBanHao), "");

    struct Case {
        // A pointer to member lets one loop put a wrong text into a different list box each time.
        QComboBox* fNewUser::*combo;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {&fNewUser::cboAZRY, "李师傅", "安装人员不在资料库中"},
        {&fNewUser::cboQiYi, "郊区", "区域不在资料库中"},
        {&fNewUser::cboLX, "特殊", "没有登记该类型!"},
    };
    for (const Case& c : cases) {
        // Gives up the entry left open by the refusal before, or in the first round the empty one
        // from above, so that the next click starts a new entry instead of confirming the old.
        w->cmdCancel_Click();
        w->cmdNew->click();
        // Everything is filled in correctly first and one list box is then overwritten, so the
        // message can come from that field alone.
        fillRequired(w);
        (w->*c.combo)->setEditText(QString::fromUtf8(c.text));
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        // Confirms through the stops until a box opens. The limit of 20 is well above the nine
        // stops and keeps the test from running forever if no box comes.
        for (int i = 0; i < 20 && dialogs().messages().isEmpty(); ++i)
            w->cmdNew->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(w->editing());
        EXPECT_EQ(count(kUsersTable), 0);
    }
    // The refused type keeps the focus; leaving the list looks the type up once more.
    ASSERT_EQ(QApplication::focusWidget(), w->cboLX);
    // Cancelling moves the focus out of the type box, and that sets off the lookup. This answer is
    // for the box it opens.
    dialogs().answer(Answer::OK);
    w->cmdCancel_Click();
    EXPECT_EQ(dialogs().messages().last(), "无类型 '特殊'");
    // An unknown type beeps. The next test relies on the difference: a lookup that fails for
    // another reason does not.
    EXPECT_EQ(dialogs().beeps(), 1);
}

// The type list could not be read when the window loaded (another desk held it, or the server was
// gone): the type is looked up in the table when the focus leaves the list, and a failure then is
// told as itself, never as a type that does not exist.
TEST_P(AccountWindowTest, ATypeListNotReadIsReadAtTheLookupAndItsFailureIsToldAsItself)
{
    addSubscriber("000001", "A1", QDate(2026, 12, 31));
    // Gives the row a type and an installation date, so that the edit below has something to look
    // up and ten months to charge.
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"用户类型\" = ?, \"报装日期\" = ?"),
                 {QStringLiteral("普通"), db().bindDate(QDate(2026, 3, 10))});
    env->users().requery();
    for (tvtest::Failure kind : tvtest::failuresOf(db())) {
        SCOPED_TRACE(tvtest::failureName(kind));
        tvtest::Failing failing(kind, temp(), db(), kUserTypeTable);
        QStringList atLoad;
        {
            // The window must be made while the table cannot be read, so open() is not used here.
            failing.start();
            AnswersEveryBox boxes;
            fNewUser::instance()->show();
            // Copied out because boxes is destroyed at the end of this block.
            atLoad = boxes.texts;
            failing.stop();
        }
        ASSERT_FALSE(atLoad.isEmpty());
        for (const QString& t : atLoad)
            EXPECT_TRUE(failing.isShown(t)) << t;
        fNewUser* w = fNewUser::instance(false);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->cboLX->count(), 0); // no type was read

        QApplication::setActiveWindow(w);
        w->FindUser("000001");
        w->cmdEdit->click();
        ASSERT_TRUE(w->editing());
        ASSERT_EQ(w->cboLX->currentText(), QStringLiteral("普通"));
        // A marker. The right fee for 普通 is 300, so the 1 shows whether anything was computed.
        w->txtZhuJiCZF->setText(QStringLiteral("1"));
        // Puts the focus into the type box and takes it out again, which is what starts the
        // lookup. The ASSERT inside ends only the lambda, not the whole test.
        auto leaveTypeList = [w] {
            w->cboLX->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), w->cboLX);
            w->txtZhuJi->setFocus();
        };
        dialogs().clearShown();
        {
            failing.start();
            dialogs().answer(Answer::OK);
            leaveTypeList();
            failing.stop();
        }
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(failing.isShown(dialogs().messages()[0])) << dialogs().messages()[0];
        EXPECT_TRUE(dialogs().messages()[0].endsWith(kCallDeveloper)) << dialogs().messages()[0];
        EXPECT_EQ(dialogs().beeps(), 0);
        EXPECT_EQ(w->txtZhuJiCZF->text(), QStringLiteral("1")); // nothing worked out from a type not read

        // Back: the types are read, listed, and the fees follow the type shown.
        leaveTypeList();
        // Still the one message from the failed lookup: this time nothing went wrong, so no box
        // was added.
        EXPECT_EQ(dialogs().messages().size(), 1);
        EXPECT_EQ(w->cboLX->count(), 1);
        EXPECT_EQ(w->cboLX->currentText(), QStringLiteral("普通"));
        // The marker 1 has been replaced by the fee of the type just read.
        EXPECT_EQ(w->txtZhuJiCZF->text(), QStringLiteral("300"));
        w->cmdCancel_Click();
        // Without this the next round would get the same window, with its types already read,
        // instead of one that loads during the failure.
        delete w;
    }
}

// The lists could not be read when the window loaded: a new account's type (and region and
// installer) is checked against the table read at the save, and a failure then is told as itself,
// never as "没有登记该类型!"; nothing is stored until the lists can be read.
TEST_P(AccountWindowTest, ListsNotReadAtLoadAreReadAtTheSaveAndTheirFailureIsToldAsItself)
{
    for (tvtest::Failure kind : tvtest::failuresOf(db())) {
        SCOPED_TRACE(tvtest::failureName(kind));
        tvtest::Failing failing(kind, temp(), db(), kUserTypeTable);
        // Taken anew in each round, since the account saved in the round before stays in the
        // table.
        const qint64 before = count(kUsersTable);
        {
            failing.start();
            AnswersEveryBox boxes;
            fNewUser::instance()->show();
            failing.stop();
        }
        fNewUser* w = fNewUser::instance(false);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->cboLX->count(), 0); // no type was read
        QApplication::setActiveWindow(w);
        w->cmdNew->click();
        ASSERT_EQ(w->mode(), 1);
        w->txtName->setText(QStringLiteral("张三"));
        w->cboQiYi->setEditText(QStringLiteral("城区"));
        w->txtAddress->setText(QStringLiteral("新街1号"));
        w->cboAZRY->setEditText(QStringLiteral("王师傅"));
        // The text is set directly, because in an empty list findText gives -1 and there would be
        // nothing to select.
        w->cboLX->setEditText(QStringLiteral("普通"));
        QStringList atSave;
        {
            failing.start();
            AnswersEveryBox boxes;
            // The first confirms go through the offered fields; the lists are read only when the
            // save is tried, so the box comes after several clicks.
            for (int i = 0; i < 20 && boxes.texts.isEmpty(); ++i)
                w->cmdNew->click();
            atSave = boxes.texts;
            failing.stop();
        }
        ASSERT_EQ(atSave.size(), 1);
        EXPECT_TRUE(failing.isShown(atSave[0])) << atSave[0];
        EXPECT_TRUE(atSave[0].endsWith(kCallDeveloper)) << atSave[0];
        // Mode 1 is a new entry in progress and mode 0 is none, as the check after the successful
        // save shows.
        EXPECT_EQ(w->mode(), 1); // the entry stays
        EXPECT_EQ(count(kUsersTable), before);

        // Back: the lists are read and the account is opened with its type.
        {
            AnswersEveryBox boxes;
            for (int i = 0; i < 20 && w->mode() == 1; ++i)
                w->cmdNew->click();
        }
        EXPECT_EQ(w->mode(), 0);
        EXPECT_EQ(count(kUsersTable), before + 1);
        EXPECT_GT(w->cboLX->count(), 0);
        // Each round opens an account with this same name, so the highest number is taken to get
        // the one just saved.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"用户类型\" FROM \"用户资料\" WHERE \"名称\" = '张三' "
                                             "ORDER BY \"户号\" DESC"))
                      .toString(),
                  QStringLiteral("普通"));
        delete w;
    }
}

TEST_P(AccountWindowTest, RepeatedPlateKeepsTheEntryAndItsNumber)
{
    addSubscriber("000001", "A1", QDate(2026, 12, 31));
    fNewUser* w = open();
    w->cmdNew->click();
    fillRequired(w, QStringLiteral("A1"));
    // Eight confirms instead of nine: the plate is already filled in, so txtBanHao is not offered.
    for (int i = 0; i < 8; ++i)
        w->cmdNew->click();
    // The refusal opens two boxes, one for the repeated plate and one for the record that could
    // not be stored.
    dialogs().answer(Answer::OK).answer(Answer::OK);
    w->cmdNew->click();
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("重复的号码!"), QStringLiteral("重复的记录,请检查原因!")}));
    EXPECT_EQ(count(kUsersTable), 1);
    EXPECT_EQ(readCounter(db()), 41) << "the refused entry gave its number back";
    // The entry stays for the correction, with the number it will get.
    EXPECT_TRUE(w->editing());
    EXPECT_EQ(w->cmdNew->text(), "确定新增 &O");
    EXPECT_EQ(w->txtName->text(), "张三");
    EXPECT_EQ(w->txtHuHao->text(), "000041");
    EXPECT_EQ(QApplication::focusWidget(), w->txtBanHao);

    w->txtBanHao->setText(QStringLiteral("A2"));
    dialogs().clearShown();
    dialogs().answer(Answer::Yes);
    // One click is enough, because the fields keep their marks through the refusal. The single box
    // is the work order question, which shows that the save went through.
    w->cmdNew->click(); // nothing accepted before is offered again
    EXPECT_EQ(dialogs().messages().size(), 1);
    EXPECT_FALSE(w->editing());
    RecordSet saved(db(), QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"有线牌号\" = 'A2'"));
    ASSERT_EQ(saved.recordCount(), 1);
    EXPECT_EQ(saved.text(col::HuHao), "000041");
    EXPECT_EQ(saved.text(col::MingCheng), "张三");
    EXPECT_EQ(readCounter(db()), 42);
}

TEST_P(AccountWindowTest, ACounterAtATakenNumberNeverBlocksOpening)
{
    // The register was imported: the counter (41) points at numbers already given.
    addSubscriber("000041", "A41", QDate(2026, 12, 31));
    addSubscriber("000042", "A42", QDate(2026, 12, 31));
    fNewUser* w = open();
    w->cmdNew->click();
    // 41 and 42 are taken, so the first free number, 43, is shown from the start.
    EXPECT_EQ(w->txtHuHao->text(), "000043"); // the number it will be stored under
    fillRequired(w);
    for (int i = 0; i < 9; ++i)
        w->cmdNew->click();
    dialogs().answer(Answer::Yes);
    w->cmdNew->click();
    // One box only. The number shown was already the right one, so there is no message about a
    // changed number.
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("成功保存用户资料!立即填写派工单吗？ 直接回车转到收取开户相关费用界面！ ")});
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(w->txtHuHao->text(), "000043");
    EXPECT_EQ(count(kUsersTable), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"名称\" FROM \"用户资料\" WHERE \"户号\" = '000043'")).toString(), "张三");
    EXPECT_EQ(readCounter(db()), 44); // the advanced counter is saved

    // The next entry starts from the counter as stored now, re-read when it starts.
    db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 41"));
    w->cmdNew->click();
    // The counter is put back to 41, but 41, 42 and now 43 are in use, so the entry moves on to
    // 44.
    EXPECT_EQ(w->txtHuHao->text(), "000044");
    w->cmdCancel_Click();
}

TEST_P(AccountWindowTest, BoxesHoldNoMoreThanTheirColumns)
{
    fNewUser* w = open();
    w->cmdNew->click();
    // Pairs each box with the length of its column. A box that took more would let the clerk type
    // text that the column cannot hold.
    struct Case {
        QLineEdit* fNewUser::*box;
        int width;
    };
    // The widths of the delivered schema.
    const Case cases[] = {
        {&fNewUser::txtName, 100}, {&fNewUser::txtAddress, 200}, {&fNewUser::txtBanHao, 50},
        {&fNewUser::txtShengFenZheng, 30}, {&fNewUser::txtBeiZhu, 255},
    };
    for (const Case& c : cases) {
        QLineEdit* box = w->*c.box;
        box->clear();
        box->setFocus();
        // 300 characters are more than the widest column here, 255, so each box has to cut the
        // text off.
        QTest::keyClicks(box, QString(300, QLatin1Char('x')));
        EXPECT_EQ(box->text().size(), c.width) << box->objectName();
    }
    // A full-width entry saves as typed.
    w->txtName->setText(QString(100, QChar(u'名')));
    // The plate, remark and other boxes filled in the loop still hold their full width of x, so
    // this save tests those columns as well. The characters used for name and address are one
    // QChar each, so 100 and 200 of them fill the boxes exactly.
    w->cboQiYi->setCurrentIndex(0);
    w->txtAddress->setText(QString(200, QChar(u'路')));
    w->cboAZRY->setCurrentIndex(0);
    w->cboLX->setCurrentIndex(0);
    emit w->cboLX->activated(0);
    dialogs().answer(Answer::Yes);
    for (int i = 0; i < 20 && w->editing(); ++i)
        w->cmdNew->click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(count(kUsersTable), 1);
    EXPECT_EQ(readCounter(db()), 42);
}

TEST_P(AccountWindowTest, FindByNumber)
{
    addSubscriber("000001", "A1", QDate(2026, 12, 31));
    addSubscriber("000002", "A2", QDate(2026, 12, 31));
    fNewUser* w = open();
    EXPECT_TRUE(w->FindUser("000002"));
    EXPECT_EQ(w->txtName->text(), "用户000002");
    EXPECT_FALSE(w->FindUser("999999"));
    // A number that is not found leaves the window on the record it was showing.
    EXPECT_EQ(w->txtHuHao->text(), "000002");

    // An empty number makes FindUser ask for one. Cancelling that question counts as not found.
    dialogs().cancelInput();
    EXPECT_FALSE(w->FindUser(QString()));
    dialogs().type("000001");
    w->cmdFind2->click();
    EXPECT_EQ(w->txtHuHao->text(), "000001");
    EXPECT_EQ(w->dtaUser->caption(), "登记用户共:2  第:1");
}

TEST_P(AccountWindowTest, EditNeedsTheRightAndStoresClearedCountsAsZero)
{
    addSubscriber("000001", "A1", QDate(2026, 12, 31));
    fNewUser* w = open();
    // The window is already open; the right is asked for at the click, so taking it away now is
    // enough.
    granted = false;
    w->cmdEdit->click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(asked, QStringList{QStringLiteral("修改数据")});

    granted = true;
    w->cmdEdit->click();
    EXPECT_TRUE(w->editing());
    EXPECT_EQ(w->cmdEdit->text(), "确定修改 &O");
    EXPECT_FALSE(w->cekAutoCalc->isEnabled());
    EXPECT_FALSE(w->cmdNew->isEnabled());
    w->txtZhuJi->clear();
    w->txtAddress->setText(QStringLiteral("新地址"));
    w->txtBanHao->clear();
    w->cmdEdit->click();
    EXPECT_FALSE(w->editing());
    RecordSet saved(db(), QStringLiteral("SELECT * FROM \"用户资料\""));
    EXPECT_EQ(saved.integer(col::ZhuJiShu), 0);
    // Checked beside the value, so that a NULL read as 0 cannot pass. The cleared plate below is
    // the opposite case and does become NULL.
    EXPECT_FALSE(saved.isNull(col::ZhuJiShu));
    EXPECT_EQ(saved.text(col::DiZhi), "新地址");
    EXPECT_TRUE(saved.isNull(col::PaiHao));
}

// An edit that changes a count computes the fees with the rates of the type the type box shows,
// whichever type the list was last moved to, and stores them with that type. A type the table
// does not know computes nothing: the boxes keep the stored amounts.
TEST_P(AccountWindowTest, AnEditComputesTheFeesOfTheTypeShown)
{
    // Rates per set: installation 1000 and 150, maintenance 20 and 5 a month, material 60 and 10.
    // They differ from those of 普通 in each column, so a mix-up of types shows in the amounts.
    db().execute(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机初装费\", \"分机初装费\", \"主机维护费\", "
                                "\"分机维护费\", \"主机材料费\", \"分机材料费\") VALUES (?, 1000, 150, 20, 5, 60, 10)"),
                 {QStringLiteral("商户")});
    addSubscriber("000001", "A1", QDate(2026, 12, 31));
    // The amounts for one main set and one extension over ten months, in the order of the fees
    // field below.
    const QStringList stored{"1000", "150", "60", "10", "200", "50"};

    struct Case {
        const char* type;       // the subscriber's stored type
        const char* chosen;     // chosen from the list during the edit; nullptr: left as shown
        QStringList fees;       // 主机/分机 初装费, 材料费, 维护费 after 分机 1 → 2 and Tab
        const char* sum;
    };
    // Worked for two extensions and ten months. 商户: 1000 + 2×150 + 60 + 2×10 + 10×20 + 10×2×5 =
    // 1680. 普通: 300 + 200 + 50 + 40 + 150 + 100 = 840. The type 旧类型 is not in the table, so the
    // stored amounts stay and add up to 1470 although the count changes.
    const Case cases[] = {
        {"商户", nullptr, {"1000", "300", "60", "20", "200", "100"}, "1680"},
        {"商户", "普通", {"300", "200", "50", "40", "150", "100"}, "840"},
        {"旧类型", nullptr, stored, "1470"},
    };
    fNewUser* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Puts the row back to one extension and the stored amounts, because the case before has
        // saved its own.
        db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"用户类型\" = ?, \"分机数\" = 1, \"报装日期\" = ?, "
                                    "\"主机初装费\" = 1000, \"分机初装费\" = 150, \"主机材料费\" = 60, "
                                    "\"分机材料费\" = 10, \"主机维护费\" = 200, \"分机维护费\" = 50"),
                     {QString::fromUtf8(c.type), db().bindDate(QDate(2026, 3, 10))});
        env->users().requery();
        // A new account priced as 普通 and given up: the type list is left on 普通.
        w->cmdNew->click();
        fillRequired(w);
        w->cmdCancel->click();
        ASSERT_EQ(w->txtHuHao->text(), "000001");
        // The box shows the subscriber's type although the list was last moved to 普通. This gap
        // between text and list is what the fees must not fall for.
        ASSERT_EQ(w->cboLX->currentText(), QString::fromUtf8(c.type));

        w->cmdEdit->click();
        ASSERT_TRUE(w->editing());
        if (c.chosen) {
            const int i = w->cboLX->findText(QString::fromUtf8(c.chosen));
            w->cboLX->setCurrentIndex(i);
            emit w->cboLX->activated(i);
        }
        w->txtFenJi->setFocus();
        // Selected first so that the 2 replaces the 1; otherwise the box would hold both digits.
        w->txtFenJi->selectAll();
        QTest::keyClicks(w->txtFenJi, "2");
        // Tab takes the focus out of the box, as the clerk would do when the count is finished.
        QTest::keyClick(w->txtFenJi, Qt::Key_Tab);
        const QStringList shown{w->txtZhuJiCZF->text(), w->txtFenJiCZF->text(), w->txtZhuJiCLF->text(),
                                w->txtFenJiCLF->text(), w->txtZhuJiWHF->text(), w->txtFenJiWHF->text()};
        EXPECT_EQ(shown, c.fees);
        EXPECT_EQ(w->lblSUM->text(), c.sum);

        w->cmdEdit->click();
        ASSERT_FALSE(w->editing());
        RecordSet saved(db(), QStringLiteral("SELECT * FROM \"用户资料\""));
        // The type is stored together with the fees, so the row never pairs the amounts of one
        // type with the name of another.
        EXPECT_EQ(saved.text(col::YongHuLeiXing), QString::fromUtf8(c.chosen ? c.chosen : c.type));
        EXPECT_EQ(saved.integer(col::FenJiShu), 2);
        const QStringList kept{saved.money(col::ZhuJiCZF).toGeneralString(), saved.money(col::FenJiCZF).toGeneralString(),
                               saved.money(col::ZhuJiCLF).toGeneralString(), saved.money(col::FenJiCLF).toGeneralString(),
                               saved.money(col::ZhuJiWHF).toGeneralString(), saved.money(col::FenJiWHF).toGeneralString()};
        EXPECT_EQ(kept, c.fees);
    }
}

// The six fee boxes each take an amount to the fen ("元" may follow) or refuse the text, naming the
// box, and the edit stores nothing until it is mended.
TEST_P(AccountWindowTest, EveryFeeBoxTakesAnAmountToTheFenOrRefusesIt)
{
    addSubscriber("000001", "A1", QDate(2026, 12, 31));
    fNewUser* w = open();
    const struct {
        QLineEdit* box;
        const char* name;
        QString column;
    } boxes[] = {{w->txtZhuJiCZF, "主机初装费", col::ZhuJiCZF}, {w->txtZhuJiCLF, "主机材料费", col::ZhuJiCLF},
                 {w->txtZhuJiWHF, "主机维护费", col::ZhuJiWHF}, {w->txtFenJiCZF, "分机初装费", col::FenJiCZF},
                 {w->txtFenJiCLF, "分机材料费", col::FenJiCLF}, {w->txtFenJiWHF, "分机维护费", col::FenJiWHF}};
    // "2x0a" and "2o" begin with a digit on purpose: reading only the leading number would store 2
    // without a word. "1.005" is a number but has three decimals, so it gets a message of its own.
    const struct {
        const char* text;
        const char* refusal; // after the box's name; nullptr: stored as 12.5
    } texts[] = {
        {"2x0a", "不是有效的金额，请重新输入!"}, {"2o", "不是有效的金额，请重新输入!"},
        {"xy5", "不是有效的金额，请重新输入!"},  {"1.005", "只能精确到分(小数点后最多两位)!"},
        {"-3", "不能是负数，请重新输入!"},       {"12.50", nullptr},
        {"12.5元", nullptr},
    };
    // There is one subscriber, so no WHERE is needed. The column name goes into the text because
    // it cannot be bound.
    auto stored = [&](const QString& column) {
        return Db::readMoney(db().scalar(QStringLiteral("SELECT \"%1\" FROM \"用户资料\"").arg(column)));
    };
    for (const auto& b : boxes) {
        for (const auto& t : texts) {
            const std::string what = std::string(b.name) + " " + t.text;
            const Money before = stored(b.column);
            w->cmdEdit->click();
            ASSERT_TRUE(w->editing()) << what;
            b.box->setText(QString::fromUtf8(t.text));
            dialogs().clearShown();
            // An answer is queued only where a box is expected; the accepted texts must be stored
            // without any message.
            if (t.refusal)
                dialogs().answer(Answer::OK);
            w->cmdEdit->click();
            if (t.refusal) {
                EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(b.name) + QString::fromUtf8(t.refusal)})
                    << what;
                EXPECT_TRUE(w->editing()) << what;
                EXPECT_EQ(stored(b.column), before) << what;
                // Mends the refused text, so that the edit can be saved and the next round starts
                // from a closed one. It also makes 1 the stored amount that the next text is
                // compared with.
                b.box->setText(QStringLiteral("1"));
                w->cmdEdit->click();
            } else {
                EXPECT_TRUE(dialogs().messages().isEmpty()) << what;
                EXPECT_EQ(stored(b.column), *Money::parse("12.5")) << what;
            }
            EXPECT_FALSE(w->editing()) << what;
        }
    }
}

TEST_P(AccountWindowTest, ClosingWhileEditingIsRefusedUntilCancelled)
{
    addSubscriber("000001", "A1", QDate(2026, 12, 31));
    fNewUser* w = open();
    w->cmdEdit->click();
    dialogs().answer(Answer::OK);
    // With an edit open the window says why it stays and returns false; the same call succeeds
    // after the cancel.
    EXPECT_FALSE(w->closeWindow());
    EXPECT_EQ(dialogs().messages().last(),
              "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");
    w->cmdCancel->click();
    EXPECT_FALSE(w->editing());
    EXPECT_TRUE(w->closeWindow());
    QApplication::processEvents();
}

TEST_P(AccountWindowTest, DeleteAsksAndKeepsChargesAndWorkOrders)
{
    struct Case {
        QDate end;
        std::vector<Answer> answers;
        // How many of the possible questions are shown, counted from the first one asked.
        int questions;
        bool deleted;
    };
    // The first question depends on the end date: it comes only if that lies after today, 10
    // March. An account ending today, or one without an end date, goes straight to the second.
    const Case cases[] = {
        {QDate(2026, 12, 31), {Answer::Yes, Answer::Yes}, 2, true},  // paid ahead: both questions
        {QDate(2026, 12, 31), {Answer::No}, 1, false},               // No to the first ends it
        {QDate(2026, 12, 31), {Answer::Yes, Answer::No}, 2, false},
        {QDate(2026, 3, 10), {Answer::Yes}, 1, true},                // due today: only the second
        {QDate(), {Answer::Yes}, 1, true},
    };
    for (const Case& c : cases) {
        db().execute(QStringLiteral("DELETE FROM \"用户资料\""));
        addSubscriber("000007", "A7", c.end);
        // Each round adds a charge that nothing deletes, so the row count gives numbers that do
        // not repeat: R0, R1 and so on up to R4.
        db().execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, '000007')"),
                     {QStringLiteral("R%1").arg(count(QStringLiteral("收费资料")))});
        fNewUser* w = open();
        dialogs().clearShown();
        for (Answer a : c.answers)
            dialogs().answer(a);
        EXPECT_EQ(w->DelRecordset(), c.deleted);
        QStringList expected;
        if (c.end > Clock::today())
            expected << QStringLiteral("用户:'000007',服务未到期或欠费,真的要删除吗？");
        expected << QStringLiteral("删除此用户将不可撤消操作， 确实要删除用户: '000007'");
        // Builds the questions that the end date calls for and cuts the list where a No ends the
        // talk. With No to the first, only that one remains.
        EXPECT_EQ(dialogs().messages(), expected.mid(0, c.questions));
        EXPECT_EQ(count(kUsersTable), c.deleted ? 0 : 1);
        if (c.deleted) {
            EXPECT_FALSE(w->cmdDelet->isEnabled());
            EXPECT_EQ(w->dtaUser->caption(), "登记用户共:0  第:0");
        }
        // The next round empties the table and needs a window that loads afresh.
        delete w;
    }
    // One charge for each of the five cases, including those whose subscriber was deleted.
    EXPECT_EQ(count(QStringLiteral("收费资料")), 5);

    // Without the right nothing is asked and nothing deleted.
    addSubscriber("000008", "A8", QDate(2026, 12, 31));
    fNewUser* w = open();
    granted = false;
    dialogs().clearShown();
    EXPECT_FALSE(w->DelRecordset());
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(count(kUsersTable), 1);
}

TEST_P(AccountWindowTest, RegistrationFormAndMoveRecordTakeTheShownValues)
{
    addSubscriber("000001", "A1", QDate(2026, 12, 31)); // the print buttons need a register with rows
    fNewUser* w = open();
    w->cmdNew->click();
    fillRequired(w);
    w->txtZhuJiCZF->setText("300");
    w->txtFenJiCZF->setText("100");
    w->txtZhuJiWHF->setText("150");
    w->txtFenJiWHF->setText("50.5");
    w->cmdSetup->click();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].layout, 1);
    EXPECT_TRUE(jobs[0].setup);
    const QVariantList& v = jobs[0].values;
    ASSERT_EQ(v.size(), 11);
    EXPECT_EQ(v[0].toString(), "000041"); // the number shown, before the save
    EXPECT_EQ(v[1].toString(), "张三");
    EXPECT_EQ(v[4].toString(), "普通");
    EXPECT_EQ(v[5].toDate(), QDate(2026, 3, 10));
    // No counts were typed, so the two labels are printed with nothing after them.
    EXPECT_EQ(v[7].toString(), "主机数:分机数:");
    // Installation for main sets and extensions together: 300 + 100.
    EXPECT_DOUBLE_EQ(v[8].toDouble(), 400.0);
    // Maintenance in the same way, 150 + 50.5; the half yuan must not be lost.
    EXPECT_DOUBLE_EQ(v[9].toDouble(), 200.5);
    EXPECT_EQ(v[10].toDate(), QDate(2026, 12, 31));

    w->YJprint(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].layout, 2);
    EXPECT_TRUE(jobs[1].setup);
    const QVariantList& m = jobs[1].values;
    ASSERT_EQ(m.size(), 6);
    EXPECT_EQ(m[0].toString(), "");
    EXPECT_EQ(m[2].toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(m[4].toString(), "");
}

TEST_P(AccountWindowTest, RegionAndInstallerWindowsAddAndDelete)
{
    // Both windows are a PickListWindow, so the same steps run for regions and then for
    // installers. Only the table, the seeded name and the wording of the question differ.
    for (bool regions : {true, false}) {
        PickListWindow* w = regions ? static_cast<PickListWindow*>(fQiYi::instance())
                                    : static_cast<PickListWindow*>(fAZRY::instance());
        const QString first = regions ? QStringLiteral("城区") : QStringLiteral("王师傅");
        ASSERT_EQ(w->Lst->count(), 1);
        EXPECT_FALSE(w->cmdDelete->isEnabled());

        // A cancelled question and an empty name must both add nothing.
        dialogs().cancelInput();
        w->cmdAdd->click();
        dialogs().type(QString());
        w->cmdAdd->click();
        EXPECT_EQ(w->Lst->count(), 1);

        // The apostrophe would end a text literal in SQL, so this name fails to be added or
        // deleted if it is put into a statement unquoted.
        dialogs().type(QStringLiteral("O'Neil"));
        w->cmdAdd->click();
        ASSERT_EQ(w->Lst->count(), 2);

        // A name already there is refused by the table: reported, list unchanged.
        dialogs().type(first).answer(Answer::OK);
        w->cmdAdd->click();
        EXPECT_EQ(dialogs().messages().last(), "重复的记录,请检查原因!");
        EXPECT_EQ(w->Lst->count(), 2);

        w->Lst->setCurrentRow(1);
        EXPECT_TRUE(w->cmdDelete->isEnabled());
        dialogs().clearShown();
        dialogs().answer(Answer::No);
        w->cmdDelete->click();
        EXPECT_EQ(dialogs().messages(),
                  QStringList{(regions ? QStringLiteral("真的删除区域 '%1'吗?") : QStringLiteral("真的删除人员 '%1'吗?"))
                                  .arg(QStringLiteral("O'Neil"))});
        EXPECT_EQ(w->Lst->count(), 2);

        w->Lst->setCurrentRow(1);
        dialogs().answer(Answer::Yes);
        w->cmdDelete->click();
        EXPECT_EQ(w->Lst->count(), 1);
        // Once the row is gone nothing is selected, and the button goes back to disabled.
        EXPECT_FALSE(w->cmdDelete->isEnabled());
        EXPECT_EQ(count(regions ? kAreaTable : kInstallerTable), 1);
    }
}

TEST_P(AccountWindowTest, ANameGoneFromTheTableStaysListedAndTheFailureIsReported)
{
    fAZRY* w = fAZRY::instance();
    ASSERT_EQ(w->Lst->count(), 1);
    // Another workstation deleted the installer after this list was read.
    db().execute(QStringLiteral("DELETE FROM \"安装人员\""));
    w->Lst->setCurrentRow(0);
    // Yes is for the question and OK for the failure box that follows, since the delete finds no
    // row to remove.
    dialogs().answer(Answer::Yes).answer(Answer::OK);
    w->cmdDelete->click();
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_TRUE(dialogs().messages().last().endsWith(kCallDeveloper));
    EXPECT_EQ(w->Lst->count(), 1);
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

TEST_P(AccountWindowTest, ClosingTheRegionWindowClosesTheAccountWindow)
{
    // A QPointer becomes null when its object is destroyed, so it can be asked about a window that
    // may no longer exist.
    QPointer<fNewUser> account = open();
    QPointer<fAZRY> installers = fAZRY::instance();
    installers->close();
    QApplication::processEvents();
    EXPECT_FALSE(account.isNull());
    QPointer<fQiYi> regions = fQiYi::instance();
    regions->close();
    // Qt leaves deletions asked for with deleteLater to the event loop, and no loop is running
    // here, so they are carried out by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(account.isNull());
    EXPECT_TRUE(regions.isNull());
}

TEST_P(AccountWindowTest, TheCloseButtonTakesTheFrameAlongInsideTheMainWindow)
{
    QMdiArea area;
    for (bool regions : {true, false}) {
        QPointer<PickListWindow> w = regions ? static_cast<PickListWindow*>(fQiYi::instance())
                                             : static_cast<PickListWindow*>(fAZRY::instance());
        QPointer<QMdiSubWindow> sub = area.addSubWindow(w);
        // The frame deletes itself when it is closed. If the button closed only the widget inside,
        // the frame would stay behind empty and the checks below would fail.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        w->cmdClose->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sub.isNull()) << regions;
        EXPECT_TRUE(area.subWindowList().isEmpty()) << regions;
    }
}

TEST_P(AccountWindowTest, TheAccountWindowKeepsItsPlaceWhileAnotherWindowMovesTheRegister)
{
    addSubscriber("000001", "A1", QDate(2026, 12, 31));
    addSubscriber("000002", "A2", QDate(2026, 12, 31));
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    // The window is placed in an area instead of being shown by open(), so the requery is done
    // here.
    env->users().requery();
    fNewUser* w = fNewUser::instance();
    QMdiSubWindow* mine = area.addSubWindow(w);
    mine->show();
    auto* other = new QWidget;
    QMdiSubWindow* theirs = area.addSubWindow(other);
    theirs->show();
    area.setActiveSubWindow(mine);
    w->FindUser("000002");

    // Another window moves the shared register; coming back restores the remembered row.
    area.setActiveSubWindow(theirs);
    // Moves the shared register to 000001 while the account window is not active. Without the
    // restore, the window would work on a row other than the one it shows.
    env->users().moveFirst();
    area.setActiveSubWindow(mine);
    EXPECT_EQ(env->users().text(col::HuHao), "000002");
    EXPECT_EQ(w->txtHuHao->text(), "000002");

    // The area is destroyed at the end of the test together with its children. The account window
    // is taken out first, so that it is not deleted along with them.
    area.removeSubWindow(w);
    w->setParent(nullptr);
}

// The TEST_P bodies above run only through this instantiation, which supplies their parameters.
TV_INSTANTIATE_DB_TEST(AccountWindowTest);
