// A hand tool for working the work-order window as a clerk would: "workorders_demo DIR [户号]"
// makes DIR/Tv.mdb with a few subscribers when it is missing and shows the window inside the
// program's main window; with a subscriber number a move order for him is started. Printed orders
// go to DIR/order.pdf.
//
// "workorders_demo DIR --shots OUT" walks through a few scenes instead (browsing, a move being
// typed, a plate number that is taken, the delete-all question) and saves a picture of the screen
// for each into OUT; every message box is pictured and then closed. Run it under a virtual X
// server of 800 by 600 pixels to see the window at that screen size.

#include "Db.h"
#include "DbSetup.h"
#include "Dialogs.h"
#include "FeeContext.h"
#include "Settings.h"
#include "Shared.h"
#include "SystemPrinter.h"
#include "ToolSupport.h"
#include "WorkOrderContext.h"
#include "WorkOrdersModule.h"
#include "fMain.h"
#include "fPaiGongDan.h"
#include "fPgdFind.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

QString g_out;
int g_shot = 0;

void shoot(const QString& name)
{
    // Let the screen catch up: a box just closed leaves its area to be painted again.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 250)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString path = QStringLiteral("%1/%2-%3.png").arg(g_out).arg(++g_shot, 2, 10, QLatin1Char('0')).arg(name);
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

// The Qt boxes, each pictured once it is up and then closed (a question is answered No, a prompt
// is cancelled).
class ShotDialogs : public tv::QtDialogs {
public:
    tv::Answer message(const tv::MessageRequest& r) override
    {
        closeSoon(QStringLiteral("message"));
        return tv::QtDialogs::message(r);
    }
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& text) override
    {
        closeSoon(QStringLiteral("prompt"));
        return tv::QtDialogs::input(prompt, title, text);
    }

private:
    static void closeSoon(const QString& name)
    {
        QTimer::singleShot(400, [name] {
            shoot(name);
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
    }
};

void press(QPushButton* b, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        b->click();
        QApplication::processEvents();
    }
}

void scenes(tv::kalmor::fPaiGongDan* w)
{
    w->window()->activateWindow();
    shoot(QStringLiteral("browsing"));
    // A move of two of 李四's three sets, typed through every stop of the entry checks.
    press(w->cmdNew);
    w->txtLiuShuiHao->setText(QStringLiteral("000102"));
    press(w->cmdNew);
    w->cboLeiXing->setCurrentIndex(1);
    press(w->cmdNew, 3); // the new number, the plate and the name stop once each
    w->txtnewName->setText(QStringLiteral("李四之子"));
    press(w->cmdNew, 4); // phone, address, region, identity card
    w->txtNewZhuJi->setText(QStringLiteral("2"));
    w->txtNewZhuJi_KeyUp();
    w->txtnewAddress->setText(QStringLiteral("南街8号"));
    shoot(QStringLiteral("move-typed"));
    // The plate proposed is still his own: the save is refused on the plate box.
    press(w->cmdNew, 5);
    shoot(QStringLiteral("plate-clash-after"));
    qInfo("focus after the clash: %s", qPrintable(w->focusWidget() ? w->focusWidget()->objectName() : QString()));
    // Another subscriber's plate.
    w->txtnewBanHao->setText(QStringLiteral("A101"));
    press(w->cmdNew);
    shoot(QStringLiteral("plate-clash-other"));
    w->txtnewBanHao->setText(QStringLiteral("A201"));
    w->txtBeiZhu->setText(QStringLiteral("下午上门"));
    press(w->cmdNew); // stored: the print question and the payment window follow
    shoot(QStringLiteral("move-saved"));
    tv::kalmor::fMain::instance()->showChild(w, false);
    // The order looked up by its number, then the delete-all question (answered No).
    w->txtGongdanBanHao->setText(w->txtGongdanBanHao->text());
    w->txtGongdanBanHao_KeyUp();
    press(w->cmdDeleteAll);
    shoot(QStringLiteral("after-delete-all-no"));
    // The order search (its prompt cancelled: every order with a name) and its list.
    press(w->cmdFind);
    shoot(QStringLiteral("found-orders"));
    if (w->findWindow())
        w->findWindow()->close();
    // A reconnection whose end-date prompt is cancelled: nothing stored, the order stays.
    press(w->cmdNew);
    w->txtLiuShuiHao->setText(QStringLiteral("A101"));
    press(w->cmdNew);
    w->cboLeiXing->setCurrentIndex(2);
    w->txtLianXiRen->setText(QStringLiteral("张太太"));
    press(w->cmdNew, 2); // the set count and the acceptance date stop once each
    w->txtBeiZhu->setText(QStringLiteral("上午"));
    press(w->cmdNew, 2);
    shoot(QStringLiteral("reconnect-cancelled"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const bool shots = argc > 3 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("--shots");
    if (shots) {
        g_out = QString::fromLocal8Bit(argv[3]);
        QDir().mkpath(g_out);
    }
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    const QString file = dir + QStringLiteral("/Tv.mdb");
    if (!QFile::exists(file)) {
        tv::setup::createLocal(dir, QStringLiteral("demo-password"));
        auto db = tv::Db::openLocal(file);
        db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\") VALUES ('居民')"));
        db->exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城东'), ('城西')"));
        db->exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                                "\"终止日期\", \"主机数\", \"分机数\", \"接通状态\", \"报装日期\") VALUES "
                                "('000101', '张三', 'A101', '城东', '东街1号', '5551001', '居民', '2027-12-31', 1, 0, 1, '2000-01-01'), "
                                "('000102', '李四', 'A102', '城西', '西街5号', '5551002', '居民', '2027-03-31', 3, 0, 1, '2000-01-01')"));
    }
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);

    ShotDialogs shotDialogs;
    if (shots)
        tv::Dialogs::install(&shotDialogs);
    tv::kalmor::fMain main;
    tv::QtDialogs::setParentWidget(&main);
    tv::Shared::sCZYName = QStringLiteral("管理员");
    QPrinter& printer = tv::SystemPrinter::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + QStringLiteral("/order.pdf"));

    tv::kalmor::registerWorkOrders(main);
    tv::kalmor::context().db = [&] { return db.get(); };
    tv::kalmor::context().checkRight = [](const QString&) { return true; };
    tv::kalmor::context().showInMain = [&main](QWidget* child) { main.showChild(child, false); };
    tv::kalmor::context().mainWindow = [&main] { return static_cast<QWidget*>(&main); };
    tv::kalmor::WorkOrderContext& c = tv::kalmor::orderContext();
    c.db = [&] { return db.get(); };
    c.checkRight = [](const QString&) { return true; };
    c.writeLog = [](const QString&, bool) {};
    c.operatorName = [] { return QStringLiteral("管理员"); };
    // The whole screen, as the main window is at the screen size the program is made for.
    main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    main.show();
    main.activateWindow();
    auto* w = tv::kalmor::showWorkOrderWindow();
    if (shots) {
        QTimer::singleShot(300, [w] {
            scenes(w);
            tv::Dialogs::install(nullptr);
            QApplication::exit(0);
        });
    } else if (argc > 2) {
        w->CmdNew_Click();
        w->txtLiuShuiHao->setText(QString::fromLocal8Bit(argv[2]));
        w->CmdNew_Click();
        w->cboLeiXing->setCurrentIndex(1);
    }
    const int rc = app.exec();
    main.hide();
    return rc;
}
