#pragma once
// Access keys as a clerk meets them: the letter after "&" in a caption ("打印 &P" is Alt+P).
// A window must not give one letter to two of its controls, and a window that lives inside the
// main window must not take a letter of the main menu's titles (Alt+S is 系统 everywhere).

#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;

namespace tv {

// The access key of a caption, upper-cased; null when it has none ("&&" is a plain "&").
QChar accessKey(const QString& caption);

// The clashes among the access keys of a window's buttons, check boxes, labels with a buddy and
// group boxes, and those taking a letter in `reserved`; one text per clash, empty when none.
QStringList accessKeyClashes(QWidget& window, const QString& reserved = QString());

// The clashes among the items of a menu bar or menu, level by level (submenus included).
QStringList menuAccessKeyClashes(QWidget& menu);

} // namespace tv
