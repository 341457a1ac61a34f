#pragma once
// The export library as its callers see it: one abstract class, created fresh for every export
// from libmirrel.so in the program folder. The library copies the list's names and cells at once,
// shows its own modeless output window and keeps it; the caller may drop the object right after the
// call returns.

#include "AppError.h"

#include <QDir>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

class QTreeWidget;

namespace tv {

class MirrelApi {
public:
    virtual ~MirrelApi() = default;

    // Suffix the output window appends to its error messages.
    virtual QString strErrmsg() const = 0;
    virtual void setStrErrmsg(const QString& s) = 0;

    // The list to export: a report-mode tree widget whose header labels are the column names,
    // item->text(0) the first column and text(1..) the other cells.
    virtual QTreeWidget* Lvw() const = 0;
    virtual void setLvw(QTreeWidget* lvw) = 0;

    // Copies the list's names and cells, shows the output window and returns true. A list without
    // column headers shows "无内容字段(无列名)" and returns false. UserId does not change anything.
    virtual bool DataOutWhithListView(int UserId, const QString& sSavePath, const QString& sFileName) = 0;

    // The same for data given as texts: cNme the column names, cText the cells row after row.
    virtual bool Mirrel(const QString& UserId, const QStringList& cNme, const QStringList& cText,
                        const QString& sSavePath, const QString& sFileName) = 0;
};

// Name of the factory the library exports.
inline constexpr const char* kMirrelFactory = "mirrel_create";
using MirrelFactory = MirrelApi* (*)();

// Creates an export object from libmirrel.so in the given folder (the program folder). A missing or
// unusable library throws AppError, which reaches the caller's error handling.
inline std::unique_ptr<MirrelApi> createMirrel(const QString& programFolder)
{
    // The library stays loaded for the life of the process: its output window outlives the object.
    QLibrary lib(QDir(programFolder).filePath(QStringLiteral("libmirrel.so")));
    if (!lib.load())
        throw AppError(429, QStringLiteral("不能创建对象: 数据导出.Mirrel (%1)").arg(lib.errorString()));
    auto factory = reinterpret_cast<MirrelFactory>(lib.resolve(kMirrelFactory));
    if (!factory)
        throw AppError(429, QStringLiteral("不能创建对象: 数据导出.Mirrel"));
    return std::unique_ptr<MirrelApi>(factory());
}

} // namespace tv
