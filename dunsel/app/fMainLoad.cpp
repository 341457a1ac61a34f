// The start-up after the splash: data file, login, the initial-entry phase and the clock check.

#include "fMain.h"

#include "ClockCheck.h"
#include "Clock.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "Modal.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "Transaction.h"
#include "fEnter.h"
#include "fSplash.h"

#include <QGuiApplication>
#include <QScreen>

namespace tv::dunsel {

namespace {
const QString kSystem = QStringLiteral("System");
} // namespace

bool fMain::Form_Load(fEnter& login) {
    try {
        Shared::bOutOption = true;
        setWindowTitle(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("Title"),
                                     QStringLiteral("有线电视收费管理系统")));
        // Without a window manager "maximized" means nothing: take the screen's work area first.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
        login.doLoadDATA();
        fSplash::closeSplash();
        if (bUnload) {
            endProgram();
            return false;
        }
        execModal(login);
        if (bUnload) {
            endProgram();
            return false;
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    return afterLogin();
}

bool fMain::afterLogin() {
    // A failure from here on ends the start-up without a message; the window stays as it is.
    try {
        RecordSet& sys = *Shared::rsSystem;
        sys.requery();
        sys.moveFirst();
        DesktopShared::bStar = sys.flag(QStringLiteral("Star"));
        showStarMenus(DesktopShared::bStar);
        setStatus(QStringLiteral("就绪"));

        Db& db = *Shared::cnn;
        const QDate today = Clock::today();
        // Only whether any subscriber is registered: a count would read the whole register.
        const bool anySubscriber =
            db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(qid(QStringLiteral("用户资料")))).isValid();
        if (!anySubscriber)
            return firstDay(today);

        if (sys.isNull(QStringLiteral("Month")))
            return true;
        const int month = int(sys.integer(QStringLiteral("Month")));
        const QDate day = sys.isNull(QStringLiteral("Date")) ? QDate() : sys.date(QStringLiteral("Date"));
        const ClockCheck c = checkClock(month, day, today);
        if (c != ClockCheck::SameMonth && c != ClockCheck::NewMonth) {
            msgBox(clockCheckMessage(c), Buttons::OK, Icon::Critical, kClockCheckTitle);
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
    } catch (...) {
    }
    return true;
}

bool fMain::firstDay(const QDate& today) {
    const Answer a =
        msgBox(QStringLiteral("请确认今天日期是：") + today.toString(QStringLiteral("yyyy年MM月dd日")) +
                   QStringLiteral(" 如果不是，请设置正确的时间！(如果录入了用户资料，将不可人为非法更改时间！ )"),
               Buttons::YesNo, Icon::Question);
    if (a != Answer::Yes) {
        endProgram();
        return false;
    }
    Db& db = *Shared::cnn;
    Transaction tx(db);
    db.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
                   .arg(qid(kSystem), qid(QStringLiteral("Month")), qid(QStringLiteral("Date"))),
               {monthNumber(today), db.bindDate(today)});
    tx.commit();
    Shared::rsSystem->requery();
    return true;
}

} // namespace tv::dunsel
