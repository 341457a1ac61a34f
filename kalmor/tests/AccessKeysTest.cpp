// Every window of the server program opened as a clerk opens it, and its access keys read: no
// letter twice in one window.

#include "AccessKeys.h"
#include "TestSupport.h"

#include "DbSetup.h"
#include "MirrelApi.h"
#include "fEnter.h"
#include "fLinkData.h"
#include "fMoneyMode.h"
#include "fPgdFind.h"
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
        tv::kalmor::installServerEdition();
        tv::setProgramFolder(dir.path());
        main = std::make_unique<tv::kalmor::fMain>();
        tvtools::openLocalMain(*main, wireServer);
        tv::Shared::sCZYName = tv::kAdminName;
        main->show();
        // The windows ask what windows ask; the answers do not matter here.
        dialogs().onUnexpected = [](const QString&) {};
        tv::setModalHook([this](QDialog& d) {
            checkWindow(d);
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

    void checkWindow(QWidget& w)
    {
        const QString name =
            w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
        checked << name;
        for (const QString& clash : tv::accessKeyClashes(w))
            ADD_FAILURE() << name.toStdString() << ": " << clash.toStdString();
    }

    void checkOpenWindows()
    {
        for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
            if (sub->widget() && !checked.contains(sub->widget()->objectName()))
                checkWindow(*sub->widget());
        // Windows of their own (modeless, owned by the main window).
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top->isVisible() && !qobject_cast<QMenu*>(top)
                && !checked.contains(top->objectName()))
                checkWindow(*top);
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
    checkWindow(*tv::kalmor::fPay::instance()->payFind());
    tv::kalmor::fRPDangBanVuzEvuz statistics(main.get());
    checkWindow(statistics);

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
    checkWindow(login);
    tv::kalmor::fLinkData dataChoice;
    checkWindow(dataChoice);
    QString formula;
    tv::tariffs::fMoneyMode builder(&formula);
    checkWindow(builder);
    tv::kalmor::fPgdFind orderSearch;
    checkWindow(orderSearch);
    // The export window of every list.
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("户号"), QStringLiteral("名称")});
    std::unique_ptr<tv::MirrelApi> out = tv::createMirrel(tvtest::binDir());
    out->setLvw(&list);
    ASSERT_TRUE(out->DataOutWhithListView(1, dir.path(), QStringLiteral("用户")));
    auto* exportWindow = main->findChild<QDialog*>(QStringLiteral("DataOut"));
    ASSERT_TRUE(exportWindow);
    checkWindow(*exportWindow);
    delete exportWindow;
}

} // namespace
