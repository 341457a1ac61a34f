#pragma once
// What the tools that work a window through a fixed round of steps share: the round's folder and
// window size from the command line, the day the round is played on, the main window shown at
// that size, keys typed as a clerk types them, pictures of the window, and a dialog seam that
// answers every box Yes (OK where there is no Yes), keeps what each box said and names the printed
// files in turn, its boxes written out at the end for comparing two builds.

#include "Clock.h"
#include "Dialogs.h"
#include "Settings.h"
#include "ToolSupport.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QTextStream>
#include <QTime>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tvshots {

class ShotDialogs : public tv::QtDialogs {
public:
    QDir out;
    int files = 0;
    QStringList said;
    bool echo = false; // each box's text also on the standard output, as "box: TEXT"
    tv::Answer message(const tv::MessageRequest& r) override
    {
        said << r.text;
        if (echo)
            std::printf("box: %s\n", qPrintable(r.text));
        return r.buttons == tv::Buttons::YesNo ? tv::Answer::Yes : tv::Answer::OK;
    }
    QString saveFile(const QString&, const QString&, const QString&) override
    {
        return out.filePath(QStringLiteral("receipt-%1.pdf").arg(++files));
    }
    QString saveFileNoReplaceQuestion(const QString& t, const QString& p, const QString& x) override
    {
        return saveFile(t, p, x);
    }
    bool printerSetup(QPrinter&) override { return true; }

    // Answers every dialog from now on, the receipts going into folder.
    void install(const QDir& folder)
    {
        out = folder;
        tv::Dialogs::install(this);
    }

    // Every box shown, a line "--" after each, into OUT/boxes.txt.
    void writeBoxes() const
    {
        QFile f(out.filePath(QStringLiteral("boxes.txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QTextStream s(&f);
        for (const QString& t : said)
            s << QString(t).replace(u'\r', u'\n') << "\n--\n";
    }

    // The end of a round: the boxes written out, the count of boxes and receipts on the standard
    // output, and the process ended without tearing down the windows and the connection.
    [[noreturn]] void finish()
    {
        writeBoxes();
        tv::Dialogs::install(nullptr);
        std::printf("%d boxes, %d receipts\n", int(said.size()), files);
        std::fflush(stdout);
        std::_Exit(0);
    }
};

// "WIDTHxHEIGHT" as the size of the main window; 800 x 600 when not given or not a size.
inline QSize windowSize(int argc, char** argv, int at)
{
    if (argc > at) {
        const QStringList wh = QString::fromLatin1(argv[at]).split(u'x');
        if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
            return QSize(wh[0].toInt(), wh[1].toInt());
    }
    return QSize(800, 600);
}

// What a round is told on its command line, "OUT [WIDTHxHEIGHT]".
struct Round {
    QDir out;   // made when missing
    QSize size; // of the main window
};

// nullopt, with the usage line on the error output, when OUT is not given.
inline std::optional<Round> readRound(int argc, char** argv, const char* tool)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT [WIDTHxHEIGHT]\n", tool);
        return std::nullopt;
    }
    Round r{QDir(QString::fromLocal8Bit(argv[1])), windowSize(argc, argv, 2)};
    r.out.mkpath(QStringLiteral("."));
    return r;
}

// The day the round is played on: the clock at nine in the morning of it, and the amounts shown
// for confirmation before a charge is stored (ReReadMony), whatever the settings held.
inline void startDay(const QDate& day)
{
    tv::Clock::setNow(QDateTime(day, QTime(9, 0)));
    tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("ReReadMony"), true);
}

// The main window at the top left corner at the round's size, shown and laid out.
inline void showAt(QWidget& main, const QSize& size)
{
    main.setGeometry(QRect(QPoint(0, 0), size));
    main.show();
    QApplication::processEvents();
}

// OUT/name.png: the window as it stands in the main window, in its sub-window's frame (the window
// alone when it has none), so no clock of the status bar is in the picture.
inline void saveWindow(QWidget* w, const QDir& out, const QString& name)
{
    QApplication::processEvents();
    QWidget* framed = w->parentWidget() ? w->parentWidget() : w;
    framed->grab().save(out.filePath(name + QStringLiteral(".png")));
}

// folder/name: the widget once the events of the last step are through, named on the standard
// output.
inline void saveShot(QWidget* w, const QString& folder, const QString& name)
{
    tvtools::settle();
    w->grab().save(QDir(folder).filePath(name));
    QTextStream(stdout) << "saved " << name << "\n";
}

// Each character as a key carrying its text and no key code, as an input method hands Chinese in.
inline void type(QWidget* box, const QString& text)
{
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Return pressed on the widget, and what it sets off let through.
inline void enter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace tvshots
