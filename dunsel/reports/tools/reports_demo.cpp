// A hand tool for looking at the desktop's day view of charges and charge statistics:
// "reports_demo DIR money|stats [SHOTS]" makes DIR/TV.Dat with a few charges of this month when it
// is missing (one by an operator deleted since, one on the month's first day) and shows the
// window as the administrator. With SHOTS (a folder) it works the window by itself and saves
// screenshots there: the day view and its list, or the statistics dialog, its table's preview
// written to SHOTS/stats.pdf.

#include "Db.h"
#include "DbSetup.h"
#include "DesktopLists.h"
#include "GridPrinter.h"
#include "Money.h"
#include "Settings.h"
#include "Shared.h"
#include "fPView.h"
#include "fRPDangBanVuzEvuz.h"
#include "fViewMoney.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace {

void shoot(const QString& file)
{
    // The viewer fills its page and repaints through the event loop.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// Answers the message boxes that come up, in turn: a screenshot of each, then a click on the
// button whose text begins with the answer.
void answerBoxes(const QString& shots, QStringList answers)
{
    auto* timer = new QTimer(qApp);
    auto n = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, shots, answers, n] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (*n >= answers.size()) {
            timer->stop();
            return;
        }
        shoot(shots + QStringLiteral("/dayview_box%1.png").arg(++*n));
        for (QAbstractButton* b : box->buttons())
            if (b->text().startsWith(answers[*n - 1]))
                b->click();
    });
    timer->start(100);
}

void makeData(const QString& file)
{
    tv::setup::createDesktop(file, QStringLiteral("demo admin"), QStringLiteral("demo data"));
    auto db = tv::Db::openLocal(file);
    for (const char* n : {"张收费", "李收费", "王离职"})
        db->execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\") VALUES (?)"), {QString::fromUtf8(n)});
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    const struct {
        const char* no;
        QDate day;
        const char* by;
        const char* paid;
        const char* discount;
    } charges[] = {
        {"0000001", first, "张收费", "120.5", "0"},
        {"0000002", first, "李收费", "60", "5.5"},
        {"0000003", today, "张收费", "0.1", "0.2"},
        {"0000004", today.addDays(-1) < first ? today : today.addDays(-1), "王离职", "240", "12"},
        {"0000005", first.addDays(-1), "张收费", "99", "0"}, // last month
    };
    for (const auto& c : charges)
        db->execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\", \"实缴合计\", \"优惠金额\", \"收费日期\", "
                                   "\"收费方式\", \"操作员\") VALUES (?, 'A0001', ?, ?, ?, '现金', ?)"),
                    {QString::fromLatin1(c.no), tv::Money::parse(c.paid)->toSql(), tv::Money::parse(c.discount)->toSql(),
                     db->bindDate(c.day), QString::fromUtf8(c.by)});
    db->execute(QStringLiteral("DELETE FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("王离职")});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString which = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("money");
    const QString shots = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    const QString file = dir + QStringLiteral("/TV.Dat");
    if (!QFile::exists(file))
        makeData(file);
    std::unique_ptr<tv::Db> db = tv::Db::openLocal(file);
    tv::Shared::sCZYName = QStringLiteral("管理员");
    tv::dunsel::installDesktopLists();
    auto data = [&] { return db.get(); };

    if (which == QStringLiteral("stats")) {
        tv::GridPrinter::setPreviewHandler([shots, dir](tv::GridPrinter& g) {
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName((shots.isEmpty() ? dir : shots) + QStringLiteral("/stats.pdf"));
            g.renderTo(pdf);
            if (!shots.isEmpty())
                QTimer::singleShot(0, qApp, &QApplication::quit);
        });
        auto* w = new tv::dunsel::fRPDangBanVuzEvuz(data);
        if (!shots.isEmpty()) {
            QTimer::singleShot(300, w, [w, shots] {
                w->Options_Click(1);
                w->cbo->setCurrentIndex(w->cbo->count() - 1);
                shoot(shots + QStringLiteral("/stats_dialog.png"));
                w->cmdTongJi_Click();
            });
        }
        w->exec();
        return app.exec();
    }

    auto* w = new tv::dunsel::fViewMoney(data);
    w->show();
    w->move(w->screen()->availableGeometry().center() - w->rect().center());
    if (!shots.isEmpty()) {
        QTimer::singleShot(300, w, [w, shots] {
            w->cmdE_Click();
            shoot(shots + QStringLiteral("/dayview_tree.png"));
            QTreeWidgetItem* root = w->trvMoeny->topLevelItem(0);
            w->trvMoeny->setCurrentItem(root->child(0));
            w->trvMoeny_NodeClick(root->child(0));
            w->cmdView_Click();
            tv::fPView::instance().resize(780, 420);
            tv::fPView::instance().move(10, 10);
            shoot(shots + QStringLiteral("/dayview_first_day_list.png"));
            w->trvMoeny_NodeClick(root);
            w->cmdView_Click();
            shoot(shots + QStringLiteral("/dayview_month_list.png"));
            tv::fPView::instance().close();
            // The first day's charges deleted: the question, then the count.
            w->trvMoeny->setCurrentItem(root->child(0));
            w->trvMoeny_NodeClick(root->child(0));
            answerBoxes(shots, {QStringLiteral("是"), QStringLiteral("确定")});
            w->cmdDel_Click();
            shoot(shots + QStringLiteral("/dayview_after_delete.png"));
            qApp->quit();
        });
    }
    return app.exec();
}
