/*
 * Hands both texts to secretBox and returns its answer unchanged.
 */
#include "PasswordPrompt.h"

#include "Dialogs.h"

namespace tv::admin {

std::optional<QString> passwordBox(const QString& prompt, const QString& title) { return secretBox(prompt, title); }

} // namespace tv::admin
