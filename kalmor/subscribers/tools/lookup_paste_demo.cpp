// lookup_paste_demo DIR SHOTDIR: opens the account window inside the main window (on the server
// database `tv` at TV_DEMO_SERVER=HOST[:PORT], else on DIR/Tv.mdb), pastes "ab", a NUL and "cd"
// from the clipboard into the prompt of 查户号 as a clerk would with Ctrl+V, presses OK, and saves
// a picture of the screen with the message box the program shows (the real one) into SHOTDIR.
// Then the same with a number that is stored, to show the window moving to it.

#include "Dialogs.h"
#include "FeeContext.h"
#include "FeesModule.h"
#include "PasteSupport.h"
#include "RegisterSearch.h"
#include "RegisterSubscribers.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "ServerToolSupport.h"
#include "fMain.h"
#include "fNewUser.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

using namespace tv;
using namespace tv::kalmor;
using namespace tvtools;


int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: lookup_paste_demo DIR SHOTDIR\n");
        return 2;
    }
    tvtools::useCjkFont();
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    shotDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shotDir);
    setProgramFolder(dir);
    try {
        Db& db = tvtools::openSubscriberData(dir);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\"")).toInt() == 0) {
            db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"地址\", \"主机数\", \"分机数\") "
                                      "VALUES ('000001', '张三', '幸福路1号', 1, 0), ('000002', '李四', '幸福路2号', 1, 0)"));
            ServerShared::rsUsers->requery();
        }
        Shared::sCZYName = kAdminName;
    } catch (const std::exception& e) {
        ShowError(e);
        return 1;
    }

    fMain main;
    QtDialogs::setParentWidget(&main);
    main.setWindowTitle(kAppName);
    registerSubscriberWindows(main);
    registerSearchWindows(main);
    kalmor::registerFees(main);
    kalmor::context().status = [](const QString& text) { tv::setStatus(text); };
    main.resize(1260, 880);
    main.show();
    settle();
    main.runCommand(QStringLiteral("mnuNewUser"));
    settle();
    fNewUser* account = fNewUser::instance(false);
    if (!account) {
        std::fprintf(stderr, "no account window\n");
        return 1;
    }
    answerPrompt(QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"), QStringLiteral("01-account-find-nul.png"));
    account->cmdFind2->click();
    settle();
    QTextStream(stdout) << "account shown: " << account->txtHuHao->text() << "\n";
    answerPrompt(QStringLiteral("000002"), QStringLiteral("02-account-find-stored.png"));
    account->cmdFind2->click();
    settle();
    QTextStream(stdout) << "account shown: " << account->txtHuHao->text() << "\n";
    Shared::closeData();
    return 0;
}
