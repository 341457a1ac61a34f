#pragma once
// Fresh databases for tests, on either backend, with the schema, the System row and the operator
// "管理员" (password kTestAdminPassword).
//
//     class MyTest : public tvtest::DbTest {};
//     TEST_P(MyTest, Something) { tv::Db& d = db(); ... }
//     TV_INSTANTIATE_DB_TEST(MyTest);
//
// SQLite databases live in a temporary folder; PostgreSQL ones are new databases with unique names
// on the server named by TV_TEST_PG ("host:port"; user from PGUSER), dropped afterwards. Without
// TV_TEST_PG the PostgreSQL cases are skipped.

#include "Db.h"
#include "TestSupport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tvtest {

inline const QString kTestAdminPassword = QStringLiteral("test-admin-密码");

// The server for PostgreSQL tests (TV_TEST_PG), empty when not set.
QString testServer();
const char* backendName(tv::Backend b);

class TempDb {
public:
    // A fresh database with the schema applied. nullptr (and `skipReason` set) when the backend
    // is not available here.
    static std::unique_ptr<TempDb> create(tv::Backend backend, QString* skipReason = nullptr,
                                          bool seeded = true);
    ~TempDb();

    tv::Db& db() { return *db_; }
    tv::Backend backend() const { return backend_; }
    // SQLite: file path; PostgreSQL: database name.
    QString name() const { return name_; }
    // A second, independent connection to the same database (another workstation).
    std::unique_ptr<tv::Db> openAnother() const;

private:
    TempDb() = default;
    tv::Backend backend_ = tv::Backend::SQLite;
    std::unique_ptr<QTemporaryDir> dir_;
    QString name_;
    std::unique_ptr<tv::Db> db_;
};

// Desks working at the same time: `desks` threads, each with its own connection to `temp`'s
// database and its own settings application "desk<N>", start together and press `each` times.
// A press returns the number it stored, or throws AppError; what each desk stored and the
// failures it met come back per desk.
struct DeskRun {
    std::vector<QStringList> numbers;
    std::vector<QStringList> errors;
};
DeskRun runDesks(const TempDb& temp, int desks, int each,
                 const std::function<QString(int desk, tv::Db& db, const QString& app)>& press);

// Fixture parametrized by backend: db() is a fresh, seeded database for each test.
class DbTest : public DialogTest, public ::testing::WithParamInterface<tv::Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    tv::Db& db() { return temp_->db(); }
    TempDb& temp() { return *temp_; }
    bool isLocal() const { return GetParam() == tv::Backend::SQLite; }

private:
    std::unique_ptr<TempDb> temp_;
};

std::string backendParamName(const ::testing::TestParamInfo<tv::Backend>& info);

} // namespace tvtest

#define TV_INSTANTIATE_DB_TEST(Fixture)                                                                      \
    INSTANTIATE_TEST_SUITE_P(Backends, Fixture,                                                              \
                             ::testing::Values(tv::Backend::SQLite, tv::Backend::PostgreSQL),                \
                             ::tvtest::backendParamName)
