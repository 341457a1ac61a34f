/*
 * Helpers the program's windows share: the error box, a filter for typed keys, default texts for
 * inputs, and the settings of the active list. Errors caught as std::exception are sorted back
 * into numbered ones and end in a single message box. KeyFilter sits in front of an input and asks
 * FilterKey about each typed character. The list commands act on the one list that setLvwActive
 * remembered, so it has to be set before them.
 */
#include "Routines.h"

#include "AppError.h"
#include "Dialogs.h"
#include "MainFrame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QVariant>

namespace tv {

// ---- common error box ----

void ShowError(int number, const QString& description) {
    // The number picks the text: fixed wording for known errors, the bare description for Refused,
    // and the description with kCallDeveloper added for the rest. Silent leaves before any box is
    // shown.
    QString text;
    switch (number) {
    case ErrNo::Silent:
        return;
    case ErrNo::Refused:
        text = description;
        break;
    case ErrNo::ValueTooLong:
        text = QStringLiteral("记录内容太多!");
        break;
    case ErrNo::NoCurrentRecord:
        text = QStringLiteral("没有当前记录!");
        break;
    case ErrNo::DuplicateKey:
        text = QStringLiteral("重复的记录,请检查原因!");
        break;
    case ErrNo::Conversion:
        text = QStringLiteral("由于数据类型不同或转换错误，导致更新数据失败!");
        break;
    default:
        text = description + kCallDeveloper;
        break;
    }
    // If showing the box throws, that failure is shown in a second box. The second is not guarded,
    // so a failure there goes to the caller.
    try {
        msgBox(text, Buttons::OK, Icon::Exclamation);
    } catch (const std::exception& e) {
        msgBox(QString::fromUtf8(e.what()) + kCallDeveloper, Buttons::OK, Icon::Critical);
    }
}

void ShowError(const AppError& e) {
    ShowError(e.number(), e.description());
}

// A handler that caught std::exception lands here even when the object is an AppError. The cast
// recovers its number; without it a Silent error would open a box.
void ShowError(const std::exception& e) {
    if (auto* a = dynamic_cast<const AppError*>(&e))
        ShowError(*a);
    else
        ShowError(ErrNo::Generic, QString::fromUtf8(e.what()));
}

// True means the action ran to its end; false means it threw and the error has already been shown.
// Exceptions not derived from std::exception pass through.
bool trapped(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
    }
    return false;
}

// ---- keys ----

int FilterKey(int& keyAscii, const QString& allowed, bool allowBackspace) {
    // The Chinese full stop counts as a plain one, and the caller's variable is changed even if
    // the key is then refused.
    if (keyAscii == 0x3002) // "。"
        keyAscii = '.';
    QString set = allowed.toUpper();
    if (allowBackspace)
        set += QChar(8);
    const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&keyAscii), 1).toUpper();
    // Both sides are in upper case, so an allowed "x" also admits "X", while the returned code
    // keeps the case typed. The test for empty matters because every string contains the empty
    // one.
    if (keyAscii > 0 && !ch.isEmpty() && set.contains(ch))
        return keyAscii;
    return 0;
}

namespace {

// Swallows refused key presses by returning true; false lets the event go on to the input.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, QString allowed, bool backspace)
        : QObject(parent), allowed_(std::move(allowed)), backspace_(backspace) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        int code = 0;
        if (ke->key() == Qt::Key_Backspace)
            code = 8;
        else if (!ke->text().isEmpty())
            code = int(ke->text().toUcs4().value(0));
        else
            return false; // arrows, Delete, function keys: not typed characters
        if (code < 32 && code != 8)
            return false; // Enter, Esc and Tab belong to the window
        const int typed = code;
        if (FilterKey(code, allowed_, backspace_) == 0)
            return true;
        // The original event would still insert the Chinese mark, so it is swallowed and a "." key
        // press is sent instead. That one comes through this filter again, but its code no longer
        // changes, so it passes and nothing loops.
        if (code != typed) {
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_Period, ke->modifiers(), QStringLiteral("."));
            QCoreApplication::sendEvent(watched, &replaced);
            return true;
        }
        return false;
    }

private:
    QString allowed_;
    bool backspace_;
};

// Null for a combo box that is not editable, for other widgets and for null.
QLineEdit* editOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e;
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    return nullptr;
}

// The QPointer turns null by itself when the list is destroyed, so no stale pointer is left
// behind.
QPointer<QTreeWidget>& active() {
    static QPointer<QTreeWidget> l;
    return l;
}

} // namespace

