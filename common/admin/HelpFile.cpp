/*
 * Finds the help document in the program folder and hands it to the desktop as a file URL, with a
 * message box for each way this can fail.
 */
#include "HelpFile.h"

#include "Dialogs.h"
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
    // Tested first, so that a missing document is not reported as a missing browser.
    if (!QFileInfo::exists(path)) {
        msgBox(QStringLiteral("找不到帮助文件“%1”，本系统的帮助无法显示。").arg(QDir::toNativeSeparators(path)),
               Buttons::OK, Icon::Information);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        msgBox(QStringLiteral("无法打开帮助文件“%1”：没有可以显示它的浏览器。").arg(QDir::toNativeSeparators(path)),
               Buttons::OK, Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace tv::admin
