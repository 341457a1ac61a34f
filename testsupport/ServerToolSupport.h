#pragma once
// What the server edition's hand tools share: the main window set up and the local data of the
// program folder opened as the login opens it when the clerk chose the local file (print.dat,
// Tv.mdb, and the operators', system and log recordsets), without the login itself.

#include "Dialogs.h"
#include "ListMenu.h"
#include "OpenData.h"
#include "ServerShared.h"
#include "ToolSupport.h"
#include "fMain.h"

namespace tvtools {

inline void openLocalData()
{
    tv::ServerShared::printDb = tv::Db::openLocal(tv::printDataPath());
    tv::ServerShared::bLocalDb = true;
    openSession(tv::Db::openLocal(tv::localDataPath()));
    tv::Shared::rsSystem = openTable(*tv::Shared::cnn, QStringLiteral("System"));
}

// The main window as the program sets it up around the login: the parent of every dialog, the
// list commands, the commands addCommands adds; then the local data opened.
inline void openLocalMain(tv::fMain& main, void (*addCommands)(tv::fMain&))
{
    tv::QtDialogs::setParentWidget(&main);
    tv::installListCommands(main, main.menuExtras());
    addCommands(main);
    openLocalData();
}

} // namespace tvtools
