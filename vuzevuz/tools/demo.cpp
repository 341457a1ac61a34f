// vuzevuz_demo [find|wiz|result|load] [DBFILE]: the query window, the wizard, or a finished summary
// over a small sample database (created in a temporary folder unless DBFILE is given); "load" only
// loads the library and ends.
#include "Db.h"
#include "Dialogs.h"
#include "VuzEvuzApi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

// The program folder: next to the demo when the library lies there, else the build's program folder.
QString programFolder() {
    const QString here = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(QDir(here).filePath(QStringLiteral("libvuzevuz.so"))))
        return here;
#ifdef TV_PROGRAM_DIR
    return QStringLiteral(TV_PROGRAM_DIR);
#else
    return here;
#endif
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1, QStringLiteral("find"));
    QTemporaryDir dir;
    const QString file = args.size() > 2 ? args[2] : dir.filePath(QStringLiteral("sample.db"));
    try {
        auto db = tv::Db::createLocal(file);
        db->execute(QStringLiteral(
            "CREATE TABLE \"工资甲\" (\"编号\" TEXT(10), \"姓名\" TEXT(20), \"基本工资\" CURRENCY, "
            "\"入职日期\" DATE, \"在职\" BOOLEAN)"));
        db->execute(QStringLiteral(
            "CREATE TABLE \"工资乙\" (\"编号\" TEXT(10), \"基本工资\" CURRENCY, \"系数\" DOUBLE)"));
        db->execute(QStringLiteral("CREATE TABLE \"Settings\" (\"k\" TEXT(10))"));
        for (int i = 1; i <= 6; ++i)
            db->execute(QStringLiteral("INSERT INTO \"工资甲\" VALUES (?, ?, ?, ?, ?)"),
                        {QStringLiteral("A%1").arg(i), QStringLiteral("职工%1").arg(i),
                         QStringLiteral("%1.50").arg(800 + i * 37), db->bindDate(QDate(2001, i, i * 3)),
                         db->bindBool(i % 2)});
        for (int i = 1; i <= 3; ++i)
            db->execute(
                QStringLiteral("INSERT INTO \"工资乙\" VALUES (?, ?, ?)"),
                {QStringLiteral("B%1").arg(i), QStringLiteral("%1").arg(1000 + i * 100), 1.0 + i / 4.0});

        auto hz = tv::createVuzEvuz(programFolder());
        if (mode == u"load") {
            QTextStream(stdout) << "loaded from " << programFolder() << Qt::endl;
            return 0;
        }
        QObject::connect(hz.get(), &tv::clsHZ::FindUnload,
                         [](const QString& all, const QString& where, short&) {
                             QTextStream(stdout) << "FindUnload: " << all << " | " << where << Qt::endl;
                         });
        if (mode == u"find") {
            hz->ShowGetSql(*db, QStringLiteral("工资甲"));
            hz->frmFind()->setWindowTitle(QStringLiteral("创建查询报表"));
        } else {
            hz->showWiz(*db, QStringLiteral("如有问题，请与程序开发商联系!"), QStringLiteral("城东营业厅"));
            if (mode == u"result" || mode == u"step2") {
                QWidget* wiz = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == u"fWizHZ")
                        wiz = w;
                auto* tables = wiz->findChild<QListWidget*>(QStringLiteral("LstRecord"));
                for (int i = 0; i < tables->count(); ++i)
                    tables->item(i)->setCheckState(Qt::Checked);
                wiz->findChild<QPushButton*>(QStringLiteral("cmdNav1"))->click();
                if (mode == u"result") {
                    wiz->findChild<QPushButton*>(QStringLiteral("cmdAllSel"))->click();
                    wiz->findChild<QPushButton*>(QStringLiteral("cmdNav1"))->click();
                    wiz->findChild<QCheckBox*>(QStringLiteral("cekMax"))->setChecked(true);
                    wiz->findChild<QPushButton*>(QStringLiteral("cmdNav2"))->click();
                }
            }
        }
        return app.exec();
    } catch (const tv::AppError& e) {
        QTextStream(stderr) << e.description() << Qt::endl;
        return 1;
    }
}
