// The work-order window's shared behaviour, as both editions' windows show it: the server edition
// on SQLite and PostgreSQL, the desktop edition on its data file. What the window offers follows
// what it shows, an edit that cannot be stored can be given up, a text with a control character is
// refused, a number another desk took is passed over, Enter and Esc start and give up an order,
// and a failure underneath (a table or the file held by another desk, the server gone) reaches the
// clerk as itself, with nothing shown that could not be read.

#include "EditionWindows.h"
#include "NumberCounter.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "Underneath.h"
#include "UnwritableSettings.h"
#include "WorkOrderContext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <optional>

using namespace tv;
using namespace tv::workorders;

namespace {

class SharedWindowTest : public wotest::EditionTest {
protected:
    void setUpEdition() override
    {
        wotest::EditionTest::setUpEdition();
        if (!desktop()) {
            kalmor::WorkOrderContext& c = kalmor::orderContext();
            c = kalmor::WorkOrderContext{};
            c.db = [this] { return &db(); };
            c.operatorName = [this] { return operator_; };
            c.checkRight = [](const QString&) { return true; };
            c.writeLog = [](const QString&, bool) {};
        }
        w_ = newWindow();
    }
    void TearDown() override
    {
        w_.reset();
        kalmor::orderContext() = kalmor::WorkOrderContext{};
        wotest::EditionTest::TearDown();
    }

    WorkOrderWindow* w() { return w_.get(); }
    // The operator logged in.
    void setOperator(const QString& name)
    {
        operator_ = name;
        Shared::sCZYName = name;
    }
    bool hasCurrentOrder() const { return wotest::EditionTest::hasCurrentOrder(*w_); }
    QList<QPushButton*> generalCommands() const { return wotest::EditionTest::generalCommands(*w_); }
    // A new window, as opened afresh over the data stored now.
    void reopen()
    {
        w_.reset();
        w_ = newWindow();
    }
    void lookUp(const QString& number)
    {
        w()->txtGongdanBanHao->setText(number);
        w()->txtGongdanBanHao_KeyUp();
    }

    using Failure = tvtest::Failure;
    // The failures the edition's data can meet: another desk holding a table (on a local file,
    // another copy holding the whole file), and on PostgreSQL the server gone.
    std::vector<Failure> failures() { return tvtest::failuresOf(windowDb()); }
    // The connection the window reads through.
    Db& windowDb() { return desktop() ? *Shared::cnn : db(); }
    void startFailure(Failure kind, const QString& table)
    {
        failing_.emplace(kind, [this] { return openAnother(); }, windowDb(), table);
        failing_->start();
    }
    void stopFailure() { failing_.reset(); }
    // `text` is the error box's text for the failure.
    bool isShown(Failure kind, const QString& text) { return tvtest::isToldAs(kind, windowDb(), text); }
    static std::string nameOf(Failure kind) { return tvtest::failureName(kind); }
    // The window shows no order: no number, nothing of an order, nothing offered for one.
    void expectNoOrderShown()
    {
        EXPECT_FALSE(hasCurrentOrder());
        for (QLineEdit* box : {w()->txtGongdanBanHao, w()->txtName, w()->txtBeiZhu})
            EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString() << " " << box->text();
        for (QPushButton* b : {w()->cmdEdit, w()->cmdDelete, w()->cmdDeleteAll, w()->cmdPrint})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    // Another desk replaces the subscriber addSubscriber() made: on the desktop his cable number
    // goes to a new account, on the server he is deleted.
    void replaceSubscriber()
    {
        if (desktop())
            openAnother()->execute(QStringLiteral("UPDATE \"用户资料\" SET \"用户流水号\" = 'Y000009', \"名称\" = '王五' "
                                                  "WHERE \"有线编号\" = 'A001'"));
        else
            openAnother()->execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = '000001'"));
    }

private:
    std::unique_ptr<WorkOrderWindow> w_;
    QString operator_ = kAdminName;
    std::optional<tvtest::Failing> failing_;
};

// Opened, the window shows no order and offers only what applies to that: 修改 starts no edit, so
// the empty boxes are never stored over the first order, and nothing leaves the clerk stuck.
TEST_P(SharedWindowTest, OpenedItShowsNoOrderAndOffersNoOrderCommands)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "an order stored" : "no order");
        if (stored) {
            addOrder(QStringLiteral("0001"), QStringLiteral("张三"));
            reopen();
        }
        EXPECT_EQ(w()->windowTitle(), QStringLiteral("完成数据加载"));
        for (QLineEdit* box : {w()->txtGongdanBanHao, w()->txtLiuShuiHao, w()->txtName})
            EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
        for (QPushButton* b : {w()->cmdEdit, w()->cmdDelete, w()->cmdDeleteAll, w()->cmdPrint, w()->cmdCancel})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QPushButton* b : generalCommands())
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

        // Pressed all the same (the button is off), 修改 starts no edit and stores nothing.
        w()->cmdEdit_Click();
        EXPECT_FALSE(w()->bEditing);
        w()->cmdEdit_Click();
        EXPECT_EQ(orders(), stored ? 1 : 0);
        EXPECT_EQ(firstName(), stored ? QStringLiteral("张三") : QString());
        EXPECT_TRUE(tvtest::dialogs().shown().empty());
    }
}

