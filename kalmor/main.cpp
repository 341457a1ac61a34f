// The server edition: the splash window starts everything from its timer.

#include "FeesModule.h"
#include "ListMenu.h"
#include "Program.h"
#include "RegisterAdmin.h"
#include "RegisterSubscribers.h"
#include "RegisterTariffs.h"
#include "ServerEdition.h"
#include "WorkOrdersModule.h"
#include "fEnter.h"
#include "fMain.h"
#include "fSplash.h"

int main(int argc, char** argv) {
    tv::ProgramEdition edition;
    edition.name = QStringLiteral("kalmor");
    edition.install = &tv::installServerEdition;
    edition.splash = [] { return new tv::fSplash; };
    edition.login = [] { return std::make_unique<tv::fEnter>(); };
    edition.main = [] { return std::make_unique<tv::fMain>(); };
    edition.wire = [](tv::MainWindow& window) {
        auto& main = static_cast<tv::fMain&>(window);
        tv::installListCommands(main, main.menuExtras());
        tv::registerAdminCommands(main);
        tv::registerSubscriberWindows(main);
        tv::fees::registerFees(main);
        tv::tariffs::registerTariffs(main);
        tv::workorders::registerWorkOrders(main);
    };
    return tv::runProgram(argc, argv, edition);
}
