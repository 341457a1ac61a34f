// The account window's shared behaviour, as both editions' windows show it: the server edition on
// SQLite and PostgreSQL, the desktop edition on its data file.

#include "Clock.h"
#include "Db.h"
#include "DesktopShared.h"
#include "Editions.h"
#include "MainFrame.h"
#include "ServerAccounts.h"
#include "Shared.h"

// Both editions name their account window's header fNewUser.h.
#include "../../../dunsel/subscribers/fNewUser.h"
#include "../../../kalmor/subscribers/fNewUser.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace tv;
using namespace tv::kalmor;
using tvtest::dialogs;

namespace {

// The edition's account window over its data, with the region "城区", the installer "王师傅" and
// the type (charge level) "普通" the data knows.
class AccountWindowTest : public tvtest::EditionTest {
protected:
    void setUpEdition() override
    {
        if (!desktop()) {
            Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
            tvtest::seedServerAccounts(db());
            server_ = std::make_unique<tvtest::ServerAccountEnv>(db(), [](const QString&) { return true; });
            return;
        }
        Clock::setNow(QDateTime(QDate(2026, 11, 20), QTime(10, 0)));
        db().execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城区')"));
        db().execute(QStringLiteral("INSERT INTO \"安装人员\" (\"Name\") VALUES ('王师傅')"));
        db().execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"初装费\", \"月租合计\") VALUES ('普通', ?, ?)"),
                     {Db::bindMoney(Money::yuan(300)), Db::bindMoney(Money::fen(1850))});
        db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 7"));
        dunsel::DesktopShared::sngNextBanHao = 0;
        Shared::cnn = openAnother();
        Shared::sCZYName = kAdminName;
    }

    void TearDown() override
    {
        delete desk_.data();
        dunsel::workOrderWindow() = nullptr;
        dunsel::DesktopShared::bStar = false;
        Shared::cnn.reset();
        Shared::sCZYName.clear();
        server_.reset();
        Clock::reset();
        tvtest::EditionTest::TearDown();
    }

    // One account of the data's region, type and installer.
    void addAccount()
    {
        if (desktop()) {
            dunsel::Account a;
            a.cableNo = QStringLiteral("A0001");
            a.name = QStringLiteral("张三");
            a.address = QStringLiteral("路");
            a.region = QStringLiteral("城区");
            a.level = QStringLiteral("普通");
            a.installer = QStringLiteral("王师傅");
            dunsel::AccountStore(*Shared::cnn).open(a, false, false, QString());
            return;
        }
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", \"地址\", \"主机数\", "
                                    "\"分机数\", \"终止日期\", \"接通状态\") VALUES ('000001', '用户000001', '城区', ?, "
                                    "'路000001', 1, 0, ?, 1)"),
                     {plateValue(QStringLiteral("A1")), db().bindDate(QDate(2026, 12, 31))});
    }

    // The edition's account window as the clerk opens it over the data stored now: the desktop's
    // in its initial entry (whose box is answered) unless the data file is `inUse` (the server's
    // has no initial entry).
    AccountWindow* open(bool inUse = false)
    {
        if (desktop()) {
            dunsel::DesktopShared::bStar = inUse;
            if (!inUse)
                dialogs().answer(Answer::OK);
            desk_ = new dunsel::fNewUser(*Shared::cnn);
            return desk_;
        }
        server_->users().requery();
        fNewUser* w = fNewUser::instance();
        w->show();
        QApplication::setActiveWindow(w);
        return w;
    }

    // The new-account button ("新增用户" and its confirmation).
    QPushButton* newButton(AccountWindow* w) const
    {
        return desktop() ? static_cast<dunsel::fNewUser*>(w)->CmdNew : static_cast<fNewUser*>(w)->cmdNew;
    }

    // Fills what the clerk must type in a new account; the lists are picked from (which, on the
    // server, computes the fees).
    void fillRequired(AccountWindow* w)
    {
        auto pick = [](QComboBox* c, const QString& t) {
            c->setCurrentIndex(c->findText(t));
            emit c->activated(c->currentIndex());
        };
        w->txtName->setText(QStringLiteral("张三"));
        pick(w->cboQiYi, QStringLiteral("城区"));
        w->txtAddress->setText(QStringLiteral("城东路 1 号"));
        pick(w->cboAZRY, QStringLiteral("王师傅"));
        pick(w->cboLX, QStringLiteral("普通"));
    }

    // The text boxes only the edition's window has, with the names its refusals give them.
    std::vector<std::pair<QLineEdit*, QString>> editionBoxes(AccountWindow* w) const
    {
        if (desktop())
            return {{static_cast<dunsel::fNewUser*>(w)->txtDW, QStringLiteral("单位")}};
        return {};
    }

    // The buttons only the edition's window has that need an account shown (the server's 费用, the
    // desktop's 查找).
    std::vector<QPushButton*> editionAccountButtons(AccountWindow* w) const
    {
        if (desktop())
            return {static_cast<dunsel::fNewUser*>(w)->cmdFind};
        return {static_cast<fNewUser*>(w)->cmdFeiYong};
    }

    int accounts() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\"")).toInt(); }

