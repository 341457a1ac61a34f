// Works the desktop payment window through a fixed round of steps and keeps what the clerk sees,
// so that two builds of the program can be compared picture by picture:
//   payment_shots OUT [WIDTHxHEIGHT]
// makes OUT/TV.Dat afresh, opens a main window at the given size (800x600 by default) with the
// clock set to 20 March 2004, and then: monthly rent with a late fee and a typed discount, cash
// with change; a one-off charge; a refusal after another desk paid the subscriber meanwhile, the
// reload, and the payment taken again. The payment window is saved as a picture after each step
// (OUT/NN-step.png, the window alone), every box goes to OUT/boxes.txt, every receipt to
// OUT/receipt-N.pdf and the stored rows at the end to OUT/rows.txt.
#include "Clock.h"
#include "DesktopShared.h"
#include "PaymentStore.h"
#include "PaymentTools.h"
#include "ShotSupport.h"
#include "fPay.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

using tvshots::enter;
using tvshots::saveWindow;

void retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    tvshots::type(box, text);
}

void search(tv::dunsel::fPay* w, const QString& text) {
    retype(w->txtYouXian, text);
    enter(w->txtYouXian);
}

void writeRows(tv::Db& db, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&f);
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT \"有线编号\", \"当前余额\", \"滞纳金\", \"终止日期\" FROM \"用户资料\" ORDER BY 1"));
    while (q.next())
        s << "subscriber " << q.value(0).toString() << " balance " << tv::Money::fromSql(q.value(1)).toString()
          << " late " << tv::Money::fromSql(q.value(2)).toString() << " end " << q.value(3).toString() << '\n';
    QSqlQuery c = db.exec(QStringLiteral("SELECT * FROM \"收费资料\" ORDER BY 1"));
    while (c.next()) {
        s << "charge";
        for (int i = 0; i < c.record().count(); ++i)
            s << ' ' << c.value(i).toString();
        s << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    const std::optional<tvshots::Round> round = tvshots::readRound(argc, argv, "payment_shots");
    if (!round)
        return 2;
    const QDir& out = round->out;
    const QString file = out.filePath(QStringLiteral("TV.Dat"));
    QFile::remove(file);
    tv::Settings::setFolder(out.filePath(QStringLiteral("settings")));
    tv::dunsel::installDesktopEdition();
    tvtools::seedPayments(file);
    tvshots::startDay(QDate(2004, 3, 20));
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("MoneyEdit"), true);
    tvtools::openAsAdministrator(file);
    tvtools::PaymentFrame main;
    tv::QtDialogs::setParentWidget(&main);
    tv::dunsel::registerPaymentWindow(main);
    tvshots::ShotDialogs dialogs;
    dialogs.install(out);
    tvshots::showAt(main, round->size);
    main.runCommand(QStringLiteral("mnuSFLR"));
    tv::dunsel::fPay* w = tv::dunsel::fPay::current();
    saveWindow(w, out, QStringLiteral("00-open"));

    // Monthly rent with his late fee and a typed discount; cash with change.
    search(w, QStringLiteral("A0001"));
    saveWindow(w, out, QStringLiteral("01-loaded"));
    retype(w->txtYouHui, QStringLiteral("8"));
    saveWindow(w, out, QStringLiteral("02-discount"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    retype(w->txtJiaoLai, QStringLiteral("300"));
    saveWindow(w, out, QStringLiteral("03-cash-and-change"));
    enter(w->txtJiaoLai);
    saveWindow(w, out, QStringLiteral("04-stored"));

    // A one-off charge.
    search(w, QStringLiteral("A0002"));
    w->cboLei->setCurrentIndex(w->cboLei->findText(QStringLiteral("迁移费")));
    saveWindow(w, out, QStringLiteral("05-one-off"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    retype(w->txtJiaoLai, QStringLiteral("20"));
    enter(w->txtJiaoLai);
    saveWindow(w, out, QStringLiteral("06-one-off-stored"));

    // Another desk pays 王五 while he is on view: refused, shown as he now is, then taken again.
    search(w, QStringLiteral("A0003"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    saveWindow(w, out, QStringLiteral("08-before-refusal"));
    {
        tv::dunsel::PaymentStore other(*tv::Shared::cnn);
        const tv::dunsel::Payer p = *other.byCableNo(QStringLiteral("A0003"));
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
    retype(w->txtJiaoLai, QStringLiteral("200"));
    enter(w->txtJiaoLai);
    saveWindow(w, out, QStringLiteral("09-refused-and-reloaded"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    retype(w->txtJiaoLai, QStringLiteral("200"));
    enter(w->txtJiaoLai);
    saveWindow(w, out, QStringLiteral("10-taken-again"));

    writeRows(*tv::Shared::cnn, out.filePath(QStringLiteral("rows.txt")));
    dialogs.finish();
}
