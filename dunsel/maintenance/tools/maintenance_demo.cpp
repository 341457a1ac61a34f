// Works the data-file tools by hand and photographs them (run under Xvfb):
//   maintenance_demo DATAFILE SHOTDIR SCENARIO [ARG] [ANSWERS]
// SCENARIO: repair | backup FOLDER | restore FOLDER | compact TARGET | login NAME:PASSWORD
// ANSWERS: the answers to the boxes in order, e.g. "yes,no,ok" (default: OK, or Yes to a question).
// Every window and box shown is saved as SHOTDIR/NN-name.png; the boxes are answered from the list.
#include "DataFileHost.h"
#include "DataFileLock.h"
#include "Db.h"
#include "Dialogs.h"
#include "Maintenance.h"
#include "sBeiFen.h"
#include "sRepair.h"
#include "ToolSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <deque>

namespace {

// Set once in main before the first picture is taken; shoot reads it for each file name.
QString shotDir;
int shotNo = 0;

// Saves one numbered PNG: the counter goes up before it is used, so the first call with "box"
// gives 01-box.png. A null widget means the whole primary screen. Pending events are handled first
// so that a window just shown is laid out before it is grabbed.
void shoot(QWidget* w, const QString& name) {
    QApplication::processEvents();
    QPixmap p = w ? w->grab() : QApplication::primaryScreen()->grabWindow(0);
    const QString file = QDir(shotDir).filePath(QStringLiteral("%1-%2.png").arg(++shotNo, 2, 10, QLatin1Char('0')).arg(name));
    p.save(file);
    std::printf("%s\n", qPrintable(file));
}

// The real boxes, photographed and answered from the command line.
class ShotDialogs : public tv::QtDialogs {
public:
    std::deque<QString> answers;
    QString path;

