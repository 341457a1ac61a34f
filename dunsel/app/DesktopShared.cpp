#include "DesktopShared.h"

#include "DesktopLists.h"
#include "RegistrationForm.h"

#include "Receipt.h"
#include "Settings.h"
#include "WorkOrderForm.h"
#include "basPrintTv.h"

namespace tv::dunsel {

QString DesktopShared::sDataFile;
std::unique_ptr<RecordSet> DesktopShared::rsLevels;
bool DesktopShared::bStar = false;
bool DesktopShared::bBackup = false;
qint64 DesktopShared::sngNextBanHao = 0;
std::unique_ptr<DataFileLock> DesktopShared::dataLock;

void DesktopShared::closeOwn() {
    rsLevels.reset();
}

void DesktopShared::releaseOwn() {
    dataLock.reset();
}

void installDesktopEdition() {
    // Counters and print margins of the desktop never mix with the server edition's.
    Settings::setOrganisation(kDesktopOrganisation);
    // Its list words and list viewer.
    installDesktopLists();
    // The desktop's own receipt and work order come with their windows.
    basPrintTv::LayoutTable layouts;
    layouts.byMode[1] = &PrintUserCard;
    layouts.byMode[2] = &basPrintTv::PrintMoveRecord;
    layouts.other = &PrintWorkOrder;
    layouts.byMode[3] = &PrintPayReceipt;
    basPrintTv::setLayouts(layouts);
}

namespace {
// Whoever uses these values links this file, and with it their closing.
const bool registered = (Shared::editionCloser() = &DesktopShared::closeOwn,
                         Shared::editionReleaser() = &DesktopShared::releaseOwn, true);
} // namespace

} // namespace tv::dunsel