private:
    std::unique_ptr<tvtest::ServerAccountEnv> server_;
    QPointer<dunsel::fNewUser> desk_;
};

// With no account stored, the window offers only a new account: the caption counts none, the
// boxes are closed and every button that needs an account is off.
TEST_P(AccountWindowTest, AnEmptyRegisterOffersOnlyANewAccount)
{
    AccountWindow* w = open();
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:0  第:0"));
    EXPECT_TRUE(newButton(w)->isEnabled());
    EXPECT_FALSE(w->txtName->isEnabled());
    std::vector<QPushButton*> off = {w->cmdEdit,    w->cmdCancel, w->cmdDelet, w->cmdFind2, w->cmdPrint,
                                     w->cmdPrintDJ, w->cmdSetup,  w->cmdYJ};
    for (QPushButton* b : editionAccountButtons(w))
        off.push_back(b);
    for (QPushButton* b : off)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// The region, installer and type lists take no typing: what is typed into them is dropped.
TEST_P(AccountWindowTest, ListsTakeNoTyping)
{
    AccountWindow* w = open();
    newButton(w)->click();
    ASSERT_TRUE(w->editing());
    for (QComboBox* c : {w->cboQiYi, w->cboAZRY, w->cboLX}) {
        c->setFocus();
        QTest::keyClicks(c, "abc");
        QTest::keyClick(c, Qt::Key_Backspace);
        EXPECT_EQ(c->currentText(), QString()) << c->objectName().toStdString();
    }
    w->cmdCancel->click();
}

// A text box holding a pasted control character (tab and line break are text) refuses the save,
// naming the box, in an edit and in a new account; nothing is stored until it is mended.
TEST_P(AccountWindowTest, AControlCharacterInATextBoxIsRefusedNamingTheBox)
{
    addAccount();
    AccountWindow* w = open();
    // Each box is named as its column is.
    std::vector<std::pair<QLineEdit*, QString>> boxes = {{w->txtName, QStringLiteral("名称")},
                                                         {w->txtAddress, QStringLiteral("地址")},
                                                         {w->txtDH, QStringLiteral("电话")},
                                                         {w->txtBeiZhu, QStringLiteral("备注")}};
    for (const auto& b : editionBoxes(w))
        boxes.push_back(b);
    auto stored = [&](const QString& column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM \"用户资料\"").arg(qid(column))).toString();
    };
    for (const auto& [box, name] : boxes) {
        SCOPED_TRACE(name.toStdString());
        const QString before = stored(name);
        w->cmdEdit->click();
        ASSERT_TRUE(w->editing());
        ASSERT_EQ(w->mode(), 2);
        box->setText(QStringLiteral("东") + QChar(u'\0') + QStringLiteral("街"));
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        w->cmdEdit->click();
        EXPECT_EQ(dialogs().messages(), QStringList{name + QStringLiteral("含有不可见的控制字符。")});
        EXPECT_TRUE(w->editing());
        EXPECT_EQ(w->mode(), 2);
        EXPECT_EQ(stored(name), before);
        box->setText(QStringLiteral("东\t街"));
        w->cmdEdit->click();
        EXPECT_FALSE(w->editing());
        EXPECT_EQ(w->mode(), 0);
        EXPECT_EQ(stored(name), QStringLiteral("东\t街"));
    }

    const struct {
        QLineEdit* box;
        QString text;
        QString refusal;
    } added[] = {{w->txtBeiZhu, QStringLiteral("备") + QChar(0x1B), QStringLiteral("备注含有不可见的控制字符。")},
                 {w->txtDH, QStringLiteral("555") + QChar(0x1B), QStringLiteral("电话含有不可见的控制字符。")}};
    for (const auto& a : added) {
        SCOPED_TRACE(a.refusal.toStdString());
        newButton(w)->click();
        fillRequired(w);
        a.box->setText(a.text);
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        for (int i = 0; i < 20 && dialogs().pending(); ++i)
            newButton(w)->click();
        EXPECT_EQ(dialogs().messages(), QStringList{a.refusal});
        EXPECT_TRUE(w->editing());
        EXPECT_EQ(w->mode(), 1);
        EXPECT_EQ(accounts(), 1);
        w->cmdCancel->click();
    }
}

