#include "RegisterTariffs.h"

#include "FeeFormula.h"
#include "Routines.h"
#include "TariffEnv.h"
#include "fJiBue.h"
#include "fMain.h"
#include "fSFLX.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tv::tariffs {

namespace {

void showInMain(QWidget* w) {
    if (fMain* main = fMain::instance())
        main->showChild(w, true);
    else
        w->show();
}

template <typename Window> void openEditor() {
    if (!CheckRight(QStringLiteral("资料录入")))
        return;
    Window* w = nullptr;
    trapped([&] { w = Window::instance(); });
    if (!w)
        return;
    trapped([&] { envShowChild(w); });
    w->setFocus();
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
    if (!env.showChild)
        env.showChild = showInMain;
    setFormulaErrorHandler([](const std::exception& e) { ShowError(e); });
    main.registerCommand(QStringLiteral("mnuLeiXing"), [] { runChargeTypes(); });
    main.registerCommand(QStringLiteral("mnuJiBue"), [] { runUserTypes(); });
}

} // namespace tv::tariffs
