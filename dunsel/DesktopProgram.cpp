#include "DesktopProgram.h"

#include "DataFile.h"
#include "DataFileHost.h"
#include "DesktopAdmin.h"
#include "DesktopReports.h"
#include "DesktopBillingRuns.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Maintenance.h"
#include "RecordSet.h"
#include "RegisterDesktopLists.h"
#include "RegisterDesktopSearch.h"
#include "RegisterDesktopTariffs.h"
#include "Routines.h"
#include "Shared.h"
#include "fMain.h"
#include "fPay.h"
#include "fQuery.h"
#include "fNewUser.h"
#include "fSplash.h"
#include "fPaiGongDan.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace tv::dunsel {

namespace {

// What the data-file tools and the administration windows need of the program.
class ProgramHost final : public DataFileHost, public AdminHost {
public:
    explicit ProgramHost(fMain& main) : main_(&main) {}

    // The window the tools' boxes belong to: the login while it is up, else the main window.
    QWidget* owner() override {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        return main_.data();
    }

    QString dataFile() const override { return DesktopShared::sDataFile; }
    bool dataOpen() const override { return Shared::cnn != nullptr; }

    void closeData() override {
        // The query library's windows and the list viewer hold the connection: they go first.
        closeQueryWindows();
        Shared::closeData();
    }

    bool reopenData() override {
        try {
            if (!OpenData())
                return false;
        } catch (const std::exception& e) {
            ShowError(e);
            return false;
        }
        // The logged-in operator's row is current again, for his rights.
        if (!Shared::sCZYName.isEmpty() && Shared::rsSysUser) {
            // standing on the operator's held row only: rights are asked of the data by name
            skipOnFailure([] { Shared::rsSysUser->findFirst(QStringLiteral("Name"), Shared::sCZYName); });
        }
        return true;
    }

    int openForms() const override { return Shared::iOpenForms; }
    void addOpenForms(int delta) override { Shared::iOpenForms += delta; }
    QString operatorName() const override { return Shared::sCZYName; }
    bool operatorHasRight(const QString& right) override { return CheckRight(right); }
    bool writeLog(const QString& action, bool done) override { return WriteLog(action, done); }

    void initialEntryRestored() override {
        DesktopShared::bStar = false;
        if (main_)
            main_->showStarMenus(false);
    }
    void stopSplashTimer() override {
        if (fSplash* s = fSplash::current())
            s->Timer1->stop();
    }
    void showSplash() override {
        // A splash of its own, modal over the main window; it closes on a click or a key.
        auto* s = new fSplash;
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->setWindowModality(Qt::ApplicationModal);
        s->Form_Load();
        s->Timer1->stop();
        s->show();
    }

private:
    QPointer<fMain> main_;
};

} // namespace

void wireDesktop(fMain& main) {
    // One host for the run of the program, owned by the main window's lifetime.
    static std::unique_ptr<ProgramHost> host;
    host = std::make_unique<ProgramHost>(main);
    ProgramHost* h = host.get();

    registerDesktopAdmin(main, *h);
    registerDesktopLists(main);
    registerDesktopSearch(main);
    registerWorkOrderWindow(main);
    registerDesktopReports(main);
    registerAccountWindow(main);
    registerPaymentWindow(main);
    installDesktopBillingRuns(main);
    registerDesktopTariffs(main);

    // The main window's own change of operator refuses while any window is open, then opens the
    // shared dialog.
    changeOperatorWindow() = [](QWidget*) { changeOperator(); };
    fMain* m = &main;
    main.registerCommand(QStringLiteral("mnuChangeCZY"), [m] { m->mnuChangeCZY_Click(); });

    maintenanceWindows().loginTool = [h](int option, QWidget*, const QString& name, const QString& typed) {
        const LoginTool tool = option == 1 ? LoginTool::Repair : option == 2 ? LoginTool::Restore : LoginTool::Compact;
        runLoginTool(tool, *h, name, typed);
    };
    maintenanceWindows().backup = [h](QWidget*) { runBackup(*h); };
    main.registerCommand(QStringLiteral("mnuCompar"), [h] { mnuCompar_Click(*h); });
}

} // namespace tv::dunsel
