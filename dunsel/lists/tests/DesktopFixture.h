#pragma once
// A desktop data file for each test: a copy of one made by the schema set-up (the password hashing
// runs once per test program), with helpers to add subscribers.

#include "Db.h"
#include "DbSetup.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace dtest {

class DesktopTest : public tvtest::DialogTest {
protected:
    static void SetUpTestSuite()
    {
        made_ = new QTemporaryDir;
        tv::setup::createDesktop(made_->filePath(QStringLiteral("TV.Dat")), QStringLiteral("管理 pw"),
                                 QStringLiteral("文件 pw"));
    }
    static void TearDownTestSuite()
    {
        delete made_;
        made_ = nullptr;
    }
    void SetUp() override
    {
        tvtest::DialogTest::SetUp();
        const QString path = dir_.filePath(QStringLiteral("TV.Dat"));
        ASSERT_TRUE(QFile::copy(made_->filePath(QStringLiteral("TV.Dat")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db_ = tv::Db::openLocal(path);
    }
    void TearDown() override
    {
        db_.reset();
        tvtest::DialogTest::TearDown();
    }
    tv::Db& db() { return *db_; }
    // A second connection to the same file (another copy of the program).
    std::unique_ptr<tv::Db> openAnother() { return tv::Db::openLocal(dir_.filePath(QStringLiteral("TV.Dat"))); }

    void addUser(const QString& number, const QString& name = QString(), const QString& address = QString(),
                 const QVariant& billing = 1)
    {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"名称\", \"地址\", \"计费状态\") "
                                    "VALUES (?, ?, ?, ?)"),
                     {number, name.isNull() ? QVariant() : name, address.isNull() ? QVariant() : address, billing});
    }

private:
    static inline QTemporaryDir* made_ = nullptr;
    QTemporaryDir dir_;
    std::unique_ptr<tv::Db> db_;
};

} // namespace dtest
