/*
 * Turns each request for a box, prompt or chooser into a call on one current Dialogs object, which
 * either shows Qt windows or replays queued answers. The free functions fill in the default title
 * and normalise line breaks before they ask Dialogs::instance(), so both implementations receive
 * the same prepared text. The Qt side shares state through function statics: the main widget, the
 * last save folder and the window that gets the keyboard back. The scripted side records a dialog
 * before it looks at the front of its queue, so answers must be queued in the order the dialogs
 * appear.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <QScreen>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace tv {

namespace {

// Handed out by reference so that install() can overwrite the pointer; null makes instance() fall
// back to its own QtDialogs.
Dialogs*& installed()
{
    static Dialogs* d = nullptr;
    return d;
}

// Empty until a save dialog has returned a path. It is held in memory only, so a new run starts
// from the home folder again.
QString& lastSaveFolder()
{
    static QString folder;
    return folder;
}

// The QPointer turns null when the main window is destroyed, so a later dialog gets no parent
// instead of a dangling one.
QPointer<QWidget>& mainWidget()
{
    static QPointer<QWidget> w;
    return w;
}

// A modal dialog already on screen comes first, so a box raised from it sits above it; parented to
// the main window it could end up behind the dialog that blocks input.
QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return mainWidget().data();
}

// While a box or dialog is up, remembers the window that asked (the active one) and its control
// with the keyboard; once it has gone, they have the keyboard again. A box belongs to the main
// window, and on closing it the window manager gives the keyboard to the main window (or,
// without one, to no window at all), not to a window of its own that asked.
class KeyboardBack {
public:
    // Both are read at construction, so the object must exist before the dialog is shown;
    // afterwards the dialog itself would be the active window.
    KeyboardBack() : window_(QApplication::activeWindow()), control_(QApplication::focusWidget())
    {
        // A box right after another: the window the first one gave back to is not active yet.
        if (!window_) {
            window_ = givingBack().window;
            control_ = givingBack().control;
        }
    }
    ~KeyboardBack()
    {
        // The asking window may have been closed or deleted while the dialog ran; the QPointer is
        // then null, or the window is hidden, and the focus is left alone.
        if (!window_ || !window_->isVisible())
            return;
        window_->activateWindow();
        // The control is checked separately: it may have been deleted, moved to another window,
        // hidden or disabled in the meantime, while its window is still worth activating.
        if (control_ && control_->window() == window_ && control_->isVisible() && control_->isEnabled())
            control_->setFocus(Qt::ActiveWindowFocusReason);
        givingBack() = {window_, control_};
        // The zero timer fires when control is back in the event loop. Two boxes shown one after
        // the other in the same function therefore still find the asker here, while a box opened
        // much later does not pick up a stale one.
        QTimer::singleShot(0, [] { givingBack() = {}; });
    }
    KeyboardBack(const KeyboardBack&) = delete;
    KeyboardBack& operator=(const KeyboardBack&) = delete;

private:
    struct Asker {
        QPointer<QWidget> window;
        QPointer<QWidget> control;
    };
    // The window the last box gave the keyboard back to, until the events have been seen to.
    static Asker& givingBack()
    {
        static Asker a;
        return a;
    }
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

QString crToBreak(QString s)
{
    // The pair must go first: replacing single returns first would turn "a\r\nb" into "a\n\nb", a
    // blank line too many.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

QString kindName(ScriptedDialogs::Kind k)
{
    switch (k) {
    case ScriptedDialogs::Kind::Message: return QStringLiteral("message box");
    case ScriptedDialogs::Kind::Input: return QStringLiteral("input box");
    case ScriptedDialogs::Kind::OpenFile: return QStringLiteral("open-file dialog");
    case ScriptedDialogs::Kind::SaveFile: return QStringLiteral("save-file dialog");
    case ScriptedDialogs::Kind::Folder: return QStringLiteral("folder dialog");
    case ScriptedDialogs::Kind::Color: return QStringLiteral("colour dialog");
    case ScriptedDialogs::Kind::Font: return QStringLiteral("font dialog");
    case ScriptedDialogs::Kind::Printer: return QStringLiteral("printer dialog");
    }
    return QString();
}

} // namespace

QString defaultTitle() { return QStringLiteral("Brevan有线电视收费系统"); }

Dialogs::~Dialogs() = default;

// Lets an implementation without a variant of its own still work; its save dialog may then ask
// about replacing.
QString Dialogs::saveFileNoReplaceQuestion(const QString& title, const QString& proposed, const QString& filter)
{
    return saveFile(title, proposed, filter);
}

// The Qt object is built on the first call that finds nothing installed, and then lives until the
// program ends.
Dialogs& Dialogs::instance()
{
    if (Dialogs* d = installed())
        return *d;
    static QtDialogs qt;
    return qt;
}

// Only the pointer is stored, so the installed object must outlive its use; call install(nullptr)
// before destroying it.
void Dialogs::install(Dialogs* d) { installed() = d; }

// Builds the complete request here, so an implementation can rely on a title and on plain line
// breaks without checking for them.
Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton)
{
    MessageRequest r;
    r.text = crToBreak(text);
    r.title = title.isEmpty() ? defaultTitle() : title;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return Dialogs::instance().message(r);
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return Dialogs::instance().input(crToBreak(prompt), title.isEmpty() ? defaultTitle() : title, defaultText);
}

std::optional<QString> secretBox(const QString& prompt, const QString& title)
{
    return Dialogs::instance().inputSecret(crToBreak(prompt), title.isEmpty() ? defaultTitle() : title);
}

// Goes through the installed object too, so under ScriptedDialogs a beep is counted instead of
// sounded.
void beep() { Dialogs::instance().beep(); }

// ---- Qt implementation ----

void QtDialogs::setParentWidget(QWidget* w) { mainWidget() = w; }

QWidget* QtDialogs::parentWidget() { return mainWidget().data(); }

Answer QtDialogs::message(const MessageRequest& r)
{
    // Declared before the box so that it is destroyed after it: the keyboard is handed back only
    // once the box is gone. The other dialogs below depend on the same order.
    const KeyboardBack back;
    QMessageBox box(dialogParent());
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    // One row per button. The pushes vector built from these rows keeps the same order, so an
    // index into one is valid for the other.
    struct B { QString text; QMessageBox::ButtonRole role; Answer answer; };
    std::vector<B> bs;
    switch (r.buttons) {
    case Buttons::OK: bs = {{QStringLiteral("确定"), QMessageBox::AcceptRole, Answer::OK}}; break;
    case Buttons::OKCancel:
        bs = {{QStringLiteral("确定"), QMessageBox::AcceptRole, Answer::OK},
              {QStringLiteral("取消"), QMessageBox::RejectRole, Answer::Cancel}};
        break;
    case Buttons::AbortRetryIgnore:
        bs = {{QStringLiteral("终止(&A)"), QMessageBox::RejectRole, Answer::Abort},
              {QStringLiteral("重试(&R)"), QMessageBox::AcceptRole, Answer::Retry},
              {QStringLiteral("忽略(&I)"), QMessageBox::AcceptRole, Answer::Ignore}};
        break;
    case Buttons::YesNoCancel:
        bs = {{QStringLiteral("是(&Y)"), QMessageBox::YesRole, Answer::Yes},
              {QStringLiteral("否(&N)"), QMessageBox::NoRole, Answer::No},
              {QStringLiteral("取消"), QMessageBox::RejectRole, Answer::Cancel}};
        break;
    case Buttons::YesNo:
        bs = {{QStringLiteral("是(&Y)"), QMessageBox::YesRole, Answer::Yes},
              {QStringLiteral("否(&N)"), QMessageBox::NoRole, Answer::No}};
        break;
    case Buttons::RetryCancel:
        bs = {{QStringLiteral("重试(&R)"), QMessageBox::AcceptRole, Answer::Retry},
              {QStringLiteral("取消"), QMessageBox::RejectRole, Answer::Cancel}};
        break;
    }
    std::vector<QPushButton*> pushes;
    // The role lets the platform style arrange the buttons on screen, so the visible order can
    // differ from the order in bs; defaultButton counts in the order of bs.
    for (const B& b : bs)
        pushes.push_back(box.addButton(b.text, b.role));
    // Turns the 1-based number into an index and keeps it in range. With Yes and No, 2 gives index
    // 1 (No), 0 gives index 0, and 5 is cut to 2 and gives index 1.
    int def = std::clamp(r.defaultButton, 1, int(pushes.size())) - 1;
    box.setDefaultButton(pushes[def]);
    // Esc answers like the box's close: Cancel where there is one, else the only button or Abort.
    for (size_t i = 0; i < bs.size(); ++i)
        if (bs[i].answer == Answer::Cancel || (bs.size() == 1) || (r.buttons == Buttons::YesNo && bs[i].answer == Answer::No))
            box.setEscapeButton(pushes[i]);
    // A short text would leave a box narrower than its title, which the frame then cuts off.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(box.windowTitle()) * 3 / 2 + 60, 0,
                                      QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    // The buttons are custom ones, so the result of exec() is not an Answer; the clicked button is
    // matched by pointer instead.
    for (size_t i = 0; i < pushes.size(); ++i)
        if (box.clickedButton() == pushes[i])
            return bs[i].answer;
    return r.buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
}

namespace {
// Qt's own prompt would show English buttons and a frame narrower than the product name in its title.
std::optional<QString> askText(const QString& prompt, const QString& title, const QString& text,
                               QLineEdit::EchoMode echo)
{
    const KeyboardBack back;
    QInputDialog dlg(dialogParent());
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextEchoMode(echo);
    dlg.setTextValue(text);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    // The dialog sizes itself to its contents, so the text box carries the width; the frame's title
    // font is usually bolder than ours, hence the margin.
    if (auto* edit = dlg.findChild<QLineEdit*>())
        edit->setMinimumWidth(dlg.fontMetrics().horizontalAdvance(title) * 3 / 2 + 60);
    // A long prompt (a server's answer on a failed connection) wraps rather than widening the
    // dialog past the screen and its buttons out of reach.
    if (auto* label = dlg.findChild<QLabel*>()) {
        label->setWordWrap(true);
        const QScreen* screen = dlg.screen();
        // At most three quarters of the usable screen width: on a screen 1920 wide that is 1440,
        // so a prompt of 300 gets 300 and one of 5000 wraps at 1440. Without a screen the limit is
        // 600.
        const int room = screen ? screen->availableGeometry().width() * 3 / 4 : 600;
        label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(prompt), room));
    }
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}
} // namespace

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    return askText(prompt, title, defaultText, QLineEdit::Normal);
}

std::optional<QString> QtDialogs::inputSecret(const QString& prompt, const QString& title)
{
    // No default text is passed, so a masked prompt opens empty.
    return askText(prompt, title, QString(), QLineEdit::Password);
}

QString saveProposal(const QString& proposed)
{
    // Every branch that does not keep the caller's absolute path builds on this folder, which is
    // why nothing lands in the process's current folder.
    const QString folder = lastSaveFolder().isEmpty() ? QDir::homePath() : lastSaveFolder();
    if (!proposed.isEmpty() && QFileInfo(proposed).isAbsolute()) {
        // The program's own folder holds its files, not the clerk's: a name proposed there (as
        // the export proposes its file) keeps its name and goes to the folder last used.
        const QFileInfo at(proposed);
        // Compared as QDir objects, not as strings, so different spellings of one folder can still
        // match.
        if (QDir(at.absolutePath()) != QDir(QCoreApplication::applicationDirPath()))
            return proposed;
        // A proposal that is the program folder with a trailing slash has no file name, so only
        // the folder is proposed.
        return at.fileName().isEmpty() ? folder : QDir(folder).filePath(at.fileName());
    }
    // With /home/a as the folder, "list.csv" becomes /home/a/list.csv, and an empty proposal opens
    // the folder with no name filled in.
    return proposed.isEmpty() ? folder : QDir(folder).filePath(proposed);
}

void rememberSaveFolder(const QString& path)
{
    // A cancelled save dialog returns an empty path; storing its folder would lose the one
    // remembered before.
    if (!path.isEmpty())
        lastSaveFolder() = QFileInfo(path).absolutePath();
}

QString QtDialogs::openFile(const QString& title, const QString& folder, const QString& filter)
{
    const KeyboardBack back;
    // Opening a file leaves the remembered save folder as it was.
    return QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
}

QString QtDialogs::saveFile(const QString& title, const QString& proposed, const QString& filter)
{
    const KeyboardBack back;
    const QString path = QFileDialog::getSaveFileName(dialogParent(), title, saveProposal(proposed), filter);
    rememberSaveFolder(path);
    return path;
}

QString QtDialogs::saveFileNoReplaceQuestion(const QString& title, const QString& proposed, const QString& filter)
{
    const KeyboardBack back;
    // Differs from saveFile only in DontConfirmOverwrite: the path returned may name an existing
    // file the clerk was not asked about.
    const QString path = QFileDialog::getSaveFileName(dialogParent(), title, saveProposal(proposed), filter, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    rememberSaveFolder(path);
    return path;
}

QString QtDialogs::chooseFolder(const QString& title, const QString& folder)
{
    const KeyboardBack back;
    return QFileDialog::getExistingDirectory(dialogParent(), title, folder);
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial)
{
    const KeyboardBack back;
    // Qt reports a cancelled colour dialog as an invalid colour, which becomes nullopt here.
    QColor c = QColorDialog::getColor(initial, dialogParent());
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> QtDialogs::chooseFont(const QFont& initial)
{
    const KeyboardBack back;
    bool ok = false;
    // On cancel getFont still returns a usable font, so only the flag tells a choice from a
    // cancel.
    QFont f = QFontDialog::getFont(&ok, initial, dialogParent());
    if (!ok)
        return std::nullopt;
    return f;
}

bool QtDialogs::printerSetup(QPrinter& printer)
{
    const KeyboardBack back;
    // The dialog works on the caller's printer directly, so the choices need no copying back.
    QPrintDialog dlg(&printer, dialogParent());
    return dlg.exec() == QDialog::Accepted;
}

void QtDialogs::beep() { QApplication::beep(); }

// ---- scripted test double ----

ScriptedDialogs::ScriptedDialogs() = default;
ScriptedDialogs::~ScriptedDialogs() = default;

ScriptedDialogs& ScriptedDialogs::queue(Reply reply)
{
    // Added at the back while take() removes from the front. Returning the object lets a test
    // chain its replies in the order of the dialogs.
    replies_.push_back(std::move(reply));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answer(Answer a) { return queue({.kind = Kind::Message, .answer = a}); }

ScriptedDialogs& ScriptedDialogs::type(const QString& text) { return queue({.kind = Kind::Input, .text = text}); }

// Leaves text unset, which input() returns as nullopt. That differs from type(""), which is OK
// with an empty text.
ScriptedDialogs& ScriptedDialogs::cancelInput() { return queue({.kind = Kind::Input}); }

// Serves both open and save dialogs, since take() treats the two kinds as equal.
ScriptedDialogs& ScriptedDialogs::file(const QString& path) { return queue({.kind = Kind::OpenFile, .text = path}); }

ScriptedDialogs& ScriptedDialogs::folder(const QString& path) { return queue({.kind = Kind::Folder, .text = path}); }

ScriptedDialogs& ScriptedDialogs::color(std::optional<QColor> c) { return queue({.kind = Kind::Color, .color = c}); }

ScriptedDialogs& ScriptedDialogs::font(std::optional<QFont> f) { return queue({.kind = Kind::Font, .font = f}); }

ScriptedDialogs& ScriptedDialogs::printer(bool accept, std::function<void(QPrinter&)> configure)
{
    return queue({.kind = Kind::Printer, .accept = accept, .configurePrinter = std::move(configure)});
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == Kind::Message)
            out << s.text;
    return out;
}

// Only the front reply is considered; later ones are not searched, so a dialog out of order is
// reported instead of quietly matched.
std::optional<ScriptedDialogs::Reply> ScriptedDialogs::take(Kind kind, const QString& what)
{
    // Open and save file answers are interchangeable: both are "a path".
    auto matches = [&](Kind queued) {
        return queued == kind || ((queued == Kind::OpenFile || queued == Kind::SaveFile) &&
                                  (kind == Kind::OpenFile || kind == Kind::SaveFile));
    };
    // On a mismatch the reply stays queued. If an input reply is in front and a message box
    // appears, the box is reported and the next input box still gets that reply.
    if (replies_.empty() || !matches(replies_.front().kind)) {
        QString why = QStringLiteral("unexpected %1: %2").arg(kindName(kind), what);
        if (!replies_.empty())
            why += QStringLiteral(" (the next queued answer is for a %1)").arg(kindName(replies_.front().kind));
        // The handler is optional; calling an empty std::function would throw.
        if (onUnexpected)
            onUnexpected(why);
        return std::nullopt;
    }
    // Copied before the pop, which destroys the element in the queue.
    Reply r = replies_.front();
    replies_.pop_front();
    return r;
}

Answer ScriptedDialogs::message(const MessageRequest& request)
{
    // Recorded before the answer is looked up, so a box nobody expected still shows up in shown()
    // and messages().
    shown_.push_back({Kind::Message, request.text, request.title, request.buttons, request.icon});
    auto r = take(Kind::Message, request.text);
    if (!r)
        return request.buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
    return r->answer;
}

// The default text is neither recorded nor returned; the reply comes from the queue alone.
std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title, const QString&)
{
    shown_.push_back({Kind::Input, prompt, title});
    auto r = take(Kind::Input, prompt);
    if (!r)
        return std::nullopt;
    return r->text;
}

std::optional<QString> ScriptedDialogs::inputSecret(const QString& prompt, const QString& title)
{
    // Recorded as an ordinary input box, so shown() does not tell a masked prompt from a plain
    // one.
    return input(prompt, title, QString());
}

QString ScriptedDialogs::pathAnswer(Kind kind, const QString& title)
{
    shown_.push_back({kind, title, title});
    auto r = take(kind, title);
    // No fitting reply, a reply without text and an empty path all come back as an empty string,
    // which callers read as a cancel.
    return r ? r->text.value_or(QString()) : QString();
}

QString ScriptedDialogs::openFile(const QString& title, const QString&, const QString&)
{
    return pathAnswer(Kind::OpenFile, title);
}

QString ScriptedDialogs::saveFile(const QString& title, const QString&, const QString&)
{
    return pathAnswer(Kind::SaveFile, title);
}

QString ScriptedDialogs::saveFileNoReplaceQuestion(const QString& title, const QString&, const QString&)
{
    const QString path = pathAnswer(Kind::SaveFile, title);
    // pathAnswer has just added the entry for this dialog at the end, so the flag is corrected
    // there after the call.
    shown_.back().asksToReplace = false;
    return path;
}

QString ScriptedDialogs::chooseFolder(const QString& title, const QString&) { return pathAnswer(Kind::Folder, title); }

std::optional<QColor> ScriptedDialogs::chooseColor(const QColor&)
{
    shown_.push_back({Kind::Color, QString(), QString()});
    auto r = take(Kind::Color, QStringLiteral("colour"));
    // A reply queued with no colour gives the same nullopt as a missing reply, but without the
    // report to onUnexpected.
    return r ? r->color : std::nullopt;
}

std::optional<QFont> ScriptedDialogs::chooseFont(const QFont&)
{
    shown_.push_back({Kind::Font, QString(), QString()});
    auto r = take(Kind::Font, QStringLiteral("font"));
    return r ? r->font : std::nullopt;
}

bool ScriptedDialogs::printerSetup(QPrinter& printer)
{
    shown_.push_back({Kind::Printer, QString(), QString()});
    auto r = take(Kind::Printer, QStringLiteral("printer"));
    if (!r)
        return false;
    // Runs before the result is returned and whatever accept says, so a test can set up the
    // printer as the real dialog would.
    if (r->configurePrinter)
        r->configurePrinter(printer);
    return r->accept;
}

} // namespace tv
