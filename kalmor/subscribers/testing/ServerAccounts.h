#pragma once
// What the tests of the server's account window set up alike: the rows and settings an account is
// opened from, and the surroundings the subscriber windows take from the program, over a test
// database.

#include "../fNewUser.h"
#include "Db.h"
#include "PickListWindows.h"
#include "RecordSet.h"
#include "Settings.h"
#include "SubscriberEnv.h"
#include "SubscriberStore.h"

#include <QString>
#include <functional>
#include <memory>

namespace tvtest {

// The account counter at 41, opening dates as the delivered settings have them (the 25th the
// cut-off day, the installation date not used), the region "城区", the installer "王师傅" and the
// type "普通" with its fees.
inline void seedServerAccounts(tv::Db& db)
{
    tv::Settings::save(tv::kAppName, QStringLiteral("System"), QStringLiteral("CalcDate"), QStringLiteral("25"));
    tv::Settings::save(tv::kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), QStringLiteral("0"));
    db.execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 41"));
    db.execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"), {QStringLiteral("城区")});
    db.execute(QStringLiteral("INSERT INTO \"安装人员\" (\"Name\") VALUES (?)"), {QStringLiteral("王师傅")});
    db.execute(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机初装费\", \"分机初装费\", \"主机维护费\", "
                              "\"分机维护费\", \"主机材料费\", \"分机材料费\") VALUES (?, 300, 100, 15, 5, 50, 20)"),
               {QStringLiteral("普通")});
}

// While it lives, the subscriber windows work on `db`: its register, region list and System row,
// and `checkRight` for the operator's rights. Gone, the account window (its entry given up) and
// its pick lists are closed, and the windows have no surroundings again.
class ServerAccountEnv {
public:
    ServerAccountEnv(tv::Db& db, std::function<bool(const QString& right)> checkRight)
        : users_(std::make_unique<tv::RecordSet>(tv::RecordSet::openPaged(db, tv::kalmor::kUsersTable))),
          areas_(std::make_unique<tv::RecordSet>(tv::RecordSet::openTable(db, tv::kalmor::kAreaTable))),
          system_(std::make_unique<tv::RecordSet>(tv::RecordSet::openTable(db, QStringLiteral("System"))))
    {
        tv::kalmor::SubscriberEnv& e = tv::kalmor::subscriberEnv();
        e.cnn = &db;
        e.rsUsers = users_.get();
        e.rsAreas = areas_.get();
        e.rsSystem = system_.get();
        e.checkRight = std::move(checkRight);
    }
    ~ServerAccountEnv()
    {
        if (tv::kalmor::fNewUser* w = tv::kalmor::fNewUser::instance(false)) {
            if (w->editing())
                w->cmdCancel_Click();
            delete w;
        }
        delete tv::fQiYi::instance(false);
        delete tv::fAZRY::instance(false);
        tv::fAZRY::resetList();
        tv::kalmor::subscriberEnv() = tv::kalmor::SubscriberEnv();
    }
    ServerAccountEnv(const ServerAccountEnv&) = delete;
    ServerAccountEnv& operator=(const ServerAccountEnv&) = delete;

    // The shared register the account window shows.
    tv::RecordSet& users() { return *users_; }

private:
    std::unique_ptr<tv::RecordSet> users_, areas_, system_;
};

} // namespace tvtest
