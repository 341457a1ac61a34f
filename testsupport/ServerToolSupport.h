#pragma once
// What the server edition's hand tools share: the main window set up and the local data of the
// program folder opened as the login opens it when the clerk chose the local file (print.dat,
// Tv.mdb, and the operators', system and log recordsets), without the login itself; and the
// register the subscriber windows browse, on a folder's Tv.mdb or a server.

#include "Dialogs.h"
#include "ListMenu.h"
#include "OpenData.h"
#include "RecordSet.h"
#include "ServerShared.h"
#include "ToolSupport.h"
#include "fMain.h"

#include <QDir>
#include <memory>

namespace tvtools {

inline void openLocalData()
{
    tv::kalmor::ServerShared::printDb = tv::Db::openLocal(tv::kalmor::printDataPath());
    tv::kalmor::ServerShared::bLocalDb = true;
    openSession(tv::Db::openLocal(tv::kalmor::localDataPath()));
    tv::Shared::rsSystem = openTable(*tv::Shared::cnn, QStringLiteral("System"));
}

// The main window as the program sets it up around the login: the parent of every dialog, the
// list commands, the commands addCommands adds; then the local data opened.
inline void openLocalMain(tv::kalmor::fMain& main, void (*addCommands)(tv::kalmor::fMain&))
{
    tv::QtDialogs::setParentWidget(&main);
    tv::installListCommands(main, main.menuExtras());
    addCommands(main);
    openLocalData();
}

// The session on dir's Tv.mdb, or on the server TV_DEMO_SERVER names, with the recordsets the
// subscriber windows read (types, System, the register and work orders by pages, the areas).
inline tv::Db& openSubscriberData(const QString& dir)
{
    const QString server = qEnvironmentVariable("TV_DEMO_SERVER");
    tv::kalmor::ServerShared::bLocalDb = server.isEmpty();
    openSession(server.isEmpty() ? tv::Db::openLocal(QDir(dir).filePath(QStringLiteral("Tv.mdb")))
                                 : tv::Db::openServer(server));
    tv::Db& db = *tv::Shared::cnn;
    tv::kalmor::ServerShared::rsUserType = openTable(db, QStringLiteral("用户类型"));
    tv::Shared::rsSystem = openTable(db, QStringLiteral("System"));
    tv::kalmor::ServerShared::rsUsers = std::make_unique<tv::RecordSet>(tv::RecordSet::openPaged(db, QStringLiteral("用户资料")));
    tv::kalmor::ServerShared::rsProjects =
        std::make_unique<tv::RecordSet>(tv::RecordSet::openPaged(db, QStringLiteral("工程申请")));
    tv::kalmor::ServerShared::rsAreas = openTable(db, QStringLiteral("区域"));
    return db;
}

} // namespace tvtools
