// Works the server edition's payment window through a fixed round of steps, as a clerk does, and
// keeps what the clerk sees, so that two builds of the program can be compared picture by picture:
//   server_payshots OUT [WIDTHxHEIGHT]
// makes OUT/data afresh (Tv.mdb, print.dat), opens the main window at the given size with the
// clock at 9:00 on 5 January 2004 and then, each window reached through its menu command and its
// buttons by name:
//   00-09  a monthly payment with a late fee and a discount, cash with change; a one-off charge
//          and its undo; a refusal after another desk charged the subscriber meanwhile, the reload
//   10-13  a new account entered in the account window, saved, its opening fees taken over into
//          the payment window (the save's question answered No) and charged
//   14-17  a work order (迁户) entered in the work-order window and stored, its 收费 button, the
//          business charge
//   18-23  the batch charge in the found-subscribers list (its pictures are of the list alone),
//          then the receipt counter it left, shown for the next subscriber and used at the counter
// Pictures are of the window alone in its frame (no status-bar clock): OUT/NN-step.png. Every box
// goes to OUT/boxes.txt, every receipt to OUT/receipt-N.pdf, the stored rows to OUT/rows.txt.
// Only the lines under "what differs between builds" name the edition's own classes.

#include "Clock.h"
#include "Db.h"
#include "FeeRules.h"
#include "FeeStore.h"
#include "DbSetup.h"
#include "FeesModule.h"
#include "OpenData.h"
#include "RecordSet.h"
#include "RegisterSubscribers.h"
#include "ServerEdition.h"
#include "ServerShared.h"
#include "ListMenu.h"
#include "ToolSupport.h"
#include "Settings.h"
#include "Shared.h"
#include "PayShotSteps.h"
#include "ShotSupport.h"
#include "WorkOrdersModule.h"
#include "fMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <functional>

// ---- what differs between builds ----
// The edition's own classes live in tv, tv::fees and tv::workorders in older trees and in
// tv::kalmor in newer ones: each is named through `edition`, which looks in all of them, so the
// same source builds on both.
namespace tv::fees {}
namespace tv::workorders {}
namespace tv::kalmor {}
namespace edition {
using namespace tv;
using namespace tv::fees;
using namespace tv::workorders;
using namespace tv::kalmor;
} // namespace edition
namespace wiring {
using MainWindow = edition::fMain;
inline void install() { edition::installServerEdition(); }
// The main window as the program sets it up around the login (the parent of every dialog, the
// list commands, the subscriber, fee and work-order commands), then the local data of the
// program folder opened as the login opens it when the clerk chose the local file, with the
// recordsets the subscriber and work-order windows read.
inline void openLocalMain(MainWindow& main)
{
    tv::QtDialogs::setParentWidget(&main);
    edition::installListCommands(main, main.menuExtras());
    edition::registerSubscriberWindows(main);
    edition::registerFees(main);
    edition::registerWorkOrders(main);
    edition::ServerShared::printDb = tv::Db::openLocal(edition::printDataPath());
    edition::ServerShared::bLocalDb = true;
    tvtools::openSession(tv::Db::openLocal(edition::localDataPath()));
    tv::Db& db = *tv::Shared::cnn;
    tv::Shared::rsSystem = tvtools::openTable(db, QStringLiteral("System"));
    edition::ServerShared::rsUserType = tvtools::openTable(db, QStringLiteral("用户类型"));
    edition::ServerShared::rsUsers = std::make_unique<tv::RecordSet>(tv::RecordSet::openPaged(db, QStringLiteral("用户资料")));
    edition::ServerShared::rsProjects =
        std::make_unique<tv::RecordSet>(tv::RecordSet::openPaged(db, QStringLiteral("工程申请")));
    edition::ServerShared::rsAreas = tvtools::openTable(db, QStringLiteral("区域"));
}
inline QString localDataPath() { return edition::localDataPath(); }
// Another desk's charge, stored on its own connection as that desk stores it.
inline void chargeElsewhere(tv::Db& db, const QString& huHao, const QDate& shownEnd, const QDate& newEnd, int yuan)
{
    edition::ChargeRequest r;
    r.huHao = huHao;
    r.shownEnd = shownEnd;
    r.newEnd = newEnd;
    r.day = tv::Clock::today();
    r.period = edition::periodText(shownEnd.addDays(1), newEnd);
    r.total = tv::Money::yuan(yuan);
    r.counter = 900;
    r.collector = QStringLiteral("另一收费员");
    (void)edition::FeeStore(db).charge(r);
}
} // namespace wiring

