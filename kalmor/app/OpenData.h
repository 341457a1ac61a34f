#pragma once
// Opening the data: print.dat, the choice of the server or the local file, the shared
// connection and the shared recordsets.

#include "AppError.h"

#include <QString>

namespace tv::kalmor {

// A local data file (print.dat, or Tv.mdb when the local file was chosen) that is missing or
// cannot be used. The description names the file and the cause; no server name can mend it, so
// the login window shows it as it is instead of asking for a server.
class DataFileError : public AppError {
public:
    DataFileError(const QString& description, bool printFile)
        : AppError(ErrNo::Generic, description), printFile_(printFile) {}
    // print.dat is opened before the data choice: nothing but a new file helps.
    bool isPrintFile() const { return printFile_; }

private:
    bool printFile_;
};

// True when the connection and every shared recordset are open. False when the clerk chose Abort
// after a failed connection, a shared table could not be opened on the first attempt, or the
// data choice was cancelled (the program is then ending). Throws DataFileError when print.dat,
// or the local file chosen, cannot be opened; throws when the one further attempt after Retry
// fails. An earlier call's connection and recordsets are closed first.
bool OpenData();

// The local data file in the program folder.
QString localDataPath();
QString printDataPath();

// The server database's name: "tv" (tests use throwaway databases).
QString serverDatabaseName();
void setServerDatabaseName(const QString& name);

} // namespace tv::kalmor
