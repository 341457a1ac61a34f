#pragma once
// Qt's own dialogs (file, print, colour, font, the standard buttons) in Chinese.

class QCoreApplication;

namespace tv {

// Makes Chinese (China) the default locale of Qt's widgets (calendars, file dialogs' dates) and
// loads Qt's Chinese translations from Qt's translations folder into the application. False when
// the translations are not installed (Debian's qt6-translations-l10n); Qt's texts then stay English.
bool installQtTranslations(QCoreApplication& app);

// Called before the application object exists: Qt's reading of the system locale gives Chinese
// dates too (file dialogs show file dates in it), whatever the desktop's language. Only the
// dates' category changes; an LC_ALL that would override it is handed on to LANG.
void useChineseDates();

} // namespace tv