// While an account is being added, switching to another of the program's windows and closing the
// window are refused, each attempt once (the refusal's own message box is not taken for leaving);
// once the entry is given up the clerk may leave and close it.
TEST_P(AccountWindowTest, LeavingWhileAnAccountIsAddedIsRefusedUntilItIsGivenUp)
{
    addAccount();
    MainFrame main;
    main.resize(800, 600);
    main.show();
    AccountWindow* w = open(true);
    main.showChild(w, false);
    auto* other = new QWidget;
    main.showChild(other, true);
    QMdiSubWindow* mine = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QMdiSubWindow* theirs = qobject_cast<QMdiSubWindow*>(other->parentWidget());
    main.mdiArea->setActiveSubWindow(mine);
    QApplication::processEvents();
    newButton(w)->click();
    ASSERT_TRUE(w->editing());

    const QString refused = QStringLiteral(
        "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");
    dialogs().answer(Answer::OK);
    main.mdiArea->setActiveSubWindow(theirs);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(dialogs().messages(), QStringList{refused});
    EXPECT_EQ(main.mdiArea->activeSubWindow(), mine);
    EXPECT_TRUE(w->editing());
    // A second attempt is refused again.
    dialogs().answer(Answer::OK);
    main.mdiArea->setActiveSubWindow(theirs);
    QApplication::processEvents();
    EXPECT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(main.mdiArea->activeSubWindow(), mine);
    // Closing is refused the same way.
    dialogs().answer(Answer::OK);
    EXPECT_FALSE(w->closeWindow());
    EXPECT_EQ(dialogs().messages(), (QStringList{refused, refused, refused}));

    // Given up, the switch is free and the window closes.
    w->cmdCancel->click();
    EXPECT_FALSE(w->editing());
    main.mdiArea->setActiveSubWindow(theirs);
    EXPECT_EQ(main.mdiArea->activeSubWindow(), theirs);
    EXPECT_EQ(dialogs().messages().size(), 3);
    EXPECT_TRUE(w->closeWindow());
    QApplication::processEvents();
}