namespace {

using tvshots::enter;
using namespace payshots;


void seed(const QString& dir)
{
    tv::setup::createLocal(dir, QStringLiteral("shots-password"));
    auto db = tv::Db::openLocal(dir + QStringLiteral("/Tv.mdb"));
    db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES ('居民', '15.5', '12.3'), "
                            "('单位', '30', '0')"));
    db->exec(QStringLiteral("INSERT OR REPLACE INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('迁移费', '30'), "
                            "('迁户费', '40')"));
    db->exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城东'), ('城西')"));
    db->exec(QStringLiteral("INSERT INTO \"安装人员\" (\"Name\") VALUES ('周工')"));
    db->exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                            "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\", \"报装日期\") VALUES "
                            "('000101', '张三', 'A101', '城东', '东街1号', '5551001', '居民', '2003-12-15', 1, 2, 5, 1, '2000-01-01'), "
                            "('000102', '李四', 'A102', '城西', '西街5号', '5551002', '居民', '2003-03-31', 1, 0, 0, 1, '2000-01-01'), "
                            "('001010', '王五', 'B107', '城东', '东街2号', '5552001', '单位', '2003-05-31', 1, 0, 0, 1, '2000-01-01'), "
                            "('000104', '赵六', 'A104', '城东', '东街4号', '5551004', '居民', '2003-11-30', 1, 1, 3.5, 1, '2000-01-01')"));
}

void typeInto(QWidget* w, const char* name, const QString& text)
{
    payshots::retype(w, name, text, true);
}

void find(QWidget* pay, const QString& huHao)
{
    typeInto(pay, "txtHuHao", huHao);
    enter(child(pay, "txtHuHao"));
}

// 收费 pressed until the charge is stored: the charge type, the months, the cash (as typed).
void charge(QWidget* pay, const QString& tendered)
{
    enter(child(pay, "cmdPay"));
    enter(child(pay, "cboLei"));
    typeInto(pay, "txtJiaoLai", tendered);
    enter(child(pay, "txtJiaoLai"));
}

void writeRows(tv::Db& db, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&f);
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"户号\", \"名称\", \"终止日期\", \"滞纳金\" FROM \"用户资料\" ORDER BY 1"));
    while (q.next())
        s << "subscriber " << q.value(0).toString() << ' ' << q.value(1).toString() << " end " << q.value(2).toString()
          << " late " << q.value(3).toString() << '\n';
    QSqlQuery c = db.exec(QStringLiteral("SELECT \"收费编号\", \"户号\", \"维护费起止日期\", \"主机费\", \"分机费\", \"滞纳金\", \"合计\", "
                                         "\"备注\" FROM \"收费资料\" ORDER BY 1"));
    while (c.next()) {
        s << "charge";
        for (int i = 0; i < 8; ++i)
            s << ' ' << c.value(i).toString();
        s << '\n';
    }
    s << "PayNumStart " << tv::Settings::get(tv::kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart")) << '\n';
}

