// Works the tariff editors inside the main window on a local data folder, without the start-up
// and login, so they can be driven by hand (or under Xvfb):
//
//     tariffs_demo DIR [jibue|sflx]   (DIR holds Tv.mdb made by `tvdb create-local DIR`)
//
// The operator is "管理员"; the chosen editor (default: both) opens at once.

#include "Dialogs.h"
#include "RegisterTariffs.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "ToolSupport.h"
#include "fMain.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tariffs_demo DIR [jibue|sflx]\n");
        return 2;
    }
    tvtools::useCjkFont();

    using namespace tv;
    using namespace tv::kalmor;
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString which = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    setProgramFolder(dir);
    try {
        ServerShared::bLocalDb = true;
        tvtools::openSession(Db::openLocal(QDir(dir).filePath(QStringLiteral("Tv.mdb"))));
        ServerShared::rsUserType = tvtools::openTable(*Shared::cnn, QStringLiteral("用户类型"));
        Shared::sCZYName = kAdminName;
    } catch (const std::exception& e) {
        ShowError(e);
        return 1;
    }

    fMain main;
    QtDialogs::setParentWidget(&main);
    main.setWindowTitle(kAppName);
    kalmor::registerTariffs(main);
    // As large as it was meant, but never beyond the screen (an 800 x 600 desk shows it whole).
    const QSize room = main.screen()->availableGeometry().size();
    main.resize(std::min(1260, room.width()), std::min(880, room.height()));
    main.show();
    QTimer::singleShot(200, &main, [&] {
        if (which != QStringLiteral("jibue"))
            main.runCommand(QStringLiteral("mnuLeiXing"));
        if (which != QStringLiteral("sflx"))
            main.runCommand(QStringLiteral("mnuJiBue"));
    });
    const int rc = app.exec();
    Shared::closeData();
    return rc;
}
