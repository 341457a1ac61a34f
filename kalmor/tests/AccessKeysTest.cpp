// Every window of the server program opened as a clerk opens it, and its access keys read: no
// letter twice in one window, and in the windows that live inside the main window no letter that
// the main menu's titles use (Alt+P must open 收费 whichever window is in front).

#include "AccessKeys.h"
#include "TestSupport.h"

#include "Db.h"
#include "DbSetup.h"
#include "MirrelApi.h"
#include "fEnter.h"
#include "fLinkData.h"
#include "fMoneyMode.h"
#include "fPgdFind.h"
#include "FeeContext.h"
#include "FeesModule.h"
#include "Modal.h"
#include "RegisterAdmin.h"
#include "RegisterSearch.h"
#include "RegisterSubscribers.h"
#include "RegisterTariffs.h"
#include "ServerEdition.h"
#include "ServerToolSupport.h"
#include "Shared.h"
#include "WorkOrdersModule.h"
#include "fMain.h"
#include "fPay.h"
#include "fPayFind.h"
#include "fRPDangBanVuzEvuz.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

using tvtest::dialogs;

void wireServer(tv::kalmor::fMain& main)
{
    tv::kalmor::registerAdminCommands(main);
    tv::kalmor::registerSubscriberWindows(main);
    tv::kalmor::registerSearchWindows(main);
    tv::kalmor::registerFees(main);
    tv::kalmor::registerTariffs(main);
    tv::kalmor::registerWorkOrders(main);
}

class ServerAccessKeys : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        tv::setup::createLocal(dir.path(), QStringLiteral("keys-password"));
        seed();
        tv::kalmor::installServerEdition();
        tv::setProgramFolder(dir.path());
        main = std::make_unique<tv::kalmor::fMain>();
        tvtools::openLocalMain(*main, wireServer);
        tv::Shared::sCZYName = tv::kAdminName;
        main->show();
        // The windows ask what windows ask; the answers do not matter here.
        dialogs().onUnexpected = [](const QString&) {};
        tv::setModalHook([this](QDialog& d) {
            checkWindow(d, false);
            d.reject();
        });
    }
    void TearDown() override
    {
        tv::setModalHook({});
        if (main) {
            for (QMdiSubWindow* w : main->mdiArea->subWindowList())
                delete w;
        }
        tv::kalmor::fPay::destroyInstance();
        main.reset();
        tv::closeConnection();
        tv::QtDialogs::setParentWidget(nullptr);
        DialogTest::TearDown();
    }

    // One subscriber, so that the payment window has someone to load.
    void seed()
    {
        auto db = tv::Db::openLocal(dir.filePath(QStringLiteral("Tv.mdb")));
        db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES ('居民', '15.5', '12.3')"));
        db->exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城东')"));
        db->exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", "
                                "\"用户类型\", \"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\", \"报装日期\") "
                                "VALUES ('000101', '张三', 'A101', '城东', '东街1号', '5551001', '居民', '2003-12-15', 1, 2, "
                                "5, 1, '2000-01-01')"));
    }

    // The letters the main menu's own titles take.
    QString menuLetters() const
    {
        QString letters;
        for (QAction* a : main->menuBar()->actions())
            if (const QChar c = tv::accessKey(a->text()); !c.isNull())
                letters += c;
        return letters;
    }

    void checkWindow(QWidget& w, bool insideMain)
    {
        const QString name =
            w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
        checked << name;
        for (const QString& clash : tv::accessKeyClashes(w, insideMain ? menuLetters() : QString()))
            ADD_FAILURE() << name.toStdString() << ": " << clash.toStdString();
    }

    void checkOpenWindows()
    {
        for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
            if (sub->widget() && !checked.contains(sub->widget()->objectName()))
                checkWindow(*sub->widget(), true);
        // Windows of their own (modeless, owned by the main window).
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top->isVisible() && !qobject_cast<QMenu*>(top)
                && !checked.contains(top->objectName()))
                checkWindow(*top, false);
    }

    QTemporaryDir dir;
    std::unique_ptr<tv::kalmor::fMain> main;
    QStringList checked;
};

