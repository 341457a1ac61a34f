#include "fEnter.h"

#include "AppError.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "OpenData.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "SplashWindow.h"

namespace tv::kalmor {

fEnter::fEnter(QWidget* parent) : LoginWindow(160, parent) {}

void fEnter::doLoadDATA() {
    for (;;) {
        QString description;
        bool opened = false;
        try {
            opened = OpenData();
        } catch (const DataFileError& e) {
            // A missing or damaged local file: name it and its cause. A server name cannot mend
            // it; the data choice comes again (print.dat: nothing can be run without it).
            SplashWindow::closeSplash();
            msgBox(e.description(), Buttons::OK, Icon::Critical);
            if (e.isPrintFile()) {
                giveUp();
                return;
            }
            continue;
        } catch (const AppError& e) {
            description = e.description();
        } catch (const std::exception& e) {
            description = QString::fromUtf8(e.what());
        }
        SplashWindow::closeSplash();
        if (opened) {
            fillOperators();
            return;
        }
        MainFrame* m = MainFrame::instance();
        if (m && m->bUnload) { // the data choice was cancelled
            giveUp();
            return;
        }
        const QString current =
            Settings::get(kProgramApp, QStringLiteral("system"), QStringLiteral("Server"));
        // The failure's description (in Chinese, with the server's own words) on lines of its own.
        if (!description.isEmpty() && !description.endsWith(u'\n'))
            description += u'\n';
        const std::optional<QString> answer = inputBox(
            description +
                QStringLiteral(
                    "终止系统运行吗? "
                    "提示:此系统的数据库名称必须为TV,如果要继续，请输入SQLServer2000数据库服务器的名称！"),
            QStringLiteral("数据源设置"), current);
        if (!answer || answer->isEmpty()) {
            giveUp();
            return;
        }
        // A name the store does not keep is told; the next attempt reads the setting as it is.
        trapped([&] {
            Settings::save(kProgramApp, QStringLiteral("system"), QStringLiteral("Server"), *answer);
        });
    }
}

} // namespace tv::kalmor
