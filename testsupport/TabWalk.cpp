/*
 * Sends real Tab key presses to whichever widget has the focus and traces each focus holder up its
 * parents to a listed control.
 */
#include "TabWalk.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace tvtest {

QString tabWalk(QWidget* start, const QList<QWidget*>& controls)
{
    // Keys reach only the active window.
    QWidget* window = start->window();
    window->show();
    QApplication::setActiveWindow(window);
    start->setFocus();
    QList<QWidget*> walked;
    // Four presses per control bound the walk: with three controls it gives up after 12.
    for (int i = 0; i < 4 * controls.size() && walked.size() < controls.size(); ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f)
            break;
        QWidget* focused = f;
        while (f && !controls.contains(f))
            f = f->parentWidget();
        if (f && (walked.isEmpty() || walked.last() != f))
            walked << f;
        // The inner widget gets the key, since f may be null by now.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names(walked);
}

QString names(const QList<QWidget*>& controls)
{
    QStringList n;
    for (QWidget* x : controls)
        n << x->objectName();
    return n.join(u' ');
}

} // namespace tvtest
