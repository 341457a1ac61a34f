// Works the desktop payment window by hand on a desktop data file (no start-up, no login):
//   payment_demo TV.Dat            a bare main window with the payment window open
//   payment_demo TV.Dat --shots DIR
//     makes TV.Dat with a level, a one-off type and three subscribers when it is not there,
//     then pays as a clerk would (a one-off charge, then monthly rent for a keyword search's
//     pick), answering every question Yes, printing both receipts to PDF files in DIR and
//     saving pictures of the window on the way; the balances are then read back from the file.
#include "DbSetup.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "Modal.h"
#include "RecordSet.h"
#include "Settings.h"
#include "Shared.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

class DemoFrame : public tv::MainFrame {
public:
    DemoFrame() {
        QMenu* pay = menuBar()->addMenu(QStringLiteral("收费(&P)"));
        addItem(pay, QStringLiteral("mnuSFLR"), QStringLiteral("收费录入(收月租费,业务费) &P"),
                QKeySequence(Qt::Key_F4));
        setWindowTitle(QStringLiteral("有线电视收费管理系统"));
        resize(800, 600);
    }
};

// Answers every box Yes and names the PDF files in turn; everything else is the Qt dialogs'.
class AutoDialogs : public tv::QtDialogs {
public:
    QDir out;
    int files = 0;
    QStringList said;
    tv::Answer message(const tv::MessageRequest& r) override {
        said << r.text;
        std::printf("box: %s\n", qPrintable(r.text));
        return r.buttons == tv::Buttons::YesNo ? tv::Answer::Yes : tv::Answer::OK;
    }
    QString saveFile(const QString&, const QString&, const QString&) override {
        return out.filePath(QStringLiteral("receipt-%1.pdf").arg(++files));
    }
};

void seed(const QString& file) {
    tv::setup::createDesktop(file, QStringLiteral("Demo-admin 1"), QStringLiteral("Demo-data 1"));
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

void shot(QWidget* w, const QDir& out, const QString& name) {
    QApplication::processEvents();
    w->grab().save(out.filePath(name));
}

void type(QWidget* box, const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void enter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
    QApplication::processEvents();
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
    QFont f = QApplication::font();
    f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    if (argc < 2)
        return 2;
    tv::dunsel::installDesktopEdition();
    const QString file = QString::fromLocal8Bit(argv[1]);
    const bool shots = argc > 3 && QString::fromLatin1(argv[2]) == QStringLiteral("--shots");
    if (shots && !QFile::exists(file))
        seed(file);
    tv::Shared::cnn = tv::Db::openLocal(file);
    tv::Shared::rsSysUser = std::make_unique<tv::RecordSet>(
        tv::RecordSet::openTable(*tv::Shared::cnn, QStringLiteral("SysUser")));
    tv::Shared::rsSysUser->findFirst(QStringLiteral("Name"), tv::kAdminName);
    tv::Shared::rsLog = std::make_unique<tv::RecordSet>(
        *tv::Shared::cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"), QVariantList{},
        QStringLiteral("上机日志"));
    tv::Shared::sCZYName = tv::kAdminName;
    DemoFrame main;
    tv::QtDialogs::setParentWidget(&main);
    tv::dunsel::registerPaymentWindow(main);
    main.show();

    if (!shots) {
        QTimer::singleShot(300, &main, [&main] { main.runCommand(QStringLiteral("mnuSFLR")); });
        const int rc = app.exec();
        tv::closeConnection();
        return rc;
    }
    AutoDialogs dialogs;
    dialogs.out = QDir(QString::fromLocal8Bit(argv[3]));
    tv::Dialogs::install(&dialogs);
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
