// After the login: the initial-entry phase, the first day, the clock check and the billing runs.

#include "fMain.h"

#include "ClockCheck.h"
#include "Clock.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"

namespace tv::dunsel {

bool fMain::afterLogin() {
    // A failure from here on ends the start-up with its message; the window stays as it is.
    try {
        RecordSet& sys = *Shared::rsSystem;
        sys.requery();
        sys.moveFirst();
        DesktopShared::bStar = sys.flag(QStringLiteral("Star"));
        showStarMenus(DesktopShared::bStar);
        setStatus(QStringLiteral("就绪"));

        const QDate today = Clock::today();
        if (!anySubscriber())
            return confirmFirstDay(today);

        if (sys.isNull(QStringLiteral("Month")))
            return true;
        const int month = int(sys.integer(QStringLiteral("Month")));
        const QDate day = sys.isNull(QStringLiteral("Date")) ? QDate() : sys.date(QStringLiteral("Date"));
        const ClockCheck c = checkClock(month, day, today);
        if (c != ClockCheck::SameMonth && c != ClockCheck::NewMonth) {
            msgBox(clockCheckMessage(c), Buttons::OK, Icon::Critical, kMonthCheckTitle);
            endProgram();
            return false;
        }
        if (c == ClockCheck::NewMonth && !billingRuns().offerMonthlyDeduction()) {
            endProgram();
            return false;
        }
        if (Settings::getBool(kAppName, QStringLiteral("System"), QStringLiteral("XueNaJing"), false) &&
            lateFeeDayDue(day, today))
            billingRuns().offerDailyLateFees();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    return true;
}

} // namespace tv::dunsel
