/*
 * Holds the one export state that the library's parts share, together with the key filter and the
 * message title.
 */
#include "OutState.h"

namespace tv::mirrel {

void OutState::reset(const QStringList& names, const QStringList& cells, const QString& savePath,
                     const QString& fileName, const QString& errSuffix)
{
    OutColNames = names;
    OutCells = cells;
    // Types and sizes are rebuilt to the length of names, so index i means the same column in the
    // three lists.
    OutFieldTypes = QVector<qint16>(names.size(), FieldType::Text);
    OutFieldSizes = QVector<qint16>(names.size(), 100);
    OutErrSuffix = errSuffix;
    OutSavePath = savePath;
    OutFileName = fileName;
}

OutState& outState()
{
    static OutState s;
    return s;
}

int FilterKey(int keyAscii, const QString& allowed, bool allowBackspace)
{
    QString set = allowed.toUpper();
    if (allowBackspace)
        set += QChar(8);
    if (keyAscii <= 0)
        return 0;
    const char32_t c = char32_t(keyAscii);
    // Both sides are in upper case: typed 'a' matches an allowed "A", and the original key code is
    // returned.
    const QString typed = QString::fromUcs4(&c, 1).toUpper();
    return set.contains(typed) ? keyAscii : 0;
}

QString libraryTitle() { return QStringLiteral("数据导出"); }

} // namespace tv::mirrel
