#include "DesktopAdminFixture.h"

#include "DbSetup.h"
#include "Modal.h"
#include "Password.h"
#include "RecordSet.h"
#include "Settings.h"
#include "Shared.h"
#include "fPView.h"

#include <QAction>
#include <QMenuBar>

namespace dunseltest {

using namespace tv;

TestFrame::TestFrame() {
    QMenu* system = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    mnuCZY = addItem(system, QStringLiteral("mnuCZY"), QStringLiteral("操作员 &U"));
}

void DesktopAdminTest::SetUp() {
    tvtest::DialogTest::SetUp();
    oldRoot_ = Settings::root();
    oldOrganisation_ = Settings::organisation();
    Settings::setFolder(dir_.filePath(QStringLiteral("settings")));
    Settings::setOrganisation(QStringLiteral("Dunsel"));
    path_ = dir_.filePath(QStringLiteral("data/TV.Dat"));
    setup::createDesktop(path_, kAdminPassword, QStringLiteral("文件 pw"));
    Shared::cnn = Db::openLocal(path_);
    Db& c = *Shared::cnn;
    Shared::rsSysUser = std::make_unique<RecordSet>(RecordSet::openTable(c, QStringLiteral("SysUser")));
    Shared::rsSystem = std::make_unique<RecordSet>(RecordSet::openTable(c, QStringLiteral("System")));
    Shared::rsLog = std::make_unique<RecordSet>(c, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"),
                                                QVariantList{}, QStringLiteral("上机日志"));
    Shared::sCZYName = kAdminName;
    Shared::iOpenForms = 0;
    setModalHook([this](QDialog& d) {
        ASSERT_FALSE(modals_.empty()) << "unexpected modal window " << d.objectName().toStdString();
        auto step = std::move(modals_.front());
        modals_.pop_front();
        step(d);
    });
}

void DesktopAdminTest::TearDown() {
    setModalHook({});
    if (fPView::exists())
        delete &fPView::instance();
    Shared::closeData();
    Shared::sCZYName.clear();
    Settings::setOrganisation(oldOrganisation_);
    if (!oldRoot_.isEmpty())
        Settings::setFolder(oldRoot_);
    EXPECT_TRUE(modals_.empty()) << "modal windows expected but not shown";
    tvtest::DialogTest::TearDown();
}

Db& DesktopAdminTest::db() {
    return *Shared::cnn;
}

void DesktopAdminTest::addOperator(const QString& name, const QString& password, const QStringList& rights,
                                   bool plain) {
    QStringList cols = {QStringLiteral("\"Name\""), QStringLiteral("\"Id\"")};
    QStringList marks = {QStringLiteral("?"), QStringLiteral("?")};
    QVariantList binds = {name, plain ? password : password::hash(password)};
    for (const QString& r : rights) {
        cols << qid(r);
        marks << QStringLiteral("?");
        binds << db().bindBool(true);
    }
    db().execute(
        QStringLiteral("INSERT INTO \"SysUser\" (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')), binds);
    Shared::rsSysUser->requery();
}

std::vector<LogRow> DesktopAdminTest::logRows() {
    std::vector<LogRow> rows;
    QSqlQuery q = db().exec(
        QStringLiteral("SELECT \"操作员\", \"操作\", \"是否完成\" FROM \"上机日志\" ORDER BY \"时间\""));
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), Db::readBool(q.value(2))});
    return rows;
}

bool DesktopAdminTest::star() {
    return Db::readBool(db().scalar(QStringLiteral("SELECT \"Star\" FROM \"System\"")));
}

void DesktopAdminTest::setStar(bool on) {
    db().execute(QStringLiteral("UPDATE \"System\" SET \"Star\" = ?"), {db().bindBool(on)});
}

QString DesktopAdminTest::stored(const char* key) {
    return Settings::get(kAppName, QStringLiteral("System"), QString::fromLatin1(key), QStringLiteral("<none>"));
}

} // namespace dunseltest
