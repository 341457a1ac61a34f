// The second half of the start-up: data, login and the System row's checks.

#include "fMain.h"

#include "AppError.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Modal.h"
#include "MonthCheck.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "Transaction.h"
#include "fEnter.h"
#include "fSplash.h"

#include <QGuiApplication>
#include <QScreen>

namespace tv {

namespace {

const QString kSystem = QStringLiteral("System");
const QString kMonth = QStringLiteral("Month");

// Records the month, re-checked inside the write so two workstations starting together cannot
// both move it. Returns the check that held for the value found in the transaction.
MonthCheck recordMonth(Db& db, const QDate& today) {
    Transaction tx(db);
    const QVariant stored = db.scalar(QStringLiteral("SELECT %1 FROM %2").arg(qid(kMonth), qid(kSystem)));
    const MonthCheck c = checkMonth(stored.isNull() ? 0 : stored.toInt(), today);
    if (c == MonthCheck::Advance) {
        db.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(qid(kSystem), qid(kMonth)),
                   {monthNumber(today)});
        tx.commit();
    }
    return c;
}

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
        if (!checkSystemRow())
            return false;
    } catch (const std::exception& e) {
        ShowError(e);
    }
    return true;
}

bool fMain::checkSystemRow() {
    RecordSet& sys = *Shared::rsSystem;
    if (sys.recordCount() == 0) {
        msgBox(QStringLiteral("表'System'中没有系统数据，无法启动系统，请打开表'system'添加一条系统记录！ "),
               Buttons::OK, Icon::Information);
        endProgram();
        return false;
    }
    Db& db = *Shared::cnn;
    const QDate today = Clock::today();
    // Only whether any subscriber is registered: a count would read the whole register.
    const bool anySubscriber =
        db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(qid(QStringLiteral("用户资料")))).isValid();
    if (!anySubscriber) {
        const Answer a =
            msgBox(QStringLiteral("请确认今天日期是：") + today.toString(QStringLiteral("yyyy年MM月dd日")) +
                       QStringLiteral(
                           " 如果不是，请设置正确的时间！(如果录入了用户资料，将不可人为非法更改时间！ )"),
                   Buttons::YesNo, Icon::Question);
        if (a != Answer::Yes) {
            endProgram();
            return false;
        }
        Transaction tx(db);
        db.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
                       .arg(qid(kSystem), qid(kMonth), qid(QStringLiteral("Date"))),
                   {monthNumber(today), db.bindDate(today)});
        tx.commit();
        sys.requery();
        return true;
    }

    sys.moveFirst();
    const QVariant m = sys.value(kMonth);
    const MonthCheck first = checkMonth(m.isNull() ? 0 : m.toInt(), today);
    if (first == MonthCheck::Same)
        return true;
    const MonthCheck c = first == MonthCheck::Advance ? recordMonth(db, today) : first;
    if (c == MonthCheck::Same || c == MonthCheck::Advance) {
        sys.requery();
        return true;
    }
    msgBox(monthCheckMessage(c), Buttons::OK, Icon::Critical, kMonthCheckTitle);
    endProgram();
    return false;
}

} // namespace tv
