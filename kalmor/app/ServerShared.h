#pragma once
// The server edition's own process-wide values beside the shared ones (Shared.h): what the
// connection was opened on, the recordsets its windows share and print.dat.

#include "Db.h"
#include "ListTable.h"
#include "RecordSet.h"
#include "Shared.h"

#include <QString>
#include <memory>

namespace tv::kalmor {

// The program's own settings application (server name, data choice).
inline const QString kProgramApp = QStringLiteral("Kalmor");

struct ServerShared {
    // What the connection was opened on: the server "host[:port]" or the local file's path.
    static QString sConnString;
    static bool bLocalDb;

    static std::unique_ptr<RecordSet> rsUserType;
    static std::unique_ptr<RecordSet> rsUsers;
    static std::unique_ptr<RecordSet> rsProjects;
    static std::unique_ptr<RecordSet> rsAreas;

    // print.dat, which holds the page setups of the list printouts.
    static std::unique_ptr<Db> printDb;

    // Closes these (Shared::closeData does it first, before the connection goes).
    static void closeOwn();

    // The words the server edition's lists write for 性别 (the plain list filling only) and
    // 接通状态.
    static EditionWords listWords();
};

} // namespace tv::kalmor
