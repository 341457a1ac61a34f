#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using tvtest::dialogs;

class Dialogs : public tvtest::DialogTest {};

TEST_F(Dialogs, ScriptedAnswersComeInOrderAndAreRecorded)
{
    // Both answers must be queued before the calls that use them: Retry goes to the message box,
    // "db1" to the input box.
    dialogs().answer(tv::Answer::Retry).type(QStringLiteral("db1"));
    EXPECT_EQ(tv::msgBox(QStringLiteral("a\rb"), tv::Buttons::AbortRetryIgnore, tv::Icon::Exclamation), tv::Answer::Retry);
    EXPECT_EQ(tv::inputBox(QStringLiteral("数据源设置")).value_or(QString()), QStringLiteral("db1"));
    ASSERT_EQ(dialogs().shown().size(), 2u);
    // A lone carriage return in the text is recorded as a line feed, so "a\rb" becomes "a\nb".
    EXPECT_EQ(dialogs().shown()[0].text, QStringLiteral("a\nb"));
    // The call gave no title, so this is the default one.
    EXPECT_EQ(dialogs().shown()[0].title, QStringLiteral("Brevan有线电视收费系统"));
}

// The real prompt, driven from a timer while it runs modally.
TEST(QtPrompt, SpeaksChineseFitsItsTitleAndReturnsWhatWasTyped)
{
    tv::QtDialogs real;
    const QString title = QStringLiteral("Brevan有线电视收费系统");
    QStringList buttons;
    int width = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            buttons << b->text();
        // Sizes have to be read while the dialog is up; the pointer is not used after the call
        // returns.
        width = dlg->width();
        titleWidth = dlg->fontMetrics().horizontalAdvance(title);
        dlg->findChild<QLineEdit*>()->setText(QStringLiteral("城区"));
        dlg->accept();
    });
    EXPECT_EQ(real.input(QStringLiteral("请输入区域名称:"), title, QString()), QStringLiteral("城区"));
    // The order of the buttons depends on the platform's style, so both sides are compared sorted:
    // 取消 (U+53D6) comes before 确定 (U+786E).
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    EXPECT_GT(width, titleWidth);

    // Closing the window without an answer gives no value, which a caller can tell from an empty
    // text.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(real.inputSecret(QStringLiteral("口令"), title).has_value());
}

// A prompt carrying a server's long answer wraps: the dialog and its buttons stay on the screen.
TEST(QtPrompt, ALongPromptWrapsInsideTheScreen)
{
    tv::QtDialogs real;
    // The two line breaks make three lines; without wrapping, the longest of them would set the
    // dialog's width.
    const QString prompt = QStringLiteral("不能连接服务器“db”上的数据库“tv”：连接失败。\n服务器的回答：") +
                           QStringLiteral("connection to server on socket \"/var/run/postgresql/.s.PGSQL.5432\" failed: "
                                          "No such file or directory Is the server running locally and accepting "
                                          "connections on that socket?") +
                           QStringLiteral("\n终止系统运行吗? 提示:此系统的数据库名称必须为TV,如果要继续，请输入数据库服务器的名称!");
    QRect dialog;
    QRect screen;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // The frame geometry counts the window's borders, and the available geometry leaves out
        // space the desktop reserves, such as a task bar.
        dialog = dlg->frameGeometry();
        screen = dlg->screen()->availableGeometry();
        dlg->reject();
    });
    EXPECT_FALSE(real.input(prompt, QStringLiteral("数据源设置"), QString()).has_value());
    EXPECT_LE(dialog.width(), screen.width());
}

TEST(QtMessage, ABoxWithAShortTextIsStillWiderThanItsTitle)
{
    tv::QtDialogs real;
    const QString title = QStringLiteral("数据资料输出到文件");
    int width = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(title);
        box->findChild<QPushButton*>()->click();
    });
    tv::MessageRequest r;
    r.text = QStringLiteral("输出数据成功!");
    r.title = title;
    r.buttons = tv::Buttons::OK;
    r.icon = tv::Icon::Information;
    EXPECT_EQ(real.message(r), tv::Answer::OK);
    // The box must exceed the title's text by more than 40 pixels: a title 150 pixels wide needs a
    // box of at least 191.
    EXPECT_GT(width, titleWidth + 40);
}

