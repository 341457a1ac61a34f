/*
 * Ties two main-window menu commands to the tariff editors, each opened as a child of the main
 * window, and routes formula errors to ShowError.
 */
#include "RegisterDesktopTariffs.h"

#include "FeeFormula.h"
#include "MainFrame.h"
#include "Routines.h"
#include "TariffEditors.h"
#include "fJiBue.h"
#include "fSFLX.h"

#include <QPointer>

namespace tv::dunsel {

namespace {

template <typename Window> void openEditor(MainFrame* main) {
    tariffs::openTariffEditor<Window>([main](QWidget* w) {
        if (main)
            main->showChild(w, true);
        else
            w->show();
    });
}

} // namespace

void registerDesktopTariffs(MainFrame& main) {
    tariffs::setFormulaErrorHandler([](const std::exception& e) { ShowError(e); });
    // The commands hold a guarded pointer: once the main window is destroyed it reads null, and
    // openEditor shows a separate window.
    QPointer<MainFrame> m(&main);
    main.registerCommand(QStringLiteral("mnuJiBue"), [m] { openEditor<fJiBue>(m.data()); });
    main.registerCommand(QStringLiteral("mnuLeiXing"), [m] { openEditor<fSFLX>(m.data()); });
}

} // namespace tv::dunsel
