/*
 * Gathers captions from a window or menu, reduces each to its access key, and reports letters that
 * are shared or reserved. Both clash checks feed one grouping helper. A separate walk over a menu
 * bar runs commands by object name through a callback and returns the names that ran.
 */
#include "AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace tv {

QChar accessKey(const QString& caption) {
    // Stopping one short keeps i + 1 in range: an empty caption or a trailing "&" gives no key.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            // Skips the pair's second "&", so "A&&B &C" yields C, not B.
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return QChar();
}

namespace {

QStringList clashes(const QList<QString>& captions, const QString& reserved) {
    QStringList out;
    QMap<QChar, QStringList> byLetter;
    for (const QString& c : captions)
        if (const QChar k = accessKey(c); !k.isNull())
            byLetter[k] << c;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it.value().size() > 1)
            out << QStringLiteral("%1 taken by %2").arg(it.key(), it.value().join(QStringLiteral(" / ")));
        // Keys are upper-cased, so `reserved` must hold capitals to match.
        if (reserved.contains(it.key()))
            out << QStringLiteral("%1 of %2 is the main menu's").arg(it.key(), it.value().join(QStringLiteral(" / ")));
    }
    return out;
}

} // namespace

QStringList accessKeyClashes(QWidget& window, const QString& reserved) {
    QList<QString> captions;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Visibility is relative to the window, so its controls count even before it is shown.
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            captions << b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            captions << l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            captions << g->title();
    }
    return clashes(captions, reserved);
}

QStringList menuAccessKeyClashes(QWidget& menu) {
    QList<QString> captions;
    QStringList out;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator())
            continue;
        captions << a->text();
        // Each submenu is checked by its own call, so a letter may repeat across levels.
        if (a->menu())
            out << menuAccessKeyClashes(*a->menu());
    }
    return clashes(captions, QString()) + out;
}

QStringList runMenuCommands(QMenuBar& bar, const QStringList& skipped,
                            const std::function<bool(const QString&)>& run, const std::function<void()>& after) {
    QStringList ran;
    for (QAction* top : bar.actions()) {
        QList<QAction*> items = top->menu() ? top->menu()->actions() : QList<QAction*>{top};
        // Submenu items are appended during the walk; an index survives the list's growth where
        // iterators would not.
        for (int i = 0; i < items.size(); ++i) {
            QAction* a = items[i];
            if (a->menu()) {
                items += a->menu()->actions();
                continue;
            }
            const QString name = a->objectName();
            // `run` comes last because it executes the command; skipped names must never reach it.
            if (name.isEmpty() || a->isSeparator() || skipped.contains(name) || !run(name))
                continue;
            ran << name;
            after();
        }
    }
    return ran;
}

} // namespace tv
