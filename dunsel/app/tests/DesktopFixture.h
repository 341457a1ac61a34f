#pragma once
// A program folder with a fresh desktop data file TV.Dat, the main and login windows, and
// scripted modal windows.

#include "TestSupport.h"

#include "Db.h"
#include "Money.h"
#include "fEnter.h"
#include "fMain.h"

#include <QDialog>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

namespace tvtest {

inline const QString kAdminPassword = QStringLiteral("Kai-men 12");
inline const QString kDataPassword = QStringLiteral("Tv-Dat 7");

class DesktopTest : public DialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queued handlers for the modal windows, in the order they appear.
    void onModal(std::function<void(QDialog&)> step) { modals_.push_back(std::move(step)); }
    // The login: pick the operator, type the passwords in turn and press OK after each.
    void login(const QString& name, const QStringList& passwords);
    int modalsLeft() const { return int(modals_.size()); }

    QString dataFile() const { return dir.filePath(QStringLiteral("TV.Dat")); }
    // Points the setting DataPath at the test's data file.
    void rememberDataFile();
    QString storedDataPath() const;
    std::unique_ptr<tv::Db> openData();
    void addOperator(const QString& name, const QString& password, bool systemRight);
    void addSubscriber(const QString& number, const QVariant& balance, bool billing = true);
    void setSystem(const QVariant& month, const QVariant& date);
    QVariant systemValue(const char* column);

    bool start() { return mainWindow->Form_Load(*loginWindow); }

    QTemporaryDir dir;
    std::unique_ptr<tv::dunsel::fMain> mainWindow;
    std::unique_ptr<tv::dunsel::fEnter> loginWindow;

private:
    std::deque<std::function<void(QDialog&)>> modals_;
};

} // namespace tvtest
