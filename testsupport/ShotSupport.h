#pragma once
// What the tools that work a window through a fixed round of steps share: a dialog seam that
// answers every box Yes (OK where there is no Yes), keeps what each box said and names the printed
// files in turn; the window size asked for; and the boxes written out for comparing two builds.

#include "Dialogs.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QStringList>
#include <QTextStream>

namespace tvshots {

class ShotDialogs : public tv::QtDialogs {
public:
    QDir out;
    int files = 0;
    QStringList said;
    tv::Answer message(const tv::MessageRequest& r) override
    {
        said << r.text;
        return r.buttons == tv::Buttons::YesNo ? tv::Answer::Yes : tv::Answer::OK;
    }
    QString saveFile(const QString&, const QString&, const QString&) override
    {
        return out.filePath(QStringLiteral("receipt-%1.pdf").arg(++files));
    }
    bool printerSetup(QPrinter&) override { return true; }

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

} // namespace tvshots
