#pragma once
// Opening the data: print.dat, the choice of the server or the local file, the shared
// connection and the shared recordsets.

#include <QString>

namespace tv {

// True when the connection and every shared recordset are open. False when the clerk chose Abort
// after a failed connection, a shared table could not be opened on the first attempt, or the
// data choice was cancelled (the program is then ending). Throws when print.dat cannot be opened
// or the one further attempt after Retry/Ignore fails. An earlier call's connection and
// recordsets are closed first.
bool OpenData();

// The local data file in the program folder.
QString localDataPath();
QString printDataPath();

// The server database's name: "tv" (tests use throwaway databases).
QString serverDatabaseName();
void setServerDatabaseName(const QString& name);

} // namespace tv
