// A hand tool for working the work-order window as a clerk would: "workorders_demo DIR [户号]"
// makes DIR/Tv.mdb with a few subscribers when it is missing and shows the window in a bare main
// window; with a subscriber number a move order for him is started. Printed orders go to
// DIR/order.pdf.

#include "Db.h"
#include "DbSetup.h"
#include "Dialogs.h"
#include "FeeContext.h"
#include "Settings.h"
#include "SystemPrinter.h"
#include "WorkOrderContext.h"
#include "fPaiGongDan.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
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

    QMainWindow main;
    main.setWindowTitle(tv::kAppName);
    auto* mdi = new QMdiArea;
    main.setCentralWidget(mdi);
    tv::QtDialogs::setParentWidget(&main);
    QPrinter& printer = tv::SystemPrinter::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + QStringLiteral("/order.pdf"));

    tv::fees::context().db = [&] { return db.get(); };
    tv::workorders::WorkOrderContext& c = tv::workorders::context();
    c.db = [&] { return db.get(); };
    c.checkRight = [](const QString&) { return true; };
    c.mainWindow = [&] { return static_cast<QWidget*>(&main); };
    auto* w = tv::workorders::fPaiGongDan::instance();
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    main.resize(1200, 860);
    main.show();
    sub->show();
    if (argc > 2) {
        w->CmdNew_Click();
        w->txtLiuShuiHao->setText(QString::fromLocal8Bit(argv[2]));
        w->CmdNew_Click();
        w->cboLeiXing->setCurrentIndex(1);
    }
    return app.exec();
}
