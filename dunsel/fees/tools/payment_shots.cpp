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
#include "DbSetup.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "PaymentStore.h"
#include "RecordSet.h"
#include "Settings.h"
#include "Shared.h"
#include "ShotSupport.h"
#include "fPay.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextStream>
#include <cstdio>

namespace {

class ShotFrame : public tv::MainFrame {
public:
    ShotFrame() {
        QMenu* pay = menuBar()->addMenu(QStringLiteral("收费(&P)"));
        addItem(pay, QStringLiteral("mnuSFLR"), QStringLiteral("收费录入(收月租费,业务费) &P"),
                QKeySequence(Qt::Key_F4));
        setWindowTitle(QStringLiteral("有线电视收费管理系统"));
    }
};

void seed(const QString& file) {
    tv::setup::createDesktop(file, QStringLiteral("Shots-admin 1"), QStringLiteral("Shots-data 1"));
    auto db = tv::Db::openLocal(file);
    db->execute(QStringLiteral(
        "INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"信息台月租\", \"月租合计\", "
        "\"优惠额计算方式\") VALUES ('居民', 15, 5, 20, '(J>100)*5')"));
    db->execute(QStringLiteral(
        "INSERT OR REPLACE INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('迁移费', 10)"));
    const char* rows[][6] = {
        {"A0001", "张三", "解放路1号", "-20", "3.5", "2004-02-29"},
        {"A0002", "李四", "解放路2号", "0", "0", "2004-03-31"},
        {"A0003", "王五", "人民路3号", "40", "0", "2004-05-31"},
    };
    for (auto& r : rows)
        db->execute(
            QStringLiteral(
                "INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"收费级别\", "
                "\"当前余额\", \"滞纳金\", \"终止日期\", \"计费状态\", \"安装日期\", \"电话\") "
                "VALUES (?, ?, ?, ?, '居民', ?, ?, ?, 1, '2003-01-05', '0571-1234567')"),
            {QString::fromUtf8(r[0]), QStringLiteral("Y04010100000") + QString::fromUtf8(r[0]).right(1),
             QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]),
             QString::fromUtf8(r[4]), QString::fromUtf8(r[5])});
}

void shot(tv::dunsel::fPay* w, const QDir& out, const QString& name) {
    QApplication::processEvents();
    QWidget* sub = w->parentWidget() ? w->parentWidget() : w;
    sub->grab().save(out.filePath(name + QStringLiteral(".png")));
}

void type(QWidget* box, const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    type(box, text);
}

void enter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
    QApplication::processEvents();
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
    QFont f = QApplication::font();
    f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    if (argc < 2) {
        std::fprintf(stderr, "usage: payment_shots OUT [WIDTHxHEIGHT]\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    const QSize size = tvshots::windowSize(argc, argv, 2);
    out.mkpath(QStringLiteral("."));
    const QString file = out.filePath(QStringLiteral("TV.Dat"));
    QFile::remove(file);
    tv::Settings::setFolder(out.filePath(QStringLiteral("settings")));
    tv::dunsel::installDesktopEdition();
    seed(file);
    tv::Clock::setNow(QDateTime(QDate(2004, 3, 20), QTime(9, 0)));
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("ReReadMony"), true);
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("MoneyEdit"), true);
    tv::Shared::cnn = tv::Db::openLocal(file);
    tv::Shared::rsSysUser = std::make_unique<tv::RecordSet>(
        tv::RecordSet::openTable(*tv::Shared::cnn, QStringLiteral("SysUser")));
    tv::Shared::rsSysUser->findFirst(QStringLiteral("Name"), tv::kAdminName);
    tv::Shared::rsLog = std::make_unique<tv::RecordSet>(
        *tv::Shared::cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"), QVariantList{},
        QStringLiteral("上机日志"));
    tv::Shared::sCZYName = tv::kAdminName;
    ShotFrame main;
    tv::QtDialogs::setParentWidget(&main);
    tv::dunsel::registerPaymentWindow(main);
    tvshots::ShotDialogs dialogs;
    dialogs.out = out;
    tv::Dialogs::install(&dialogs);
    main.setGeometry(QRect(QPoint(0, 0), size));
    main.show();
    QApplication::processEvents();
    main.runCommand(QStringLiteral("mnuSFLR"));
    tv::dunsel::fPay* w = tv::dunsel::fPay::current();
    shot(w, out, QStringLiteral("00-open"));

    // Monthly rent with his late fee and a typed discount; cash with change.
    search(w, QStringLiteral("A0001"));
    shot(w, out, QStringLiteral("01-loaded"));
    retype(w->txtYouHui, QStringLiteral("8"));
    shot(w, out, QStringLiteral("02-discount"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    retype(w->txtJiaoLai, QStringLiteral("300"));
    shot(w, out, QStringLiteral("03-cash-and-change"));
    enter(w->txtJiaoLai);
    shot(w, out, QStringLiteral("04-stored"));

    // A one-off charge.
    search(w, QStringLiteral("A0002"));
    w->cboLei->setCurrentIndex(w->cboLei->findText(QStringLiteral("迁移费")));
    shot(w, out, QStringLiteral("05-one-off"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    retype(w->txtJiaoLai, QStringLiteral("20"));
    enter(w->txtJiaoLai);
    shot(w, out, QStringLiteral("06-one-off-stored"));

    // Another desk pays 王五 while he is on view: refused, shown as he now is, then taken again.
    search(w, QStringLiteral("A0003"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    shot(w, out, QStringLiteral("08-before-refusal"));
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
    shot(w, out, QStringLiteral("09-refused-and-reloaded"));
    enter(w->txtMonth);
    enter(w->cmdPay);
    retype(w->txtJiaoLai, QStringLiteral("200"));
    enter(w->txtJiaoLai);
    shot(w, out, QStringLiteral("10-taken-again"));

    dialogs.writeBoxes();
    writeRows(*tv::Shared::cnn, out.filePath(QStringLiteral("rows.txt")));
    tv::Dialogs::install(nullptr);
    std::printf("%d boxes, %d receipts\n", int(dialogs.said.size()), dialogs.files);
    std::fflush(stdout);
    std::_Exit(0);
}
