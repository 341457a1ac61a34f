#pragma once
// What one export hands from the class to the output window and the field editor. One set per
// loaded library; each export call replaces it.

#include <QString>
#include <QStringList>
#include <QVector>

namespace tv::mirrel {

// Field type codes, as the field editor offers them.
namespace FieldType {
constexpr qint16 YesNo = 1;
constexpr qint16 Integer = 3;
constexpr qint16 Long = 4;
constexpr qint16 Currency = 5;
constexpr qint16 Single = 6;
constexpr qint16 Double = 7;
constexpr qint16 Date = 8;
constexpr qint16 Text = 10;
} // namespace FieldType

struct OutState {
    QStringList OutColNames;       // one name per column
    QStringList OutCells;          // row after row, n cells each
    QVector<qint16> OutFieldTypes; // per column, default text
    QVector<qint16> OutFieldSizes; // per column, default 100
    QString OutSavePath;
    QString OutFileName;
    QString OutErrSuffix;

    // Replaces everything with a fresh export: all text, all length 100.
    void reset(const QStringList& names, const QStringList& cells, const QString& savePath,
               const QString& fileName, const QString& errSuffix);
};

OutState& outState();

// Key filter of the typed boxes: the key when its character (compared without case) is among the
// allowed ones or is backspace while allowed, else 0 (the key is swallowed).
int FilterKey(int keyAscii, const QString& allowed, bool allowBackspace);

// Title of every message box of the library.
QString libraryTitle();

} // namespace tv::mirrel
