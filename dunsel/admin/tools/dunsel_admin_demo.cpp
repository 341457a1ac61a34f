// Works the desktop administration windows by hand on a desktop data file (no start-up, no
// login):
//   dunsel_admin_demo TV.Dat [operator [command]]
//     opens a bare main window; the command (a menu item name such as mnuSysOption) runs once
//     the window shows.
//   dunsel_admin_demo TV.Dat --shots FOLDER
//     saves pictures of the settings window's three tabs, a refused value, and the operators
//     window with the administrator chosen, then ends.
#include "DesktopAdmin.h"
#include "DesktopOperators.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "ToolSupport.h"
#include "fSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

namespace {

class DemoFrame : public tv::MainFrame {
public:
    DemoFrame() {
        QMenu* system = menuBar()->addMenu(QStringLiteral("系统(&S)"));
        addItem(system, QStringLiteral("mnuChangId"), QStringLiteral("更换口令"));
        addItem(system, QStringLiteral("mnuCZY"), QStringLiteral("操作员 &U"));
        addItem(system, QStringLiteral("mnuChangeCZY"), QStringLiteral("更换操作员 &R"));
        addItem(system, QStringLiteral("mnuSysOption"), QStringLiteral("系统设置 &O"));
        QMenu* log = system->addMenu(QStringLiteral("上机日志 &L"));
        addItem(log, QStringLiteral("mnuLogView"), QStringLiteral("查看 &V"));
        addItem(log, QStringLiteral("mnuDelet"), QStringLiteral("删除 &D"));
        QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
        addItem(help, QStringLiteral("mnuTopic"), QStringLiteral("主题 &T"));
        addItem(help, QStringLiteral("mnuHlpSerch"), QStringLiteral("搜索 &S"));
        addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("关于有线电视收费系统 &A"));
        setWindowTitle(QStringLiteral("有线电视收费管理系统"));
        resize(780, 560);
    }
};

struct DemoHost : tv::dunsel::AdminHost {
    void initialEntryRestored() override { tv::setStatus(QStringLiteral("已重置初始状态")); }
    void stopSplashTimer() override {}
    void showSplash() override {}
};

void save(QWidget* w, const QString& file) {
    QApplication::processEvents();
    w->grab().save(file);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tvtools::useCjkFont();
    if (argc < 2)
        return 2;
    tv::Settings::setOrganisation(QStringLiteral("Dunsel"));
    tvtools::openSession(tv::Db::openLocal(QString::fromLocal8Bit(argv[1])));
    tv::Shared::rsSystem = tvtools::openTable(*tv::Shared::cnn, QStringLiteral("System"));
    DemoFrame main;
    DemoHost host;
    tv::QtDialogs::setParentWidget(&main);
    tv::dunsel::registerDesktopAdmin(main, host);

    if (argc > 3 && QString::fromLatin1(argv[2]) == QStringLiteral("--shots")) {
        tv::Shared::sCZYName = tv::kAdminName;
        const QDir out(QString::fromLocal8Bit(argv[3]));
        {
            tv::dunsel::fSetting w(&host);
            w.show();
            for (int i = 0; i < 3; ++i) {
                w.selectTab(i);
                save(&w, out.filePath(QStringLiteral("settings-tab%1.png").arg(i + 1)));
            }
            // A refused value: the field is focused on its tab (the message box is the seam's).
            w.txtPayNumStart->setText(QStringLiteral("12a"));
            w.selectTab(1);
            w.txtPayNumStart->setFocus();
            w.txtPayNumStart->selectAll();
            save(&w, out.filePath(QStringLiteral("settings-refused.png")));
        }
        {
            tv::dunsel::fSysUser w;
            w.show();
            const int i = w.cboSysUser->findText(tv::kAdminName);
            w.cboSysUser->setCurrentIndex(i);
            emit w.cboSysUser->activated(i);
            save(&w, out.filePath(QStringLiteral("operators.png")));
        }
        tv::closeConnection();
        return 0;
    }

    return tvtools::runAsOperator(main, argc, argv, 2);
}
