#include "Program.h"

#include "Dialogs.h"
#include "DisplayGuard.h"
#include "GridPrinter.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "QtTranslations.h"
#include "Routines.h"
#include "Shared.h"
#include "SplashWindow.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <optional>

namespace tv {

int runProgram(int argc, char** argv, const ProgramEdition& edition) {
    useChineseDates();
    std::optional<DisplayGuard> noDisplay(std::in_place);
    QApplication app(argc, argv);
    noDisplay.reset();
    QApplication::setApplicationName(edition.name);
    installQtTranslations(app);
    // Chinese texts need a CJK face wherever the desktop's default lacks one.
    QFont f = QApplication::font();
    f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    edition.install();

    std::unique_ptr<MainWindow> main;
    std::unique_ptr<LoginWindow> login;

    SplashWindow* splash = edition.splash();
    // The screen warning comes before the splash is on screen: the splash stays on top and would
    // otherwise hide the box the clerk has to close.
    splash->Form_Load();
    splash->show();
    QObject::connect(splash, &SplashWindow::startUp, &app, [&] {
        // Each step's failure is shown and the next step runs.
        try {
            login = edition.login();
        } catch (const std::exception& e) {
            ShowError(e);
        }
        try {
            main = edition.main();
            QtDialogs::setParentWidget(main.get());
            edition.wire(*main);
            if (login)
                login->setParent(main.get(), login->windowFlags());
            if (!login || !main->Form_Load(*login)) {
                QCoreApplication::exit(0);
                return;
            }
        } catch (const std::exception& e) {
            ShowError(e);
        }
        try {
            Shared::PrintHelper = std::make_unique<GridPrinter>();
            Shared::PrintHelper->setPrinter(sharedPrinter());
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    if (SplashWindow* s = SplashWindow::currentWindow())
        s->Timer1->start();
    else
        emit splash->startUp();
    const int rc = app.exec();
    closeConnection();
    Shared::PrintHelper.reset();
    login.reset();
    main.reset();
    return rc;
}

} // namespace tv
