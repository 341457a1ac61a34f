// A hand tool that works a few server windows as a clerk does, with the real dialogs, on a real
// display (xvfb-run), and saves the whole screen after each step:
//   serverclerkshots OUT [BIN]
// makes OUT/data afresh (Tv.mdb, print.dat) and then:
//   01  the payment window with a subscriber loaded: its buttons and their access letters;
//   02  an export to a file that exists: the save dialog (over the export window) with that file
//       chosen;
//   03  what follows the dialog's OK: the export's own refusal, and no question before it;
//   04  删除 pressed after another desk undid the charge on view: the question names that charge;
//   05  Yes: nothing is deleted, the clerk is told another desk changed his charges;
//   06  the subscriber shown as now stored;
//   07  a payment search the database fails: what the clerk is told.
// BIN is the program folder holding the export library (the build's bin folder by default).
// Every box shown is also written on the standard output as "box: TEXT".

#include "Db.h"
#include "DbSetup.h"
#include "FeeRules.h"
#include "FeeStore.h"
#include "FeesModule.h"
#include "MirrelApi.h"
#include "OpenData.h"
#include "ServerEdition.h"
#include "ServerToolSupport.h"
#include "Settings.h"
#include "Shared.h"
#include "ShotSupport.h"
#include "fMain.h"
#include "fPay.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <tuple>

