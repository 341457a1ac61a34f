/*
 * Holds the table of output formats and turns its dialog filters into Qt's syntax. A format is
 * known by its position in the list: exportTable and targetPath look it up by that number, and
 * setDlgFilter uses it to find the filter. qtFilter takes filter text of the kind setDlgFilter
 * gives and rewrites it for the Qt file dialogs.
 */
#include "Formats.h"

namespace tv::mirrel {

namespace {
const QString kText = QStringLiteral("文本文件 *.txt|*.txt");
const QString kDbf = QStringLiteral("*.dbf|*.dbf");
const QString kExcel = QStringLiteral("Excel 文件 *.xlsx|*.xlsx");
const QString kWk1 = QStringLiteral("Lotus WK1|*.WK1");
const QString kWk3 = QStringLiteral("Lotus WK3|*.WK3");
const QString kWk4 = QStringLiteral("Lotus WK4|*.WK4");
const QString kParadox = QStringLiteral("Paradox *.DB|*.db");
// The leading bar joins this part to a format's own filter in setDlgFilter.
const QString kAllFiles = QStringLiteral("|所有文件 *.* |*.*");
} // namespace

const QVector<Format>& formats()
{
    // Not offered, for want of a writer on this platform: Access databases, and Paradox 3.x tables
    // (pxlib lays out a version 3 header but marks it as version 5 and gives it a Windows sort
    // order; nothing but pxlib itself could read such a file back to show it sound).
    static const QStringList txt{QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("tab"),
                                 QStringLiteral("asc")};
    static const QStringList dbf{QStringLiteral("dbf")};
    static const QStringList xlsx{QStringLiteral("xlsx")};
    static const QStringList wk1{QStringLiteral("wk1")};
    static const QStringList wk3{QStringLiteral("wk3")};
    static const QStringList wk4{QStringLiteral("wk4")};
    static const QStringList db{QStringLiteral("db")};
    // Built on the first call from the strings above, so that call must not come from a static
    // initialiser in another file. The order of the entries counts, since callers pass a position;
    // the four Excel entries differ only in their label and produce the same .xlsx.
    static const QVector<Format> list{
        {QStringLiteral("Text;"), kText, WriterKind::Text, 0, txt},
        {QStringLiteral("dBASE III;"), kDbf, WriterKind::Dbf, Dbf::DBase3, dbf},
        {QStringLiteral("dBASE IV;"), kDbf, WriterKind::Dbf, Dbf::DBase4, dbf},
        {QStringLiteral("dBASE 5.0;"), kDbf, WriterKind::Dbf, Dbf::DBase5, dbf},
        {QStringLiteral("Excel 3.0;"), kExcel, WriterKind::Excel, 0, xlsx},
        {QStringLiteral("Excel 4.0;"), kExcel, WriterKind::Excel, 0, xlsx},
        {QStringLiteral("Excel 5.0;"), kExcel, WriterKind::Excel, 0, xlsx},
        {QStringLiteral("Excel 8.0;"), kExcel, WriterKind::Excel, 0, xlsx},
        {QStringLiteral("FoxPro 2.0;"), kDbf, WriterKind::Dbf, Dbf::FoxPro2, dbf},
        {QStringLiteral("FoxPro 2.5;"), kDbf, WriterKind::Dbf, Dbf::FoxPro2, dbf},
        {QStringLiteral("FoxPro 2.6;"), kDbf, WriterKind::Dbf, Dbf::FoxPro2, dbf},
        {QStringLiteral("FoxPro 3.0;"), kDbf, WriterKind::Dbf, Dbf::VisualFoxPro, dbf},
        {QStringLiteral("Lotus WK1;"), kWk1, WriterKind::Lotus, 2, wk1},
        {QStringLiteral("Lotus WK3;"), kWk3, WriterKind::Lotus, 3, wk3},
        {QStringLiteral("Lotus WK4;"), kWk4, WriterKind::Lotus, 4, wk4},
        {QStringLiteral("Paradox 4.x;"), kParadox, WriterKind::Paradox, 4, db},
        {QStringLiteral("Paradox 5.x;"), kParadox, WriterKind::Paradox, 5, db},
    };
    return list;
}

QString setDlgFilter(int position)
{
    if (position < 0 || position >= formats().size())
        return kAllFiles;
    return formats().at(position).filter + kAllFiles;
}

QString qtFilter(const QString& dlgFilter)
{
    const QStringList parts = dlgFilter.split(u'|');
    QStringList out;
    // The parts go in pairs of description and pattern; a last part without a partner is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i).trimmed();
        QString pattern = parts.at(i + 1).trimmed();
        // As a wildcard "*.*" matches only names with a dot, while "*" takes in the others too.
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        if (desc.isEmpty())
            desc = pattern;
        out << QStringLiteral("%1 (%2)").arg(desc, pattern);
    }
    // For the text format the two pairs give "文本文件 *.txt (*.txt);;所有文件 *.* (*)".
    return out.join(QStringLiteral(";;"));
}

} // namespace tv::mirrel
