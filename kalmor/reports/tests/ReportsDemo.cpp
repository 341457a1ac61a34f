// A hand tool for looking at the report windows: "reportsdemo DIR WINDOW" makes DIR/Tv.mdb with a
// few charges of this month when it is missing and shows one window: danju (blank receipts),
// stats (charge statistics; its table is written to DIR/stats.pdf), money (accounting aid) or
// batch (the found-subscribers list with its batch panel).

#include "Db.h"
#include "DbSetup.h"
#include "FeeContext.h"
#include "FeeStore.h"
#include "GridPrinter.h"
#include "ReportHooks.h"
#include "Settings.h"
#include "fDanJu.h"
#include "fPay.h"
#include "fPayFind.h"
#include "fRPDangBanVuzEvuz.h"
#include "fViewMoney.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>

// Takes a folder and a window name, seeds a demo database there on the first run, points the fee
// context at it and shows the chosen window. The context is filled before a window is built,
// because the windows may ask it for data while loading. The database and the lambdas' captured
// variables are locals of main, which stay alive until the event loop returns.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString which = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("danju");
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    const QString file = dir + QStringLiteral("/Tv.mdb");
    // An existing file is left as it is, so its charges keep the month in which it was made;
    // delete it to seed the current month again.
    if (!QFile::exists(file)) {
        tv::setup::createLocal(dir, QStringLiteral("demo-password"));
        // This connection closes at the end of the block, before the file is opened again below.
        auto db = tv::Db::openLocal(file);
        db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES ('居民', '15.5', '12.3')"));
        db->exec(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\") VALUES ('收费员甲')"));
        const QDate today = QDate::currentDate();
        db->exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"用户类型\", "
                                "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") VALUES "
                                "('000101', '张三', 'A101', '城东', '东街1号', '居民', ?, 1, 2, 5, 1), "
                                "('000102', '李四', 'A102', '城西', '西街5号', '居民', ?, 1, 0, 0, 1)"),
                 {db->bindDate(QDate(today.year() - 1, 12, 31)), db->bindDate(QDate(today.year(), 3, 31))});
        // The first charge is twelve months of the rates above: 12 * 15.5 = 186 for the main set,
        // 12 * 2 * 12.3 = 295.2 for two extensions, plus 5 late fee, 486.2 in all. The third names
        // a collector who is not in SysUser, so the statistics show a row for a former operator.
        db->exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"主机费\", \"分机费\", \"滞纳金\", "
                                "\"合计\", \"收费员\") VALUES ('d1', '000101', ?, 186, 295.2, 5, 486.2, '收费员甲'), "
                                "('d2', '000102', ?, 186, 0, 0, 186, '管理员'), "
                                "('d3', '000102', ?, 15.5, 0, 0, 15.5, '已离职收费员')"),
                 {db->bindDate(QDate(today.year(), today.month(), 1)), db->bindDate(today),
                  db->bindDate(QDate(today.year(), today.month(), 1))});
    }
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);
    tv::kalmor::FeeContext& c = tv::kalmor::context();
    c.db = [&] { return db.get(); };
    c.operatorName = [] { return QStringLiteral("管理员"); };
    c.checkRight = [](const QString&) { return true; };

    QWidget* w = nullptr;
    if (which == QStringLiteral("stats")) {
        w = new tv::kalmor::fRPDangBanVuzEvuz;
        // The preview flag is ignored: the table goes straight to the PDF, replacing that of an
        // earlier run.
        tv::kalmor::reportHooks().printCollections = [dir](bool, const QStringList& names, const QVariantList& cells,
                                                         const QString& title, int kind) {
            tv::GridPrinter g;
            g.GridKind = kind;
            g.ReportTitle = title;
            if (!g.MakeFromCollections(0, names, cells))
                return;
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(dir + QStringLiteral("/stats.pdf"));
            g.renderTo(pdf);
        };
    } else if (which == QStringLiteral("money")) {
        w = new tv::kalmor::fViewMoney;
    } else if (which == QStringLiteral("batch")) {
        auto* f = new tv::kalmor::fPayFind;
        tv::kalmor::FeeStore store(*db);
        QList<tv::kalmor::Subscriber> rows;
        for (const char* h : {"000101", "000102"})
            rows << *store.subscriber(QString::fromLatin1(h));
        f->fill(rows, true, false);
        w = f;
    } else {
        // The default, which also catches any window name not matched above.
        w = new tv::kalmor::fDanJu;
    }
    w->show();
    return app.exec();
}
