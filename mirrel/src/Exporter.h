#pragma once
// Writing the handed-over names and cells as one new table in a chosen format, without widgets.

#include "OutState.h"

#include <QString>
#include <QVariant>

namespace tv {
class AppError;
}

namespace tv::mirrel {

namespace ExportErr {
constexpr int TableExists = 3010;  // "表已存在!"
constexpr int BadName = 3125;      // "数据名称错误!"
constexpr int FieldTooSmall = 3163;
constexpr int Conversion = 3421;
constexpr int TypeMismatch = 13;
constexpr int Overflow = 6;
constexpr int OutOfRange = 9;
} // namespace ExportErr

// One cell text converted for a field of the given type; throws AppError when it cannot be.
QVariant SetVal(qint16 type, const QString& text);

// The file actually written for a chosen path: the format's extension is added when the chosen
// name has none of the format's extensions. tableName receives the name without the extension.
QString targetPath(int formatIndex, const QString& chosenPath, QString* tableName);

// Writes the table (with its rows unless noRows) and returns the path written. Failures throw
// AppError; the empty table written before the rows were converted stays, as a database keeps a
// table whose rows were never committed.
QString exportTable(const OutState& st, int formatIndex, const QString& chosenPath, bool noRows);

// The text the output window shows for a failure (before the error suffix).
QString failureText(const AppError& e);

} // namespace tv::mirrel
