// Works the administration windows by hand on a local data folder (no start-up, no login):
//   admin_demo FOLDER [operator [command]]   FOLDER holds Tv.mdb and print.dat (tvdb create-local FOLDER);
//   the command (a menu item name such as mnuSysOption) runs once the window shows.
#include "Dialogs.h"
#include "ListMenu.h"
#include "OpenData.h"
#include "RecordSet.h"
#include "RegisterAdmin.h"
#include "Routines.h"
#include "ServerShared.h"
#include "Shared.h"
#include "fMain.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont f = QApplication::font();
    f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    if (argc < 2)
        return 2;
    tv::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    tv::fMain main;
    tv::QtDialogs::setParentWidget(&main);
    tv::installListCommands(main, main.menuExtras());
    tv::registerAdminCommands(main);
    tv::ServerShared::printDb = tv::Db::openLocal(tv::printDataPath());
    tv::Shared::cnn = tv::Db::openLocal(tv::localDataPath());
    tv::ServerShared::bLocalDb = true;
    auto table = [](const QString& t) {
        return std::make_unique<tv::RecordSet>(tv::RecordSet::openTable(*tv::Shared::cnn, t));
    };
    tv::Shared::rsSysUser = table(QStringLiteral("SysUser"));
    tv::Shared::rsSystem = table(QStringLiteral("System"));
    tv::Shared::rsLog = std::make_unique<tv::RecordSet>(
        *tv::Shared::cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"), QVariantList{},
        QStringLiteral("上机日志"));
    tv::Shared::sCZYName = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tv::kAdminName;
    main.panel(3)->setText(tv::Shared::sCZYName);
    main.mnuCZY->setEnabled(tv::CurrentOperator::isAdmin());
    main.show();
    if (argc > 3) {
        const QString command = QString::fromLocal8Bit(argv[3]);
        QTimer::singleShot(300, &main, [&main, command] { main.runCommand(command); });
    }
    const int rc = app.exec();
    tv::closeConnection();
    return rc;
}
