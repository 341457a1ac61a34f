#pragma once
// The formats the output window offers, in list order, and what each one writes.

#include <QString>
#include <QStringList>
#include <QVector>

namespace tv::mirrel {

enum class WriterKind { Text, Excel, Dbf, Paradox, Lotus };

struct Format {
    QString entry;         // the text in the format list
    QString filter;        // save-dialog filter, "description|pattern"
    WriterKind writer;
    int version;           // DBF flavour, Lotus release or Paradox version, by writer
    QStringList extensions; // lower case; the first is added when the chosen name has none of them
};

// DBF flavours.
namespace Dbf {
constexpr int DBase3 = 3;
constexpr int DBase4 = 4;
constexpr int DBase5 = 5;
constexpr int FoxPro2 = 20;
constexpr int VisualFoxPro = 30;
} // namespace Dbf

const QVector<Format>& formats();

// "description|pattern|所有文件 *.* |*.*" for a list position; the last part alone when the position
// is not valid.
QString setDlgFilter(int position);
// The same filter in the Qt dialogs' syntax ("description (pattern);;...").
QString qtFilter(const QString& dlgFilter);

} // namespace tv::mirrel
