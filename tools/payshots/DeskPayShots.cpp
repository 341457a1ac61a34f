// Works the desktop edition's payment window through a fixed round of steps, as a clerk does, and
// keeps what the clerk sees, so that two builds of the program can be compared picture by picture:
//   desk_payshots OUT [WIDTHxHEIGHT]
// makes OUT/TV.Dat afresh, opens a main window at the given size with the clock at 9:00 on
// 20 March 2004 and then, each window reached through its menu command and its buttons by name:
//   00-06  monthly rent with a late fee and a typed discount, cash with change; a one-off charge
//   08-10  a refusal after another desk paid the subscriber meanwhile, the reload, the payment
//          taken again
//   11-14  a work order (迁户) entered in the work-order window, its 收费 button loading the
//          subscriber in the payment window, and his payment
// Pictures are of the window alone in its frame (no status-bar clock): OUT/NN-step.png. Every box
// goes to OUT/boxes.txt, every receipt to OUT/receipt-N.pdf, the stored rows to OUT/rows.txt.
// Only the lines under "what differs between builds" name the program's classes.

#include "Clock.h"
#include "DbSetup.h"
#include "DesktopShared.h"
#include "MainFrame.h"
#include "PaymentStore.h"
#include "Settings.h"
#include "Shared.h"
#include "PayShotSteps.h"
#include "ShotSupport.h"
#include "ToolSupport.h"
#include "fPaiGongDan.h"
#include "fPay.h"

#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

// ---- what differs between builds: the program's wiring, named in one place ----
namespace edition {
inline void install() { tv::dunsel::installDesktopEdition(); }
inline void wire(tv::MainFrame& main)
{
    tv::dunsel::registerPaymentWindow(main);
    tv::dunsel::registerWorkOrderWindow(main);
}
// Another desk's payment of two months, stored on the shared connection as that desk stores it.
inline void payElsewhere(tv::Db& db, const QString& cableNo)
{
    tv::dunsel::PaymentStore other(db);
    const tv::dunsel::Payer p = *other.byCableNo(cableNo);
    tv::dunsel::PaymentRequest r;
    r.cableNo = p.cableNo;
    r.serial = p.serial;
    r.endShown = p.endDate;
    r.lateFeeShown = p.lateFee;
    r.balanceShown = p.balance;
    r.months = 2;
    r.rent = tv::Money::yuan(20);
    r.day = tv::Clock::today();
    r.collected = tv::Money::yuan(40);
    r.counter = 50;
    r.operatorName = QStringLiteral("另一收费员");
    (void)other.record(r);
}
} // namespace edition

namespace {

using tvshots::enter;
using namespace payshots;


// A main window with the payment and work-order commands alone.
class Frame : public tv::MainFrame {
public:
    Frame()
    {
        QMenu* pay = menuBar()->addMenu(QStringLiteral("收费(&P)"));
        addItem(pay, QStringLiteral("mnuSFLR"), QStringLiteral("收费录入(收月租费,业务费) &P"), QKeySequence(Qt::Key_F4));
        addItem(pay, QStringLiteral("mnuPaiGongDan"), QStringLiteral("派工单 &G"));
        setWindowTitle(QStringLiteral("有线电视收费管理系统"));
    }
};

// A new data file: the level 居民 (20 a month, 5 off a payment above 100), the one-offs 迁移费 (10)
// and 迁户费 (15), and A0001 (balance -20, a late fee, paid to February 2004), A0002 (paid to
// March) and A0003 (balance 40, paid to May).
void seed(const QString& file)
{
    tv::setup::createDesktop(file, QStringLiteral("Tools-admin 1"), QStringLiteral("Tools-data 1"));
    auto db = tv::Db::openLocal(file);
    db->execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"信息台月租\", \"月租合计\", "
                               "\"优惠额计算方式\") VALUES ('居民', 15, 5, 20, '(J>100)*5')"));
    db->execute(QStringLiteral(
        "INSERT OR REPLACE INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('迁移费', 10), ('迁户费', 15)"));
    const char* rows[][6] = {
        {"A0001", "张三", "解放路1号", "-20", "3.5", "2004-02-29"},
        {"A0002", "李四", "解放路2号", "0", "0", "2004-03-31"},
        {"A0003", "王五", "人民路3号", "40", "0", "2004-05-31"},
    };
    for (auto& r : rows)
        db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"收费级别\", "
                                   "\"当前余额\", \"滞纳金\", \"终止日期\", \"计费状态\", \"安装日期\", \"电话\") "
                                   "VALUES (?, ?, ?, ?, '居民', ?, ?, ?, 1, '2003-01-05', '0571-1234567')"),
                    {QString::fromUtf8(r[0]), QStringLiteral("Y04010100000") + QString::fromUtf8(r[0]).right(1),
                     QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]), QString::fromUtf8(r[4]),
                     QString::fromUtf8(r[5])});
}

