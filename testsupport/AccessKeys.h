#pragma once
// Access keys as a clerk meets them: the letter after "&" in a caption ("打印 &P" is Alt+P).
// A window must not give one letter to two of its controls, and a window that lives inside the
// main window must not take a letter of the main menu's titles (Alt+S is 系统 everywhere).

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

class QMenuBar;
class QWidget;

namespace tv {

// The access key of a caption, upper-cased; null when it has none ("&&" is a plain "&").
QChar accessKey(const QString& caption);

// The clashes among the access keys of a window's buttons, check boxes, labels with a buddy and
// group boxes, and those taking a letter in `reserved`; one text per clash, empty when none.
QStringList accessKeyClashes(QWidget& window, const QString& reserved = QString());

// The clashes among the items of a menu bar or menu, level by level (submenus included).
QStringList menuAccessKeyClashes(QWidget& menu);

// Walks every item of a menu bar's menus, submenus included, and runs each command whose name
// `skipped` does not hold and `run` knows (it answers false for a name it has no command for),
// calling `after` behind each: the names of the commands run, in menu order.
QStringList runMenuCommands(QMenuBar& bar, const QStringList& skipped,
                            const std::function<bool(const QString&)>& run, const std::function<void()>& after);

} // namespace tv
