#pragma once
// An input prompt whose entry masks the typed characters (the dialog seam's secret prompt; tests
// answer it like any other prompt).

#include <QString>
#include <optional>

namespace tv::admin {

std::optional<QString> passwordBox(const QString& prompt, const QString& title = QString());

} // namespace tv::admin
