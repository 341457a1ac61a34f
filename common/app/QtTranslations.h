#pragma once
// Qt's own dialogs (file, print, colour, font, the standard buttons) in Chinese.

class QCoreApplication;

namespace tv {

// Loads Qt's Chinese translations from Qt's translations folder into the application. False when
// they are not installed (Debian's qt6-translations-l10n); Qt's texts then stay English.
bool installQtTranslations(QCoreApplication& app);

} // namespace tv