// Another window hands an account to the account window through its one call while the window,
// inside the main window, shows another account: the edit and the delete act on the account
// handed over and on no other; an account no longer there moves nothing; an entry open in the
// window stays, and the window says why.
TEST_P(AccountWindowTest, AnAccountHandedOverIsTheOneEditedAndDeleted)
{
    // Three accounts, each paid ahead (the server's question) with a balance (the desktop's).
    QStringList keys;
    for (int i = 1; i <= 3; ++i) {
        if (desktop()) {
            dunsel::Account a;
            a.cableNo = QStringLiteral("A000%1").arg(i);
            a.name = QStringLiteral("用户%1").arg(i);
            a.address = QStringLiteral("路");
            a.region = QStringLiteral("城区");
            a.level = QStringLiteral("普通");
            a.installer = QStringLiteral("王师傅");
            a.balance = Money::yuan(5);
            dunsel::AccountStore(*Shared::cnn).open(a, false, false, QString());
            keys << a.cableNo;
        } else {
            keys << QStringLiteral("00000%1").arg(i);
            db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"地址\", \"主机数\", "
                                        "\"分机数\", \"终止日期\", \"接通状态\") VALUES (?, ?, '城区', '路', 1, 0, ?, 1)"),
                         {keys.back(), QStringLiteral("用户%1").arg(i), db().bindDate(QDate(2026, 12, 31))});
        }
    }
    const QString keyColumn = desktop() ? QStringLiteral("有线编号") : QStringLiteral("户号");
    auto phoneOf = [&](const QString& key) {
        return db().scalar(QStringLiteral("SELECT \"电话\" FROM \"用户资料\" WHERE %1 = ?").arg(qid(keyColumn)), {key})
            .toString();
    };
    auto stored = [&] {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM \"用户资料\" ORDER BY %1").arg(qid(keyColumn)));
        while (q.next())
            out << q.value(0).toString();
        return out;
    };

    MainFrame main;
    main.resize(800, 600);
    main.show();
    if (!desktop())
        subscriberEnv().showChild = [&main](QWidget* c) { main.showChild(c, false); };
    AccountWindow* w = open(true);
    main.showChild(w, false);
    auto shown = [&] {
        return desktop() ? static_cast<dunsel::fNewUser*>(w)->cboBanHao->currentText()
                         : static_cast<fNewUser*>(w)->txtHuHao->text();
    };
    auto* other = new QWidget;
    main.showChild(other, true);
    QMdiSubWindow* mine = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QMdiSubWindow* theirs = qobject_cast<QMdiSubWindow*>(other->parentWidget());
    // The window shows the first account; the clerk goes to another window.
    auto leaveOnFirst = [&] {
        main.mdiArea->setActiveSubWindow(mine);
        ASSERT_TRUE(w->FindUser(keys[0]));
        main.mdiArea->setActiveSubWindow(theirs);
        QApplication::processEvents();
        ASSERT_EQ(shown(), keys[0]);
    };
    using Shown = AccountWindow::Shown;
    using Purpose = AccountWindow::Purpose;

    leaveOnFirst();
    if (desktop())
        dialogs().answer(Answer::OK); // "此操作正常情况应在派工界面进行…": the edit was not asked by a work order
    EXPECT_EQ(w->showAccount(keys[2], Purpose::Edit), Shown::Done);
    EXPECT_EQ(main.mdiArea->activeSubWindow(), mine);
    ASSERT_TRUE(w->editing());
    EXPECT_EQ(shown(), keys[2]);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("用户3"));
    w->txtDH->setText(QStringLiteral("5550003"));
    w->cmdEdit->click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(phoneOf(keys[2]), QStringLiteral("5550003"));
    EXPECT_EQ(phoneOf(keys[0]), QString());

    leaveOnFirst();
    dialogs().clearShown();
    dialogs().answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_EQ(w->showAccount(keys[2], Purpose::Delete), Shown::Done);
    const QString first = desktop() ? QStringLiteral("',账户余额不为0!(服务未到期或欠费),真的要删除吗？")
                                    : QStringLiteral("',服务未到期或欠费,真的要删除吗？");
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("用户:'") + keys[2] + first,
                           QStringLiteral("删除此用户将不可撤消操作， 确实要删除用户: '") + keys[2] + QStringLiteral("'")}));
    EXPECT_EQ(stored(), (QStringList{keys[0], keys[1]}));

    // The clerk says no: shown on the account, nothing deleted.
    leaveOnFirst();
    dialogs().answer(Answer::Yes).answer(Answer::No);
    EXPECT_EQ(w->showAccount(keys[1], Purpose::Delete), Shown::NotDone);
    EXPECT_EQ(shown(), keys[1]);
    EXPECT_EQ(stored(), (QStringList{keys[0], keys[1]}));

    // An account gone: nothing moves and nothing is asked.
    leaveOnFirst();
    dialogs().clearShown();
    EXPECT_EQ(w->showAccount(keys[2], Purpose::Delete), Shown::NoSuchAccount);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(shown(), keys[0]);

    // An entry open: the window says so, and the entry stays.
    main.mdiArea->setActiveSubWindow(mine);
    newButton(w)->click();
    ASSERT_EQ(w->mode(), 1);
    dialogs().answer(Answer::OK);
    EXPECT_EQ(w->showAccount(keys[1], Purpose::Edit), Shown::EntryOpen);
    EXPECT_EQ(dialogs().messages().back(), AccountWindow::kLeaveRefused);
    EXPECT_EQ(w->mode(), 1);
    w->cmdCancel->click();
    EXPECT_EQ(stored(), (QStringList{keys[0], keys[1]}));
}

} // namespace

TV_INSTANTIATE_EDITION_TEST(AccountWindowTest);
