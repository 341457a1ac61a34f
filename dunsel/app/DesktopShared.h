#pragma once
// The desktop edition's own process-wide values beside the shared ones (Shared.h, where
// Shared::cnn is the open data file): the data file's path, the charge levels the runs and the
// payment and work-order windows read, the initial-entry switch and the rest.

#include "DataFileLock.h"
#include "ListTable.h"
#include "RecordSet.h"
#include "Shared.h"

#include <QString>
#include <memory>

namespace tv::dunsel {

struct DesktopShared {
    // Full path of the data file TV.Dat (from the setting DataPath or the file dialog).
    static QString sDataFile;
    // The charge levels (收费级别); every reader positions it itself before reading.
    static std::unique_ptr<RecordSet> rsLevels;
    // Copy of System.Star: false while the accounts are entered with their opening balances.
    static bool bStar;
    // Mode of the backup window: true backs up, false restores.
    static bool bBackup;
    // The next cable number to suggest (digits only), kept as a 64-bit count.
    static qint64 sngNextBanHao;

    // This copy's shared lock on the data file, taken before the file is opened and held until it
    // is closed, so a restore or compaction in another copy is refused while this one has it.
    static std::unique_ptr<DataFileLock> dataLock;

    // Closes what the edition keeps (Shared::closeData does it first, before the data file goes).
    static void closeOwn();
    // Gives up the lock on the data file (Shared::closeData does it last, once the file is closed).
    static void releaseOwn();
};

// What the desktop edition hands the shared code, first thing in the program: its own settings
// folder, its list words and its printed layouts.
void installDesktopEdition();

// The organisation folder of the desktop edition's settings.
inline const QString kDesktopOrganisation = QStringLiteral("Dunsel");

} // namespace tv::dunsel
