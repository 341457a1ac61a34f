/*
 * Checks that settings are found again whatever the case of the section, stay text exactly as
 * saved, and report a failed write. The tests go through static Settings calls that share one root
 * folder, so a test that moves the folder has to put it back for those that follow.
 */
#include "Settings.h"

#include "AppError.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tv::Settings;

TEST(Settings, SectionsCompareWithoutCase)
{
    Settings::save(QStringLiteral("Kalmor"), QStringLiteral("system"), QStringLiteral("Server"), QStringLiteral("db1:5433"));
    EXPECT_EQ(Settings::get(QStringLiteral("Kalmor"), QStringLiteral("System"), QStringLiteral("Server")),
              QStringLiteral("db1:5433"));
    Settings::save(QStringLiteral("Kalmor"), QStringLiteral("SYSTEM"), QStringLiteral("LinkData"), QStringLiteral("True"));
    EXPECT_TRUE(Settings::getBool(QStringLiteral("Kalmor"), QStringLiteral("system"), QStringLiteral("LinkData"), false));
}

TEST(Settings, ValuesAreKeptAsText)
{
    // The leading zeros would be lost if the value passed through a number on its way in or out.
    Settings::save(tv::kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"), QStringLiteral("00001"));
    EXPECT_EQ(Settings::get(tv::kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart")), QStringLiteral("00001"));
    EXPECT_EQ(Settings::get(tv::kAppName, QStringLiteral("System"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), false);
    EXPECT_EQ(Settings::get(tv::kAppName, QStringLiteral("System"), QStringLiteral("UseDate")), QStringLiteral("False"));
    Settings::remove(tv::kAppName, QStringLiteral("System"), QStringLiteral("UseDate"));
    // The stored value was False, so getting the default True shows that remove really dropped the
    // key.
    EXPECT_TRUE(Settings::getBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), true));
}

// A value the file does not take (its place is taken by a folder, so it cannot be written) is not
// passed over: the writer hears of it, with the key.
TEST(Settings, AValueTheFileDoesNotTakeIsAnErrorNamingTheKey)
{
    QTemporaryDir root;
    const QString before = Settings::root();
    Settings::setFolder(root.path());
    // Creates a directory at the very path where the settings file belongs, which makes the write
    // fail without depending on file permissions.
    ASSERT_TRUE(QDir().mkpath(Settings::fileOf(tv::kAppName)));
    try {
        Settings::save(tv::kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"),
                       QStringLiteral("00042"));
        // Reached only when save returns normally, that is, when the failed write went unnoticed.
        ADD_FAILURE() << "stored";
    } catch (const tv::AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("PayNumStart"))) << e.description().toStdString();
    }
    EXPECT_THROW(Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), true),
                 tv::AppError);
    // The folder setting outlives this test while the temporary directory is deleted with root, so
    // later tests need the earlier folder back.
    Settings::setFolder(before);
}
