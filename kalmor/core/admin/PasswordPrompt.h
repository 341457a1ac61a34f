#pragma once
// An input prompt whose entry masks the typed characters. It goes through the dialog seam, so
// tests answer it like any other prompt; the program's own seam shows a masked entry field.

#include <QString>
#include <optional>

namespace tv::admin {

std::optional<QString> passwordBox(const QString& prompt, const QString& title = QString());

} // namespace tv::admin
