/*
 * Builds the login window with a fold-out group of maintenance choices and gets the data file open
 * before the operator list is filled. The path travels through DesktopShared::sDataFile, which
 * must be set before OpenData is called. doLoadDATA repeats path, opening and question until the
 * file is open or the clerk gives up. runOption then reports whether a maintenance choice was
 * handled, and loggedIn replaces the shared log recordset.
 */
#include "fEnter.h"

#include "AppError.h"
#include "DataFile.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "SplashWindow.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {
const QString kApp = QStringLiteral("App");
const QString kDataPath = QStringLiteral("DataPath");
} // namespace

fEnter::fEnter(QWidget* parent) : LoginWindow(170, parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont f = font();
    f.setFamilies({QStringLiteral("Noto Serif CJK SC"), f.family()});
    setFont(f);

    cmdOptions = new QPushButton(QStringLiteral("∨"), this);
    cmdOptions->setObjectName(QStringLiteral("cmdOptions"));
    cmdOptions->setAutoDefault(false);
    buttons_->insertWidget(2, cmdOptions);

    Frame2 = new QGroupBox(QStringLiteral("选择操作"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* opts = new QVBoxLayout(Frame2);
    const char* captions[4] = {"进入系统工作；", "修复影射系统数据；", "从备份数据中恢复数据。", "压缩修复数据。"};
    for (int i = 0; i < 4; ++i) {
        optDo[i] = new QRadioButton(QString::fromUtf8(captions[i]), Frame2);
        optDo[i]->setObjectName(QStringLiteral("optDo%1").arg(i));
        opts->addWidget(optDo[i]);
    }
    optDo[0]->setChecked(true);
    Frame2->hide();
    layout_->addWidget(Frame2);
    // The fixed-size constraint ties the window to its layout's size hint, so it grows and shrinks
    // by itself when Frame2 is shown or hidden.
    layout_->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOptions, &QPushButton::clicked, this, [this] { cmdOptions_Click(); });
}

void fEnter::doLoadDATA() {
    QString path = Settings::get(kAppName, kApp, kDataPath);
    // A stored path is tried once without a dialog; the file dialog comes up at once only when the
    // setting is empty.
    bool choose = path.isEmpty();
    for (;;) {
        if (choose) {
            SplashWindow::closeSplash();
            msgBox(QStringLiteral("本机中未确定收费系统的数据库'TV.Dat',请在本机或在网络上定位数据库！"),
                   Buttons::OK, Icon::Information);
            const QString proposed = QDir(programFolder()).filePath(QStringLiteral("TV.Dat"));
            const QString chosen = Dialogs::instance().openFile(
                QString(), proposed, QStringLiteral("数据文件 (*.dat *.Dat *.DAT);;所有文件 (*)"));
            // A cancelled dialog tries the proposed file.
            path = chosen.isEmpty() ? proposed : chosen;
        }
        DesktopShared::sDataFile = path;
        QString description;
        bool opened = false;
        try {
            // The password prompt must not be hidden behind the splash.
            SplashWindow::closeSplash();
            opened = OpenData();
        } catch (const AppError& e) {
            description = e.description();
        } catch (const std::exception& e) {
            description = QString::fromUtf8(e.what());
        }
        if (opened) {
            // The data is open; a path the store does not keep is told.
            trapped([] { Settings::save(kAppName, kApp, kDataPath, DesktopShared::sDataFile); });
            fillOperators();
            return;
        }
        // When OpenData returned false its error has already been shown, so description is empty
        // and the box holds the question alone.
        SplashWindow::closeSplash();
        if (msgBox(description + QStringLiteral("终止系统运行吗?"), Buttons::YesNo, Icon::Exclamation) ==
            Answer::Yes) {
            giveUp();
            return;
        }
        // From here on each round asks for a file, so a stored path that failed is not retried
        // unasked.
        choose = true;
    }
}

bool fEnter::optionsShown() const {
    // isHidden reflects the explicit hide or show of the frame, so the answer is right even while
    // the login window itself is not on screen; isVisible would be false then.
    return !Frame2->isHidden();
}

void fEnter::cmdOptions_Click() {
    const bool show = !optionsShown();
    Frame2->setVisible(show);
    cmdOptions->setText(show ? QStringLiteral("∧") : QStringLiteral("∨"));
}

bool fEnter::runOption(const QString& name, const QString& password) {
    // Starts at 1 because choice 0 is the ordinary login: with optDo[0] checked the loop finds
    // nothing and false is returned.
    for (int option = 1; option <= 3; ++option)
        if (optDo[option]->isChecked()) {
            if (auto& tool = maintenanceWindows().loginTool)
                tool(option, this, name, password);
            // A checked maintenance choice counts as handled even when no tool is connected.
            return true;
        }
    return false;
}

void fEnter::loggedIn() {
    // The condition 1 = 0 matches no row, so the recordset opens with the table's columns without
    // loading the existing log entries.
    Shared::rsLog = std::make_unique<RecordSet>(
        *Shared::cnn, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(qid(QStringLiteral("上机日志"))),
        QVariantList{}, QStringLiteral("上机日志"));
}

} // namespace tv::dunsel
