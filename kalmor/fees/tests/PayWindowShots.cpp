// A hand tool that works the payment window the way a clerk does on a fresh local database and
// keeps what the clerk sees, so that two builds of the program can be compared picture by picture:
//   paywindowshots OUT [WIDTHxHEIGHT]
// makes OUT/data (Tv.mdb, print.dat) afresh, opens the main window at the given size (800x600 by
// default) with the clock set to 5 January 2004, and then: a monthly payment with a late fee and
// a discount, cash with change; a one-off charge; the undo of that charge; a refusal after another
// desk charged the subscriber meanwhile, and the reload. The payment window is saved as a picture
// after each step (OUT/NN-step.png, the window alone, so no clock of the status bar is in it),
// every box the clerk is shown goes to OUT/boxes.txt, every receipt to OUT/receipt-N.pdf and the
// stored rows at the end to OUT/rows.txt.

#include "Clock.h"
#include "Db.h"
#include "DbSetup.h"
#include "FeeStore.h"
#include "FeesModule.h"
#include "OpenData.h"
#include "Routines.h"
#include "ServerEdition.h"
#include "ServerToolSupport.h"
#include "Settings.h"
#include "Shared.h"
#include "ShotSupport.h"
#include "fMain.h"
#include "fPay.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>

namespace {

void seed(const QString& dir)
{
    tv::setup::createLocal(dir, QStringLiteral("shots-password"));
    auto db = tv::Db::openLocal(dir + QStringLiteral("/Tv.mdb"));
    db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES ('居民', '15.5', '12.3'), "
                            "('单位', '30', '0')"));
    db->exec(QStringLiteral("INSERT OR REPLACE INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('迁移费', '30')"));
    db->exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城东'), ('城西')"));
    db->exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                            "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\", \"报装日期\") VALUES "
                            "('000101', '张三', 'A101', '城东', '东街1号', '5551001', '居民', '2003-12-15', 1, 2, 5, 1, '2000-01-01'), "
                            "('000102', '李四', 'A102', '城西', '西街5号', '5551002', '居民', '2003-03-31', 1, 0, 0, 1, '2000-01-01'), "
                            "('001010', '王五', 'B107', '城东', '东街2号', '5552001', '单位', '2003-05-31', 1, 0, 0, 1, '2000-01-01')"));
}

using tvshots::enter;
using tvshots::saveWindow;

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void find(tv::kalmor::fPay* pay, const QString& huHao)
{
    typeInto(pay->txtHuHao, huHao);
    enter(pay->txtHuHao);
}

// 收费 pressed until the charge is stored: the charge type, the months, the cash (as typed).
void charge(tv::kalmor::fPay* pay, const QString& tendered)
{
    enter(pay->cmdPay);
    enter(pay->cboLei);
    typeInto(pay->txtJiaoLai, tendered);
    enter(pay->txtJiaoLai);
}

void writeRows(tv::Db& db, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&f);
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"户号\", \"终止日期\", \"滞纳金\" FROM \"用户资料\" ORDER BY 1"));
    while (q.next())
        s << "subscriber " << q.value(0).toString() << " end " << q.value(1).toString() << " late "
          << tv::Db::readMoney(q.value(2)).toString() << '\n';
    QSqlQuery c = db.exec(QStringLiteral("SELECT \"收费编号\", \"户号\", \"维护费起止日期\", \"主机费\", \"分机费\", \"滞纳金\", \"合计\", "
                                         "\"备注\" FROM \"收费资料\" ORDER BY 1"));
    while (c.next())
        s << "charge " << c.value(0).toString() << ' ' << c.value(1).toString() << ' ' << c.value(2).toString() << ' '
          << tv::Db::readMoney(c.value(3)).toString() << ' ' << tv::Db::readMoney(c.value(4)).toString() << ' '
          << tv::Db::readMoney(c.value(5)).toString() << ' ' << tv::Db::readMoney(c.value(6)).toString() << ' '
          << c.value(7).toString() << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    const std::optional<tvshots::Round> round = tvshots::readRound(argc, argv, "paywindowshots");
    if (!round)
        return 2;
    const QDir& out = round->out;
    const QString dir = out.filePath(QStringLiteral("data"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    seed(dir);
    tvshots::startDay(QDate(2004, 1, 5));

    tv::kalmor::installServerEdition();
    tv::setProgramFolder(dir);
    tv::kalmor::fMain main;
    tvtools::openLocalMain(main, tv::kalmor::registerFees);
    tv::Shared::sCZYName = tv::kAdminName;
    tvshots::ShotDialogs dialogs;
    dialogs.install(out);
    tvshots::showAt(main, round->size);

    main.runCommand(QStringLiteral("mnuSFLR"));
    tv::kalmor::fPay* pay = tv::kalmor::fPay::instance();
    QApplication::processEvents();
    saveWindow(pay, out, QStringLiteral("00-open"));

    // A monthly payment: his late fee, a discount, cash with change.
    find(pay, QStringLiteral("000101"));
    saveWindow(pay, out, QStringLiteral("01-loaded"));
    typeInto(pay->txtYouHui, QStringLiteral("10"));
    saveWindow(pay, out, QStringLiteral("02-discount"));
    enter(pay->cmdPay);
    enter(pay->cboLei);
    typeInto(pay->txtJiaoLai, QStringLiteral("500"));
    saveWindow(pay, out, QStringLiteral("03-cash-and-change"));
    enter(pay->txtJiaoLai);
    saveWindow(pay, out, QStringLiteral("04-stored"));

    // A one-off charge for another subscriber, then its undo.
    find(pay, QStringLiteral("000102"));
    pay->setChargeType(QStringLiteral("迁移费"));
    QApplication::processEvents();
    saveWindow(pay, out, QStringLiteral("05-one-off"));
    charge(pay, QStringLiteral("100"));
    saveWindow(pay, out, QStringLiteral("06-one-off-stored"));
    find(pay, QStringLiteral("000102"));
    pay->cmdDelete->click();
    QApplication::processEvents();
    saveWindow(pay, out, QStringLiteral("07-undone"));

    // Another desk charges 王五 while he is on view: the window refuses and shows him as he is now.
    find(pay, QStringLiteral("001010"));
    saveWindow(pay, out, QStringLiteral("08-before-refusal"));
    {
        std::unique_ptr<tv::Db> other = tv::Db::openLocal(tv::kalmor::localDataPath());
        tv::kalmor::ChargeRequest r;
        r.huHao = QStringLiteral("001010");
        r.shownEnd = QDate(2003, 5, 31);
        r.newEnd = QDate(2003, 12, 31);
        r.day = tv::Clock::today();
        r.period = tv::kalmor::periodText(QDate(2003, 6, 1), r.newEnd);
        r.total = tv::Money::yuan(210);
        r.counter = 900;
        r.collector = QStringLiteral("另一收费员");
        (void)tv::kalmor::FeeStore(*other).charge(r);
        other->close();
    }
    charge(pay, QStringLiteral("400"));
    saveWindow(pay, out, QStringLiteral("09-refused-and-reloaded"));

    writeRows(*tv::Shared::cnn, out.filePath(QStringLiteral("rows.txt")));
    dialogs.finish();
}