void retype(QWidget* w, const char* name, const QString& text)
{
    payshots::retype(w, name, text, false);
}

void search(QWidget* pay, const QString& text)
{
    retype(pay, "txtYouXian", text);
    enter(child(pay, "txtYouXian"));
}

// The months taken, 收费 pressed, the cash typed and taken.
void pay(QWidget* w, const QString& tendered)
{
    enter(child(w, "txtMonth"));
    enter(child(w, "cmdPay"));
    retype(w, "txtJiaoLai", tendered);
    enter(child(w, "txtJiaoLai"));
}

void writeRows(tv::Db& db, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&f);
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"有线编号\", \"当前余额\", \"滞纳金\", \"终止日期\" FROM \"用户资料\" ORDER BY 1"));
    while (q.next())
        s << "subscriber " << q.value(0).toString() << " balance " << q.value(1).toString() << " late "
          << q.value(2).toString() << " end " << q.value(3).toString() << '\n';
    QSqlQuery c = db.exec(QStringLiteral("SELECT * FROM \"收费资料\" ORDER BY 1"));
    while (c.next()) {
        s << "charge";
        for (int i = 0; i < c.record().count(); ++i)
            s << ' ' << c.value(i).toString();
        s << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    const std::optional<tvshots::Round> round = tvshots::readRound(argc, argv, "desk_payshots");
    if (!round)
        return 2;
    out = round->out;
    const QString file = out.filePath(QStringLiteral("TV.Dat"));
    QFile::remove(file);
    tv::Settings::setFolder(out.filePath(QStringLiteral("settings")));
    edition::install();
    seed(file);
    tvshots::startDay(QDate(2004, 3, 20));
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("MoneyEdit"), true);
    tvtools::openSession(tv::Db::openLocal(file));
    tv::Shared::rsSysUser->findFirst(QStringLiteral("Name"), tv::kAdminName);
    tv::Shared::sCZYName = tv::kAdminName;
    Frame main;
    tv::QtDialogs::setParentWidget(&main);
    edition::wire(main);
    payshots::program = "desk_payshots";
    payshots::Dialogs dialogs({QStringLiteral("打印派工单"), QStringLiteral("立刻修改用户资料")});
    dialogs.install(out);
    boxes = &dialogs;
    tvshots::showAt(main, round->size);

    main.runCommand(QStringLiteral("mnuSFLR"));
    QWidget* w = front(main.mdiArea);
    shot(w, "00-open");

    // Monthly rent with his late fee and a typed discount; cash with change.
    search(w, QStringLiteral("A0001"));
    shot(w, "01-loaded");
    retype(w, "txtYouHui", QStringLiteral("8"));
    shot(w, "02-discount");
    enter(child(w, "txtMonth"));
    enter(child(w, "cmdPay"));
    retype(w, "txtJiaoLai", QStringLiteral("300"));
    shot(w, "03-cash-and-change");
    enter(child(w, "txtJiaoLai"));
    shot(w, "04-stored");

    // A one-off charge.
    search(w, QStringLiteral("A0002"));
    choose(w, "cboLei", QStringLiteral("迁移费"));
    shot(w, "05-one-off");
    pay(w, QStringLiteral("20"));
    shot(w, "06-one-off-stored");

    // Another desk pays 王五 while he is on view: refused, shown as he now is, then taken again.
    search(w, QStringLiteral("A0003"));
    enter(child(w, "txtMonth"));
    enter(child(w, "cmdPay"));
    shot(w, "08-before-refusal");
    edition::payElsewhere(*tv::Shared::cnn, QStringLiteral("A0003"));
    retype(w, "txtJiaoLai", QStringLiteral("200"));
    enter(child(w, "txtJiaoLai"));
    shot(w, "09-refused-and-reloaded");
    pay(w, QStringLiteral("200"));
    shot(w, "10-taken-again");

    // A work order moving 李四: its 收费 button loads him in the payment window.
    main.runCommand(QStringLiteral("mnuPaiGongDan"));
    QWidget* order = front(main.mdiArea);
    click(order, "cmdNew");
    retype(order, "txtLiuShuiHao", QStringLiteral("A0002"));
    enter(child(order, "txtLiuShuiHao"));
    choose(order, "cboLeiXing", QStringLiteral("迁户"));
    shot(order, "11-work-order");
    // 确定 pressed until the order is stored; then its 收费.
    for (int i = 0; i < 40 && !dialogs.said.join(QString()).contains(QStringLiteral("已成功保存工程申请单")); ++i)
        click(order, "cmdNew");
    shot(order, "12-work-order-stored");
    click(order, "cmdShouFei");
    w = front(main.mdiArea);
    shot(w, "13-work-order-charge");
    pay(w, QStringLiteral("100"));
    shot(w, "14-work-order-charge-stored");

    writeRows(*tv::Shared::cnn, out.filePath(QStringLiteral("rows.txt")));
    dialogs.finish();
}
