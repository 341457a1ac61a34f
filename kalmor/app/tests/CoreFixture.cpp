/*
 * Gives a test its own program folder with a new local database, no stored settings and new
 * windows. The folder must be set and filled before the windows are made. The data helpers open a
 * connection of their own to Tv.mdb for the one statement, apart from the program's.
 */
#include "CoreFixture.h"

#include "DbSetup.h"
#include "OpenData.h"
#include "Password.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "fLinkData.h"

#include <QFile>
#include <QRadioButton>

namespace tvtest {

void CoreTest::SetUp() {
    DialogTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    tv::setProgramFolder(dir.path());
    tv::setup::createLocal(dir.path(), kAdminPassword);
    // Settings kept from an earlier run would preselect the data choice or the server name.
    QFile::remove(tv::Settings::fileOf(tv::kalmor::kProgramApp));
    QFile::remove(tv::Settings::fileOf(tv::kAppName));
    // A static value outlives the test that set it, so it is put back by hand.
    tv::kalmor::fLinkData::bLinkSql = false;
    makeWindows();
}

void CoreTest::TearDown() {
    StartupFixture::TearDown();
    // Tests may point this at a throwaway database; the next one must start from the default.
    tv::kalmor::setServerDatabaseName(QStringLiteral("tv"));
}

// Call this before the step that opens the window: it leaves a script for the modal dialog. A
// failed assertion inside ends the script, not the test.
void CoreTest::chooseData(bool server, bool ok) {
    onModal([server, ok](QDialog& d) {
        auto* link = qobject_cast<tv::kalmor::fLinkData*>(&d);
        ASSERT_NE(link, nullptr) << "expected the data choice, got " << d.objectName().toStdString();
        link->optData[server ? 0 : 1]->setChecked(true);
        (ok ? link->OKButton : link->CancelButton)->click();
    });
}

std::unique_ptr<tv::Db> CoreTest::openLocal() {
    return tv::Db::openLocal(dir.filePath(QStringLiteral("Tv.mdb")));
}

// The hash of the password goes into the column Id. A null feeRight is stored as NULL, which is
// distinct from false.
void CoreTest::addOperator(const QString& name, const QString& password, const QVariant& feeRight) {
    auto db = openLocal();
    db->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\", \"收费管理\") VALUES (?, ?, ?)"),
                {name, tv::password::hash(password),
                 feeRight.isNull() ? QVariant() : db->bindBool(feeRight.toBool())});
}

void CoreTest::addSubscriber(const QString& number) {
    openLocal()->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\") VALUES (?)"), {number});
}

void CoreTest::setMonth(const QVariant& month) {
    openLocal()->execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = ?"), {month});
}

QString CoreTest::pgServer() {
    return QString::fromLocal8Bit(qgetenv("TV_TEST_PG"));
}

} // namespace tvtest
