/*
 * Gives each desktop test its own copy of a data file, a clean settings file and reset shared
 * state, then creates the windows. The helpers prepare or read that file through connections of
 * their own, apart from the one the program under test holds. Data that the start-up reads must
 * therefore be written before the test starts the window.
 */
#include "DesktopFixture.h"

#include "DataFile.h"
#include "DbSetup.h"
#include "DesktopShared.h"
#include "Password.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"

#include <QFile>

namespace tvtest {

namespace {
// One data file made per test run and copied for each test: hashing the passwords is slow on purpose.
QString& templateFile() {
    static QString f;
    return f;
}
QTemporaryDir& templateDir() {
    static QTemporaryDir d;
    return d;
}
} // namespace

void DesktopTest::SetUp() {
    DialogTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    // The path is empty until the first test of the run, so createDesktop() and its hashing run
    // once and later tests just copy.
    if (templateFile().isEmpty()) {
        templateFile() = templateDir().filePath(QStringLiteral("TV.Dat"));
        tv::setup::createDesktop(templateFile(), kAdminPassword, kDataPassword);
    }
    ASSERT_TRUE(QFile::copy(templateFile(), dataFile()));
    tv::setProgramFolder(dir.path());
    // Settings left by an earlier test, such as DataPath, would change which file the start looks
    // for.
    QFile::remove(tv::Settings::fileOf(tv::kAppName));
    // A password accepted earlier in the run would let the file open without asking, and the
    // scripted password would go unused.
    tv::dunsel::forgetDataPassword();
    tv::Shared::iOpenForms = 0;
    tv::dunsel::DesktopShared::bStar = false;
    makeWindows();
}

void DesktopTest::rememberDataFile() {
    tv::Settings::save(tv::kAppName, QStringLiteral("App"), QStringLiteral("DataPath"), dataFile());
}

QString DesktopTest::storedDataPath() const {
    return tv::Settings::get(tv::kAppName, QStringLiteral("App"), QStringLiteral("DataPath"));
}

std::unique_ptr<tv::Db> DesktopTest::openData() {
    return tv::Db::openLocal(dataFile());
}

void DesktopTest::addOperator(const QString& name, const QString& password, bool systemRight) {
    auto db = openData();
    db->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\", \"系统设置\") VALUES (?, ?, ?)"),
                {name, tv::password::hash(password), db->bindBool(systemRight)});
}

// A null balance is stored as NULL, not as 0. Other values go through their text, so 10.5 is
// parsed from "10.5"; text that Money cannot parse must not be passed, as the result is
// dereferenced unchecked.
void DesktopTest::addSubscriber(const QString& number, const QVariant& balance, bool billing) {
    auto db = openData();
    db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"名称\", \"计费状态\", \"当前余额\") "
                               "VALUES (?, ?, ?, ?)"),
                {number, QStringLiteral("用户") + number, db->bindBool(billing),
                 balance.isNull() ? QVariant() : tv::Db::bindMoney(*tv::Money::parse(balance.toString()))});
}

void DesktopTest::setSystem(const QVariant& month, const QVariant& date) {
    auto db = openData();
    // There is no WHERE, so the values go to whatever rows System holds.
    db->execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = ?, \"Date\" = ?"),
                {month, date.isNull() ? QVariant() : db->bindDate(date.toDate())});
}

// The column name is pasted into the SQL as an identifier, so pass a fixed name from the test.
QVariant DesktopTest::systemValue(const char* column) {
    return openData()->scalar(QStringLiteral("SELECT \"%1\" FROM \"System\"").arg(QString::fromLatin1(column)));
}

} // namespace tvtest
