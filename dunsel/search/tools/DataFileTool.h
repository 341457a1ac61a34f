#pragma once
// What the desktop search tools share at their start: "TVDAT SHOTDIR" read, the data file made
// when it is missing and opened as the shared connection for the administrator, SHOTDIR made.

#include "DbSetup.h"
#include "ToolSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace tvtools {

// False, with the usage line on the error output, when TVDAT or SHOTDIR is not given.
inline bool openDataFile(int argc, char** argv, const char* tool, QString& shotDir)
{
    if (argc < 3) {
        QTextStream(stderr) << "usage: " << tool << " TVDAT SHOTDIR\n";
        return false;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    shotDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shotDir);
    if (!QFile::exists(path))
        tv::setup::createDesktop(path, QStringLiteral("管理 pw"), QStringLiteral("文件 pw"));
    openSession(tv::Db::openLocal(path));
    tv::Shared::sCZYName = tv::kAdminName;
    return true;
}

} // namespace tvtools
