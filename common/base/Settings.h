#pragma once
// Per-user settings: application / section / key, stored as text in INI files in the user's
// configuration folder (one file per application). Section names compare without regard to case.

#include "TvBaseExport.h"

#include <QString>

namespace tv {

inline const QString kAppName = QStringLiteral("Brevan有线电视收费系统");

class TVBASE_EXPORT Settings {
public:
    static QString get(const QString& app, const QString& section, const QString& key,
                       const QString& defaultValue = QString());
    // Both throw AppError (naming the key and the file) when the file could not be written.
    static void save(const QString& app, const QString& section, const QString& key, const QString& value);
    static void remove(const QString& app, const QString& section, const QString& key);

    // "True"/"False" as stored; reading also accepts "-1"/"0"/"1" and any case.
    static bool getBool(const QString& app, const QString& section, const QString& key, bool defaultValue);
    // Throws as save() does.
    static void saveBool(const QString& app, const QString& section, const QString& key, bool value);

    // The folder holding the INI files: the organisation's folder under the settings root.
    static QString folder();
    // The settings root, which holds one folder per organisation. Defaults to the user's
    // configuration folder; tests point it at a temporary folder.
    static QString root();
    static void setFolder(const QString& root);
    // The organisation whose folder this program's settings live in: "Brevan" unless the program
    // sets its own at start-up (so two programs with the same application name never share a file).
    static QString organisation();
    static void setOrganisation(const QString& organisation);
    // Reads a key of another organisation's file (a program reading its sibling's setting).
    static QString getFrom(const QString& organisation, const QString& app, const QString& section,
                           const QString& key, const QString& defaultValue = QString());
    // The file of one application.
    static QString fileOf(const QString& app);
};

} // namespace tv