namespace {

QDir out;

void screen(const QString& name)
{
    tvtools::settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(out.filePath(name + QStringLiteral(".png")));
    std::printf("saved %s.png\n", qPrintable(name));
    std::fflush(stdout);
}

// Once the modal window in front is a T, `step` runs with it (looked for every 50 ms).
template <class T>
void whenModal(std::function<void(T*)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    timer->start();
}

// Every message box that comes up is written out, pictured under `name` and closed.
void sayAndClose(QMessageBox* box, const QString& name)
{
    std::printf("box: %s\n", qPrintable(box->text()));
    screen(name);
    box->accept();
}

void seed(const QString& dir)
{
    tv::setup::createLocal(dir, QStringLiteral("shots-password"));
    auto db = tv::Db::openLocal(dir + QStringLiteral("/Tv.mdb"));
    db->exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES ('居民', '15.5', '12.3')"));
    db->exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('城东')"));
    db->exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                            "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\", \"报装日期\") VALUES "
                            "('000101', '张三', 'A101', '城东', '东街1号', '5551001', '居民', '2003-12-15', 1, 2, 5, 1, '2000-01-01')"));
}

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    if (argc < 2) {
        std::fprintf(stderr, "usage: serverclerkshots OUT [BIN]\n");
        return 2;
    }
    out = QDir(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    const QString bin = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                 : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin"));
    const QString dir = out.filePath(QStringLiteral("data"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    tv::Settings::setFolder(dir + QStringLiteral("/settings"));
    seed(dir);
    tvshots::startDay(QDate(2004, 1, 5));

    tv::kalmor::installServerEdition();
    tv::setProgramFolder(dir);
    tv::kalmor::fMain main;
    tvtools::openLocalMain(main, tv::kalmor::registerFees);
    tv::Shared::sCZYName = tv::kAdminName;
    tvshots::showAt(main, QSize(1024, 720));

    // The payment window with 张三 loaded.
    main.runCommand(QStringLiteral("mnuSFLR"));
    tv::kalmor::fPay* pay = tv::kalmor::fPay::instance();
    typeInto(pay->txtHuHao, QStringLiteral("000101"));
    tvshots::enter(pay->txtHuHao);
    screen(QStringLiteral("01-pay-window"));

    // An export to a file that exists: the dialog asks nothing about it, the export refuses it.
    const QString exportDir = out.filePath(QStringLiteral("export"));
    QDir(exportDir).removeRecursively();
    QDir().mkpath(exportDir);
    const QString existing = QDir(exportDir).filePath(QStringLiteral("用户.txt"));
    {
        QFile f(existing);
        if (f.open(QIODevice::WriteOnly))
            f.write("kept as it was\n");
    }
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("户号"), QStringLiteral("名称")});
    new QTreeWidgetItem(&list, {QStringLiteral("000101"), QStringLiteral("张三")});
    std::unique_ptr<tv::MirrelApi> mirrel = tv::createMirrel(bin);
    if (!mirrel) {
        std::fprintf(stderr, "no export library in %s\n", qPrintable(bin));
        return 1;
    }
    mirrel->setLvw(&list);
    whenModal<QFileDialog>([&](QFileDialog* dlg) {
        dlg->selectFile(existing);
        screen(QStringLiteral("02-export-save-dialog"));
        // Whatever comes up after OK is pictured: a question of the dialog, or the export's answer.
        whenModal<QMessageBox>([](QMessageBox* box) { sayAndClose(box, QStringLiteral("03-after-ok")); });
        static_cast<QDialog*>(dlg)->accept();
    });
    mirrel->DataOutWhithListView(1, exportDir, QStringLiteral("用户"));
    tvtools::settle();
    auto* exportWindow = main.findChild<QDialog*>(QStringLiteral("DataOut"));
    auto* outButton = exportWindow ? exportWindow->findChild<QPushButton*>(QStringLiteral("CmdOut")) : nullptr;
    if (!outButton) {
        std::fprintf(stderr, "no export window\n");
        return 1;
    }
    outButton->click();
    tvtools::settle();
    exportWindow->close();
    {
        QFile f(existing);
        if (f.open(QIODevice::ReadOnly))
            std::printf("file after the export: %s", f.readAll().constData());
    }

    // Two charges of 张三 on view; another desk undoes the newer; this desk presses 删除.
    {
        std::unique_ptr<tv::Db> other = tv::Db::openLocal(tv::kalmor::localDataPath());
        tv::kalmor::FeeStore desk(*other);
        for (const auto& [shown, end, counter] : {std::tuple{QDate(2003, 12, 15), QDate(2004, 12, 31), 40},
                                                  std::tuple{QDate(2004, 12, 31), QDate(2005, 12, 31), 41}}) {
            tv::kalmor::ChargeRequest r;
            r.huHao = QStringLiteral("000101");
            r.shownEnd = shown;
            r.newEnd = end;
            r.day = tv::Clock::today();
            r.period = tv::kalmor::periodText(QDate(shown.year(), shown.month(), 1).addMonths(1), end);
            r.mainFee = tv::Money::yuan(186);
            r.total = tv::Money::yuan(186);
            r.counter = counter;
            r.collector = QStringLiteral("另一收费员");
            (void)desk.charge(r);
        }
        other->close();
    }
    pay->ClearText();
    typeInto(pay->txtHuHao, QStringLiteral("000101"));
    tvshots::enter(pay->txtHuHao);
    {
        std::unique_ptr<tv::Db> other = tv::Db::openLocal(tv::kalmor::localDataPath());
        tv::kalmor::FeeStore desk(*other);
        const tv::kalmor::ChargeRow newest = desk.history(QStringLiteral("000101"), 1).value(0);
        std::printf("another desk undoes %s\n", qPrintable(newest.period));
        (void)desk.undoCharge(newest, tv::kalmor::endBeforePeriod(newest.period));
        other->close();
    }
    whenModal<QMessageBox>([](QMessageBox* question) {
        std::printf("box: %s\n", qPrintable(question->text()));
        screen(QStringLiteral("04-undo-question"));
        whenModal<QMessageBox>([](QMessageBox* box) { sayAndClose(box, QStringLiteral("05-undo-refused")); });
        for (QAbstractButton* b : question->buttons())
            if (question->buttonRole(b) == QMessageBox::YesRole)
                b->click();
    });
    pay->cmdDelete->click();
    screen(QStringLiteral("06-undo-shown-as-stored"));

    // A search the database fails: its table is gone for the moment.
    tv::Shared::cnn->execute(QStringLiteral("ALTER TABLE \"用户资料\" RENAME TO \"用户资料旧\""));
    pay->ClearText();
    typeInto(pay->txtHuHao, QStringLiteral("0001"));
    whenModal<QMessageBox>([](QMessageBox* box) { sayAndClose(box, QStringLiteral("07-search-failed")); });
    tvshots::enter(pay->txtHuHao);
    tv::Shared::cnn->execute(QStringLiteral("ALTER TABLE \"用户资料旧\" RENAME TO \"用户资料\""));
    std::fflush(stdout);
    std::_Exit(0);
}
