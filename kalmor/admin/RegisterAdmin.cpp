#include "RegisterAdmin.h"

#include "AdminCommands.h"
#include "AdminQueries.h"
#include "AppError.h"
#include "Clock.h"
#include "Dialogs.h"
#include "HelpFile.h"
#include "ListFill.h"
#include "Modal.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "Transaction.h"
#include "WaitCursor.h"
#include "fAbout.h"
#include "fMain.h"
#include "fPView.h"
#include "fSetting.h"
#include "fSysUser.h"
#include "sCngCZY.h"

#include <QApplication>

namespace tv::kalmor {

using namespace admin;

namespace {

QWidget* owner() {
    return fMain::instance();
}

} // namespace

void showSubscriberFilter(SubscriberFilter filter) {
    const FilterQuery q = subscriberFilter(filter, Clock::today());
    {
        WaitCursor wait;
        ShowQueryResult(q.sql, q.title, q.binds);
    }
    // The total row goes under the list just shown (not under an older one after a failure).
    if (q.totalsRow && fPView::exists()) {
        fPView& v = fPView::instance();
        if (v.title() == q.title && v.isVisible())
            v.TongJi();
    }
}

void showSubscriberStatistics() {
    try {
        WaitCursor wait;
        QCoreApplication::processEvents();
        const SubscriberCounts c = countSubscribers(Db::required(Shared::cnn.get()), Clock::today());
        msgBox(statisticsText(c), Buttons::OK, Icon::Information);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void openOperators() {
    if (!admin::operatorsMayOpen())
        return;
    try {
        fSysUser w(owner());
        execModal(w);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void changeOperator() {
    try {
        sCngCZY w(owner());
        execModal(w);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void openSettings() {
    if (!CheckRight(QStringLiteral("系统设置")))
        return;
    try {
        fSetting w(owner());
        execModal(w);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void openAbout() {
    try {
        fAbout w(owner());
        execModal(w);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Copies the old table in one transaction on the shared connection, committed when `keep`, else
// rolled back; returns the rows copied.
static int copyOldTable(const QString& path, OldTable table, bool keep) {
    Transaction tx(*Shared::cnn);
    std::unique_ptr<OldRowSource> source = openOldTable(path, table);
    const int count = importOldTable(*source, *Shared::cnn, table);
    source.reset();
    if (keep)
        tx.commit();
    else
        tx.rollback();
    return count;
}

void importOldData(OldTable table) {
    WaitCursor wait;
    try {
        Db::required(Shared::cnn.get());
        // The file is chosen before the transaction begins, so the data file is not held locked
        // against the other workstations while the clerk looks for it.
        const QString path = Dialogs::instance().openFile(
            QString(), QString(), QStringLiteral("所有文件 (*);;旧系统MDB文件 (*.mdb)"));
        if (path.isEmpty())
            throw AppError(32755, QStringLiteral("选定了“取消”"));
        // The copy is tried whole and rolled back before the clerk is asked: the question names
        // the rows copied and comes after any row that fails, and no transaction waits on the
        // answer (every other workstation would wait with it). Yes copies again, in one
        // transaction committed at once; what fails then leaves the destination as it was.
        const int count = copyOldTable(path, table, false);
        if (msgBox(importQuestion(table, count), Buttons::YesNo, Icon::Question) == Answer::Yes)
            copyOldTable(path, table, true);
        msgBox(QStringLiteral("现在系统将退出，请重新启动本系统！"), Buttons::OK, Icon::Information);
        if (fMain* m = fMain::instance())
            m->close();
    } catch (const AppError& e) {
        msgBox(e.description(), Buttons::OK, Icon::Critical);
    } catch (const std::exception& e) {
        msgBox(QString::fromUtf8(e.what()), Buttons::OK, Icon::Critical);
    }
}

void registerAdminCommands(fMain& main) {
    main.registerCommand(QStringLiteral("mnuCZY"), [] { openOperators(); });
    main.registerCommand(QStringLiteral("mnuChangId"), [] { changePassword(); });
    main.registerCommand(QStringLiteral("mnuChangeCZY"), [] { changeOperator(); });
    main.registerCommand(QStringLiteral("mnuSysOption"), [] { openSettings(); });
    main.registerCommand(QStringLiteral("mnuLogView"), [] { showOperatorLog(); });
    main.registerCommand(QStringLiteral("mnuDelet"), [] { deleteOperatorLog(); });
    main.registerCommand(QStringLiteral("mnuDataIn"), [] { importOldData(OldTable::YH); });
    main.registerCommand(QStringLiteral("mnuNoStop"),
                         [] { showSubscriberFilter(SubscriberFilter::Connected); });
    main.registerCommand(QStringLiteral("mnuStopCalc"),
                         [] { showSubscriberFilter(SubscriberFilter::Suspended); });
    main.registerCommand(QStringLiteral("mnuUserY"),
                         [] { showSubscriberFilter(SubscriberFilter::PaidBeyondYear); });
    main.registerCommand(QStringLiteral("mnuUserW"),
                         [] { showSubscriberFilter(SubscriberFilter::DueAtYearEnd); });
    main.registerCommand(QStringLiteral("mnuUserT"),
                         [] { showSubscriberFilter(SubscriberFilter::InArrears); });
    main.registerCommand(QStringLiteral("mnuUserTongJI"), [] { showSubscriberStatistics(); });
    main.registerCommand(QStringLiteral("mnuTopic"), [] { openHelp(); });
    main.registerCommand(QStringLiteral("mnuHlpSerch"), [] { openHelp(); });
    main.registerCommand(QStringLiteral("mnuAbout"), [] { openAbout(); });
}

} // namespace tv::kalmor
