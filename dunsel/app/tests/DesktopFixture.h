#pragma once
// A program folder with a fresh desktop data file TV.Dat, the main and login windows, and
// scripted modal windows.

#include "StartupFixture.h"

#include "Db.h"
#include "Money.h"
#include "fEnter.h"
#include "fMain.h"

#include <QTemporaryDir>
#include <memory>

namespace tvtest {

inline const QString kAdminPassword = QStringLiteral("Kai-men 12");
inline const QString kDataPassword = QStringLiteral("Tv-Dat 7");

class DesktopTest : public StartupFixture<tv::dunsel::fMain, tv::dunsel::fEnter> {
protected:
    void SetUp() override;

    QString dataFile() const { return dir.filePath(QStringLiteral("TV.Dat")); }
    // Points the setting DataPath at the test's data file.
    void rememberDataFile();
    QString storedDataPath() const;
    std::unique_ptr<tv::Db> openData();
    void addOperator(const QString& name, const QString& password, bool systemRight);
    void addSubscriber(const QString& number, const QVariant& balance, bool billing = true);
    void setSystem(const QVariant& month, const QVariant& date);
    QVariant systemValue(const char* column);

    QTemporaryDir dir;
};

} // namespace tvtest
