// A hand tool that works the batch panel as a clerk would, step by step, taking a screenshot after
// each: "batchdemo DIR" makes DIR/Tv.mdb with six subscribers, searches them in the payment window,
// charges the listed ones for 12 months with a late fee of 2, prints their receipts to
// DIR/batch-receipts.pdf, then charges one subscriber at the counter. The stored charge rows are
// written to DIR/rows.txt for comparison with the printed receipts. Screenshots: DIR/NN-name.png.

#include "Db.h"
#include "DbSetup.h"
#include "FeeDemoWindow.h"
#include "Settings.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <functional>

namespace {

QString dir;
int shotNo = 0;

void shot(const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0).save(QStringLiteral("%1/%2-%3.png").arg(dir).arg(++shotNo, 2, 10, QChar(u'0')).arg(name));
}

// Takes a shot of the message box now open and presses its button with this text; false when
// none is open yet.
bool answerBox(const QString& name, const QString& button)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return false;
    shot(name);
    for (QAbstractButton* b : box->buttons()) {
        if (b->text().remove(u'&').startsWith(button)) {
            b->click();
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    const QString file = dir + QStringLiteral("/Tv.mdb");
    QFile::remove(file);
    QFile::remove(dir + QStringLiteral("/print.dat"));
    tv::setup::createLocal(dir, QStringLiteral("demo-password"));
    {
        auto db = tv::Db::openLocal(file);
        db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES ('居民', '15.5', '12.3'), ('单位', '30', '0')"));
        db->exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城东'), ('城西')"));
        const QString insert = QStringLiteral(
            "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", \"终止日期\", \"主机数\", "
            "\"分机数\", \"滞纳金\", \"接通状态\", \"报装日期\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '2000-01-01')");
        const int y = QDate::currentDate().year();
        struct S { const char *huHao, *name, *plate, *region, *address, *type; QDate end; int main, ext; const char* late; };
        const S subs[] = {
            {"000101", "张三", "A101", "城东", "东街1号", "居民", QDate(y - 1, 12, 15), 1, 2, "5"},
            {"000102", "李四", "A102", "城西", "西街5号", "居民", QDate(y - 1, 12, 31), 1, 0, "0"},
            {"000103", "王五", "A103", "城东", "东街3号", "单位", QDate(y, 2, 28), 2, 0, "0"},
            {"000104", "赵六", "A104", "城东", "东街4号", "居民", QDate(y - 1, 11, 30), 1, 1, "3.5"},
            {"000105", "钱七", "A105", "城西", "西街7号", "居民", QDate(y, 1, 31), 1, 0, "0"},
        };
        for (const S& s : subs)
            db->exec(insert, {s.huHao, QString::fromUtf8(s.name), s.plate, QString::fromUtf8(s.region), QString::fromUtf8(s.address),
                              "555", QString::fromUtf8(s.type), db->bindDate(s.end), s.main, s.ext, s.late});
    }
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);
    tv::Settings::save(tv::kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"), QStringLiteral("41"));

    QFile::remove(dir + QStringLiteral("/batch-receipts.pdf"));
    FeeDemoWindow window(*db, dir + QStringLiteral("/batch-receipts.pdf"));
    QMainWindow& main = window.main;

    main.resize(800, 600);
    main.move(0, 0);
    main.show();
    tv::kalmor::fPay* pay = tv::kalmor::fPay::instance();
    pay->setParent(nullptr);
    QMdiSubWindow* sub = window.mdi->addSubWindow(pay);
    sub->showMaximized();

    // The steps run one after another from a timer, also while a modal window or box is open.
    std::vector<std::function<bool()>> steps; // a step returns false to be tried again shortly
    auto find = [&] { return pay->payFind(); };
    steps.push_back([&] {
        pay->txtHuHao->setFocus();
        pay->txtHuHao->setText(QStringLiteral("0001"));
        // Several hits: the list opens, modally, so the Enter goes in from the event loop.
        QTimer::singleShot(0, [&] { QTest::keyClick(pay->txtHuHao, Qt::Key_Return); });
        return true;
    });
    steps.push_back([&] {
        if (!find()->isVisible())
            return false;
        find()->resize(790, 420);
        find()->move(5, 60);
        shot(QStringLiteral("list"));
        find()->txtXNJ->setText(QStringLiteral("2"));
        QTest::mouseClick(find()->cmdShouFei, Qt::LeftButton); // first press: the default 12 months
        return true;
    });
    steps.push_back([&] {
        shot(QStringLiteral("months-default"));
        find()->txtMonth->setText(QStringLiteral("2.5")); // not a whole number of months
        QTimer::singleShot(0, [&] { QTest::mouseClick(find()->cmdShouFei, Qt::LeftButton); });
        return true;
    });
    steps.push_back([&] { return answerBox(QStringLiteral("months-refused"), QStringLiteral("确定")); });
    steps.push_back([&] {
        find()->txtMonth->setText(QStringLiteral("12"));
        QTimer::singleShot(0, [&] { QTest::mouseClick(find()->cmdShouFei, Qt::LeftButton); });
        return true;
    });
    steps.push_back([&] { return answerBox(QStringLiteral("confirm"), QStringLiteral("是")); });
    steps.push_back([&] { return answerBox(QStringLiteral("charged"), QStringLiteral("确定")); });
    steps.push_back([&] { return answerBox(QStringLiteral("print-question"), QStringLiteral("是")); });
    steps.push_back([&] {
        if (QApplication::activeModalWidget() != find())
            return false;
        shot(QStringLiteral("after-batch"));
        find()->close();
        return true;
    });
    // Then at the counter: 张三, charged in the batch a moment ago, pays for more months.
    steps.push_back([&] {
        pay->txtHuHao->setFocus();
        pay->txtHuHao->setText(QStringLiteral("000101"));
        QTest::keyClick(pay->txtHuHao, Qt::Key_Return);
        return true;
    });
    steps.push_back([&] {
        shot(QStringLiteral("counter-loaded"));
        QTest::mouseClick(pay->cmdPay, Qt::LeftButton); // the charge type is shown once
        QTest::mouseClick(pay->cmdPay, Qt::LeftButton); // the amount due is offered as tendered
        QTimer::singleShot(0, [&] { QTest::mouseClick(pay->cmdPay, Qt::LeftButton); });
        return true;
    });
    steps.push_back([&] { return answerBox(QStringLiteral("counter-confirm"), QStringLiteral("是")); });
    steps.push_back([&] { return answerBox(QStringLiteral("counter-stored"), QStringLiteral("否")); });
    steps.push_back([&] {
        shot(QStringLiteral("counter-after"));
        QFile out(dir + QStringLiteral("/rows.txt"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream ts(&out);
        QSqlQuery r = db->exec(QStringLiteral("SELECT * FROM \"收费资料\" ORDER BY \"收费编号\""));
        while (r.next()) {
            QStringList cells;
            for (int i = 0; i < 10; ++i)
                cells << r.value(i).toString();
            ts << cells.join(QStringLiteral(" | ")) << "\n";
        }
        r.finish();
        QSqlQuery u = db->exec(QStringLiteral("SELECT \"户号\", \"终止日期\", \"滞纳金\" FROM \"用户资料\" ORDER BY \"户号\""));
        while (u.next())
            ts << "用户 " << u.value(0).toString() << " | " << u.value(1).toString() << " | " << u.value(2).toString() << "\n";
        ts << "PayNumStart " << tv::Settings::get(tv::kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart")) << "\n";
        QTimer::singleShot(200, &app, &QApplication::quit);
        return true;
    });

    size_t next = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (next < steps.size() && steps[next]())
            ++next;
    });
    timer.start(700);
    // Never hang: a step still waiting after a minute ends the round as failed, named.
    QTimer::singleShot(60000, &app, [&next] {
        QTextStream(stderr) << "batchdemo: step " << next + 1 << " still waiting after a minute\n";
        QCoreApplication::exit(1);
    });
    return app.exec();
}
