/*
 * Copies the live data file into a chosen folder, or replaces it with a data file found in one;
 * bBackup_ fixes which for the window's lifetime. A chosen folder goes through setFolder into
 * Dir1, and DoSub turns it into the path in LblPath and the state of cmdAdd. cmdAdd_Click then
 * hands over to doBackup or doRestore, which read their path back from LblPath, so that label is
 * working state as well as display. A failed copy shows its error and leaves the window open for
 * another try; success closes it.
 */
#include "sBeiFen.h"

#include "DataFileHost.h"
#include "DataFileTools.h"
#include "Dialogs.h"
#include "Maintenance.h"
#include "Routines.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {

// Holds the window's buttons disabled and the hourglass while a copy runs.
class Busy {
public:
    // wait_ is constructed before this body runs, so the hourglass is already up when the buttons
    // go grey.
    explicit Busy(QList<QWidget*> ws) : ws_(std::move(ws)) {
        for (QWidget* w : ws_)
            w->setEnabled(false);
    }
    // Also runs when the copy throws. In doBackup and doRestore the object lives inside the try
    // block, so the cursor and buttons are back before the catch handler opens its message box.
    ~Busy() {
        wait_.restore();
        for (QWidget* w : ws_)
            w->setEnabled(true);
    }

private:
    QList<QWidget*> ws_;
    WaitCursor wait_;
};

// A data file in the folder, its name compared without regard to letter case (backups made on
// other systems may be called Tv.Dat or TV.DAT).
QString dataFileIn(const QString& folder) {
    const QDir dir(folder);
    // Hidden files are listed too, and directories are left out, so a folder named Tv.Dat is no
    // match. If two names differ only in case, the first in the listing's order is taken.
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden);
    for (const QString& n : names)
        if (n.compare(QStringLiteral("Tv.Dat"), Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return {};
}

} // namespace

