// Works the subscriber windows inside the main window on a local data folder, without the
// start-up and login, so the account window can be driven by hand (or under Xvfb):
//
//     subscribers_demo DIR [COMMAND]   (DIR holds Tv.mdb and print.dat made by `tvdb create-local DIR`)
//     subscribers_demo DIR --search-edit SHOWN TYPED CLICKED PICTURE.png
//
// The second form plays the clerk once and quits: the account window on SHOWN, 查找用户 with TYPED
// in 名称包含, the row CLICKED, 修改资料; the main window is then saved to PICTURE.png.
//
// The operator is "管理员"; the account window (or the window of the menu COMMAND, such as
// mnuViewUser) opens at once. With TV_DEMO_SERVER=HOST[:PORT] the windows work on the server
// database `tv` there instead of DIR/Tv.mdb (DIR stays the program folder).

#include "Dialogs.h"
#include "FeeContext.h"
#include "FeesModule.h"
#include "ListMenu.h"
#include "RegisterSearch.h"
#include "RegisterSubscribers.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "ServerToolSupport.h"
#include "fFindUser.h"
#include "fMain.h"
#include "fNewUser.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: subscribers_demo DIR\n");
        return 2;
    }
    tvtools::useCjkFont();

    using namespace tv;
    using namespace tv::kalmor;
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    setProgramFolder(dir);
    try {
        tvtools::openSubscriberData(dir);
        Shared::sCZYName = kAdminName;
    } catch (const std::exception& e) {
        ShowError(e);
        return 1;
    }

    fMain main;
    QtDialogs::setParentWidget(&main);
    main.setWindowTitle(kAppName);
    // The list popup and the toolbar's print and export commands, as in the program.
    installListCommands(main, main.menuExtras());
    registerSubscriberWindows(main);
    registerSearchWindows(main);
    kalmor::registerFees(main);
    // The fee module's status hook names its own setStatus and so calls itself; point it at the
    // status panel until that is mended there.
    kalmor::context().status = [](const QString& text) { tv::setStatus(text); };
    main.resize(1260, 880);
    main.show();
    const QString command = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("mnuNewUser");
    if (command == QStringLiteral("--search-edit")) {
        if (argc < 7) {
            std::fprintf(stderr, "usage: subscribers_demo DIR --search-edit SHOWN TYPED CLICKED PICTURE.png\n");
            return 2;
        }
        const QString shown = QString::fromLocal8Bit(argv[3]), typed = QString::fromLocal8Bit(argv[4]),
                      clicked = QString::fromLocal8Bit(argv[5]), picture = QString::fromLocal8Bit(argv[6]);
        // One step at a time, with the event loop turning in between, as a clerk's clicks come.
        static fFindUser* find = nullptr;
        const std::vector<std::function<void()>> steps = {
            [=, &main, &app] { main.runCommand(QStringLiteral("mnuNewUser")); },
            [=, &main, &app] {
                if (fNewUser* w = fNewUser::instance(false))
                    w->showAccount(shown);
            },
            [=, &main, &app] { main.runCommand(QStringLiteral("mnuQueryUser")); },
            [=, &main, &app] {
                find = fFindUser::instance(false);
                find->txtName->setText(typed);
                find->cmdBeginFind->click();
            },
            [=, &main, &app] {
                const QList<QTreeWidgetItem*> rows = find->Lvw->findItems(clicked, Qt::MatchExactly);
                if (!rows.isEmpty())
                    find->Lvw_ItemClick(rows.first());
            },
            [=, &main, &app] { find->cmdEdit->click(); },
            [=, &main, &app] {
                main.grab().save(picture);
                if (fNewUser* w = fNewUser::instance(false); w && w->editing())
                    w->cmdCancel_Click();
                app.exit(0);
            },
        };
        for (size_t i = 0; i < steps.size(); ++i)
            QTimer::singleShot(400 * int(i + 1), &main, steps[i]);
    } else {
        QTimer::singleShot(200, &main, [&] { main.runCommand(command); });
    }
    const int rc = app.exec();
    Shared::closeData();
    return rc;
}
