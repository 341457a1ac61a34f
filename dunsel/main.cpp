// The desktop edition: the splash window starts everything from its timer.

#include "DesktopProgram.h"
#include "DesktopShared.h"
#include "ListMenu.h"
#include "Program.h"
#include "fEnter.h"
#include "fMain.h"
#include "fSplash.h"

// Fills a table of factories and hooks and hands it to runProgram, whose result is the exit code.
// No window is built here: each lambda creates its window only when called, since Qt widgets need
// an application object first.
int main(int argc, char** argv) {
    tv::ProgramEdition edition;
    edition.name = QStringLiteral("dunsel");
    edition.install = &tv::dunsel::installDesktopEdition;
    edition.splash = [] { return new tv::dunsel::fSplash; };
    edition.login = [] { return std::make_unique<tv::dunsel::fEnter>(); };
    edition.main = [] { return std::make_unique<tv::dunsel::fMain>(); };
    edition.wire = [](tv::MainWindow& window) {
        // The unchecked downcast holds only while edition.main creates an fMain; change both
        // together.
        auto& main = static_cast<tv::dunsel::fMain&>(window);
        tv::installListCommands(main, main.menuExtras());
        tv::dunsel::wireDesktop(main);
    };
    return tv::runProgram(argc, argv, edition);
}
