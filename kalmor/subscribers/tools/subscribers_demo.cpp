// Works the subscriber windows inside the main window on a local data folder, without the
// start-up and login, so the account window can be driven by hand (or under Xvfb):
//
//     subscribers_demo DIR [COMMAND]   (DIR holds Tv.mdb and print.dat made by `tvdb create-local DIR`)
//
// The operator is "管理员"; the account window (or the window of the menu COMMAND, such as
// mnuViewUser) opens at once. With TV_DEMO_SERVER=HOST[:PORT] the windows work on the server
// database `tv` there instead of DIR/Tv.mdb (DIR stays the program folder).

#include "Dialogs.h"
#include "FeeContext.h"
#include "FeesModule.h"
#include "ListMenu.h"
#include "RegisterSubscribers.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "ToolSupport.h"
#include "fMain.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: subscribers_demo DIR\n");
        return 2;
    }
    tvtools::useCjkFont();

    using namespace tv;
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    setProgramFolder(dir);
    try {
        const QString server = qEnvironmentVariable("TV_DEMO_SERVER");
        ServerShared::bLocalDb = server.isEmpty();
        tvtools::openSession(server.isEmpty() ? Db::openLocal(QDir(dir).filePath(QStringLiteral("Tv.mdb"))) : Db::openServer(server));
        Db& db = *Shared::cnn;
        ServerShared::rsUserType = tvtools::openTable(db, QStringLiteral("用户类型"));
        Shared::rsSystem = tvtools::openTable(db, QStringLiteral("System"));
        ServerShared::rsUsers = std::make_unique<RecordSet>(RecordSet::openPaged(db, QStringLiteral("用户资料")));
        ServerShared::rsProjects = std::make_unique<RecordSet>(RecordSet::openPaged(db, QStringLiteral("工程申请")));
        ServerShared::rsAreas = tvtools::openTable(db, QStringLiteral("区域"));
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
    fees::registerFees(main);
    // The fee module's status hook names its own setStatus and so calls itself; point it at the
    // status panel until that is mended there.
    fees::context().status = [](const QString& text) { tv::setStatus(text); };
    main.resize(1260, 880);
    main.show();
    const QString command = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("mnuNewUser");
    QTimer::singleShot(200, &main, [&] { main.runCommand(command); });
    const int rc = app.exec();
    Shared::closeData();
    return rc;
}
