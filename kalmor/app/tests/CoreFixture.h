#pragma once
// A program folder with fresh Tv.mdb and print.dat (or a throwaway server database), the main
// and login windows, and scripted modal windows.

#include "StartupFixture.h"

#include "Db.h"
#include "fEnter.h"
#include "fMain.h"

#include <QTemporaryDir>
#include <memory>

namespace tvtest {

inline const QString kAdminPassword = QStringLiteral("Kai-men 12");

class CoreTest : public StartupFixture<tv::kalmor::fMain, tv::kalmor::fEnter> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data choice: pick the server or the local file and press OK (or Cancel).
    void chooseData(bool server, bool ok = true);

    // A direct connection to the test's local database.
    std::unique_ptr<tv::Db> openLocal();
    void addOperator(const QString& name, const QString& password, const QVariant& feeRight);
    void addSubscriber(const QString& number);
    void setMonth(const QVariant& month);

    // The server address of the throwaway cluster, or empty when none is running.
    static QString pgServer();

    QTemporaryDir dir;
};

} // namespace tvtest
