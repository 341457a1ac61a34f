/*
 * Surrounds each administration test with a database, a temporary settings folder and an open
 * session, set up in that order and undone in reverse.
 */
#include "AdminFixture.h"

#include "DbSetup.h"
#include "ServerShared.h"
#include "Settings.h"

namespace admintest {

using namespace tv;
using namespace tv::kalmor;

void AdminTest::SetUp() {
    tvtest::DbTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from the base, so it is tested here
    // before the database is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Each test starts without stored settings.
    oldSettings_ = Settings::root();
    Settings::setFolder(settingsDir_.path());
    session_.open(temp().openAnother());
    ServerShared::bLocalDb = isLocal();
}

void AdminTest::TearDown() {
    session_.close();
    // Empty when SetUp returned early; the settings folder was not changed then.
    if (!oldSettings_.isEmpty())
        Settings::setFolder(oldSettings_);
    tvtest::DbTest::TearDown();
}

void AdminTest::addOperator(const QString& name, const QString& password, const QStringList& without) {
    QStringList rights = setup::rightColumns();
    for (const QString& r : without)
        rights.removeAll(r);
    admintest::addOperator(db(), name, password, rights);
}

qlonglong AdminTest::count(const QString& table) {
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(qid(table))).toLongLong();
}

} // namespace admintest