// Another desk deletes the order being edited: 确定 is refused with "没有当前记录!" and nothing is
// stored; 取消 (or Esc) then leaves the edit, the window showing what is stored: the order after the
// deleted one, or an empty window when none is left.
TEST_P(SharedWindowTest, AnEditOfAnOrderDeletedAtAnotherDeskCanBeGivenUp)
{
    w()->show();
    struct Case {
        const char* name;
        const char* deleted; // by the other desk: one order, or every order (nullptr)
        const char* shown;   // the order shown afterwards ("" none)
    } cases[] = {{"one order", "0001", "0002"}, {"every order", nullptr, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* n : {"0001", "0002"})
            addOrder(QString::fromUtf8(n), QString::fromUtf8(n) + QStringLiteral("号"));
        lookUp(QStringLiteral("0001"));
        w()->cmdEdit->click();
        ASSERT_TRUE(w()->bEditing);
        w()->txtBeiZhu->setText(QStringLiteral("改"));
        if (c.deleted)
            openAnother()->execute(QStringLiteral("DELETE FROM \"工程申请\" WHERE \"工单编号\" = ?"), {QString::fromUtf8(c.deleted)});
        else
            openAnother()->execute(QStringLiteral("DELETE FROM \"工程申请\""));
        const int left = orders();

        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        w()->cmdEdit->click();
        EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("没有当前记录!")});
        EXPECT_TRUE(w()->bEditing);
        EXPECT_EQ(orders(), left);
        EXPECT_TRUE(w()->cmdCancel->isEnabled());

        QTest::keyClick(w()->txtBeiZhu, Qt::Key_Escape);
        EXPECT_FALSE(w()->bEditing);
        EXPECT_EQ(w()->windowTitle(), QStringLiteral("已取消新增!"));
        EXPECT_EQ(w()->txtGongdanBanHao->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(w()->txtName->text(), c.deleted ? QStringLiteral("0002号") : QString());
        EXPECT_TRUE(w()->txtBeiZhu->text().isEmpty());
        for (QPushButton* b : {w()->cmdEdit, w()->cmdDelete, w()->cmdDeleteAll, w()->cmdPrint})
            EXPECT_EQ(b->isEnabled(), c.deleted != nullptr) << b->objectName().toStdString();
        EXPECT_FALSE(w()->cmdCancel->isEnabled());
        EXPECT_EQ(orders(), left);
        db().execute(QStringLiteral("DELETE FROM \"工程申请\""));
    }
}

// Each of the window's three states offers its own buttons under its own captions: browsing the
// order shown, adding one, editing the one shown. While an order is edited the desktop's disabled
// 新增 reads as the confirming button too; the server's keeps its caption.
TEST_P(SharedWindowTest, EachStateOffersItsButtonsUnderItsCaptions)
{
    addOrder(QStringLiteral("0001"), QStringLiteral("张三"));
    lookUp(QStringLiteral("0001"));
    const QString browseNew = QStringLiteral("新增 &N"), browseEdit = QStringLiteral("修改 &E"),
                  confirm = QStringLiteral("确定 &O");
    struct State {
        const char* name;
        std::function<void()> enter;
        bool editing;
        QString newText, editText;
        bool newOn, cancelOn, editOn;
    };
    const State states[] = {
        {"browsing", [] {}, false, browseNew, browseEdit, true, false, true},
        {"adding", [this] { w()->cmdNew->click(); }, true, confirm, browseEdit, true, true, false},
        {"browsing again", [this] { w()->cmdCancel->click(); }, false, browseNew, browseEdit, true, false, true},
        {"editing", [this] { w()->cmdEdit->click(); }, true, desktop() ? confirm : browseNew, confirm, false, false, true},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.enter();
        EXPECT_EQ(w()->bEditing, s.editing);
        EXPECT_EQ(w()->txtGongdanBanHao->isEnabled(), !s.editing);
        EXPECT_EQ(w()->cmdNew->text(), s.newText);
        EXPECT_EQ(w()->cmdEdit->text(), s.editText);
        EXPECT_EQ(w()->cmdNew->isEnabled(), s.newOn);
        EXPECT_EQ(w()->cmdCancel->isEnabled(), s.cancelOn);
        EXPECT_EQ(w()->cmdEdit->isEnabled(), s.editOn);
        for (QPushButton* b : {w()->cmdDelete, w()->cmdDeleteAll, w()->cmdPrint, w()->cmdNewUser, w()->cmdShouFei})
            EXPECT_EQ(b->isEnabled(), !s.editing) << b->objectName().toStdString();
    }
}