// "Print to file" and every other save dialog open in the folder of the last file saved, not in the
// process's current folder, whose name the clerk never chose.
TEST(QtSaveFile, OpensInTheFolderLastUsed)
{
    QTemporaryDir first;
    QTemporaryDir cwd;
    ASSERT_TRUE(first.isValid() && cwd.isValid());
    const QString before = QDir::currentPath();
    // A current folder of its own makes a dialog that opens there by mistake recognisable.
    QDir::setCurrent(cwd.path());
    EXPECT_EQ(tv::saveProposal(QStringLiteral("/x/y.pdf")), QStringLiteral("/x/y.pdf"));
    tv::QtDialogs real;
    QString openedIn;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        openedIn = dlg->directory().absolutePath();
        // The full path moves the choice out of the proposed folder and into `first`, which the
        // next dialog must then open in.
        dlg->selectFile(first.filePath(QStringLiteral("日报.pdf")));
        // QFileDialog makes accept() protected; through the base class it can be called and still
        // runs QFileDialog's version.
        static_cast<QDialog*>(dlg)->accept();
    });
    const QString chosen =
        real.saveFile(QStringLiteral("打印到文件"), QStringLiteral("资料打印.pdf"), QStringLiteral("PDF 文件 (*.pdf)"));
    EXPECT_NE(QDir(openedIn), QDir(cwd.path()));
    EXPECT_EQ(QFileInfo(chosen).absolutePath(), QFileInfo(first.path()).absoluteFilePath());

    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        openedIn = dlg->directory().absolutePath();
        static_cast<QDialog*>(dlg)->reject();
    });
    // A cancelled save dialog returns an empty path.
    EXPECT_EQ(real.saveFile(QStringLiteral("打印到文件"), QStringLiteral("列表打印.pdf"), QString()), QString());
    EXPECT_EQ(QDir(openedIn), QDir(first.path()));
    // A cancelled dialog forgets nothing.
    EXPECT_EQ(tv::saveProposal(QStringLiteral("a.pdf")), QDir(first.path()).filePath(QStringLiteral("a.pdf")));
    // The current folder belongs to the whole process, so it is put back for later tests and
    // before `cwd` is deleted.
    QDir::setCurrent(before);
}

// A name proposed in the program's own folder (the export proposes its file there) goes where a bare
// name goes: the folder last used, else the home folder.
TEST(QtSaveFile, ANameProposedInTheProgramsOwnFolderGoesToTheFolderLastUsed)
{
    const QDir own(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("数据汇总表");
    // The expected folder is asked of saveProposal() itself, so this holds whether or not an
    // earlier test left a remembered folder.
    EXPECT_EQ(tv::saveProposal(own.filePath(name)), QDir(tv::saveProposal(QString())).filePath(name));
    EXPECT_NE(QDir(QFileInfo(tv::saveProposal(own.filePath(name))).absolutePath()), own);
    QTemporaryDir used;
    // Takes the path of a file and keeps its folder; the file need not exist.
    tv::rememberSaveFolder(QDir(used.path()).filePath(QStringLiteral("日报.pdf")));
    EXPECT_EQ(tv::saveProposal(own.filePath(name) + QStringLiteral(".txt")),
              QDir(used.path()).filePath(name + QStringLiteral(".txt")));
    // A folder with no file name after it yields the remembered folder alone, without a trailing
    // slash.
    EXPECT_EQ(tv::saveProposal(own.path() + u'/'), used.path());
    // A folder of the clerk's own stays.
    EXPECT_EQ(tv::saveProposal(QStringLiteral("/x/y.pdf")), QStringLiteral("/x/y.pdf"));
}

// The save dialog of a caller that answers for a file that exists itself (the export refuses one,
// the compaction asks) does not ask whether to replace it first; the plain save dialog does.
TEST(QtSaveFile, TheDialogLeavesAFileThatExistsToTheCallerWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("名单.txt"));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    tv::QtDialogs real;
    // Both rounds use the same QtDialogs, so the option set for the first must not carry over into
    // the second.
    for (const bool callerDecides : {true, false}) {
        SCOPED_TRACE(callerDecides ? "caller decides" : "plain");
        bool asks = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            // The option is read instead of provoking the question, and the dialog is then
            // rejected.
            asks = !dlg->testOption(QFileDialog::DontConfirmOverwrite);
            static_cast<QDialog*>(dlg)->reject();
        });
        if (callerDecides)
            real.saveFileNoReplaceQuestion(QStringLiteral("另存为"), existing, QString());
        else
            real.saveFile(QStringLiteral("另存为"), existing, QString());
        EXPECT_EQ(asks, !callerDecides);
    }
}