TEST_F(ServerAccessKeys, EveryWindowOfTheMenusHasItsOwnLetters)
{
    // Commands that leave the program, start another one, copy data in or delete any are not run;
    // the charge statistics wait on their own modal loop, so their window is read unshown below.
    const QStringList skipped = {QStringLiteral("mnuExit"),      QStringLiteral("mnuTopic"),
                                 QStringLiteral("mnuHlpSerch"),  QStringLiteral("mnuDataIn"),
                                 QStringLiteral("mnuDelet"),     QStringLiteral("mnuPrintSetup"),
                                 QStringLiteral("mnuJieZhang")};
    const QStringList run = tv::runMenuCommands(
        *main->menuBar(), skipped,
        [this](const QString& name) {
            if (!main->hasCommand(name))
                return false;
            main->runCommand(name);
            return true;
        },
        [this] {
            QApplication::processEvents();
            checkOpenWindows();
        });
    // The payment window's found-subscribers list, opened from its search, and the charge
    // statistics.
    checkWindow(*tv::kalmor::fPay::instance()->payFind(), false);
    tv::kalmor::fRPDangBanVuzEvuz statistics(main.get());
    checkWindow(statistics, false);

    for (const char* window : {"fPay", "fPayFind", "fNewUser", "fPaiGongDan", "fUser", "fFindUser", "fSysUser",
                               "fSetting", "fViewMoney", "ffanwei", "fAbout", "fDanJu", "fJiBue", "fSFLX",
                               "fQiYi", "fAZRY", "fPView"})
        EXPECT_TRUE(checked.contains(QString::fromLatin1(window)))
            << window << " not reached; checked: " << checked.join(QLatin1Char(',')).toStdString()
            << "; run: " << run.join(QLatin1Char(',')).toStdString();
}

TEST_F(ServerAccessKeys, TheWindowsOpenedFromOtherWindowsHaveTheirOwnLetters)
{
    tv::kalmor::fEnter login;
    checkWindow(login, false);
    tv::kalmor::fLinkData dataChoice;
    checkWindow(dataChoice, false);
    QString formula;
    tv::tariffs::fMoneyMode builder(&formula);
    checkWindow(builder, false);
    tv::kalmor::fPgdFind orderSearch;
    checkWindow(orderSearch, false);
    // The export window of every list.
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("户号"), QStringLiteral("名称")});
    std::unique_ptr<tv::MirrelApi> out = tv::createMirrel(tvtest::binDir());
    out->setLvw(&list);
    ASSERT_TRUE(out->DataOutWhithListView(1, dir.path(), QStringLiteral("用户")));
    auto* exportWindow = main->findChild<QDialog*>(QStringLiteral("DataOut"));
    ASSERT_TRUE(exportWindow);
    checkWindow(*exportWindow, false);
    delete exportWindow;
}

// In the payment window Alt+P is the main menu's 收费, and 打印's own letter prints the
// subscriber's receipt.
TEST_F(ServerAccessKeys, ThePrintLetterOfThePaymentWindowPrints)
{
    tv::kalmor::FeeContext& fees = tv::kalmor::context();
    QList<QVariantList> printed;
    const auto restore = qScopeGuard([&fees, real = fees.printReceipt] { fees.printReceipt = real; });
    fees.printReceipt = [&printed](const QVariantList& values, bool) { printed << values; };
    main->runCommand(QStringLiteral("mnuSFLR"));
    tv::kalmor::fPay* pay = tv::kalmor::fPay::instance();
    pay->txtHuHao->setFocus();
    pay->txtHuHao->setText(QStringLiteral("000101"));
    QTest::keyClick(pay->txtHuHao, Qt::Key_Return);
    ASSERT_TRUE(pay->cmdPrint->isEnabled());
    QApplication::setActiveWindow(main.get());
    QApplication::processEvents();
    const auto altPlus = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QApplication::processEvents();
    };

    altPlus(Qt::Key_P);
    EXPECT_EQ(main->menuBar()->activeAction(), main->mnuSF->menuAction());
    EXPECT_FALSE(pay->cmdPrint->isDown()); // a button pressed by its letter is down until it clicks
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();

    pay->txtHuHao->setFocus();
    altPlus(Qt::Key_R);
    // As under the mouse, the button clicks a moment after it went down.
    EXPECT_TRUE(QTest::qWaitFor([&printed] { return !printed.isEmpty(); }, 2000));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("张三")));
}

} // namespace