// A new order given up after another desk deleted the order shown when it was started: there is
// no order to go back to, and none of an order's commands is offered.
TEST_P(SharedWindowTest, ANewOrderGivenUpWhenItsStartingOrderIsGoneOffersNoOrderCommands)
{
    addOrder(QStringLiteral("0001"), QStringLiteral("张三"));
    lookUp(QStringLiteral("0001"));
    ASSERT_TRUE(w()->cmdEdit->isEnabled());
    w()->cmdNew->click();
    openAnother()->execute(QStringLiteral("DELETE FROM \"工程申请\""));
    w()->cmdCancel->click();
    EXPECT_FALSE(w()->bEditing);
    EXPECT_FALSE(hasCurrentOrder());
    for (QPushButton* b : {w()->cmdEdit, w()->cmdDelete, w()->cmdDeleteAll, w()->cmdPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    w()->cmdEdit_Click();
    EXPECT_FALSE(w()->bEditing);
}

// A box holding a pasted control character (tab and line break are text) refuses the edit's 确定,
// naming the box, with the focus on it; nothing is stored until it is mended.
TEST_P(SharedWindowTest, AnEditWithAControlCharacterIsRefusedNamingTheBox)
{
    w()->show();
    addOrder(QStringLiteral("0001"), QStringLiteral("张三"));
    struct Case {
        QLineEdit* WorkOrderWindow::*box;
        const char* column;
        QChar control;
        QString message;
    } cases[] = {{&WorkOrderWindow::txtLianXiRen, "联系人", QChar(u'\0'), QStringLiteral("联系人含有不可见的控制字符。")},
                 {&WorkOrderWindow::txtBeiZhu, "备注", QChar(0x7F), QStringLiteral("备注含有不可见的控制字符。")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QString stored = QStringLiteral("SELECT \"%1\" FROM \"工程申请\" WHERE \"工单编号\" = '0001'").arg(QString::fromUtf8(c.column));
        QLineEdit* box = w()->*c.box;
        lookUp(QStringLiteral("0001"));
        w()->cmdEdit->click();
        ASSERT_TRUE(w()->bEditing);
        box->setText(QStringLiteral("改") + c.control);
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        w()->cmdEdit->click();
        EXPECT_EQ(tvtest::dialogs().messages(), QStringList{c.message});
        EXPECT_EQ(w()->focusWidget(), box);
        EXPECT_TRUE(w()->bEditing);
        EXPECT_EQ(w()->cmdEdit->text(), QStringLiteral("确定 &O"));
        EXPECT_TRUE(db().scalar(stored).toString().isEmpty());
        box->setText(QStringLiteral("改\t正"));
        w()->cmdEdit->click();
        EXPECT_FALSE(w()->bEditing);
        EXPECT_EQ(db().scalar(stored).toString(), QStringLiteral("改\t正"));
    }
}

// A box holding a pasted control character (tab and line break are text) refuses a new order's
// save, naming the box; nothing is stored until it is mended, and the mended order is stored with
// the text as typed.
TEST_P(SharedWindowTest, ANewOrderWithAControlCharacterIsRefusedNamingTheBox)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    w()->show();
    struct Case {
        QLineEdit* WorkOrderWindow::*box;
        const char* column;
        QString typed;
        QString mended;
        const char* number; // the order's number once stored
    } cases[] = {{&WorkOrderWindow::txtLianXiRen, "联系人", QStringLiteral("联") + QChar(u'\0'), QStringLiteral("联\t系"), "0000002"},
                 {&WorkOrderWindow::txtBeiZhu, "备注", QStringLiteral("备") + QChar(0x1B), QStringLiteral("备\t注"), "0000003"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const int before = orders();
        QLineEdit* box = w()->*c.box;
        w()->cmdNew->click();
        w()->txtLiuShuiHao->setText(key);
        w()->cmdNew->click();
        ASSERT_TRUE(subscriberFound(*w()));
        w()->cboLeiXing->setCurrentIndex(w()->cboLeiXing->findText(QStringLiteral("开户")));
        box->setText(c.typed);
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        for (int i = 0; i < 20 && tvtest::dialogs().pending(); ++i)
            w()->cmdNew->click();
        EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QString::fromUtf8(c.column) + QStringLiteral("含有不可见的控制字符。")});
        EXPECT_TRUE(w()->bEditing);
        EXPECT_EQ(orders(), before);

        box->setText(c.mended);
        tvtest::dialogs().answer(Answer::No); // no work-order slip printed
        for (int i = 0; i < 20 && w()->bEditing; ++i)
            w()->cmdNew->click();
        ASSERT_FALSE(w()->bEditing);
        EXPECT_EQ(w()->windowTitle(), QStringLiteral("已保存单据!"));
        EXPECT_EQ(orders(), before + 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM \"工程申请\" WHERE \"工单编号\" = ?").arg(qid(QString::fromUtf8(c.column))),
                              {QString::fromUtf8(c.number)})
                      .toString(),
                  c.mended);
    }
}

