/*
 * Gives each test its own data file and settings folder under dir_, and restores the earlier
 * settings afterwards. The data file must be created before session_ opens it. The helpers read
 * and write through Shared::cnn, so they need the open session.
 */
#include "DesktopAdminFixture.h"

#include "DbSetup.h"
#include "Settings.h"
#include "Shared.h"


namespace dunseltest {

using namespace tv;

void DesktopAdminTest::SetUp() {
    tvtest::DialogTest::SetUp();
    // Both old values are read before the setters below replace them, because TearDown puts them
    // back.
    oldRoot_ = Settings::root();
    oldOrganisation_ = Settings::organisation();
    Settings::setFolder(dir_.filePath(QStringLiteral("settings")));
    Settings::setOrganisation(QStringLiteral("Dunsel"));
    path_ = dir_.filePath(QStringLiteral("data/TV.Dat"));
    setup::createDesktop(path_, kAdminPassword, QStringLiteral("文件 pw"));
    session_.open(Db::openLocal(path_));
}

void DesktopAdminTest::TearDown() {
    session_.close();
    Settings::setOrganisation(oldOrganisation_);
    // An empty old root means there was no earlier folder to return to.
    if (!oldRoot_.isEmpty())
        Settings::setFolder(oldRoot_);
    tvtest::DialogTest::TearDown();
}

Db& DesktopAdminTest::db() {
    return *Shared::cnn;
}

void DesktopAdminTest::addOperator(const QString& name, const QString& password, const QStringList& rights,
                                   bool plain) {
    admintest::addOperator(db(), name, password, rights, plain);
}

bool DesktopAdminTest::star() {
    return Db::readBool(db().scalar(QStringLiteral("SELECT \"Star\" FROM \"System\"")));
}

void DesktopAdminTest::setStar(bool on) {
    db().execute(QStringLiteral("UPDATE \"System\" SET \"Star\" = ?"), {db().bindBool(on)});
}

QString DesktopAdminTest::stored(const char* key) {
    // The fallback text lets a test tell a key that was never stored from one stored empty.
    return Settings::get(kAppName, QStringLiteral("System"), QString::fromLatin1(key), QStringLiteral("<none>"));
}

} // namespace dunseltest