    // The box is shown but never executed, so nothing waits for a click: it is photographed, its
    // text is printed on one line, and the reply comes from the answers list.
    tv::Answer message(const tv::MessageRequest& r) override {
        QMessageBox box;
        box.setWindowTitle(r.title);
        box.setText(r.text);
        switch (r.icon) {
        case tv::Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case tv::Icon::Question: box.setIcon(QMessageBox::Question); break;
        case tv::Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case tv::Icon::Information: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        const bool yesNo = r.buttons == tv::Buttons::YesNo || r.buttons == tv::Buttons::YesNoCancel;
        box.setStandardButtons(yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        box.show();
        shoot(&box, QStringLiteral("box"));
        std::printf("  box: %s\n", qPrintable(QString(r.text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        // Each box uses up one entry, even a box with only an OK button, so the list must count
        // every box in order.
        QString a = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (a == QStringLiteral("no"))
            return tv::Answer::No;
        // With the list used up, a question gets Yes and any other box gets OK. An explicit "ok"
        // gives OK even for a question.
        if (a == QStringLiteral("yes") || (a.isEmpty() && yesNo))
            return tv::Answer::Yes;
        return tv::Answer::OK;
    }
    QString saveFile(const QString&, const QString&, const QString&) override { return path; }
    QString saveFileNoReplaceQuestion(const QString&, const QString&, const QString&) override { return path; }
    QString chooseFolder(const QString&, const QString&) override { return path; }
    // Returns nullopt once the queue is empty, which also keeps take() from reading the front of
    // an empty deque.
    std::optional<QString> input(const QString& prompt, const QString&, const QString&) override {
        std::printf("  input: %s\n", qPrintable(prompt));
        return inputs.empty() ? std::nullopt : std::optional<QString>(take());
    }
    // Draws from the same queue as input, so entries must stand in the order the prompts appear.
    std::optional<QString> inputSecret(const QString& prompt, const QString& t) override { return input(prompt, t, {}); }
    std::deque<QString> inputs;

private:
    QString take() {
        QString s = inputs.front();
        inputs.pop_front();
        return s;
    }
};

// Stands in for the application around the tools: the data counts as open while this object holds
// the shared lock, and each change is printed.
class DemoHost : public tv::dunsel::DataFileHost {
public:
    // lock_ is built from file_ because the parameter has already been moved from; this relies on
    // file_ being declared before lock_.
    explicit DemoHost(QString file) : file_(std::move(file)), lock_(file_) { reopenData(); }
    QString dataFile() const override { return file_; }
    bool dataOpen() const override { return open_; }
    void closeData() override {
        open_ = false;
        lock_.unlock();
        std::printf("  data closed\n");
    }
    // Can fail, in which case the host stays marked as not open and the caller gets false.
    bool reopenData() override {
        open_ = lock_.lockShared();
        std::printf("  data %s\n", open_ ? "open" : "not open");
        return open_;
    }
    int openForms() const override { return forms_; }
    void addOpenForms(int d) override { forms_ += d; }
    QString operatorName() const override { return QStringLiteral("管理员"); }
    bool operatorHasRight(const QString&) override { return true; }
    bool writeLog(const QString& action, bool done) override {
        std::printf("  log: %s %d\n", qPrintable(action), int(done));
        return true;
    }
    QWidget* owner() override { return nullptr; }

private:
    QString file_;
    tv::dunsel::DataFileLock lock_;
    bool open_ = false;
    int forms_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    // Checked after QApplication is built, since that removes the Qt options it recognises from
    // argc and argv.
    if (argc < 4) {
        std::fprintf(stderr, "usage: maintenance_demo DATAFILE SHOTDIR SCENARIO [ARG] [ANSWERS]\n");
        return 2;
    }
    const QString dataFile = QString::fromLocal8Bit(argv[1]);
    shotDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shotDir);
    const QString scenario = QString::fromLocal8Bit(argv[3]);
    const QString arg = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    ShotDialogs dialogs;
    dialogs.path = arg;
    // ANSWERS is the fifth argument, so ARG must be given, if only as "", even for repair. Empty
    // parts are dropped: "Yes,,NO" becomes yes, no.
    if (argc > 5)
        for (const QString& a : QString::fromLocal8Bit(argv[5]).split(QLatin1Char(','), Qt::SkipEmptyParts))
            dialogs.answers.push_back(a.toLower());
    // Installed before the host and the tools exist; dialogs is declared before them and so
    // outlives them.
    tv::Dialogs::install(&dialogs);
    DemoHost host(dataFile);

    if (scenario == QStringLiteral("repair")) {
        // Gives up the host's shared lock before the repair; it is taken again once run() has
        // returned.
        host.closeData();
        tv::dunsel::sRepair w(dataFile);
        // Labels and progress are filled in by hand so the picture shows a repair in progress,
        // before run() starts the real one.
        w.LblTip->setText(QStringLiteral("正在核实当前数据结构:..."));
        w.LblDbObj->setText(QStringLiteral("用户资料"));
        w.Prb->setValue(40);
        w.Prb->show();
        shoot(&w, QStringLiteral("sRepair"));
        w.run();
        std::printf("  restore wanted: %d\n", int(w.restoreWanted()));
        host.reopenData();
    } else if (scenario == QStringLiteral("backup") || scenario == QStringLiteral("restore")) {
        const bool backup = scenario == QStringLiteral("backup");
        // Only a restore closes the data first; a backup runs with the host's shared lock still
        // held.
        if (!backup)
            host.closeData();
        tv::dunsel::sBeiFen w(host, backup);
        w.show();
        shoot(&w, scenario + QStringLiteral("-fresh"));
        w.cmdDir_Click();
        shoot(&w, scenario + QStringLiteral("-chosen"));
        // Calling the handler directly would bypass a disabled button, so the state is checked
        // here.
        if (w.cmdAdd->isEnabled())
            w.cmdAdd_Click();
        // The window may have closed itself during the click, and then there is nothing left to
        // photograph.
        if (w.isVisible())
            shoot(&w, scenario + QStringLiteral("-after"));
        if (!backup)
            host.reopenData();
    } else if (scenario == QStringLiteral("compact")) {
        tv::dunsel::mnuCompar_Click(host);
    } else if (scenario == QStringLiteral("login")) {
        const QStringList np = arg.split(QLatin1Char(':'));
        // value() gives an empty string for a missing part, so "ann" queues "ann" and "", while
        // "ann:x" queues "ann" and "x".
        dialogs.inputs = {np.value(0), np.value(1)};
        tv::dunsel::runLoginTool(tv::dunsel::LoginTool::Repair, host);
    } else {
        std::fprintf(stderr, "unknown scenario\n");
        return 2;
    }
    return 0;
}