// Other desks stored the next numbers, before the window was opened or while it showed the number
// it offers: the order is stored under the next number free, the counter setting keeps that
// number, and the next order is offered the one after it.
TEST_P(SharedWindowTest, ANumberTakenAtAnotherDeskMovesOnToTheNextFreeOne)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    w()->show();
    auto storeElsewhere = [this](const QStringList& numbers) {
        for (const QString& n : numbers)
            openAnother()->execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"业务类型\") VALUES (?, '开户')"), {n});
    };
    struct Case {
        const char* name;
        bool whileShown;  // taken after the window offered its number
        const char* shown; // the number offered
        const char* stored;
        const char* next;
    } cases[] = {{"before the window opened", false, "0000002", "0000004", "0000005"},
                 {"while the window showed it", true, "0000005", "0000007", "0000008"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = QString::fromUtf8(c.shown);
        const QStringList taken{shown, paddedNumber(shown.toLongLong() + 1, 7)};
        if (!c.whileShown) {
            storeElsewhere(taken);
            reopen();
            w()->show();
        }
        w()->cmdNew->click();
        EXPECT_EQ(w()->txtGongdanBanHao->text(), shown);
        if (c.whileShown)
            storeElsewhere(taken);
        w()->txtLiuShuiHao->setText(key);
        w()->cmdNew->click();
        ASSERT_TRUE(subscriberFound(*w()));
        w()->cboLeiXing->setCurrentIndex(w()->cboLeiXing->findText(QStringLiteral("开户")));
        tvtest::dialogs().answer(Answer::No); // no work-order slip printed
        for (int i = 0; i < 20 && w()->bEditing; ++i)
            w()->cmdNew->click();
        ASSERT_FALSE(w()->bEditing);
        EXPECT_EQ(w()->windowTitle(), QStringLiteral("已保存单据!"));
        EXPECT_EQ(w()->txtGongdanBanHao->text(), QString::fromUtf8(c.stored));
        EXPECT_EQ(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), QString()),
                  QString::fromUtf8(c.stored));
        w()->cmdNew->click();
        EXPECT_EQ(w()->txtGongdanBanHao->text(), QString::fromUtf8(c.next));
        w()->cmdCancel->click();
        EXPECT_FALSE(w()->bEditing);
    }
}

// An order is stored but its number cannot be kept as the counter (the settings file cannot be
// written: a folder stands in its place): the clerk is told, and the order stays stored.
TEST_P(SharedWindowTest, ACounterTheStoreDoesNotKeepIsToldAndTheOrderStaysStored)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    w()->show();
    w()->cmdNew->click();
    w()->txtLiuShuiHao->setText(key);
    w()->cmdNew->click();
    ASSERT_TRUE(subscriberFound(*w()));
    w()->cboLeiXing->setCurrentIndex(w()->cboLeiXing->findText(QStringLiteral("开户")));
    tvtest::UnwritableSettings unwritable;
    const int before = orders();
    tvtest::dialogs().answer(Answer::OK).answer(Answer::No); // the failure, then no slip printed
    for (int i = 0; i < 20 && w()->bEditing; ++i)
        w()->cmdNew->click();
    ASSERT_FALSE(w()->bEditing);
    EXPECT_EQ(orders(), before + 1);
    ASSERT_FALSE(tvtest::dialogs().messages().isEmpty());
    const QString told = tvtest::dialogs().messages()[0];
    EXPECT_TRUE(told.contains(QStringLiteral("PaiGongDanNum")) && told.contains(QStringLiteral("无法写入文件")))
        << told.toStdString();
}

