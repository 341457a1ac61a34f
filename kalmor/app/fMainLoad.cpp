// After the login: the System row's checks.

#include "fMain.h"

#include "AppError.h"
#include "Clock.h"
#include "Dialogs.h"
#include "MonthCheck.h"
#include "Routines.h"
#include "Shared.h"
#include "Transaction.h"

namespace tv::kalmor {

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

bool fMain::afterLogin() {
    try {
        return checkSystemRow();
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
    const QDate today = Clock::today();
    if (!anySubscriber())
        return confirmFirstDay(today);

    sys.moveFirst();
    const QVariant m = sys.value(kMonth);
    const MonthCheck first = checkMonth(m.isNull() ? 0 : m.toInt(), today);
    if (first == MonthCheck::Same)
        return true;
    const MonthCheck c = first == MonthCheck::Advance ? recordMonth(*Shared::cnn, today) : first;
    if (c == MonthCheck::Same || c == MonthCheck::Advance) {
        sys.requery();
        return true;
    }
    msgBox(monthCheckMessage(c), Buttons::OK, Icon::Critical, kMonthCheckTitle);
    endProgram();
    return false;
}

} // namespace tv::kalmor
