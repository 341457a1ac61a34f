// Works the administration windows by hand on a local data folder (no start-up, no login):
//   admin_demo FOLDER [operator [command]]   FOLDER holds Tv.mdb and print.dat (tvdb create-local FOLDER);
//   the command (a menu item name such as mnuSysOption) runs once the window shows.
#include "RegisterAdmin.h"
#include "ServerToolSupport.h"
#include "Shared.h"
#include "fMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    if (argc < 2)
        return 2;
    tv::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    tv::kalmor::fMain main;
    tvtools::openLocalMain(main, tv::kalmor::registerAdminCommands);
    return tvtools::runAsOperator(main, argc, argv, 2);
}