// Another desk stores its edit of the order while this desk edits it: this desk's 确定 is refused
// with the order's number, stores nothing, and the window browses the order as the other desk
// stored it. Edited again from there, the order is stored.
TEST_P(SharedWindowTest, AnEditOfAnOrderChangedAtAnotherDeskIsRefused)
{
    w()->show();
    struct Case {
        const char* column; // what the other desk changes
        const char* value;
        QLineEdit* WorkOrderWindow::*box; // where the window shows it
    } cases[] = {{"联系人", "乙改", &WorkOrderWindow::txtLianXiRen}, {"名称", "李四", &WorkOrderWindow::txtName}};
    const QString remark = QStringLiteral("SELECT \"备注\" FROM \"工程申请\" WHERE \"工单编号\" = '0001'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromUtf8(c.column);
        const QString value = QString::fromUtf8(c.value);
        addOrder(QStringLiteral("0001"), QStringLiteral("张三"));
        lookUp(QStringLiteral("0001"));
        w()->cmdEdit->click();
        ASSERT_TRUE(w()->bEditing);
        w()->txtBeiZhu->setText(QStringLiteral("甲改"));
        openAnother()->execute(QStringLiteral("UPDATE \"工程申请\" SET \"%1\" = ? WHERE \"工单编号\" = '0001'").arg(column), {value});

        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        w()->cmdEdit->click();
        const QString refusal = QStringLiteral("已有另外的用户更改了'0001'的工程申请单! ");
        EXPECT_EQ(tvtest::dialogs().messages(), QStringList{refusal});
        EXPECT_EQ(w()->windowTitle(), refusal);
        EXPECT_TRUE(db().scalar(remark).isNull());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"%1\" FROM \"工程申请\"").arg(column)).toString(), value);
        EXPECT_FALSE(w()->bEditing);
        EXPECT_EQ(w()->cmdEdit->text(), QStringLiteral("修改 &E"));
        EXPECT_EQ((w()->*c.box)->text(), value);
        EXPECT_TRUE(w()->txtBeiZhu->text().isEmpty());

        w()->cmdEdit->click();
        ASSERT_TRUE(w()->bEditing);
        w()->txtBeiZhu->setText(QStringLiteral("甲改"));
        w()->cmdEdit->click();
        EXPECT_FALSE(w()->bEditing);
        EXPECT_EQ(w()->windowTitle(), QStringLiteral("完成修改单据!"));
        EXPECT_EQ(db().scalar(remark).toString(), QStringLiteral("甲改"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"%1\" FROM \"工程申请\"").arg(column)).toString(), value);
        db().execute(QStringLiteral("DELETE FROM \"工程申请\""));
    }
}

// 删除全部 is the administrator's: anyone else is told so with a beep and nothing goes. The
// administrator is asked first; No keeps every order, Yes deletes them all and the window is empty.
TEST_P(SharedWindowTest, DeleteAllIsTheAdministratorsAndAskedFirst)
{
    for (const char* n : {"0001", "0002"})
        addOrder(QString::fromUtf8(n), QStringLiteral("名"));
    lookUp(QStringLiteral("0001"));
    ASSERT_TRUE(w()->cmdDeleteAll->isEnabled());

    setOperator(QStringLiteral("收费员"));
    tvtest::dialogs().answer(Answer::OK);
    w()->cmdDeleteAll->click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("必须由系统管理员删除所有收费记录的权限!")});
    EXPECT_EQ(tvtest::dialogs().beeps(), 1);
    EXPECT_EQ(orders(), 2);

    setOperator(kAdminName);
    tvtest::dialogs().clearShown();
    struct Case {
        Answer answer;
        int left;
    } cases[] = {{Answer::No, 2}, {Answer::Yes, 0}};
    for (const Case& c : cases) {
        tvtest::dialogs().answer(c.answer);
        w()->cmdDeleteAll->click();
        const auto& asked = tvtest::dialogs().shown().back();
        EXPECT_EQ(asked.text, QStringLiteral("真的删除全部派工单吗？删除后将不能恢复！"));
        EXPECT_EQ(asked.buttons, Buttons::YesNo);
        EXPECT_EQ(orders(), c.left);
    }
    EXPECT_EQ(tvtest::dialogs().shown().size(), 2u); // asked once each time
    EXPECT_TRUE(w()->txtName->text().isEmpty());
    EXPECT_FALSE(w()->cmdPrint->isEnabled());
}

