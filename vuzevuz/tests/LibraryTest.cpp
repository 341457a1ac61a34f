#include "VzFixture.h"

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
}

TEST(LibraryLoad, MissingLibraryIsAnError) {
    QTemporaryDir empty;
    EXPECT_THROW(createVuzEvuz(empty.path()), AppError);
}

} // namespace

TV_INSTANTIATE_DB_TEST(LibraryTest);
