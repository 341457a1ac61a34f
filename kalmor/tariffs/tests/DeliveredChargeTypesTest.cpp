// A database made the way tvdb makes it: the charge types every work order hands to the payment
// window are there, and the basic ones cannot be deleted.

#include "ChargeTypes.h"
#include "DbSetup.h"
#include "TariffEnv.h"
#include "TestDb.h"
#include "WorkOrderContext.h"
#include "WorkOrderStore.h"
#include "fSFLX.h"

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

using namespace tv;
using namespace tv::tariffs;
using namespace tv::kalmor;
using tvtest::dialogs;

namespace {

// Runs each test on a newly created database of the backend in the parameter: a local file in a
// temporary folder, or a database of its own on the test server.
class DeliveredDatabase : public tvtest::DialogTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        tvtest::DialogTest::SetUp();
        const QString password = QStringLiteral("交付-密码");
        if (GetParam() == Backend::SQLite) {
            ASSERT_TRUE(dir.isValid());
            setup::createLocal(dir.path(), password);
            db = Db::openLocal(QDir(dir.path()).filePath(QStringLiteral("Tv.mdb")));
        } else {
            server = tvtest::testServer();
            // TearDown also runs for a skipped test; name is still empty and db still null here,
            // so it has nothing to close or drop.
            if (server.isEmpty())
                GTEST_SKIP() << "TV_TEST_PG is not set";
            // The process id and eight hex digits of a random UUID keep runs that share a server
            // apart.
            name = QStringLiteral("tvdelivered_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
            setup::createServer(server, password, name);
            db = Db::openServer(server, name);
        }
        // The charge-type recordset is kept between windows, so one left by an earlier test would
        // still read that test's database.
        resetChargeTypeRecordset();
        tariffEnv().cnn = [this] { return db.get(); };
        tariffEnv().openForms = [](int) {};
    }
    void TearDown() override {
        // The hooks hold this fixture and the recordset stands on db, so both are let go before
        // the connection closes. The drop comes after that, since PostgreSQL by default refuses to
        // drop a database that still has connections.
        tariffEnv() = {};
        resetChargeTypeRecordset();
        if (db)
            db->close();
        db.reset();
        if (!name.isEmpty())
            setup::dropServer(server, name);
        tvtest::DialogTest::TearDown();
    }
    // Asks the database directly and not the editor's list, so the checks see the stored rows.
    QStringList chargeTypes() {
        QStringList names;
        QSqlQuery r = db->exec(QStringLiteral("SELECT \"类型名称\" FROM \"收费类型\""));
        while (r.next())
            names << r.value(0).toString();
        return names;
    }

    QTemporaryDir dir;
    QString server, name;
    std::unique_ptr<Db> db;
};

TEST_P(DeliveredDatabase, HoldsEveryHandedOverChargeTypeAndTheBasicOnes) {
    const QStringList names = chargeTypes();
    // The name is taken from the handoff itself, so a charge type renamed there without a matching
    // delivered row fails here.
    for (const QString& type : kalmor::businessTypes()) {
        kalmor::ChargeHandoff handoff;
        handoff.type = type;
        EXPECT_TRUE(names.contains(handoff.chargeType())) << handoff.chargeType();
    }
    for (const char* basic : {"迁移费", "转户费", "报停费"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(basic))) << basic;
        EXPECT_TRUE(isProtectedChargeType(QString::fromUtf8(basic))) << basic;
    }
    // Amounts are each office's own: delivered as 0, never empty.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费类型\" WHERE \"收费金额\" = 0")).toInt(),
              names.size());
}

TEST_P(DeliveredDatabase, TheBasicChargeTypesCannotBeDeleted) {
    fSFLX w;
    const int before = int(chargeTypes().size());
    for (const char* basic : {"迁移费", "转户费", "报停费"}) {
        const QString n = QString::fromUtf8(basic);
        const auto items = w.Lst->findItems(n, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << basic;
        w.Lst->setCurrentItem(items.first());
        // One answer for each attempt, for the refusal; the count at the end shows that none of
        // the three removed a row.
        dialogs().answer(Answer::OK);
        w.cmdDelete_Click();
        EXPECT_EQ(dialogs().messages().last(),
                  QStringLiteral("不能删除") + n + QStringLiteral("',最基本的业务费不能删除！但您可以设定金额！"));
    }
    EXPECT_EQ(chargeTypes().size(), before);
}

// The PostgreSQL half skips itself when no test server is set.
INSTANTIATE_TEST_SUITE_P(Backends, DeliveredDatabase, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         tvtest::backendParamName);

} // namespace
