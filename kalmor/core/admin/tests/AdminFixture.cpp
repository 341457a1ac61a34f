/*
 * Prepares and clears the shared program state around each administration test. SetUp switches to
 * a temporary settings folder, opens the shared connection and recordsets and installs a hook that
 * answers modal windows from the queue filled by onModal. TearDown undoes this and fails the test
 * if queued steps remain. The helpers add operators and read back results through the fixture's
 * own db().
 */
#include "AdminFixture.h"

#include "Modal.h"
#include "Password.h"
#include "RecordSet.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "fPView.h"

namespace admintest {

using namespace tv;

void AdminTest::SetUp() {
    tvtest::DbTest::SetUp();
    // TearDown runs even after this early return, so it has to cope with a setup that stopped
    // here.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Each test starts without stored settings.
    oldSettings_ = Settings::root();
    Settings::setFolder(settingsDir_.path());
    Shared::cnn = temp().openAnother();
    ServerShared::bLocalDb = isLocal();
    Db& c = *Shared::cnn;
    Shared::rsSysUser = std::make_unique<RecordSet>(RecordSet::openTable(c, QStringLiteral("SysUser")));
    Shared::rsSystem = std::make_unique<RecordSet>(RecordSet::openTable(c, QStringLiteral("System")));
    // The condition matches no row, so the recordset knows the log's columns without loading its
    // entries.
    Shared::rsLog = std::make_unique<RecordSet>(c, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"),
                                                QVariantList{}, QStringLiteral("上机日志"));
    Shared::sCZYName = kAdminName;
    Shared::iOpenForms = 0;
    setModalHook([this](QDialog& d) {
        ASSERT_FALSE(modals_.empty()) << "unexpected modal window " << d.objectName().toStdString();
        auto step = std::move(modals_.front());
        // Removed before it runs, since a step may open another modal window, which then takes the
        // next entry.
        modals_.pop_front();
        step(d);
    });
}

void AdminTest::TearDown() {
    // The hook captures this fixture, so it is taken out before anything is dismantled.
    setModalHook({});
    if (fPView::exists())
        delete &fPView::instance();
    Shared::closeData();
    Shared::sCZYName.clear();
    // Empty when SetUp returned early, in which case the folder was not switched.
    if (!oldSettings_.isEmpty())
        Settings::setFolder(oldSettings_);
    EXPECT_TRUE(modals_.empty()) << "modal windows expected but not shown";
    tvtest::DbTest::TearDown();
}

void AdminTest::addOperator(const QString& name, const QString& password, const QStringList& without) {
    const QStringList rights = {
        QStringLiteral("用户管理"), QStringLiteral("系统设置"), QStringLiteral("收费管理"),
        QStringLiteral("打印权限"), QStringLiteral("账务辅助"), QStringLiteral("修改数据"),
        QStringLiteral("月扣余额"), QStringLiteral("资料录入"), QStringLiteral("安全控制")};
    QStringList cols = {QStringLiteral("\"Name\""), QStringLiteral("\"Id\"")};
    QStringList marks = {QStringLiteral("?"), QStringLiteral("?")};
    QVariantList binds = {name, password::hash(password)};
    for (const QString& r : rights) {
        cols << qid(r);
        marks << QStringLiteral("?");
        // Excluding 打印权限, for example, binds false for that column and true for the other eight.
        binds << db().bindBool(!without.contains(r));
    }
    db().execute(
        QStringLiteral("INSERT INTO \"SysUser\" (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
        binds);
    // The row went in through db(), so the shared recordset has to be read again to contain it.
    Shared::rsSysUser->requery();
}

// Sorted by time alone, so entries with an equal time have no guaranteed order.
std::vector<LogRow> AdminTest::logRows() {
    std::vector<LogRow> rows;
    QSqlQuery q = db().exec(
        QStringLiteral("SELECT \"操作员\", \"操作\", \"是否完成\" FROM \"上机日志\" ORDER BY \"时间\""));
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), Db::readBool(q.value(2))});
    return rows;
}

qlonglong AdminTest::count(const QString& table) {
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(qid(table))).toLongLong();
}

} // namespace admintest
