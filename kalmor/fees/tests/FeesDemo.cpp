// A hand tool for working the counter as a clerk would: "feesdemo DIR" makes DIR/Tv.mdb with a
// few subscribers when it is missing, and opens a bare main window in which F4 shows the payment
// window. Receipts go to DIR/receipt.pdf.

#include "Db.h"
#include "DbSetup.h"
#include "FeeDemoWindow.h"
#include "Money.h"
#include "Settings.h"
#include "fPay.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    const QString file = dir + QStringLiteral("/Tv.mdb");
    if (!QFile::exists(file)) {
        tv::setup::createLocal(dir, QStringLiteral("demo-password"));
        auto db = tv::Db::openLocal(file);
        db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES ('居民', '15.5', '12.3')"));
        // A new data file holds 迁移费 already, with no amount: the office charges 30 for it.
        db->exec(QStringLiteral("UPDATE \"收费类型\" SET \"收费金额\" = ? WHERE \"类型名称\" = '迁移费'"),
                 {tv::Db::bindMoney(tv::Money::yuan(30))});
        db->exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城东'), ('城西')"));
        // Paid up to the middle of December of last year, and to the end of March of this year.
        const int y = QDate::currentDate().year();
        db->exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                                "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\", \"报装日期\") VALUES "
                                "('000101', '张三', 'A101', '城东', '东街1号', '5551001', '居民', ?, 1, 2, 5, 1, '2000-01-01'), "
                                "('000102', '李四', 'A102', '城西', '西街5号', '5551002', '居民', ?, 1, 0, 0, 1, '2000-01-01')"),
                 {db->bindDate(QDate(y - 1, 12, 15)), db->bindDate(QDate(y, 3, 31))});
    }
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);

    FeeDemoWindow window(*db, dir + QStringLiteral("/receipt.pdf"));
    QMainWindow& main = window.main;
    QMdiArea* mdi = window.mdi;

    QMdiSubWindow* sub = nullptr;
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), &main);
    f4->setContext(Qt::ApplicationShortcut);
    QObject::connect(f4, &QShortcut::activated, [&] {
        tv::kalmor::fPay* pay = tv::kalmor::fPay::instance();
        if (!sub) {
            pay->setParent(nullptr);
            sub = mdi->addSubWindow(pay);
        }
        sub->show();
        pay->show();
        mdi->setActiveSubWindow(sub);
        pay->txtHuHao->setFocus();
    });
    main.resize(1260, 880);
    main.show();
    return app.exec();
}