// Enter presses 新增 wherever the focus is but on a button, and Esc gives the new order up. Enter in
// the search box looks the subscriber up, and he stays loaded for the next Enter; any other key
// typed there means he must be found again. Browsing, Esc does nothing (取消 is off).
TEST_P(SharedWindowTest, EnterStartsAnOrderAndEscCancelsIt)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    w()->show();
    QTest::keyClick(w()->txtGongdanBanHao, Qt::Key_Return);
    EXPECT_TRUE(w()->bEditing);
    EXPECT_EQ(w()->txtGongdanBanHao->text(), QStringLiteral("0000002"));
    QTest::keyClick(w()->txtLiuShuiHao, Qt::Key_Escape);
    EXPECT_FALSE(w()->bEditing);
    EXPECT_EQ(w()->windowTitle(), QStringLiteral("已取消新增!"));
    QTest::keyClick(w()->txtGongdanBanHao, Qt::Key_Return);
    w()->txtLiuShuiHao->setText(key);
    QTest::keyClick(w()->txtLiuShuiHao, Qt::Key_Return);
    EXPECT_TRUE(subscriberFound(*w()));
    EXPECT_EQ(w()->txtName->text(), QStringLiteral("张三"));
    QTest::keyClick(w()->txtLiuShuiHao, Qt::Key_1);
    EXPECT_FALSE(subscriberFound(*w()));
    QTest::keyClick(w()->txtLiuShuiHao, Qt::Key_Escape);
    QTest::keyClick(w()->txtLiuShuiHao, Qt::Key_Escape);
    EXPECT_FALSE(w()->bEditing);
}

// Once no order is left, by 删除全部 or by deleting the last one, the window shows no order and
// offers only what applies to an empty list: a new order, an account, a charge (and the server's
// search).
TEST_P(SharedWindowTest, WithNoOrderLeftTheWindowIsEmptyAndOffersNoOrderCommands)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    struct Case {
        const char* name;
        QPushButton* WorkOrderWindow::*button;
        int presses;
    } cases[] = {{"删除全部", &WorkOrderWindow::cmdDeleteAll, 1}, {"删除", &WorkOrderWindow::cmdDelete, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* n : {"0001", "0002"})
            addOrder(QString::fromUtf8(n), QStringLiteral("张三"), key);
        lookUp(QStringLiteral("0001"));
        ASSERT_EQ(w()->txtName->text(), QStringLiteral("张三"));
        for (int i = 0; i < c.presses; ++i) {
            tvtest::dialogs().answer(Answer::Yes);
            (w()->*c.button)->click();
        }
        ASSERT_EQ(orders(), 0);

        EXPECT_FALSE(hasCurrentOrder());
        for (QLineEdit* box : QList<QLineEdit*>{w()->txtGongdanBanHao, w()->txtName} + subscriberBoxes(*w()))
            EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
        EXPECT_EQ(w()->cboLeiXing->currentIndex(), -1);
        for (QPushButton* b : {w()->cmdEdit, w()->cmdDelete, w()->cmdDeleteAll, w()->cmdPrint, w()->cmdCancel})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QPushButton* b : generalCommands())
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

        // 修改 starts nothing; a new order starts and is given up as usual.
        w()->cmdEdit->click();
        EXPECT_FALSE(w()->bEditing);
        w()->cmdNew->click();
        EXPECT_TRUE(w()->bEditing);
        EXPECT_TRUE(w()->cmdCancel->isEnabled());
        QTest::keyClick(w()->txtLiuShuiHao, Qt::Key_Escape);
        EXPECT_FALSE(w()->bEditing);
        EXPECT_FALSE(w()->cmdEdit->isEnabled());
    }
}

