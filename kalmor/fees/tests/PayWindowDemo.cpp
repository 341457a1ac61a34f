// A hand tool for looking at the payment window inside the program's main window, as a clerk at
// an 800 x 600 screen sees it: "paywindowdemo DIR [SHOT.png]" makes DIR/Tv.mdb and DIR/print.dat
// with a few subscribers when they are missing, opens the main window filling the screen, runs the
// fee-entry command and loads subscriber 000101. With SHOT.png it saves a picture of the screen,
// prints what does not fit, and ends.

#include "Db.h"
#include "DbSetup.h"
#include "Dialogs.h"
#include "FeesModule.h"
#include "Routines.h"
#include "ServerToolSupport.h"
#include "Settings.h"
#include "Shared.h"
#include "fMain.h"
#include "fPay.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Every visible control of the window lies wholly inside the area the clerk can see.
int reportClipped(QWidget* window, const QRect& visible)
{
    int clipped = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show once the window does, so one inside a
        // hidden panel is passed over. Controls without a name, and Qt's own inner parts whose
        // names begin with qt_, are left out too, as the report could not point to them usefully.
        if (!w->isVisibleTo(window) || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Position in the top-level window, the same coordinates in which the caller measures the
        // work area; the two rectangles could not be compared otherwise.
        const QRect r(w->mapTo(window->window(), QPoint(0, 0)), w->size());
        // The whole rectangle must fit: in an area 800 wide starting at 0, a control at x 780 that
        // is 40 wide counts as clipped although half of it can be seen.
        if (!visible.contains(r)) {
            std::printf("clipped: %s at %d,%d %dx%d\n", qPrintable(w->objectName()), r.x(), r.y(), r.width(), r.height());
            ++clipped;
        }
    }
    return clipped;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString shot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(dir);
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    // Seeds only a missing data file, so charges made in an earlier run are still there in the
    // next one.
    if (!QFile::exists(dir + QStringLiteral("/Tv.mdb"))) {
        tv::setup::createLocal(dir, QStringLiteral("demo-password"));
        auto db = tv::Db::openLocal(dir + QStringLiteral("/Tv.mdb"));
        db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES ('居民', '15.5', '12.3')"));
        db->exec(QStringLiteral("INSERT OR REPLACE INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('迁移费', '30')"));
        db->exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城东'), ('城西')"));
        // The end dates follow the current year, so 000101 is behind on whatever day the file is
        // made, while 000102 is paid up to the end of March.
        const int y = QDate::currentDate().year();
        db->exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                                "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\", \"报装日期\") VALUES "
                                "('000101', '张三', 'A101', '城东', '东街1号', '5551001', '居民', ?, 1, 2, 5, 1, '2000-01-01'), "
                                "('000102', '李四', 'A102', '城西', '西街5号', '5551002', '居民', ?, 1, 0, 0, 1, '2000-01-01')"),
                 {db->bindDate(QDate(y - 1, 12, 15)), db->bindDate(QDate(y, 3, 31))});
        // Four earlier receipts for 000101, one a year from y - 4 to y - 1, numbered 2000010100001
        // to 2000010100004. The amounts are a full year at the fees above: 12 x 15.5 = 186 for the
        // main set, 12 x 2 x 12.3 = 295.2 for two extensions, 481.2 together. The single arg fills
        // both %1 of the period, as in 2000.01-2000.12.
        for (int i = 0; i < 4; ++i)
            db->exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", \"分机费\", "
                                    "\"滞纳金\", \"合计\", \"收费员\", \"备注\") VALUES (?, '000101', ?, ?, 186, 295.2, 0, 481.2, '管理员', '谢谢')"),
                     {QStringLiteral("2000010100%1").arg(i + 1, 3, 10, QLatin1Char('0')), db->bindDate(QDate(y - 4 + i, 1, 5)),
                      QStringLiteral("%1.01-%1.12").arg(y - 4 + i)});
    }
    tv::setProgramFolder(dir);
    tv::kalmor::fMain main;
    tvtools::openLocalMain(main, tv::kalmor::registerFees);
    tv::Shared::sCZYName = tv::kAdminName;
    main.setGeometry(QApplication::primaryScreen()->geometry());
    main.show();
    // Fires only once app.exec() runs, when the main window is already on the screen. The command
    // goes first because it puts the payment window into the main window; the picture step below
    // relies on its having a parent.
    QTimer::singleShot(300, &main, [&] {
        main.runCommand(QStringLiteral("mnuSFLR"));
        tv::kalmor::fPay* pay = tv::kalmor::fPay::instance();
        pay->txtHuHao->setText(QStringLiteral("000101"));
        pay->cmdSel->click();
    });
    if (!shot.isEmpty()) {
        // Both timers start at about the same moment, so this leaves some 900 ms for the
        // subscriber to load and the layout to settle before anything is measured.
        QTimer::singleShot(1200, &main, [&] {
            tv::kalmor::fPay* pay = tv::kalmor::fPay::instance();
            QWidget* sub = pay->parentWidget();
            auto* mdi = main.findChild<QMdiArea*>();
            // The viewport's size leaves out scroll bars, so a control beneath one counts as
            // clipped.
            const QRect area(mdi->mapTo(&main, QPoint(0, 0)), mdi->viewport()->size());
            // Hint and minimum are printed beside the real size to tell a window that was merely
            // opened too large from one that cannot shrink to the work area.
            std::printf("screen %dx%d, work area %d,%d %dx%d, window %dx%d (hint %dx%d, minimum %dx%d)\n",
                        main.width(), main.height(), area.x(), area.y(), area.width(), area.height(), sub->width(),
                        sub->height(), pay->sizeHint().width(), pay->sizeHint().height(), pay->minimumSizeHint().width(),
                        pay->minimumSizeHint().height());
            const int clipped = reportClipped(pay, area);
            std::printf("%d controls outside the work area\n", clipped);
            QApplication::primaryScreen()->grabWindow(0).save(shot);
            main.grab().save(shot);
            // _Exit neither flushes stdio nor runs destructors, so the report would be lost
            // without this when output goes to a pipe or file. The exit code is 0 only when no
            // control was clipped, which lets a script check the layout.
            std::fflush(stdout);
            std::_Exit(clipped == 0 ? 0 : 1);
        });
    }
    return app.exec();
}
