/*
 * Hooks the two tariff editors into the main window as commands and places their windows. A
 * command runs openTariffEditor, which gets the window shown through the showChild hook of the
 * tariff environment; the default hook, showInMain, makes it a child of the main window and then
 * fits it inside.
 */
#include "RegisterTariffs.h"

#include "FeeFormula.h"
#include "Routines.h"
#include "TariffEditors.h"
#include "TariffEnv.h"
#include "fJiBue.h"
#include "fMain.h"
#include "fSFLX.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace tv::tariffs {

namespace {

void showInMain(QWidget* w) {
    if (fMain* main = fMain::instance()) {
        main->showChild(w, true);
        fitInside(w);
    } else {
        w->show();
    }
}

template <typename Window> void openEditor() {
    openTariffEditor<Window>([](QWidget* w) { envShowChild(w); });
}

} // namespace

// Moved back in when the area's placement put it partly outside; made smaller only when the area
// is smaller than it.
void fitInside(QWidget* w) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    const QRect room = sub->mdiArea()->viewport()->rect();
    QRect g = sub->geometry();
    g.setSize(g.size().boundedTo(room.size()));
    if (g.right() > room.right())
        g.moveRight(room.right());
    if (g.bottom() > room.bottom())
        g.moveBottom(room.bottom());
    // Done last, so the top left corner wins. In a room 800 wide, a window 900 wide at left 50 is
    // cut to 800 and moved to left 0.
    g.moveTopLeft(QPoint(std::max(g.left(), room.left()), std::max(g.top(), room.top())));
    if (g != sub->geometry())
        sub->setGeometry(g);
}

void runChargeTypes() {
    openEditor<fSFLX>();
}

void runUserTypes() {
    openEditor<fJiBue>();
}

void registerTariffs(fMain& main) {
    TariffEnv& env = tariffEnv();
    // A showChild hook set earlier is kept, while the formula error handler below is replaced on
    // each call.
    if (!env.showChild)
        env.showChild = showInMain;
    setFormulaErrorHandler([](const std::exception& e) { ShowError(e); });
    main.registerCommand(QStringLiteral("mnuLeiXing"), [] { runChargeTypes(); });
    main.registerCommand(QStringLiteral("mnuJiBue"), [] { runUserTypes(); });
}

} // namespace tv::tariffs
