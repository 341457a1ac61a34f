#pragma once
// The Tab order as a clerk meets it: Tab pressed from a control, the controls reached in turn.

#include <QList>
#include <QString>

class QWidget;

namespace tvtest {

// Shows and activates the window of `start`, presses Tab from `start` and names the controls of `controls` the focus reaches, in order, each
// once in a row (a control's inner parts, such as a date picker's sections, count as the control),
// until as many as `controls` holds are named or the walk gives up; the names joined by blanks.
QString tabWalk(QWidget* start, const QList<QWidget*>& controls);

// The object names of `controls` joined by blanks, to compare with tabWalk().
QString names(const QList<QWidget*>& controls);

} // namespace tvtest