// Giving up a new order, or an edit, goes back to the order as stored. When the orders cannot be
// read then (another desk holds them, the server is gone), the clerk is told so, and the window
// shows no order: neither the one gone back to as it was read before, nor the number of the order
// given up.
TEST_P(SharedWindowTest, AGiveUpThatCannotReadTheOrdersIsToldAndShowsNoOrder)
{
    w()->show();
    const QString refusal = QStringLiteral("已有另外的用户更改了'0001'的工程申请单! ");
    struct Case {
        const char* name;
        std::function<void()> open;   // the order the clerk has open when the failure begins
        bool storeFirst;              // 确定 of the edit fails first, then 取消 gives it up
        bool changedElsewhere;        // another desk stored its edit: 确定 is refused, and the
                                      // failure begins while the refusal is shown
    } cases[] = {
        {"a new order given up", [this] { w()->cmdNew->click(); }, false, false},
        {"an edit given up after its store failed", [this] { w()->cmdEdit->click(); }, true, false},
        {"an edit refused as changed at another desk", [this] { w()->cmdEdit->click(); }, false, true},
    };
    for (Failure kind : failures()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(kind));
            addOrder(QStringLiteral("0001"), QStringLiteral("张三"));
            lookUp(QStringLiteral("0001"));
            ASSERT_EQ(w()->txtName->text(), QStringLiteral("张三"));
            c.open();
            ASSERT_TRUE(w()->bEditing);
            w()->txtBeiZhu->setText(QStringLiteral("改"));
            tvtest::dialogs().clearShown();
            int failuresShown = 1;
            if (c.changedElsewhere) {
                openAnother()->execute(QStringLiteral("UPDATE \"工程申请\" SET \"联系人\" = '乙改' WHERE \"工单编号\" = '0001'"));
                tvtest::WhileAsked otherDesk(refusal, [&] { startFailure(kind, QStringLiteral("工程申请")); });
                tvtest::dialogs().answer(Answer::OK).answer(Answer::OK);
                w()->cmdEdit->click();
                stopFailure();
                const QStringList told = tvtest::dialogs().messages();
                EXPECT_EQ(told.size(), 2) << told.join(u'|');
                EXPECT_EQ(told.value(0), refusal);
                EXPECT_TRUE(isShown(kind, told.value(1))) << told.value(1);
            } else {
                startFailure(kind, QStringLiteral("工程申请"));
                if (c.storeFirst) {
                    tvtest::dialogs().answer(Answer::OK);
                    w()->cmdEdit->click();
                    ASSERT_TRUE(w()->cmdCancel->isEnabled());
                    ++failuresShown;
                }
                tvtest::dialogs().answer(Answer::OK);
                w()->cmdCancel->click();
                stopFailure();
                EXPECT_EQ(tvtest::dialogs().messages().size(), failuresShown) << tvtest::dialogs().messages().join(u'|');
                for (const QString& m : tvtest::dialogs().messages())
                    EXPECT_TRUE(isShown(kind, m)) << m;
                EXPECT_EQ(w()->windowTitle(), QStringLiteral("已取消新增!"));
            }
            EXPECT_FALSE(w()->bEditing);
            expectNoOrderShown();
            EXPECT_TRUE(db().scalar(QStringLiteral("SELECT \"备注\" FROM \"工程申请\"")).isNull());
            // Once the orders can be read, the order is looked up as stored.
            lookUp(QStringLiteral("0001"));
            EXPECT_EQ(w()->txtName->text(), QStringLiteral("张三"));
            EXPECT_EQ(w()->txtLianXiRen->text(), c.changedElsewhere ? QStringLiteral("乙改") : QString());
            db().execute(QStringLiteral("DELETE FROM \"工程申请\""));
        }
    }
}

