// A hand tool for working the desktop's work-order window as a clerk would, in the real program:
//   dunsel_workorders_demo make DIR
//     makes DIR/TV.Dat (operator "管理员", password "Kai-men 12"; data-file password "Tv-Dat 7")
//     with the charge level 标准 (30 a month) and three subscribers, records this month so the
//     program starts without questions, and points the setting DataPath at it. Run the program
//     with the same settings folder (XDG_CONFIG_HOME) afterwards; F3 opens the window.
//   dunsel_workorders_demo show DIR
//     prints each subscriber's billing state, paid-up date and balance, and the stored orders.
#include "Clock.h"
#include "Db.h"
#include "DbSetup.h"
#include "DesktopShared.h"
#include "Money.h"
#include "Settings.h"
#include "TextNum.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const QString file = QDir(dir).filePath(QStringLiteral("TV.Dat"));
    tv::dunsel::installDesktopEdition();
    if (mode == QStringLiteral("make")) {
        QDir().mkpath(dir);
        QFile::remove(file);
        tv::setup::createDesktop(file, QStringLiteral("Kai-men 12"), QStringLiteral("Tv-Dat 7"));
        auto db = tv::Db::openLocal(file);
        const QDate today = tv::Clock::today();
        db->execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = ?, \"Date\" = ?, \"Star\" = ?"),
                    {(today.year() % 100) * 100 + today.month(), db->bindDate(today), db->bindBool(true)});
        db->execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"月租合计\") VALUES ('标准', ?, ?)"),
                    {tv::Db::bindMoney(tv::Money::yuan(30)), tv::Db::bindMoney(tv::Money::yuan(30))});
        const struct { const char* cable; const char* serial; const char16_t* name; const char16_t* address; bool billing; int balance; } rows[] = {
            {"A001", "Y000001", u"张三", u"北街1号", true, 45},
            {"A002", "Y000002", u"李四", u"南街8号", false, 10},
            {"A003", "Y000003", u"王五", u"东路3号", true, 0},
        };
        for (const auto& r : rows)
            db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"单位\", \"电话\", \"地址\", "
                                       "\"区域\", \"收费级别\", \"安装日期\", \"终止日期\", \"计费状态\", \"安装人员\", \"当前余额\") "
                                       "VALUES (?, ?, ?, '', '5551234', ?, '城东', '标准', ?, ?, ?, '老刘', ?)"),
                        {QString::fromLatin1(r.cable), QString::fromLatin1(r.serial), QString::fromUtf16(r.name),
                         QString::fromUtf16(r.address), db->bindDate(QDate(2020, 1, 1)),
                         db->bindDate(tv::dateSerial(today.year(), today.month(), 0)), db->bindBool(r.billing),
                         tv::Db::bindMoney(tv::Money::yuan(r.balance))});
        tv::Settings::save(tv::kAppName, QStringLiteral("App"), QStringLiteral("DataPath"), file);
        std::printf("made %s\n", qPrintable(file));
        return 0;
    }
    auto db = tv::Db::openLocal(file);
    QSqlQuery q = db->exec(QStringLiteral("SELECT \"有线编号\", \"名称\", \"计费状态\", \"终止日期\", \"当前余额\" FROM \"用户资料\" ORDER BY 1"));
    while (q.next())
        std::printf("%s %s 计费状态=%s 终止日期=%s 当前余额=%s\n", qPrintable(q.value(0).toString()), qPrintable(q.value(1).toString()),
                    tv::Db::readBool(q.value(2)) ? "计费中" : "已报停", qPrintable(tv::isoDate(tv::Db::readDate(q.value(3)))),
                    qPrintable(tv::Db::readMoney(q.value(4)).toString()));
    QSqlQuery o = db->exec(QStringLiteral("SELECT \"工单编号\", \"用户流水号\", \"业务类型\", \"有线编号\", \"受理时间\", \"预约时间\" FROM \"工程申请\" ORDER BY 1"));
    while (o.next())
        std::printf("order %s %s %s %s %s %s\n", qPrintable(o.value(0).toString()), qPrintable(o.value(1).toString()),
                    qPrintable(o.value(2).toString()), qPrintable(o.value(3).toString()), qPrintable(o.value(4).toString()),
                    qPrintable(o.value(5).toString()));
    std::printf("PaiGongDanNum=%s\n",
                qPrintable(tv::Settings::get(tv::kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), QStringLiteral("(unset)"))));
    return 0;
}
