#pragma once
// Tests of shared code run over both editions: the server edition on each database, the desktop
// edition on its data file.
//
//     class MyTest : public tvtest::EditionTest {
//         void setUpEdition() override { ... }   // what the test adds, once the data is there
//     };
//     TV_INSTANTIATE_EDITION_TEST(MyTest);

#include "Settings.h"
#include "TestDb.h"
#include "TestSupport.h"
#include "Underneath.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tvtest {

enum class Edition { Server, Desktop };

struct EditionCase {
    Edition edition;
    tv::Backend backend; // the server edition's database; the desktop edition keeps its data file
};

inline const EditionCase kServerLocal{Edition::Server, tv::Backend::SQLite};
inline const EditionCase kServerShared{Edition::Server, tv::Backend::PostgreSQL};
inline const EditionCase kDesktop{Edition::Desktop, tv::Backend::SQLite};

inline std::string editionName(const ::testing::TestParamInfo<EditionCase>& info)
{
    if (info.param.edition == Edition::Desktop)
        return "Desktop";
    return std::string("Server") + backendName(info.param.backend);
}

// A fresh database of the edition's case (the server's on its backend, skipped when that cannot be
// had; the desktop's data file) and a settings folder of the test's own, the settings' folder and
// organisation as they were given back afterwards. Once the data is there, setUpEdition() adds
// what the subclass sets up; a case that is skipped or failed gets no further.
class EditionTest : public DialogTest, public ::testing::WithParamInterface<EditionCase> {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        oldRoot_ = tv::Settings::root();
        oldOrganisation_ = tv::Settings::organisation();
        tv::Settings::setFolder(settingsDir_.path());
        if (desktop()) {
            desktopDb_ = std::make_unique<DesktopDb>();
        } else {
            QString why;
            serverDb_ = TempDb::create(GetParam().backend, &why);
            if (!serverDb_)
                GTEST_SKIP() << why.toStdString();
        }
        setUpEdition();
    }
    // What a subclass sets up over the edition's data (a subclass of a subclass calls its base's
    // first).
    virtual void setUpEdition() {}
    void TearDown() override
    {
        tv::Settings::setOrganisation(oldOrganisation_);
        if (!oldRoot_.isEmpty())
            tv::Settings::setFolder(oldRoot_);
        DialogTest::TearDown();
    }

    bool desktop() const { return GetParam().edition == Edition::Desktop; }
    tv::Db& db() { return desktop() ? desktopDb_->db() : serverDb_->db(); }
    // Another connection to the same data (another desk, or the program's own).
    std::unique_ptr<tv::Db> openAnother() const
    {
        return desktop() ? desktopDb_->openAnother() : serverDb_->openAnother();
    }
    // The desktop's data file (desktop cases only).
    const DesktopDb& desktopDb() const { return *desktopDb_; }

    // Runs `run` once under each failure a clerk can meet reading `table` through `waiter` in this
    // case: another desk holding the table (the whole file on a local database), and on the
    // PostgreSQL server the server gone. `run` gets the text the error box begins with.
    void underEachFailure(const QString& table, tv::Db& waiter,
                          const std::function<void(const QString& says)>& run)
    {
        for (Failure kind : failuresOf(waiter)) {
            SCOPED_TRACE(kind == Failure::Held ? "another desk holds " + table.toStdString() : "the server is gone");
            Failing failing(kind, [this] { return openAnother(); }, waiter, table);
            failing.start();
            if (kind == Failure::Gone)
                run(QStringLiteral("与数据库服务器“"));
            else
                run(waiter.isLocal() ? QStringLiteral("数据文件正被其他工作站使用，请稍后再试。")
                                     : QStringLiteral("数据正被其他工作站修改，请稍后再试。"));
        }
    }

private:
    QTemporaryDir settingsDir_;
    QString oldRoot_;
    QString oldOrganisation_;
    std::unique_ptr<TempDb> serverDb_;
    std::unique_ptr<DesktopDb> desktopDb_;
};

} // namespace tvtest

#define TV_INSTANTIATE_EDITION_TEST(Fixture)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Editions, Fixture,                                                              \
                             ::testing::Values(::tvtest::kServerLocal, ::tvtest::kServerShared,              \
                                               ::tvtest::kDesktop),                                          \
                             ::tvtest::editionName)