// A new order is stored, but another desk takes the orders (or the server goes) before the window
// reads it back: the clerk is told, and no order read before is shown in its place. The boxes keep
// the order as it was stored from them, under its number; the print question follows, and the
// order is there once the data can be read.
TEST_P(SharedWindowTest, AnOrderStoredButNotReadBackIsToldAndNoOtherOrderIsShownInItsPlace)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    w()->show();
    const QString printQuestion = desktop() ? QStringLiteral("已成功保存工程申请单,打印派工单吗？")
                                            : QStringLiteral("已成功保存工程申请单,打印派工单吗？(稍候将转到为用户收取相关费用界面)");
    int stored = 1;
    for (Failure kind : failures()) {
        SCOPED_TRACE(nameOf(kind));
        addOrder(QStringLiteral("0001"), QStringLiteral("旧单"));
        lookUp(QStringLiteral("0001"));
        ASSERT_EQ(w()->txtName->text(), QStringLiteral("旧单"));
        w()->cmdNew->click();
        const QString number = w()->txtGongdanBanHao->text();
        w()->txtLiuShuiHao->setText(key);
        w()->cmdNew->click();
        ASSERT_TRUE(subscriberFound(*w()));
        w()->cboLeiXing->setCurrentIndex(w()->cboLeiXing->findText(QStringLiteral("开户")));
        w()->txtLianXiRen->setText(QStringLiteral("张太太"));
        // The moment the window says the order is saved, the failure begins.
        bool begun = false;
        const QMetaObject::Connection said =
            QObject::connect(w(), &QWidget::windowTitleChanged, [&](const QString& title) {
                if (title == QStringLiteral("已保存单据!") && !begun) {
                    begun = true;
                    startFailure(kind, QStringLiteral("工程申请"));
                }
            });
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK).answer(Answer::No); // no work-order slip printed
        for (int i = 0; i < 20 && w()->bEditing; ++i)
            w()->cmdNew->click();
        QObject::disconnect(said);
        stopFailure();
        ASSERT_TRUE(begun);
        const QStringList told = tvtest::dialogs().messages();
        EXPECT_EQ(told.size(), 2) << told.join(u'|');
        EXPECT_TRUE(isShown(kind, told.value(0))) << told.value(0);
        EXPECT_EQ(told.value(1), printQuestion);
        EXPECT_FALSE(w()->bEditing);
        EXPECT_EQ(w()->windowTitle(), QStringLiteral("已保存单据!"));
        EXPECT_FALSE(hasCurrentOrder());
        EXPECT_EQ(w()->txtGongdanBanHao->text(), number);
        EXPECT_EQ(w()->txtName->text(), QStringLiteral("张三"));
        EXPECT_EQ(w()->txtLianXiRen->text(), QStringLiteral("张太太"));
        // Stored all the same, as the boxes show it.
        EXPECT_EQ(orders(), 1 + stored);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"联系人\" FROM \"工程申请\" WHERE \"工单编号\" = ?"), {number}).toString(),
                  QStringLiteral("张太太"));
        ++stored;
        db().execute(QStringLiteral("DELETE FROM \"工程申请\" WHERE \"工单编号\" = '0001'"));
    }
}

// The subscriber loaded for a new order is no longer in the register when it is saved: the clerk
// is told and the order stays open. When the register cannot be read again then, the clerk is told
// that too, and nobody stays loaded: the next 确定 looks the subscriber up again.
TEST_P(SharedWindowTest, ASubscriberReplacedSinceTheLoadWhoCannotBeReadAgainIsToldAndNotLeftLoaded)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    w()->show();
    for (Failure kind : failures()) {
        SCOPED_TRACE(nameOf(kind));
        w()->cmdNew->click();
        w()->txtLiuShuiHao->setText(key);
        w()->cmdNew->click();
        ASSERT_TRUE(subscriberFound(*w()));
        w()->cboLeiXing->setCurrentIndex(w()->cboLeiXing->findText(QStringLiteral("开户")));
        replaceSubscriber();
        tvtest::dialogs().clearShown();
        tvtest::WhileAsked refused(QStringLiteral("工单没有保存!"), [&] { startFailure(kind, QStringLiteral("用户资料")); });
        tvtest::dialogs().answer(Answer::OK).answer(Answer::OK);
        for (int i = 0; i < 20 && tvtest::dialogs().pending(); ++i)
            w()->cmdNew->click();
        stopFailure();
        const QStringList told = tvtest::dialogs().messages();
        EXPECT_EQ(told.size(), 2) << told.join(u'|');
        EXPECT_TRUE(told.value(0).endsWith(QStringLiteral("工单没有保存!"))) << told.value(0);
        EXPECT_TRUE(isShown(kind, told.value(1))) << told.value(1);
        EXPECT_TRUE(w()->bEditing);
        EXPECT_FALSE(subscriberFound(*w()));
        EXPECT_EQ(orders(), 0);
        w()->cmdCancel->click();
        db().execute(QStringLiteral("DELETE FROM \"用户资料\""));
        db().execute(QStringLiteral("DELETE FROM %1").arg(qid(desktop() ? QStringLiteral("收费级别") : QStringLiteral("用户类型"))));
        ASSERT_EQ(addSubscriber(QStringLiteral("张三")), key);
    }
}

} // namespace

TV_INSTANTIATE_EDITION_TEST(SharedWindowTest);
