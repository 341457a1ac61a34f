// The server edition: the splash window starts everything from its timer.

#include "FeesModule.h"
#include "ListMenu.h"
#include "Program.h"
#include "RegisterAdmin.h"
#include "RegisterSearch.h"
#include "RegisterSubscribers.h"
#include "RegisterTariffs.h"
#include "ServerEdition.h"
#include "WorkOrdersModule.h"
#include "fEnter.h"
#include "fMain.h"
#include "fSplash.h"

// Describes the server edition in one record, made up of a name, an install function and callbacks
// that build its windows, and passes it to the shared runner. No window is created while the
// record is filled in, and the runner's result becomes the exit code.
int main(int argc, char** argv) {
    tv::ProgramEdition edition;
    edition.name = QStringLiteral("kalmor");
    edition.install = &tv::kalmor::installServerEdition;
    edition.splash = [] { return new tv::kalmor::fSplash; };
    edition.login = [] { return std::make_unique<tv::kalmor::fEnter>(); };
    edition.main = [] { return std::make_unique<tv::kalmor::fMain>(); };
    edition.wire = [](tv::MainWindow& window) {
        // The cast is unchecked, so it holds only while the main callback above builds an fMain;
        // change both together.
        auto& main = static_cast<tv::kalmor::fMain&>(window);
        tv::installListCommands(main, main.menuExtras());
        tv::kalmor::registerAdminCommands(main);
        tv::kalmor::registerSubscriberWindows(main);
        tv::kalmor::registerSearchWindows(main);
        tv::kalmor::registerFees(main);
        tv::kalmor::registerTariffs(main);
        tv::kalmor::registerWorkOrders(main);
    };
    return tv::runProgram(argc, argv, edition);
}
