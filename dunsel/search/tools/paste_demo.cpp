// paste_demo TVDAT SHOTDIR: pastes texts holding a NUL from the clipboard into the subscriber
// search's name box, into the payment window's input box, into the region list's prompt for a
// new region and into the account window's prompts of 查编号 and 查流水号 on a desktop data file, as a clerk would with Ctrl+V, presses the search (or OK), and
// saves a picture of the screen with the message box the program shows (the real one) into
// SHOTDIR before closing it.
#include "DataFileTool.h"
#include "Db.h"
#include "DesktopShared.h"
#include "MainFrame.h"
#include "PasteSupport.h"
#include "PickListWindows.h"
#include "RegisterDesktopLists.h"
#include "RegisterDesktopSearch.h"
#include "Shared.h"
#include "fFindUser.h"
#include "fNewUser.h"
#include "fPay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

using namespace tv;
using namespace tvtools;


int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!tvtools::openDataFile(argc, argv, "paste_demo", shotDir))
        return 2;
    Db& db = *Shared::cnn;
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\"")).toInt() == 0)
        db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"名称\", \"地址\", \"安装日期\") "
                                  "VALUES ('A000001', '张三', '幸福路1号', '2020-01-01'), "
                                  "('A000002', '李四', '幸福路2号', '2020-01-01')"));
    MainFrame main;
    main.setWindowTitle(QStringLiteral("Brevan有线电视收费系统"));
    main.resize(1000, 700);
    main.show();
    registerDesktopLists(main);
    dunsel::registerDesktopSearch(main);
    settle();

    // 查找用户: "ab", a NUL, "cd" pasted into 名称包含, then 开始查找.
    main.runCommand(QStringLiteral("mnuQueryUser"));
    dunsel::fFindUser* f = dunsel::fFindUser::instance(false);
    settle();
    paste(f->txtName, QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"));
    whenBoxShows(QStringLiteral("01-search-name-nul.png"));
    f->cmdBeginFind->click();
    settle();
    // A NUL alone pasted into 地址包含.
    f->txtName->clear();
    paste(f->txtDiZhi, QString(QChar(u'\0')));
    whenBoxShows(QStringLiteral("02-search-address-nul-alone.png"));
    f->cmdBeginFind->click();
    settle();
    f->cmdClose->click();
    settle();

    // 收费: a NUL pasted into the input box, then Enter.
    auto* pay = new dunsel::fPay;
    pay->setAttribute(Qt::WA_DeleteOnClose);
    pay->show();
    settle();
    paste(pay->txtYouXian, QStringLiteral("张") + QChar(u'\0'));
    whenBoxShows(QStringLiteral("03-payment-input-nul.png"));
    QTest::keyClick(pay->txtYouXian, Qt::Key_Return);
    settle();
    pay->close();
    settle();

    // 用户区域: 增加 asks for the name; "东" and a NUL pasted there, then OK.
    main.runCommand(QStringLiteral("mnuQiYi"));
    settle();
    answerPrompt(QStringLiteral("东") + QChar(u'\0'), QStringLiteral("04-region-name-nul.png"));
    fQiYi::instance(false)->cmdAdd->click();
    settle();
    QTextStream(stdout) << "regions stored: "
                        << db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"区域\"")).toInt() << "\n";
    fQiYi::instance(false)->cmdClose->click();
    settle();

    // 用户资料: 查编号 and 查流水号 ask for the number; "ab", a NUL, "cd" pasted there, then OK.
    dunsel::DesktopShared::bStar = true; // opened from the menu: no reminder of the work orders
    auto* account = new dunsel::fNewUser(db);
    account->setAttribute(Qt::WA_DeleteOnClose);
    account->show();
    settle();
    int shot = 5;
    for (QPushButton* button : {account->cmdFind, account->cmdFind2}) {
        const QString name = QStringLiteral("%1-account-%2-nul.png").arg(shot++, 2, 10, QLatin1Char('0')).arg(button->objectName());
        answerPrompt(QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"), name);
        button->click();
        settle();
        QTextStream(stdout) << "account shown: " << account->cboBanHao->currentText() << "\n";
    }
    account->close();
    settle();
    // As the program does after its event loop: the connection goes before the SQL driver's own
    // statics do.
    tv::closeConnection();
    return 0;
}
