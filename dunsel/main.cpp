// The desktop edition: the splash window starts everything from its timer.

#include "DesktopProgram.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "DisplayGuard.h"
#include "GridPrinter.h"
#include "ListMenu.h"
#include "QtTranslations.h"
#include "Routines.h"
#include "Shared.h"
#include "fEnter.h"
#include "fMain.h"
#include "fSplash.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    tv::useChineseDates();
    std::optional<tv::DisplayGuard> noDisplay(std::in_place);
    QApplication app(argc, argv);
    noDisplay.reset();
    QApplication::setApplicationName(QStringLiteral("dunsel"));
    tv::dunsel::installDesktopEdition();
    tv::installQtTranslations(app);
    // Chinese texts need a CJK face wherever the desktop's default lacks one.
    QFont f = QApplication::font();
    f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);

    std::unique_ptr<tv::dunsel::fMain> main;
    std::unique_ptr<tv::dunsel::fEnter> login;

    auto* splash = new tv::dunsel::fSplash;
    // The screen warning comes before the splash is on screen: the splash stays on top and would
    // otherwise hide the box the clerk has to close.
    splash->Form_Load();
    splash->show();
    QObject::connect(splash, &tv::dunsel::fSplash::startUp, &app, [&] {
        try {
            login = std::make_unique<tv::dunsel::fEnter>();
        } catch (const std::exception& e) {
            tv::ShowError(e);
        }
        try {
            main = std::make_unique<tv::dunsel::fMain>();
            tv::QtDialogs::setParentWidget(main.get());
            // The windows other parts of the program provide come in through the command registry.
            tv::installListCommands(*main, tv::dunsel::fMain::menuExtras());
            tv::dunsel::wireDesktop(*main);
            if (login)
                login->setParent(main.get(), login->windowFlags());
            if (!login || !main->Form_Load(*login)) {
                QCoreApplication::exit(0);
                return;
            }
        } catch (const std::exception& e) {
            tv::ShowError(e);
        }
        try {
            tv::Shared::PrintHelper = std::make_unique<tv::GridPrinter>();
            tv::Shared::PrintHelper->setPrinter(tv::sharedPrinter());
        } catch (const std::exception& e) {
            tv::ShowError(e);
        }
    });
    if (tv::dunsel::fSplash::current())
        tv::dunsel::fSplash::current()->Timer1->start();
    else
        emit splash->startUp();
    const int rc = app.exec();
    tv::closeConnection();
    tv::Shared::PrintHelper.reset();
    login.reset();
    main.reset();
    return rc;
}
