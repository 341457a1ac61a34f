/*
 * Hooks the two tariff editors into the main window: a menu command runs a plain function, which
 * opens its editor through the shared helper and the environment's show hook.
 */
#include "RegisterTariffs.h"

#include "FeeFormula.h"
#include "Routines.h"
#include "TariffEditors.h"
#include "TariffEnv.h"
#include "fJiBue.h"
#include "fMain.h"
#include "fSFLX.h"

namespace tv::kalmor {

using namespace tariffs;

namespace {

void showInMain(QWidget* w) {
    if (fMain* main = fMain::instance()) {
        main->showChild(w, true);
    } else {
        w->show();
    }
}

template <typename Window> void openEditor() {
    openTariffEditor<Window>([](QWidget* w) { tariffEnvShowChild(w); });
}

} // namespace

void runChargeTypes() {
    openEditor<fSFLX>();
}

void runUserTypes() {
    openEditor<fJiBue>();
}

void registerTariffs(fMain& main) {
    TariffEnv& env = tariffEnv();
    // A hook that is already set is kept; only an empty one is pointed at the main window.
    if (!env.showChild)
        env.showChild = showInMain;
    setFormulaErrorHandler([](const std::exception& e) { ShowError(e); });
    main.registerCommand(QStringLiteral("mnuLeiXing"), [] { runChargeTypes(); });
    main.registerCommand(QStringLiteral("mnuJiBue"), [] { runUserTypes(); });
}

} // namespace tv::kalmor
