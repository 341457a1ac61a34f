/*
 * Builds the help document's path from the program folder and checks that it exists before handing
 * it to the desktop as a local-file address.
 */
#include "HelpFile.h"

#include "Shared.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tv::admin {

QString helpFilePath() {
    return QDir(programFolder()).filePath(QStringLiteral("Brevan.html"));
}

bool openHelp() {
    const QString path = helpFilePath();
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tv::admin
