// accounts_demo SHOTDIR: works the desktop's account window inside a main window as a clerk
// would, on a fresh data file: an account opened in the initial-entry phase (with its opening
// balance), one opened in use (with the hand-off to the work-order window), an edit, the
// registration form printed to SHOTDIR/registration.pdf, a cable number already taken, and the
// work-order window on one of the accounts. Saves a picture of each step.
#include "Clock.h"
#include "Db.h"
#include "DbSetup.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "RecordSet.h"
#include "Shared.h"
#include "ShotSupport.h"
#include "Settings.h"
#include "SystemPrinter.h"
#include "basPrintTv.h"
#include "fNewUser.h"
#include "fPaiGongDan.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

using namespace tv;
using namespace tv::dunsel;
using tvtools::settle;

namespace {

QString shotDir;
MainFrame* mainWin = nullptr;

void shot(const QString& name)
{
    tvshots::saveShot(mainWin, shotDir, name);
}

void pick(QComboBox* c, const QString& text)
{
    c->setCurrentIndex(c->findText(text));
    emit c->activated(c->currentIndex());
}

// The program's own boxes, as the clerk sees them: each is photographed with the whole screen
// and answered Yes (or OK) shortly after it opens.
class ShotDialogs : public QtDialogs {
public:
    Answer message(const MessageRequest& r) override
    {
        QTextStream(stdout) << "box: " << r.text << "\n";
        const QString name = QStringLiteral("box_%1.png").arg(++count_, 2, 10, QLatin1Char('0'));
        QTimer::singleShot(400, [name] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shotDir).filePath(name));
            QTextStream(stdout) << "saved " << name << "\n";
            QAbstractButton* b = box->button(QMessageBox::Yes);
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (!b && !box->buttons().isEmpty())
                b = box->buttons().first();
            if (b)
                b->click();
        });
        return QtDialogs::message(r);
    }

private:
    int count_ = 0;
};

void enter(fNewUser* w, const QString& name, const QString& address)
{
    w->CmdNew->click();
    w->txtName->setText(name);
    pick(w->cboQiYi, QStringLiteral("城东"));
    w->txtAddress->setText(address);
    pick(w->cboLX, QStringLiteral("普通用户"));
    pick(w->cboAZRY, QStringLiteral("王师傅"));
}

// Presses "确定新增" until the walk lets the account through (or ten presses).
void confirm(fNewUser* w, const QString& stepShots)
{
    for (int i = 0; i < 12 && w->mode() == 1; ++i) {
        w->CmdNew->click();
        if (i == 2 && !stepShots.isEmpty())
            shot(stepShots);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: accounts_demo SHOTDIR\n";
        return 2;
    }
    shotDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(shotDir);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("TV.Dat"));
    setup::createDesktop(file, QStringLiteral("demo admin"), QStringLiteral("demo data"));
    Shared::cnn = Db::openLocal(file);
    Db& db = *Shared::cnn;
    Settings::setFolder(tmp.filePath(QStringLiteral("settings")));
    installDesktopEdition();
    for (const char* r : {"城东", "城西"})
        db.execute(QStringLiteral("INSERT INTO \"区域\" VALUES (?)"), {QString::fromUtf8(r)});
    db.execute(QStringLiteral("INSERT INTO \"安装人员\" VALUES (?)"), {QStringLiteral("王师傅")});
    db.execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"初装费\", \"有线收视费\", \"月租合计\") VALUES (?, ?, ?, ?)"),
               {QStringLiteral("普通用户"), Db::bindMoney(Money::yuan(300)), Db::bindMoney(Money::fen(1850)),
                Db::bindMoney(Money::fen(1850))});
    db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\", \"地址\", \"区域\", \"收费级别\", "
                              "\"安装人员\", \"安装日期\", \"终止日期\", \"计费状态\", \"当前余额\") "
                              "VALUES ('Y000001', 'A0107', '李明', '城东路 3 号', '城东', '普通用户', '王师傅', "
                              "'2026-01-05', '2026-12-31', 1, 0)"));
    db.execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 2"));
    Shared::sCZYName = QStringLiteral("管理员");
    tvtools::openLog(db);
    Clock::setNow(QDateTime(QDate(2026, 11, 20), QTime(9, 30)));

    ShotDialogs dialogs;
    Dialogs::install(&dialogs);
    QPrinter& printer = SystemPrinter::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(shotDir).filePath(QStringLiteral("registration.pdf")));

    MainFrame main;
    mainWin = &main;
    main.setWindowTitle(QStringLiteral("Brevan有线电视收费系统"));
    main.resize(800, 600);
    main.show();
    registerAccountWindow(main);
    QtDialogs::setParentWidget(&main);

    // The initial entry: the accounts are entered with what they have paid.
    DesktopShared::bStar = false;
    main.runCommand(QStringLiteral("mnuNewUser"));
    fNewUser* w = fNewUser::instance(false);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    shot(QStringLiteral("01_initial_loaded.png"));
    enter(w, QStringLiteral("张三"), QStringLiteral("城东路 18 号 2 单元"));
    shot(QStringLiteral("02_initial_entering.png"));
    confirm(w, QStringLiteral("03_initial_walk.png"));
    shot(QStringLiteral("04_initial_saved.png"));
    w->cmdPrintDJ->click();
    settle();
    QTextStream(stdout) << "printed " << printer.outputFileName() << "\n";
    w->closeWindow();
    settle();

    // In use: the account starts with no months credited, and the work order follows.
    DesktopShared::bStar = true;
    main.runCommand(QStringLiteral("mnuNewUser"));
    w = fNewUser::instance(false);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    enter(w, QStringLiteral("赵六"), QStringLiteral("城东路 20 号"));
    shot(QStringLiteral("05_inuse_entering.png"));
    // The clerk tries to switch to another window in the middle of the entry: refused, and the
    // account window comes back to the front.
    auto* other = new QLabel(QStringLiteral("其它窗口"));
    main.showChild(other, true);
    settle();
    for (int i = 0; i < 10; ++i) {
        QThread::msleep(100);
        settle();
    }
    shot(QStringLiteral("05b_inuse_switch_refused.png"));
    confirm(w, QString());
    shot(QStringLiteral("06_inuse_saved.png"));
    w->cmdEdit->click();
    shot(QStringLiteral("07_inuse_editing.png"));
    w->txtDH->setText(QStringLiteral("5551234"));
    w->cmdEdit->click();
    shot(QStringLiteral("08_inuse_edited.png"));
    // A cable number another account already has: refused, the entry stays for the clerk.
    enter(w, QStringLiteral("孙七"), QStringLiteral("城东路 22 号"));
    w->cboBanHao->setEditText(QStringLiteral("A0107"));
    confirm(w, QString());
    shot(QStringLiteral("09_duplicate_refused.png"));
    w->cmdCancel->click();
    w->closeWindow();
    settle();

    // The work-order window beside it: an account looked up by its cable number, then a new order
    // started for him.
    registerWorkOrderWindow(main);
    main.runCommand(QStringLiteral("mnuPaiGongDan"));
    if (fPaiGongDan* orders = fPaiGongDan::existing()) {
        orders->txtLiuShuiHao->setText(QStringLiteral("A0107"));
        orders->doFind();
        shot(QStringLiteral("10_work_order_found.png"));
        orders->cmdNew->click();
        shot(QStringLiteral("11_work_order_new.png"));
        orders->cmdCancel->click();
        settle();
        fPaiGongDan::destroyInstance();
    }
    Shared::rsLog.reset();
    Shared::cnn.reset();
    return 0;
}
