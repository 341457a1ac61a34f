#pragma once
// Qt's own dialogs (file, print, colour, font, the standard buttons) in Chinese.

class QCoreApplication;

namespace tv {

// Makes Chinese (China) the default locale of Qt's widgets (calendars, file dialogs' dates) and
// loads Qt's Chinese translations from Qt's translations folder into the application. False when
// the translations are not installed (Debian's qt6-translations-l10n); Qt's texts then stay English.
bool installQtTranslations(QCoreApplication& app);

} // namespace tv