// Runs `step` once the modal window in front has this object name (looked for every 50 ms).
void whenModal(const QString& name, std::function<void(QWidget*)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, name, step] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == name) {
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    timer->start();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    const std::optional<tvshots::Round> round = tvshots::readRound(argc, argv, "server_payshots");
    if (!round)
        return 2;
    out = round->out;
    const QString dir = out.filePath(QStringLiteral("data"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    seed(dir);
    tvshots::startDay(QDate(2004, 1, 5));

    wiring::install();
    tv::setProgramFolder(dir);
    wiring::MainWindow main;
    wiring::openLocalMain(main);
    tv::Shared::sCZYName = tv::kAdminName;
    payshots::program = "server_payshots";
    payshots::Dialogs dialogs({QStringLiteral("成功保存用户资料"), QStringLiteral("打印派工单")});
    dialogs.install(out);
    boxes = &dialogs;
    tvshots::showAt(main, round->size);

    main.runCommand(QStringLiteral("mnuSFLR"));
    QWidget* pay = front(main.mdiArea);
    shot(pay, "00-open");

    // A monthly payment: his late fee, a discount, cash with change.
    find(pay, QStringLiteral("000101"));
    shot(pay, "01-loaded");
    typeInto(pay, "txtYouHui", QStringLiteral("10"));
    shot(pay, "02-discount");
    enter(child(pay, "cmdPay"));
    enter(child(pay, "cboLei"));
    typeInto(pay, "txtJiaoLai", QStringLiteral("500"));
    shot(pay, "03-cash-and-change");
    enter(child(pay, "txtJiaoLai"));
    shot(pay, "04-stored");

    // A one-off charge for another subscriber, then its undo.
    find(pay, QStringLiteral("000102"));
    choose(pay, "cboLei", QStringLiteral("迁移费"));
    shot(pay, "05-one-off");
    charge(pay, QStringLiteral("100"));
    shot(pay, "06-one-off-stored");
    find(pay, QStringLiteral("000102"));
    click(pay, "cmdDelete");
    shot(pay, "07-undone");

    // Another desk charges 王五 while he is on view: the window refuses and shows him as he is now.
    find(pay, QStringLiteral("001010"));
    shot(pay, "08-before-refusal");
    {
        std::unique_ptr<tv::Db> other = tv::Db::openLocal(wiring::localDataPath());
        wiring::chargeElsewhere(*other, QStringLiteral("001010"), QDate(2003, 5, 31), QDate(2003, 12, 31), 210);
        other->close();
    }
    charge(pay, QStringLiteral("400"));
    shot(pay, "09-refused-and-reloaded");

    // A new account: entered, saved, and its opening fees taken into the payment window.
    main.runCommand(QStringLiteral("mnuNewUser"));
    QWidget* account = front(main.mdiArea);
    click(account, "cmdNew");
    typeInto(account, "txtName", QStringLiteral("孙八"));
    choose(account, "cboQiYi", QStringLiteral("城西"));
    typeInto(account, "txtBanHao", QStringLiteral("A108"));
    typeInto(account, "txtAddress", QStringLiteral("西街8号"));
    choose(account, "cboAZRY", QStringLiteral("周工"));
    choose(account, "cboLX", QStringLiteral("居民"));
    typeInto(account, "txtZhuJi", QStringLiteral("1"));
    typeInto(account, "txtFenJi", QStringLiteral("1"));
    typeInto(account, "txtZhuJiCZF", QStringLiteral("300"));
    typeInto(account, "txtFenJiCZF", QStringLiteral("100"));
    typeInto(account, "txtZhuJiCLF", QStringLiteral("50"));
    typeInto(account, "txtFenJiCLF", QStringLiteral("20"));
    child<QDateEdit>(account, "DtpEnd")->setDate(QDate(2004, 6, 30));
    shot(account, "10-account-entered");
    // 确定新增 pressed until the account is saved (each press may first fill a box left empty).
    for (int i = 0; i < 20 && !dialogs.said.join(QString()).contains(QStringLiteral("成功保存用户资料")); ++i)
        click(account, "cmdNew");
    shot(account, "11-account-saved");
    pay = front(main.mdiArea);
    shot(pay, "12-opening-fees");
    charge(pay, QStringLiteral("700"));
    shot(pay, "13-opening-fees-stored");

    // A work order moving 李四: its 收费 button hands the business charge to the payment window.
    main.runCommand(QStringLiteral("mnuPaiGongDan"));
    QWidget* order = front(main.mdiArea);
    click(order, "cmdNew");
    typeInto(order, "txtLiuShuiHao", QStringLiteral("000102"));
    enter(child(order, "txtLiuShuiHao"));
    choose(order, "cboLeiXing", QStringLiteral("迁户"));
    typeInto(order, "txtnewAddress", QStringLiteral("北街9号"));
    shot(order, "14-work-order");
    // 确定 pressed until the order is stored; then its 收费.
    for (int i = 0; i < 40 && !dialogs.said.join(QString()).contains(QStringLiteral("已成功保存工程申请单")); ++i)
        click(order, "cmdNew");
    shot(order, "15-work-order-stored");
    click(order, "cmdShouFei");
    pay = front(main.mdiArea);
    shot(pay, "16-work-order-charge");
    charge(pay, QStringLiteral("400"));
    shot(pay, "17-work-order-charge-stored");

    // The batch: a number that several subscribers share lists them; they are charged 12 months
    // with a late fee of 2, their receipts printed; the list closed, the payment window goes on
    // from the counter the batch left.
    whenModal(QStringLiteral("fPayFind"), [pay](QWidget* list) {
        list->resize(790, 420);
        list->move(5, 60);
        tvtools::settle();
        list->grab().save(out.filePath(QStringLiteral("18-batch-list.png")));
        typeInto(list, "txtXNJ", QStringLiteral("2"));
        click(list, "cmdShouFei"); // first press: the default 12 months
        list->grab().save(out.filePath(QStringLiteral("19-batch-months.png")));
        click(list, "cmdShouFei");
        list->grab().save(out.filePath(QStringLiteral("20-batch-charged.png")));
        list->close();
    });
    click(pay, "cmdClear");
    typeInto(pay, "txtHuHao", QStringLiteral("0001"));
    enter(child(pay, "txtHuHao"));
    shot(pay, "21-after-batch");
    find(pay, QStringLiteral("000104"));
    shot(pay, "22-counter-after-batch");
    charge(pay, QStringLiteral("400"));
    shot(pay, "23-counter-stored");

    writeRows(*tv::Shared::cnn, out.filePath(QStringLiteral("rows.txt")));
    dialogs.finish();
}
