// The two menu commands open their editors only for an operator holding the right "资料录入".

#include "RegisterTariffs.h"
#include "Shared.h"
#include "TariffFixture.h"
#include "WindowFit.h"
#include "fJiBue.h"
#include "fSFLX.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace tv;
using namespace tv::tariffs;
using namespace tv::kalmor;
using tvtest::dialogs;

namespace {

class TariffCommands : public tariffstest::TariffTest {
protected:
    void SetUp() override {
        TariffTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openUserTypes();
        Shared::cnn = temp().openAnother();
    }
    void TearDown() override {
        delete fSFLX::instance(false);
        delete fJiBue::instance(false);
        Shared::cnn.reset();
        Shared::sCZYName.clear();
        TariffTest::TearDown();
    }
};

TEST_P(TariffCommands, TheEditorsOpenOnlyWithTheRight) {
    Shared::sCZYName = QStringLiteral("无此人");
    dialogs().answer(Answer::OK).answer(Answer::OK);
    runChargeTypes();
    runUserTypes();
    const QString refusal = QStringLiteral("对不起，您无'资料录入'权限!请通过管理员为您设置该权限!");
    EXPECT_EQ(dialogs().messages(), (QStringList{refusal, refusal}));
    EXPECT_EQ(fSFLX::instance(false), nullptr);
    EXPECT_EQ(fJiBue::instance(false), nullptr);

    Shared::sCZYName = kAdminName;
    runChargeTypes();
    runUserTypes();
    ASSERT_NE(fSFLX::instance(false), nullptr);
    ASSERT_NE(fJiBue::instance(false), nullptr);
    EXPECT_EQ(openForms, 2);
    // A second command shows the same window again.
    fSFLX* first = fSFLX::instance(false);
    runChargeTypes();
    EXPECT_EQ(fSFLX::instance(false), first);
    EXPECT_EQ(dialogs().messages().size(), 2);
}

TEST_P(TariffCommands, TheEditorsStandWholeInsideTheMainWindowOfAnSvgaDesk) {
    // The client area of the main window on an 800 x 600 screen, below its menu and tool bars.
    QMdiArea area;
    area.resize(800, 490);
    area.show();
    QMdiSubWindow* first = area.addSubWindow(new fSFLX);
    first->show();
    fitInsideArea(first);
    auto* editor = new fJiBue;
    QMdiSubWindow* second = area.addSubWindow(editor);
    second->move(300, 250); // where a cascade might put it
    second->show();
    fitInsideArea(second);
    const QRect room = area.viewport()->rect();
    for (QMdiSubWindow* sub : {first, second})
        EXPECT_TRUE(room.contains(sub->geometry())) << sub->widget()->objectName().toStdString();
    EXPECT_EQ(second->y(), 0); // the subscriber-type editor stands at the top
    EXPECT_EQ(editor->size(), editor->size().expandedTo(editor->minimumSizeHint()));

    // A window larger than the area is made to fit it.
    auto* big = new QWidget;
    big->resize(1200, 900);
    QMdiSubWindow* third = area.addSubWindow(big);
    third->show();
    fitInsideArea(third);
    EXPECT_TRUE(room.contains(third->geometry()));
}

TV_INSTANTIATE_DB_TEST(TariffCommands);

} // namespace
