/*
 * Keeps settings as text in INI files, opening a QSettings for each call on a path made of root,
 * organisation and application. Root and organisation are shared by the whole process, so they
 * must be set before the reads and writes meant to use them. Reads fall back to the caller's
 * default; writes are flushed at once and throw when the file did not take them. The Boolean calls
 * are built on get and save.
 */
#include "Settings.h"

#include "AppError.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace tv {

namespace {

// Returns a reference to a static made on first use, so setFolder can assign through it. Empty
// means no override.
QString& folderOverride()
{
    static QString f;
    return f;
}

QString& currentOrganisation()
{
    static QString o = QStringLiteral("Brevan");
    return o;
}

// Finds the stored spelling of a section, so "system" and "System" are one section.
QString storedSection(QSettings& s, const QString& section)
{
    // childGroups lists the top-level sections, as no group has been entered. The first match
    // wins; without one the caller's spelling is used, and a save creates the section under it.
    const QStringList groups = s.childGroups();
    for (const QString& g : groups)
        if (g.compare(section, Qt::CaseInsensitive) == 0)
            return g;
    return section;
}

// A write the file did not take: told with the key and the file, never passed over.
void requireWritten(QSettings& s, const QString& key)
{
    if (s.status() == QSettings::NoError)
        return;
    throw AppError(ErrNo::Generic, QStringLiteral("设置 %1 无法写入文件“%2”，请检查该文件及其文件夹是否可写。")
                                       .arg(key, QDir::toNativeSeparators(s.fileName())));
}

// INI keys and groups must not contain separators that QSettings interprets.
QString keyPath(QSettings& s, const QString& section, const QString& key)
{
    return storedSection(s, section) + u'/' + key;
}

} // namespace

QString Settings::root()
{
    // Calling setFolder with an empty text therefore returns to the default location.
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString Settings::folder() { return root() + u'/' + currentOrganisation(); }

void Settings::setFolder(const QString& root) { folderOverride() = root; }

QString Settings::organisation() { return currentOrganisation(); }

void Settings::setOrganisation(const QString& organisation) { currentOrganisation() = organisation; }

QString Settings::getFrom(const QString& organisation, const QString& app, const QString& section,
                          const QString& key, const QString& defaultValue)
{
    // Follows setFolder through root(), but takes the organisation from the caller, leaving the
    // current one unchanged.
    QSettings s(root() + u'/' + organisation + u'/' + app + QStringLiteral(".ini"), QSettings::IniFormat);
    // An invalid value means the key is absent. A key stored with empty text is valid and gives
    // that empty text, not the default.
    const QVariant v = s.value(keyPath(s, section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

QString Settings::fileOf(const QString& app) { return folder() + u'/' + app + QStringLiteral(".ini"); }

QString Settings::get(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(fileOf(app), QSettings::IniFormat);
    const QVariant v = s.value(keyPath(s, section, key));
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

void Settings::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    // The first save for an organisation may find no folder yet.
    QDir().mkpath(folder());
    QSettings s(fileOf(app), QSettings::IniFormat);
    s.setValue(keyPath(s, section, key), value);
    // setValue changes only memory. Syncing here makes status() tell of the write itself; left to
    // the destructor, a failure would go unreported.
    s.sync();
    requireWritten(s, key);
}

void Settings::remove(const QString& app, const QString& section, const QString& key)
{
    QDir().mkpath(folder());
    QSettings s(fileOf(app), QSettings::IniFormat);
    s.remove(keyPath(s, section, key));
    s.sync();
    requireWritten(s, key);
}

bool Settings::getBool(const QString& app, const QString& section, const QString& key, bool defaultValue)
{
    // Read without a default, so a missing key and a blank value both end in defaultValue below.
    const QString v = get(app, section, key).trimmed();
    if (v.isEmpty())
        return defaultValue;
    if (v.compare(u"True", Qt::CaseInsensitive) == 0 || v == u"-1" || v == u"1")
        return true;
    if (v.compare(u"False", Qt::CaseInsensitive) == 0 || v == u"0")
        return false;
    // Any other word, such as "yes", counts as not set.
    return defaultValue;
}

void Settings::saveBool(const QString& app, const QString& section, const QString& key, bool value)
{
    save(app, section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace tv
