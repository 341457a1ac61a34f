#pragma once
// Every message box, input prompt and common dialog of the system goes through this seam.
// The program installs the Qt implementation; tests install ScriptedDialogs and queue the answers.

#include "TvWidgetsExport.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace tv {

enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The title a box shows when its caller names none.
TVWIDGETS_EXPORT QString defaultTitle();

struct MessageRequest {
    QString text;    // carriage returns already turned into line breaks
    QString title;   // never empty: the default title when the caller gave none
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    int defaultButton = 1; // 1-based among the buttons
};

class TVWIDGETS_EXPORT Dialogs {
public:
    virtual ~Dialogs();
    virtual Answer message(const MessageRequest& request) = 0;
    // The text typed, or nullopt when the clerk cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // Like input, but the entry field masks what is typed (passwords).
    virtual std::optional<QString> inputSecret(const QString& prompt, const QString& title) = 0;
    // A path, or empty when cancelled.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& proposed, const QString& filter) = 0;
    // A save dialog that does not ask whether a file that exists is to be replaced: the caller
    // has its own answer for such a file (a refusal, or a question of its own), and the clerk is
    // asked once. By default the plain save dialog.
    virtual QString saveFileNoReplaceQuestion(const QString& title, const QString& proposed, const QString& filter);
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    // Printer choice and set-up; false when cancelled. The printer keeps what was chosen.
    virtual bool printerSetup(QPrinter& printer) = 0;
    virtual void beep() = 0;

    // The installed instance (a Qt one unless a test installed another).
    static Dialogs& instance();
    // Installs an instance (not owned); nullptr returns to the Qt implementation.
    static void install(Dialogs* d);
};

// Convenience in the clerks' familiar shape. Title empty = the default title.
TVWIDGETS_EXPORT Answer msgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                            const QString& title = QString(), int defaultButton = 1);
TVWIDGETS_EXPORT std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                              const QString& defaultText = QString());
TVWIDGETS_EXPORT std::optional<QString> secretBox(const QString& prompt, const QString& title = QString());
TVWIDGETS_EXPORT void beep();

// Where a save dialog opens: a bare or relative file name goes into the folder of the last file
// chosen in a save dialog of this run (the user's home folder before the first), never into the
// process's current folder; so does a name proposed in the program's own folder. Any other
// absolute path stays as it is.
TVWIDGETS_EXPORT QString saveProposal(const QString& proposed);
// Remembers the folder of a path chosen in a save dialog; an empty path changes nothing.
TVWIDGETS_EXPORT void rememberSaveFolder(const QString& path);

// Qt widgets implementation. Dialog parents: the widget set by setParentWidget (the main window).
class TVWIDGETS_EXPORT QtDialogs : public Dialogs {
public:
    Answer message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> inputSecret(const QString& prompt, const QString& title) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& proposed, const QString& filter) override;
    QString saveFileNoReplaceQuestion(const QString& title, const QString& proposed, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    bool printerSetup(QPrinter& printer) override;
    void beep() override;

    static void setParentWidget(QWidget* w);
    // The widget set by setParentWidget (the main window); nullptr before it is set.
    static QWidget* parentWidget();
};

// Test double: every dialog is recorded; answers come from a queue in order. A dialog with no
// queued answer, or of another kind than the queued one, is reported through onUnexpected (tests
// make that a failure) and answered with Cancel/nothing, so no test ever blocks on a window.
class TVWIDGETS_EXPORT ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder, Color, Font, Printer };
    struct Shown {
        Kind kind;
        QString text;  // message text, prompt or dialog title
        QString title;
        Buttons buttons = Buttons::OK;
        Icon icon = Icon::None;
        // A save dialog: whether it asks itself before a file that exists is replaced.
        bool asksToReplace = true;
    };
    struct Reply {
        Kind kind;
        Answer answer = Answer::OK;
        std::optional<QString> text; // input text or path
        std::optional<QColor> color;
        std::optional<QFont> font;
        bool accept = true;
        std::function<void(QPrinter&)> configurePrinter;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queues answers.
    ScriptedDialogs& answer(Answer a);
    ScriptedDialogs& type(const QString& text);   // input box: OK with this text
    ScriptedDialogs& cancelInput();
    ScriptedDialogs& file(const QString& path);   // open/save file: this path ("" = cancel)
    ScriptedDialogs& folder(const QString& path);
    ScriptedDialogs& color(std::optional<QColor> c);
    ScriptedDialogs& font(std::optional<QFont> f);
    ScriptedDialogs& printer(bool accept, std::function<void(QPrinter&)> configure = {});

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList messages() const; // texts of the message boxes shown, in order
    void clearShown() { shown_.clear(); }
    bool pending() const { return !replies_.empty(); }
    int beeps() const { return beeps_; }

    std::function<void(const QString&)> onUnexpected;

    Answer message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    // Answered from the same queue as input boxes (type / cancelInput).
    std::optional<QString> inputSecret(const QString& prompt, const QString& title) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& proposed, const QString& filter) override;
    QString saveFileNoReplaceQuestion(const QString& title, const QString& proposed, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    bool printerSetup(QPrinter& printer) override;
    void beep() override { ++beeps_; }

private:
    ScriptedDialogs& queue(Reply reply);
    std::optional<Reply> take(Kind kind, const QString& what);
    // A file or folder dialog: shown under its title, answered with the queued path ("" when
    // nothing fitting is queued).
    QString pathAnswer(Kind kind, const QString& title);
    std::deque<Reply> replies_;
    std::vector<Shown> shown_;
    int beeps_ = 0;
};

} // namespace tv
