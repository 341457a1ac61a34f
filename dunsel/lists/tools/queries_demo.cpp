// queries_demo TVDAT SHOTDIR: works the desktop list viewer, the column chooser (also in its query
// mode), the saved-queries window with the query builder, and the vacant-number finder on a desktop
// data file inside a main window, saving a picture of each step into SHOTDIR.
#include "Db.h"
#include "DesktopLists.h"
#include "Dialogs.h"
#include "ListHost.h"
#include "MainFrame.h"
#include "Modal.h"
#include "RegisterDesktopLists.h"
#include "SavedQueries.h"
#include "Shared.h"
#include "ShotSupport.h"
#include "VuzEvuzApi.h"
#include "fPView.h"
#include "fQuery.h"
#include "fToList.h"
#include "ffanwei.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

using namespace tv;
using tvshots::saveShot;
using tvtools::settle;

namespace {

QString shotDir;

void keepOnly(fToList& c, const QStringList& keep)
{
    for (int i = 0; i < c.Lst->count(); ++i)
        c.Lst->item(i)->setCheckState(keep.contains(c.Lst->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        QTextStream(stderr) << "usage: queries_demo TVDAT SHOTDIR\n";
        return 2;
    }
    shotDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shotDir);
    // The query library lies in the program folder of the build, beside this tool's folder.
    setProgramFolder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin")));
    Shared::cnn = Db::openLocal(QString::fromLocal8Bit(argv[1]));
    Shared::sCZYName = QStringLiteral("管理员");

    MainFrame main;
    main.setWindowTitle(QStringLiteral("Brevan有线电视收费系统"));
    main.resize(1000, 680);
    main.show();
    registerDesktopLists(main);

    ScriptedDialogs dialogs;
    dialogs.onUnexpected = [](const QString& what) { QTextStream(stderr) << "unexpected dialog: " << what << "\n"; };
    Dialogs::install(&dialogs);

    // 1. The query display, sorted by a first click on 有线编号 (descending).
    const QString saved = QStringLiteral("东区 \"重点\" 用户");
    try {
        dunsel::deleteSavedQuery(*Shared::cnn, saved); // left by an earlier run
    } catch (...) {
    }
    dunsel::ShowQueryResult(*Shared::cnn, QStringLiteral("SELECT * FROM \"用户资料\""), QStringLiteral("所有用户"));
    fPView::instance().Lvw_ColumnClick(1);
    saveShot(&main, shotDir, QStringLiteral("01-viewer-first-click-descending.png"));

    // 2. The column chooser of the viewer.
    sToListFrom() = QStringLiteral("fPView");
    fToList& chooser = fToList::open(false);
    keepOnly(chooser, {QStringLiteral("有线编号"), QStringLiteral("名称"), QStringLiteral("地址"),
                       QStringLiteral("计费状态"), QStringLiteral("当前余额")});
    saveShot(&chooser, shotDir, QStringLiteral("02-chooser-of-viewer.png"));
    chooser.CmdOk_Click();
    saveShot(&main, shotDir, QStringLiteral("03-viewer-chosen-columns.png"));

    // 3. An empty result.
    dunsel::ShowQueryResult(*Shared::cnn, QStringLiteral("SELECT * FROM \"用户资料\" WHERE 1 = 0"),
                            QStringLiteral("空结果"));
    saveShot(&main, shotDir, QStringLiteral("04-viewer-empty.png"));

    // 4. The saved-queries window.
    main.runCommand(QStringLiteral("mnuUserFind"));
    fQuery* q = fQuery::current();
    if (!q)
        return 1;
    saveShot(&main, shotDir, QStringLiteral("05-fquery.png"));

    // 5. 创建: the builder over 用户资料 with the condition 地址 = 东街1号.
    q->cmdNew_Click();
    QWidget* find = q->P ? q->P->frmFind() : nullptr;
    if (!find)
        return 1;
    find->findChild<QComboBox*>(QStringLiteral("CboView"))->setEditText(QStringLiteral("用户资料"));
    auto* fields = find->findChild<QListWidget*>(QStringLiteral("ListFindItem"));
    fields->setCurrentItem(fields->findItems(QStringLiteral("区域"), Qt::MatchExactly).value(0));
    find->findChild<QLineEdit*>(QStringLiteral("TxtTiaoJianZhi"))->setText(QStringLiteral("东区"));
    find->findChild<QPushButton*>(QStringLiteral("CmdFindAdd"))->click();
    saveShot(find, shotDir, QStringLiteral("06-builder.png"));

    // 6. The chooser in its query mode, then the name.
    setModalHook([](QDialog& d) {
        auto* c = qobject_cast<fToList*>(&d);
        if (!c)
            return;
        keepOnly(*c, {QStringLiteral("有线编号"), QStringLiteral("名称"), QStringLiteral("地址")});
        saveShot(c, shotDir, QStringLiteral("07-chooser-query-mode.png"));
        c->CmdOk_Click();
    });
    dialogs.type(saved);
    find->findChild<QPushButton*>(QStringLiteral("CmdFind"))->click();
    setModalHook({});
    saveShot(&main, shotDir, QStringLiteral("08-fquery-with-new-query.png"));

    // 7. 查看 on the new query.
    for (int r = 0; r < q->Lvw->topLevelItemCount(); ++r)
        if (q->Lvw->topLevelItem(r)->text(0) == saved)
            q->Lvw->setCurrentItem(q->Lvw->topLevelItem(r));
    q->cmdRun_Click();
    saveShot(&main, shotDir, QStringLiteral("09-viewer-of-saved-query.png"));

    // 8. The vacant-number finder.
    main.runCommand(QStringLiteral("mnuToolsFanWei"));
    auto* fan = main.findChild<ffanwei*>();
    if (fan) {
        fan->txtStart->setText(QStringLiteral("A0001"));
        fan->txtEnd->setText(QStringLiteral("A0040"));
        fan->cmdCheck_Click();
        saveShot(fan, shotDir, QStringLiteral("10-vacant-numbers.png"));
    }
    if (qEnvironmentVariableIsSet("TV_DEMO_ROOTSHOT"))
        std::system(qPrintable(QStringLiteral("import -window root %1").arg(
            QDir(shotDir).filePath(QStringLiteral("11-screen.png")))));

    // 9. Before the data file is reopened.
    closeQueryWindows();
    settle();
    saveShot(&main, shotDir, QStringLiteral("12-after-closeQueryWindows.png"));

    // 10. The program closed as the clerk closes it: 退出系统吗? answered 是, the connection closed
    // before the SQL driver's own statics go.
    dialogs.answer(Answer::Yes);
    main.close();
    Dialogs::install(nullptr);
    return 0;
}