sBeiFen::sBeiFen(DataFileHost& host, bool bBackup, QWidget* parent)
    : QDialog(parent), host_(host), bBackup_(bBackup) {
    setObjectName(QStringLiteral("sBeiFen"));
    // Counts this window among the host's open forms; the destructor takes the same 1 off again,
    // however the dialog was closed.
    host_.addOpenForms(1);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(bBackup_ ? QStringLiteral("数据备份") : QStringLiteral("恢复数据"));

    ImgTip = new QLabel(this);
    ImgTip->setObjectName(QStringLiteral("ImgTip"));
    ImgTip->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    ImgTip->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LblTip = new QLabel(QStringLiteral("  用旧数据文件替换现有数据将导致数据丢失,除非原数据文件为最近所备份后数据已没有改变。 "
                                       "在没有确认原文件数据确实已损且不可恢复的情况下,最好不要这样做!"),
                        this);
    LblTip->setObjectName(QStringLiteral("LblTip"));
    LblTip->setWordWrap(true);
    LblTip->setFrameShape(QFrame::Box);
    LblTip->setFixedWidth(130);
    LblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Lbl = new QLabel(bBackup_ ? QStringLiteral("数据存放目录:") : QStringLiteral("查找要替换的数据:"), this);
    Lbl->setObjectName(QStringLiteral("Lbl"));
    // Shows the current directory as a starting point without running DoSub, so LblPath is still
    // empty and cmdAdd stays disabled until a folder is chosen.
    Dir1 = new QLineEdit(QDir::toNativeSeparators(QDir::currentPath()), this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setReadOnly(true);
    Dir1->setMinimumWidth(260);
    cmdDir = new QPushButton(QStringLiteral("浏览 &B..."), this);
    cmdDir->setObjectName(QStringLiteral("cmdDir"));
    // Keeps Enter on cmdAdd: an auto-default button would become the default as soon as it had the
    // focus.
    cmdDir->setAutoDefault(false);
    Label3 = new QLabel(QStringLiteral("数据路径:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    LblPath = new QLabel(this);
    LblPath->setObjectName(QStringLiteral("LblPath"));
    LblPath->setFrameShape(QFrame::Panel);
    LblPath->setFrameShadow(QFrame::Sunken);
    LblPath->setMinimumHeight(24);
    LblPath->setWordWrap(true);
    cmdAdd = new QPushButton(QStringLiteral("确定 &O"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdAdd->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addWidget(Lbl);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(Dir1, 1);
    dirRow->addWidget(cmdDir);
    right->addLayout(dirRow);
    right->addSpacing(6);
    right->addWidget(Label3);
    right->addWidget(LblPath);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCancel);
    right->addLayout(buttons);

    auto* left = new QVBoxLayout;
    left->addWidget(ImgTip);
    left->addWidget(LblTip, 1);

    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addLayout(right, 1);
    // The window follows its layout's size hint, so it adjusts when a long path wraps in LblPath.
    all->setSizeConstraint(QLayout::SetFixedSize);
    // The warning about losing data concerns replacement, so backup mode hides it.
    ImgTip->setVisible(!bBackup_);
    LblTip->setVisible(!bBackup_);

    connect(cmdDir, &QPushButton::clicked, this, &sBeiFen::cmdDir_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &sBeiFen::cmdAdd_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

sBeiFen::~sBeiFen() { host_.addOpenForms(-1); }

void sBeiFen::cmdDir_Click() {
    // An empty answer means no folder was chosen; the earlier folder, path and button state then
    // stay as they are.
    const QString chosen = Dialogs::instance().chooseFolder(Lbl->text(), QDir::fromNativeSeparators(Dir1->text()));
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void sBeiFen::setFolder(const QString& folder) {
    // Dir1 holds the cleaned path with native separators: on Windows "D:/bak/../old" becomes
    // "D:\old". Code that reads it back converts the separators first.
    Dir1->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    DoSub();
}

void sBeiFen::DoSub() {
    const QString folder = QDir::fromNativeSeparators(Dir1->text());
    // Backup mode accepts the folder without testing it, so an unwritable one shows up when the
    // copy runs. LblPath holds a folder here, but the full path of a file in restore mode.
    if (bBackup_) {
        LblPath->setText(Dir1->text());
        cmdAdd->setEnabled(true);
        return;
    }
    const QString found = dataFileIn(folder);
    if (!found.isEmpty()) {
        cmdAdd->setEnabled(true);
        Label3->setText(QStringLiteral("找到文件在下列路径中:"));
        LblPath->setText(QDir::toNativeSeparators(found));
    } else {
        Label3->setText(QStringLiteral("当前路径无待恢复数据!"));
        cmdAdd->setEnabled(false);
        // Drops the path found in an earlier folder, so that LblPath never names a file from a
        // folder no longer chosen.
        LblPath->clear();
    }
}

void sBeiFen::cmdAdd_Click() {
    // A disabled button sends no click, but this method is public and can be called directly,
    // before LblPath holds a usable path.
    if (!cmdAdd->isEnabled())
        return;
    if (bBackup_)
        doBackup();
    else
        doRestore();
}

void sBeiFen::doBackup() {
    // LblPath names the folder, so "D:\bak" on Windows gives the target "D:/bak/TV.Dat".
    const QString target = QDir(QDir::fromNativeSeparators(LblPath->text())).filePath(QStringLiteral("TV.Dat"));
    // A backup beside the data file (whatever its name) is lost with the disk that holds both.
    if (DataFileTools::samePath(QFileInfo(target).absolutePath(), QFileInfo(host_.dataFile()).absolutePath())) {
        msgBox(QStringLiteral("当前数据与备份数据存放目录相同!"), Buttons::OK, Icon::Exclamation);
        return;
    }
    // The question is asked just when the target exists; any answer but Yes returns with the old
    // backup untouched and the window still open.
    if (QFileInfo::exists(target) &&
        msgBox(QStringLiteral("当前目录 ' ") + LblPath->text() + QStringLiteral(" ' 已有目标数据!覆盖吗?"),
               Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    try {
        Busy busy({cmdAdd, cmdCancel, cmdDir});
        DataFileTools::backup(host_.dataFile(), target);
    } catch (const AppError& e) {
        showToolError(e);
        return;
    }
    msgBox(QStringLiteral("备份数据成功!"), Buttons::OK, Icon::Information);
    accept();
}

void sBeiFen::doRestore() {
    const QString candidate = QDir::fromNativeSeparators(LblPath->text());
    // Compares whole file paths, where doBackup compares folders: with live data in
    // D:/data/live.db, a candidate D:/data/Tv.Dat is a different file and may go on.
    if (DataFileTools::samePath(candidate, host_.dataFile())) {
        msgBox(QStringLiteral("当前数据与备份数据存放目录相同!"), Buttons::OK, Icon::Exclamation);
        return;
    }
    try {
        Busy busy({cmdAdd, cmdCancel, cmdDir});
        // The candidate is looked at before anything is closed: a file that cannot serve leaves
        // the data as it was.
        const CheckResult r = DataFileTools::checkCandidate(candidate);
        // Thrown to the handler below, so an unsuitable candidate is reported the same way as a
        // failed replacement, and closeData is not reached.
        if (!r.ok)
            throw AppError(ErrNo::NotADataFile,
                           QStringLiteral("文件 '%1' 不是可用的数据文件，现有数据没有改变:\n%2\n")
                               .arg(LblPath->text(), r.firstLines()));
        // From here on the data is closed even if the replacement throws. restored_ is then still
        // false, so restored() cannot tell a caller whether reopening is needed.
        host_.closeData();
        DataFileTools::restore(host_.dataFile(), candidate);
    } catch (const AppError& e) {
        showToolError(e);
        return;
    }
    // Set after restore has returned without throwing, and before the message box.
    restored_ = true;
    msgBox(QStringLiteral("数据恢复成功!"), Buttons::OK, Icon::Information);
    accept();
}

} // namespace tv::dunsel
