// vuzevuz_demo [find|wiz|result|preview|wide|load] [DBFILE]: the query window, the wizard, a
// finished summary or its print preview over a small sample database (created in a temporary folder
// unless DBFILE is given); "wide" summarizes a third table of many columns, prints it to the PDF
// file named by TV_DEMO_PDF and previews it; "load" only loads the library and ends. With
// TV_DEMO_MAIN set, a stand-in main window comes first and owns the windows, as a program's does.
#include "Db.h"
#include "Dialogs.h"
#include "VuzEvuzApi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

// The program folder: next to the demo when the library lies there, else the build's program folder.
QString programFolder() {
    // The path comes from the running application object, so main calls this only after
    // constructing app.
    const QString here = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(QDir(here).filePath(QStringLiteral("libvuzevuz.so"))))
        return here;
#ifdef TV_PROGRAM_DIR
    return QStringLiteral(TV_PROGRAM_DIR);
#else
    return here;
#endif
}

// Answers the print's file question with the file named in the environment.
class PdfAnswer : public tv::QtDialogs {
public:
    QString saveFile(const QString& title, const QString& proposed, const QString& filter) override {
        // An unset variable and an empty one both give an empty string, and then the normal file
        // dialog opens. Otherwise title, proposed name and filter are ignored.
        const QString f = qEnvironmentVariable("TV_DEMO_PDF");
        return f.isEmpty() ? tv::QtDialogs::saveFile(title, proposed, filter) : f;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Besides the words listed at the top, "conditions" and "step2" are understood. A word that
    // matches nothing ends up in the wizard branch, as "wiz" does.
    const QString mode = args.value(1, QStringLiteral("find"));
    // The folder is deleted when dir is destroyed. It is declared outside the try block so that
    // the database opened inside is released first.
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
        // Row 1 is A1, 837.50, 2001-01-03, true; row 6 is A6, 1022.50, 2001-06-18, false. Using i
        // as month and i * 3 as day gives valid dates up to 18 June.
        for (int i = 1; i <= 6; ++i)
            db->execute(QStringLiteral("INSERT INTO \"工资甲\" VALUES (?, ?, ?, ?, ?)"),
                        {QStringLiteral("A%1").arg(i), QStringLiteral("职工%1").arg(i),
                         QStringLiteral("%1.50").arg(800 + i * 37), db->bindDate(QDate(2001, i, i * 3)),
                         db->bindBool(i % 2)});
        // The rows run from B1 with 1100 and 1.25 to B3 with 1300 and 1.75. The numbers differ
        // from those of the first table, so the two sources can be told apart in a summary.
        for (int i = 1; i <= 3; ++i)
            db->execute(
                QStringLiteral("INSERT INTO \"工资乙\" VALUES (?, ?, ?)"),
                {QStringLiteral("B%1").arg(i), QStringLiteral("%1").arg(1000 + i * 100), 1.0 + i / 4.0});

        if (mode == u"wide") {
            QStringList cols{QStringLiteral("\"编号\" TEXT(10)"), QStringLiteral("\"基本工资\" CURRENCY")};
            const QStringList extra{QStringLiteral("岗位津贴"), QStringLiteral("交通补贴"), QStringLiteral("通讯补贴"),
                                    QStringLiteral("伙食补贴"), QStringLiteral("加班费"), QStringLiteral("绩效奖金"),
                                    QStringLiteral("工龄工资"), QStringLiteral("养老保险"), QStringLiteral("医疗保险"),
                                    QStringLiteral("失业保险"), QStringLiteral("住房公积金"), QStringLiteral("个人所得税"),
                                    QStringLiteral("病假扣款"), QStringLiteral("事假扣款"), QStringLiteral("应发合计"),
                                    QStringLiteral("实发合计")};
            // The two fixed columns and these sixteen make a table of eighteen.
            for (const QString& c : extra)
                cols << u'"' + c + QStringLiteral("\" CURRENCY");
            db->execute(QStringLiteral("CREATE TABLE \"工资丙\" (%1)").arg(cols.join(QStringLiteral(", "))));
            for (int i = 1; i <= 40; ++i) {
                QVariantList values{QStringLiteral("C%1").arg(i), QStringLiteral("%1.00").arg(1500 + i * 11)};
                // The remainder keeps the whole part between 100 and 999, and the last digit
                // shifts with row and column. For i = 1, k = 0 the text is 137.1; for i = 40, k =
                // 15 it is 575.5.
                for (int k = 0; k < extra.size(); ++k)
                    values << QStringLiteral("%1.%2").arg(100 + (i * 37 + k * 53) % 900).arg((i + k) % 10);
                // One placeholder is made for each value, so the statement still fits when names
                // are added to extra.
                QStringList marks;
                for (int k = 0; k < values.size(); ++k)
                    marks << QStringLiteral("?");
                db->execute(QStringLiteral("INSERT INTO \"工资丙\" VALUES (%1)").arg(marks.join(u',')), values);
            }
        }
        // install receives only an address, so the object is static and outlives the windows that
        // may ask it for a file. It is installed before any window opens.
        static PdfAnswer pdfAnswer;
        tv::Dialogs::install(&pdfAnswer);

        // hz is declared after db and is therefore destroyed before it, which matters because its
        // windows are given a reference to that database.
        auto hz = tv::createVuzEvuz(programFolder());
        // The sample tables have already been built here, but no window is opened and the event
        // loop never starts.
        if (mode == u"load") {
            QTextStream(stdout) << "loaded from " << programFolder() << Qt::endl;
            return 0;
        }
        QWidget main;
        // Only the presence of the variable counts, so an empty value also shows the main window.
        // The parent is set before the query window or wizard is opened.
        if (qEnvironmentVariableIsSet("TV_DEMO_MAIN")) {
            main.setObjectName(QStringLiteral("main"));
            main.setWindowTitle(QStringLiteral("Brevan有线电视收费系统"));
            main.resize(1000, 760);
            main.show();
            tv::QtDialogs::setParentWidget(&main);
        }
        // Connected before the windows open, so no signal is missed. The short argument is left
        // unchanged.
        QObject::connect(hz.get(), &tv::clsHZ::FindUnload,
                         [](const QString& all, const QString& where, short&) {
                             QTextStream(stdout) << "FindUnload: " << all << " | " << where << Qt::endl;
                         });
        if (mode == u"find" || mode == u"conditions") {
            hz->ShowGetSql(*db, QStringLiteral("工资甲"));
            QWidget* f = hz->frmFind();
            f->setWindowTitle(QStringLiteral("创建查询报表"));
            if (mode == u"conditions") {
                // Two conditions typed as a clerk would: a date with a time of day, and a name.
                auto add = [f](const QString& field, const char* option, const QString& value) {
                    auto* fields = f->findChild<QListWidget*>(QStringLiteral("ListFindItem"));
                    const auto items = fields->findItems(field, Qt::MatchExactly);
                    if (items.isEmpty())
                        return;
                    fields->setCurrentItem(items.first());
                    f->findChild<QRadioButton*>(QString::fromLatin1(option))->setChecked(true);
                    f->findChild<QLineEdit*>(QStringLiteral("TxtTiaoJianZhi"))->setText(value);
                    f->findChild<QPushButton*>(QStringLiteral("CmdFindAdd"))->click();
                };
                // Employee 3 has the date 2001-03-09, so this value lies ten hours into a day that
                // occurs in the data. Employees 1 and 2 have earlier dates, 4 to 6 later ones.
                add(QStringLiteral("入职日期"), "OptXiaoYu", QStringLiteral("2001-03-09 10:00"));
                // All six sample names begin with this text.
                add(QStringLiteral("姓名"), "OptCenter", QStringLiteral("职工"));
            }
        } else {
            hz->showWiz(*db, QStringLiteral("如有问题，请与程序开发商联系!"), QStringLiteral("城东营业厅"));
            if (mode == u"result" || mode == u"preview" || mode == u"wide" || mode == u"step2") {
                // The wizard is looked up by object name among the top-level widgets, which works
                // because showWiz has returned with the window already created.
                QWidget* wiz = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == u"fWizHZ")
                        wiz = w;
                auto* tables = wiz->findChild<QListWidget*>(QStringLiteral("LstRecord"));
                for (int i = 0; i < tables->count(); ++i)
                    tables->item(i)->setCheckState(Qt::Checked);
                // The first click leaves the table list, and "step2" stops there. The other modes
                // select everything and click the same button again, so the order of these clicks
                // must follow the wizard's pages.
                wiz->findChild<QPushButton*>(QStringLiteral("cmdNav1"))->click();
                if (mode == u"result" || mode == u"preview" || mode == u"wide") {
                    wiz->findChild<QPushButton*>(QStringLiteral("cmdAllSel"))->click();
                    wiz->findChild<QPushButton*>(QStringLiteral("cmdNav1"))->click();
                    wiz->findChild<QCheckBox*>(QStringLiteral("cekMax"))->setChecked(true);
                    wiz->findChild<QPushButton*>(QStringLiteral("cmdNav2"))->click();
                }
                // The timer can fire only once an event loop runs, so these clicks happen after
                // app.exec has started rather than during setup. mode is captured by copy.
                if (mode == u"preview" || mode == u"wide")
                    QTimer::singleShot(300, [mode] {
                        // The visibility test passes over a hidden window of the same name.
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (w->objectName() == u"fPView" && w->isVisible()) {
                                // Printing comes before the preview. With TV_DEMO_PDF set,
                                // PdfAnswer supplies the file name and no file dialog holds up the
                                // second click.
                                if (mode == u"wide")
                                    w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
                                w->findChild<QPushButton*>(QStringLiteral("cmdPrV"))->click();
                            }
                    });
            }
        }
        // The loop runs inside the try block, so db, hz and main stay alive as long as the windows
        // are in use.
        return app.exec();
    } catch (const tv::AppError& e) {
        // The locals of the try block are already destroyed here; the message goes to stderr and
        // the exit code is 1.
        QTextStream(stderr) << e.description() << Qt::endl;
        return 1;
    }
}
