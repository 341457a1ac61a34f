/*
 * Starts the test program with scripted dialogs and a temporary settings folder; the fixture then
 * swaps in fresh dialogs before each of its tests and checks afterwards that no queued answer is
 * left.
 */
#include "TestSupport.h"

#include "Settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tvtest {

namespace {
tv::ScriptedDialogs*& current()
{
    static tv::ScriptedDialogs* d = nullptr;
    return d;
}

void freshDialogs()
{
    // References taken from dialogs() earlier dangle after this.
    delete current();
    current() = new tv::ScriptedDialogs;
    current()->onUnexpected = [](const QString& why) { ADD_FAILURE() << why.toStdString(); };
    tv::Dialogs::install(current());
}
} // namespace

tv::ScriptedDialogs& dialogs() { return *current(); }

void DialogTest::SetUp()
{
    freshDialogs();
    tv::Clock::reset();
}

void DialogTest::TearDown()
{
    EXPECT_FALSE(dialogs().pending()) << "queued dialog answers were not used";
    tv::Clock::reset();
}

QString binDir()
{
    QByteArray d = qgetenv("TV_BIN_DIR");
    return d.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(d);
}

} // namespace tvtest

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                       : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    tv::Settings::setFolder(settingsDir.path());
    // Tests without the DialogTest fixture need this too, as dialogs() dereferences the pointer
    // unchecked.
    tvtest::freshDialogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
