#include "VzFixture.h"

#include "Dialogs.h"
#include "OwnedWindow.h"
#include "VuzEvuzApi.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QWidget>

using namespace tv;

namespace {

class LibraryTest : public vztest::VzTest {};

// The library file itself, loaded the way callers load it, raises FindUnload through the interface.
TEST_P(LibraryTest, LoadedLibraryRaisesFindUnload) {
    std::unique_ptr<clsHZ> hz = createVuzEvuz(tvtest::binDir());
    ASSERT_TRUE(hz);
    EXPECT_EQ(hz->frmFind(), nullptr);
    EXPECT_EQ(hz->Lvw(), nullptr);
    std::vector<std::pair<QString, QString>> got;
    QString tableSeen;
    QObject::connect(hz.get(), &clsHZ::FindUnload, hz.get(),
                     [&](const QString& all, const QString& where, short&) {
                         got.emplace_back(all, where);
                         tableSeen = hz->findTable(); // the window is still loaded
                     });
    hz->ShowGetSql(db(), QStringLiteral("工资乙"));
    ASSERT_TRUE(hz->frmFind());
    EXPECT_EQ(hz->findTable(), QStringLiteral("工资乙"));
    hz->frmFind()->setWindowTitle(QStringLiteral("创建查询报表"));
    hz->frmFind()->close();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].first.isEmpty());
    EXPECT_TRUE(got[0].second.isEmpty());
    EXPECT_EQ(tableSeen, QStringLiteral("工资乙"));
    delete hz->frmFind(); // the library's own window: the next case makes it anew
}

// The library's windows, the query window, the summary wizard and its result window, belong to
// the main window the program set, though the library is loaded at run time: the window manager
// keeps them above the main window.
TEST_P(LibraryTest, ItsWindowsBelongToTheMainWindow) {
    QWidget main;
    main.setWindowTitle(QStringLiteral("Brevan有线电视收费系统"));
    main.show();
    QtDialogs::setParentWidget(&main);
    std::unique_ptr<clsHZ> hz = createVuzEvuz(tvtest::binDir());
    hz->ShowGetSql(db(), QStringLiteral("工资乙"));
    EXPECT_TRUE(tvtest::ownedByMain(hz->frmFind(), &main));
    hz->frmFind()->hide();
    hz->showWiz(db());
    QWidget* wizard = main.findChild<QWidget*>(QStringLiteral("fWizHZ"));
    EXPECT_TRUE(tvtest::ownedByMain(wizard, &main));
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("数据汇总向导"));
    QWidget* view = hz->fView();
    ASSERT_TRUE(view);
    view->show();
    EXPECT_TRUE(tvtest::ownedByMain(view, &main));
    EXPECT_EQ(view->windowTitle(), QStringLiteral("汇总向导结果"));
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QtDialogs::setParentWidget(nullptr);
}

TEST(LibraryLoad, MissingLibraryIsAnError) {
    QTemporaryDir empty;
    EXPECT_THROW(createVuzEvuz(empty.path()), AppError);
}

} // namespace

TV_INSTANTIATE_DB_TEST(LibraryTest);
