#pragma once
// Text in the code page the old file formats' readers expect, and names fitted to a format's limit.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace tv::mirrel {

// GBK bytes of a text; a character GBK cannot hold becomes "?".
QByteArray toGbk(const QString& s);
QString fromGbk(const QByteArray& b);

// Length of a text as a format measures it (characters or encoded bytes).
using Measure = std::function<int(const QString&)>;
int charCount(const QString& s);
int gbkBytes(const QString& s);

// Fits every name within maxLen (as measured), cutting whole characters from the end, and keeps the
// names distinct (without regard to case) by ending clashing ones with "~1", "~2", ...
QStringList fitNames(const QStringList& names, int maxLen, const Measure& measure);

} // namespace tv::mirrel
