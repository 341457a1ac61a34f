// Works the desktop payment window by hand on a desktop data file (no start-up, no login):
//   payment_demo TV.Dat            a bare main window with the payment window open
//   payment_demo TV.Dat --shots DIR
//     makes TV.Dat with a level, a one-off type and three subscribers when it is not there,
//     then pays as a clerk would (a one-off charge, then monthly rent for a keyword search's
//     pick), answering every question Yes, printing both receipts to PDF files in DIR and
//     saving pictures of the window on the way; the balances are then read back from the file.
//   payment_demo TV.Dat --typed DIR
//     the late fee and the discount typed by hand (MoneyEdit off), on 20 March 2004: one month
//     for A0004 (level 标准: rent 20 = 15 + 5, 5 off every payment, no late fee stored) with 2
//     typed as late fee, then one month for A0005 with 迁移费 as extra charge; receipts to PDF
//     files in DIR, pictures of the window, the rows read back.
#include "DesktopShared.h"
#include "Modal.h"
#include "PaymentTools.h"
#include "ShotSupport.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

using tvshots::enter;
using tvshots::type;

void shot(QWidget* w, const QDir& out, const QString& name) {
    QApplication::processEvents();
    w->grab().save(out.filePath(name));
}

void printBalances(tv::Db& db) {
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT \"有线编号\", \"当前余额\", \"滞纳金\", \"终止日期\" FROM \"用户资料\" ORDER BY 1"));
    while (q.next())
        std::printf("subscriber %s balance %s late %s end %s\n", qPrintable(q.value(0).toString()),
                    qPrintable(tv::Money::fromSql(q.value(1)).toString()),
                    qPrintable(tv::Money::fromSql(q.value(2)).toString()), qPrintable(q.value(3).toString()));
    QSqlQuery c = db.exec(QStringLiteral("SELECT * FROM \"收费资料\" ORDER BY 1"));
    while (c.next())
        std::printf("charge %s %s paid %s discount %s %s %s\n", qPrintable(c.value(0).toString()),
                    qPrintable(c.value(1).toString()), qPrintable(tv::Money::fromSql(c.value(2)).toString()),
                    qPrintable(tv::Money::fromSql(c.value(3)).toString()), qPrintable(c.value(4).toString()),
                    qPrintable(c.value(5).toString()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    if (argc < 2)
        return 2;
    tv::dunsel::installDesktopEdition();
    const QString file = QString::fromLocal8Bit(argv[1]);
    const bool shots = argc > 3 && QString::fromLatin1(argv[2]) == QStringLiteral("--shots");
    const bool typed = argc > 3 && QString::fromLatin1(argv[2]) == QStringLiteral("--typed");
    // The settings of this round stay in DIR, away from the clerk's own.
    if (typed)
        tv::Settings::setFolder(QDir(QString::fromLocal8Bit(argv[3])).filePath(QStringLiteral("settings")));
    if ((shots || typed) && !QFile::exists(file))
        tvtools::seedPayments(file);
    if (typed) {
        tvshots::startDay(QDate(2004, 3, 20));
        tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("MoneyEdit"), false);
        auto db = tv::Db::openLocal(file);
        db->execute(QStringLiteral(
            "INSERT OR IGNORE INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"信息台月租\", \"月租合计\", "
            "\"优惠额计算方式\") VALUES ('标准', 15, 5, 20, '5')"));
        for (const char* no : {"A0004", "A0005"})
            db->execute(QStringLiteral(
                            "INSERT OR IGNORE INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", "
                            "\"收费级别\", \"当前余额\", \"滞纳金\", \"终止日期\", \"计费状态\") "
                            "VALUES (?, ?, '赵六', '人民路4号', '标准', 0, 0, '2004-03-31', 1)"),
                        {QString::fromLatin1(no), QStringLiteral("Y0401010000") + QString::fromLatin1(no)});
    }
    tvtools::openAsAdministrator(file);
    tvtools::PaymentFrame main;
    main.resize(800, 600);
    tv::QtDialogs::setParentWidget(&main);
    tv::dunsel::registerPaymentWindow(main);
    main.show();

    if (!shots && !typed) {
        QTimer::singleShot(300, &main, [&main] { main.runCommand(QStringLiteral("mnuSFLR")); });
        const int rc = app.exec();
        tv::closeConnection();
        return rc;
    }
    if (typed) {
        tvshots::ShotDialogs dialogs;
        dialogs.echo = true;
        dialogs.install(QDir(QString::fromLocal8Bit(argv[3])));
        main.runCommand(QStringLiteral("mnuSFLR"));
        tv::dunsel::fPay* w = tv::dunsel::fPay::current();
        QApplication::processEvents();
        const struct {
            const char *no, *lateFee, *extraType, *shotName;
        } payments[] = {{"A0004", "2", nullptr, "typed-late-fee.png"}, {"A0005", nullptr, "迁移费", "extra-charge.png"}};
        for (const auto& p : payments) {
            w->txtYouXian->setFocus();
            w->txtYouXian->selectAll();
            type(w->txtYouXian, QString::fromLatin1(p.no));
            enter(w->txtYouXian);
            w->txtMonth->setFocus();
            w->txtMonth->selectAll();
            type(w->txtMonth, QStringLiteral("1"));
            if (p.lateFee) {
                w->txtXNJ->setFocus();
                w->txtXNJ->selectAll();
                type(w->txtXNJ, QString::fromLatin1(p.lateFee));
            }
            if (p.extraType)
                w->cboAddFei->setEditText(QString::fromUtf8(p.extraType));
            shot(&main, dialogs.out, QString::fromLatin1(p.shotName));
            enter(w->txtMonth);
            enter(w->cmdPay);
            enter(w->txtJiaoLai); // records; the receipt is printed
        }
        printBalances(*tv::Shared::cnn);
        tv::Dialogs::install(nullptr);
        main.mdiArea->closeAllSubWindows();
        tv::closeConnection();
        return 0;
    }

    // Every box answered Yes, its text printed; the receipts printed to PDF files in DIR.
    tvshots::ShotDialogs dialogs;
    dialogs.echo = true;
    dialogs.install(QDir(QString::fromLocal8Bit(argv[3])));
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("ReReadMony"), true);
    main.runCommand(QStringLiteral("mnuSFLR"));
    tv::dunsel::fPay* w = tv::dunsel::fPay::current();
    QApplication::processEvents();

    // A one-off charge: the cable number typed exactly.
    w->txtYouXian->setFocus();
    type(w->txtYouXian, QStringLiteral("A0002"));
    enter(w->txtYouXian);
    shot(&main, dialogs.out, QStringLiteral("01-loaded.png"));
    w->cboLei->setCurrentIndex(w->cboLei->findText(QStringLiteral("迁移费")));
    shot(&main, dialogs.out, QStringLiteral("02-one-off.png"));
    enter(w->txtMonth); // arms 收费
    enter(w->cmdPay);   // first press: the cash box
    w->txtJiaoLai->setText(QStringLiteral("20"));
    shot(&main, dialogs.out, QStringLiteral("03-one-off-cash.png"));
    enter(w->txtJiaoLai); // records, prints
    shot(&main, dialogs.out, QStringLiteral("04-one-off-recorded.png"));

    // Monthly rent for the subscriber a keyword search lists: "解放路" finds two by address.
    tv::setModalHook([&](QDialog& d) {
        auto* list = qobject_cast<tv::dunsel::fPayFind*>(&d);
        if (!list)
            return;
        list->show();
        QApplication::processEvents();
        list->grab().save(dialogs.out.filePath(QStringLiteral("05-pick-list.png")));
        list->lst_ItemClick(list->lst->topLevelItem(0));
        list->OKButton->click();
    });
    w->txtYouXian->selectAll();
    type(w->txtYouXian, QStringLiteral("解放路"));
    enter(w->txtYouXian);
    tv::setModalHook({});
    w->cboAddFei->setEditText(QStringLiteral("迁移费"));
    shot(&main, dialogs.out, QStringLiteral("06-monthly.png"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    w->txtJiaoLai->setText(QStringLiteral("150"));
    shot(&main, dialogs.out, QStringLiteral("07-monthly-cash.png"));
    enter(w->txtJiaoLai);
    shot(&main, dialogs.out, QStringLiteral("08-monthly-recorded.png"));
    // Enter again and again: the payment is not recorded twice.
    for (int i = 0; i < 6; ++i)
        enter(w->txtYouXian);
    shot(&main, dialogs.out, QStringLiteral("09-after-enters.png"));
    printBalances(*tv::Shared::cnn);
    tv::Dialogs::install(nullptr);
    main.mdiArea->closeAllSubWindows();
    tv::closeConnection();
    return 0;
}
