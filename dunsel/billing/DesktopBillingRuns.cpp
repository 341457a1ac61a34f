#include "DesktopBillingRuns.h"

#include "AppError.h"
#include "BalanceRuns.h"
#include "Clock.h"
#include "Db.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "WaitCursor.h"
#include "fCalc.h"

#include <QApplication>
#include <QProgressBar>
#include <memory>

namespace tv::dunsel {

namespace {

const QString kRight = QStringLiteral("月扣余额");

QProgressBar* progressBarOf(QWidget* main) {
    if (auto* frame = qobject_cast<MainFrame*>(main))
        return frame->Prb;
    return nullptr;
}

Db& data() {
    if (!Shared::cnn)
        throw AppError(ErrNo::Generic, QStringLiteral("数据文件没有打开，不能计算用户费用!"));
    return *Shared::cnn;
}

// Runs `work` with the run window up; the window goes before any message is shown. A failure is
// shown with the common error box, then the clerk chooses: Retry runs it again, Abort ends the
// program (false), Ignore goes on without the run (nothing was changed).
template <typename Work> bool withRunWindow(QWidget* main, const QString& tip, Work work) {
    for (;;) {
        try {
            WaitCursor busy; // over the whole run, put back however the run ends
            auto window = std::make_unique<fCalc>(tip, progressBarOf(main), main);
            window->start();
            work([w = window.get()](int done, int stages, qint64 processed) { w->stage(done, stages, processed); });
            window->finish();
            return true;
        } catch (const std::exception& e) {
            ShowError(e);
        }
        const Answer a = msgBox(QStringLiteral("重试吗？"), Buttons::AbortRetryIgnore, Icon::None);
        if (a == Answer::Retry)
            continue;
        return a != Answer::Abort;
    }
}

} // namespace

DesktopBillingRuns::DesktopBillingRuns(QWidget* main) : main_(main) {}

bool DesktopBillingRuns::offerMonthlyDeduction() {
    if (msgBox(QStringLiteral("系统月份已改变,是否扣除本月未报停用户账户余额?"), Buttons::YesNo, Icon::Question,
               QString(), 2) == Answer::Yes) {
        if (!CheckRight(kRight)) {
            msgBox(QStringLiteral("没有扣除用户余额权限，请通过具有该权限的操作员扣除用户本月应扣金额!"), Buttons::OK,
                   Icon::Critical);
            return false;
        }
        return runMonthly();
    }
    return msgBox(QStringLiteral("没有扣除本月用户账户余额将可能导致重复扣除费用等操作失误。真的要进入系统吗？"),
                  Buttons::YesNo, Icon::Exclamation, QString(), 2) == Answer::Yes;
}

void DesktopBillingRuns::offerDailyLateFees() {
    if (msgBox(QStringLiteral("系统日期已改变,是否计算当天欠费用户滞纳金??"), Buttons::YesNo, Icon::Question,
               QString(), 2) != Answer::Yes)
        return;
    if (!CheckRight(kRight)) {
        msgBox(QStringLiteral("没有扣除用户余额权限，请通过具有该权限的操作员扣除用户当日应扣滞纳金额!"), Buttons::OK,
               Icon::Critical);
        return;
    }
    if (!runDaily() && main_)
        main_->close(); // the clerk chose to end: the main window's own closing question follows
}

bool DesktopBillingRuns::runMonthly() {
    MonthlyRunResult r;
    const bool goOn = withRunWindow(main_, QStringLiteral("请稍候,系统正在扣除用户的本月费用... 已完成: "),
                                    [&](const RunProgress& progress) {
                                        r = runMonthlyDeduction(data(), Clock::today(), progress);
                                    });
    if (!goOn)
        return false;
    // Another copy that deducted this month first, or no subscriber billed: nothing to say.
    if (r.ran && r.processed > 0) {
        msgBox(monthlyClosingMessage(r), Buttons::OK, Icon::Information);
        if (const QString missing = missingLevelsMessage(r.missing, true); !missing.isEmpty())
            msgBox(missing, Buttons::OK, Icon::Exclamation);
    }
    // the shared copy of the System row only: the run is stored and told, and readers read it afresh
    skipOnFailure([] {
        if (Shared::rsSystem)
            Shared::rsSystem->requery();
    });
    return true;
}

bool DesktopBillingRuns::runDaily() {
    DailyRunResult r;
    const bool goOn = withRunWindow(main_, QStringLiteral("请稍候,系统正在计算欠费用户的滞纳金...  已完成:"),
                                    [&](const RunProgress& progress) {
                                        const Money limit = autoStopLimit(Settings::get(
                                            kAppName, QStringLiteral("System"), QStringLiteral("AutoStop"),
                                            QStringLiteral("1000")));
                                        r = runDailyLateFees(data(), Clock::today(), limit, progress);
                                    });
    if (!goOn)
        return false;
    if (r.ran) {
        if (const QString missing = missingLevelsMessage(r.missing, false); !missing.isEmpty())
            msgBox(missing, Buttons::OK, Icon::Exclamation);
        if (!r.badFormulas.isEmpty())
            msgBox(QStringLiteral("以下收费级别的滞纳金计算方式不能计算，这些级别的用户没有计算滞纳金:\n") +
                       r.badFormulas.join(u'\n'),
                   Buttons::OK, Icon::Exclamation);
    }
    // the shared copy of the System row only: the run is stored and told, and readers read it afresh
    skipOnFailure([] {
        if (Shared::rsSystem)
            Shared::rsSystem->requery();
    });
    return true;
}

void installDesktopBillingRuns(QWidget& main) {
    static std::unique_ptr<DesktopBillingRuns> runs;
    setBillingRuns(nullptr);
    runs = std::make_unique<DesktopBillingRuns>(&main);
    setBillingRuns(runs.get());
}

} // namespace tv::dunsel
