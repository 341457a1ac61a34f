// The accounting aid "账务辅助" opened from each edition's main window (the server edition on SQLite
// and PostgreSQL, the desktop edition on its data file), a window of its own over the main window:
// once one of its message boxes (shown for real, as the program shows them) has been answered, the
// keyboard is back in the aid, on the control that had it.

#include "DayChargesView.h"
#include "Editions.h"
#include "MainFrame.h"
#include "RealBoxes.h"
#include "RecordSet.h"
#include "Shared.h"

#include "DesktopReports.h"
#include "FeesModule.h"
// Both editions name their main window's header fMain.h.
#include "../../../dunsel/app/fMain.h"
#include "../../../kalmor/app/fMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace tv;
using tvtest::dialogs;

namespace {

class DayViewInMainWindowTest : public tvtest::EditionTest {
protected:
    void setUpEdition() override
    {
        Shared::cnn = openAnother();
        Shared::sCZYName = kAdminName;
        Shared::rsLog = std::make_unique<RecordSet>(*Shared::cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"),
                                                    QVariantList{}, QStringLiteral("上机日志"));
        if (desktop()) {
            auto m = std::make_unique<dunsel::fMain>();
            dunsel::registerDesktopReports(*m);
            main_ = std::move(m);
        } else {
            auto m = std::make_unique<kalmor::fMain>();
            kalmor::registerFees(*m);
            main_ = std::move(m);
        }
        main_->show();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }
    void TearDown() override
    {
        delete aid();
        main_.reset();
        Shared::rsLog.reset();
        Shared::cnn.reset();
        Shared::sCZYName.clear();
        tvtest::EditionTest::TearDown();
    }

    fees::DayChargesView* aid() const { return main_ ? main_->findChild<fees::DayChargesView*>() : nullptr; }

    std::unique_ptr<MainFrame> main_;
};

TEST_P(DayViewInMainWindowTest, AfterAMessageBoxTheKeyboardIsBackInTheAid)
{
    main_->runCommand(QStringLiteral("mnuViewSF"));
    fees::DayChargesView* w = aid();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
    tvtest::RealBoxes real;

    struct Case {
        const char* name;
        QString operatorName;
        QPushButton* fees::DayChargesView::*button;
        QList<Answer> answers;
        QStringList told;
    };
    const QString node = w->trvMoeny->topLevelItem(0)->text(0);
    const QList<Case> cases = {
        {"删除所有 by a clerk", QStringLiteral("张三"), &fees::DayChargesView::cmdDelAll, {Answer::OK},
         {QStringLiteral("必须由系统管理员删除所有收费记录的权限!")}},
        {"删除 declined", kAdminName, &fees::DayChargesView::cmdDel, {Answer::No},
         {QStringLiteral("删除") + node + QStringLiteral("的收费记录吗?")}},
        {"删除 done", kAdminName, &fees::DayChargesView::cmdDel, {Answer::Yes, Answer::OK},
         {QStringLiteral("删除") + node + QStringLiteral("的收费记录吗?"), QStringLiteral("共有0条记录被删除!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shared::sCZYName = c.operatorName;
        w->trvMoeny->setFocus();
        w->trvMoeny_NodeClick(w->trvMoeny->topLevelItem(0));
        ASSERT_EQ(QApplication::focusWidget(), w->trvMoeny);
        dialogs().clearShown();
        for (Answer a : c.answers)
            dialogs().answer(a);
        (w->*c.button)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs().messages(), c.told);
        EXPECT_EQ(QApplication::activeWindow(), w);
        EXPECT_EQ(QApplication::focusWidget(), w->trvMoeny);
    }
}

} // namespace

TV_INSTANTIATE_EDITION_TEST(DayViewInMainWindowTest);
