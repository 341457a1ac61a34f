#pragma once
// A desktop data file TV.Dat made as tvdb create-desktop makes it, opened as the program's shared
// connection with the operator, System and log recordsets, "管理员" logged in, and the settings
// of the desktop organisation in a fresh folder. A main frame with the operator items stands by.

#include "AdminSession.h"
#include "Db.h"
#include "DesktopAdmin.h"
#include "MainFrame.h"
#include "TestSupport.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

namespace dunseltest {

inline const QString kAdminPassword = QStringLiteral("管理 pw");

using admintest::LogRow;

// The desktop main window as far as these commands see it.
using TestFrame = admintest::OperatorFrame;

// Records what the main window is asked to do.
struct TestHost : tv::dunsel::AdminHost {
    int restored = 0;
    QStringList calls;
    void initialEntryRestored() override {
        ++restored;
        calls << QStringLiteral("restored");
    }
    void stopSplashTimer() override { calls << QStringLiteral("stop"); }
    void showSplash() override { calls << QStringLiteral("splash"); }
};

class DesktopAdminTest : public tvtest::DialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    tv::Db& db();
    // Adds an operator with the password (stored by the password rule, or as given when plain)
    // and the rights listed.
    void addOperator(const QString& name, const QString& password, const QStringList& rights = {},
                     bool plain = false);
    std::vector<LogRow> logRows() { return admintest::logRows(db()); }
    bool star();
    void setStar(bool on);
    // The stored setting of section System, "<none>" when missing.
    static QString stored(const char* key);
    // Works the next modal window shown through the seam (queued in order).
    void onModal(std::function<void(QDialog&)> step) { session_.onModal(std::move(step)); }

    QString path_;

private:
    QTemporaryDir dir_;
    QString oldRoot_;
    QString oldOrganisation_;
    admintest::AdminSession session_;
};

} // namespace dunseltest