void installKeyFilter(QWidget* edit, const QString& allowed, bool allowBackspace) {
    QWidget* target = editOf(edit) ? editOf(edit) : edit;
    // The target owns its filter. Each call adds another one, and a key then has to pass them all.
    target->installEventFilter(new KeyFilter(target, allowed, allowBackspace));
}

// ---- prompt-once default ----

QString tagOf(const QObject* o) {
    return o ? o->property("Tag").toString() : QString();
}
void setTag(QObject* o, const QString& tag) {
    if (o)
        o->setProperty("Tag", tag);
}

bool SetDefaultText(QWidget* control, const QString& defaultText) {
    QLineEdit* edit = editOf(control);
    if (!control || !edit)
        return false;
    // The tag sits on the control itself, not on a combo box's inner edit. Refusing because text
    // is present sets no tag, so the default can still be given once after the field is emptied.
    if (!tagOf(control).isEmpty() || !edit->text().isEmpty())
        return false;
    edit->setText(defaultText);
    edit->setSelection(0, int(defaultText.size()));
    control->setFocus();
    setTag(control, QStringLiteral("T"));
    return true;
}

// Makes the current index agree with the text shown. The match is exact, including case, and the
// first of equal entries wins; without a match the index stays as it was.
bool SelectComboText(QComboBox* combo) {
    const QString text = combo->currentText();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// ---- the active list ----

QTreeWidget* lvwActive() {
    return active().data();
}
void setLvwActive(QTreeWidget* list) {
    active() = list;
}

// Either multiple mode counts as on, though the setter below only uses ExtendedSelection.
bool listMultiSelect(const QTreeWidget* l) {
    return l->selectionMode() == QAbstractItemView::ExtendedSelection ||
           l->selectionMode() == QAbstractItemView::MultiSelection;
}
void setListMultiSelect(QTreeWidget* l, bool on) {
    l->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}
bool listFullRowSelect(const QTreeWidget* l) {
    return l->selectionBehavior() == QAbstractItemView::SelectRows;
}
void setListFullRowSelect(QTreeWidget* l, bool on) {
    l->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}
bool listGridLines(const QTreeWidget* l) {
    return l->property("GridLines").toBool();
}
// Kept as a dynamic property, which reads as false until set. Setting it repaints nothing by
// itself, hence the update.
void setListGridLines(QTreeWidget* l, bool on) {
    l->setProperty("GridLines", on);
    l->viewport()->update();
}
bool listHoverSelect(const QTreeWidget* l) {
    return l->property("HoverSelection").toBool();
}
void setListHoverSelect(QTreeWidget* l, bool on) {
    l->setProperty("HoverSelection", on);
}

// Copies from the list to the menu only. Unlike the colour and font choices below, a missing list
// is an error here.
void SyncListMenus() {
    MainFrame* m = MainFrame::instance();
    QTreeWidget* l = lvwActive();
    if (!m || !l)
        throw AppError(91, QStringLiteral("对象变量未设置"));
    m->mnuMulicSel->setChecked(listMultiSelect(l));
    m->mnuPopFullRow->setChecked(listFullRowSelect(l));
    m->mnuPopGrid->setChecked(listGridLines(l));
    m->mnuPopSel->setChecked(listHoverSelect(l));
}

void ChooseListBackColor() {
    QTreeWidget* l = lvwActive();
    if (!l)
        return;
    // The chooser starts from the present colour, and an empty result changes nothing. Working on
    // a copy of the palette keeps its other colours.
    if (auto c = Dialogs::instance().chooseColor(l->palette().color(QPalette::Base))) {
        QPalette p = l->palette();
        p.setColor(QPalette::Base, *c);
        l->setPalette(p);
    }
}

void ChooseListForeColor() {
    QTreeWidget* l = lvwActive();
    if (!l)
        return;
    if (auto c = Dialogs::instance().chooseColor(l->palette().color(QPalette::Text))) {
        QPalette p = l->palette();
        p.setColor(QPalette::Text, *c);
        l->setPalette(p);
    }
}

void ChooseListFont() {
    QTreeWidget* l = lvwActive();
    if (!l)
        return;
    const QFont cur = l->font();
    if (auto f = Dialogs::instance().chooseFont(cur)) {
        // Name, bold, size, italic and underline are what the list takes from the dialog.
        QFont n = cur;
        n.setFamily(f->family());
        n.setBold(f->bold());
        // A font sized in pixels reports a point size of -1; the list's present size is then used.
        n.setPointSizeF(f->pointSizeF() > 0 ? f->pointSizeF() : cur.pointSizeF());
        n.setItalic(f->italic());
        n.setUnderline(f->underline());
        l->setFont(n);
    }
}

} // namespace tv
