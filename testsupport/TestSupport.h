#pragma once
// Helpers every test may use: the scripted dialog seam that fails the test on an unexpected box.

#include "Clock.h"
#include "Dialogs.h"

#include <QString>
#include <gtest/gtest.h>

namespace tvtest {

// The scripted dialogs of the running test; reset before each test.
tv::ScriptedDialogs& dialogs();

// Base fixture: fresh scripted dialogs, real clock, and a check that every queued answer was used.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Program folder of the build (where programs, libraries and delivered data lie).
QString binDir();

} // namespace tvtest

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
