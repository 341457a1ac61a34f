/*
 * Gives each test a fresh local database in a temporary folder and answers modal windows from a
 * queue. The hook installed in SetUp consumes the handlers in order, so chooseData and login must
 * be called before the code that opens the window they answer. A window with no handler queued
 * fails the test, and so does a handler left over in TearDown.
 */
#include "CoreFixture.h"

#include "DbSetup.h"
#include "Modal.h"
#include "OpenData.h"
#include "Password.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "fLinkData.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tvtest {

void CoreTest::SetUp() {
    DialogTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    tv::setProgramFolder(dir.path());
    tv::setup::createLocal(dir.path(), kAdminPassword);
    QFile::remove(tv::Settings::fileOf(tv::kProgramApp));
    QFile::remove(tv::Settings::fileOf(tv::kAppName));
    tv::fLinkData::bLinkSql = false;
    tv::Shared::sCZYName.clear();
    tv::setModalHook([this](QDialog& d) {
        if (modals_.empty()) {
            ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString();
            return;
        }
        // Taken off the queue before it runs, so a step that opens another modal window gets the
        // next handler, not itself again.
        auto step = std::move(modals_.front());
        modals_.pop_front();
        step(d);
    });
    mainWindow = std::make_unique<tv::fMain>();
    loginWindow = std::make_unique<tv::fEnter>(mainWindow.get());
}

void CoreTest::TearDown() {
    EXPECT_TRUE(modals_.empty()) << "modal windows expected but not shown: " << modals_.size();
    // The hook captures this fixture, so it must not outlive it.
    tv::setModalHook({});
    tv::setLvwActive(nullptr);
    tv::Shared::closeData();
    tv::Shared::sCZYName.clear();
    // Its parent is mainWindow, which would delete it first and leave this pointer to delete it
    // again.
    loginWindow.reset();
    mainWindow.reset();
    tv::setServerDatabaseName(QStringLiteral("tv"));
    DialogTest::TearDown();
}

void CoreTest::chooseData(bool server, bool ok) {
    onModal([server, ok](QDialog& d) {
        auto* link = qobject_cast<tv::fLinkData*>(&d);
        ASSERT_NE(link, nullptr) << "expected the data choice, got " << d.objectName().toStdString();
        link->optData[server ? 0 : 1]->setChecked(true);
        (ok ? link->OKButton : link->CancelButton)->click();
    });
}

void CoreTest::login(const QString& name, const QStringList& passwords) {
    // Copies are captured because the handler runs after login has returned.
    onModal([name, passwords](QDialog& d) {
        auto* e = qobject_cast<tv::fEnter*>(&d);
        ASSERT_NE(e, nullptr) << "expected the login, got " << d.objectName().toStdString();
        // An unknown name makes findText give -1, which clears the selection.
        e->cboCZY->setCurrentIndex(e->cboCZY->findText(name));
        for (const QString& pw : passwords) {
            e->txtId->setText(pw);
            e->cmdOk->click();
        }
    });
}

std::unique_ptr<tv::Db> CoreTest::openLocal() {
    return tv::Db::openLocal(dir.filePath(QStringLiteral("Tv.mdb")));
}

void CoreTest::addOperator(const QString& name, const QString& password, const QVariant& feeRight) {
    auto db = openLocal();
    // A null feeRight is stored as NULL, distinct from false.
    db->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\", \"收费管理\") VALUES (?, ?, ?)"),
                {name, tv::password::hash(password),
                 feeRight.isNull() ? QVariant() : db->bindBool(feeRight.toBool())});
}

void CoreTest::addSubscriber(const QString& number) {
    openLocal()->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\") VALUES (?)"), {number});
}

void CoreTest::setMonth(const QVariant& month) {
    // Without a WHERE clause, this sets every row of System.
    openLocal()->execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = ?"), {month});
}

QString CoreTest::pgServer() {
    return QString::fromLocal8Bit(qgetenv("TV_TEST_PG"));
}

} // namespace tvtest
