#include "PasswordPrompt.h"

#include "Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace tv::admin {

std::optional<QString> passwordBox(const QString& prompt, const QString& title) {
    // The seam's own prompt shows what is typed; only the program's Qt seam is replaced by a
    // masked one (a scripted seam in tests answers as usual).
    if (!dynamic_cast<QtDialogs*>(&Dialogs::instance()))
        return Dialogs::instance().input(prompt, title.isEmpty() ? defaultTitle() : title, QString());
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title.isEmpty() ? defaultTitle() : title, prompt,
                              QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace tv::admin
