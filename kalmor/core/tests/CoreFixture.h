#pragma once
// A program folder with fresh Tv.mdb and print.dat (or a throwaway server database), the main
// and login windows, and scripted modal windows.

#include "TestSupport.h"

#include "Db.h"
#include "fEnter.h"
#include "fMain.h"

#include <QDialog>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

namespace tvtest {

inline const QString kAdminPassword = QStringLiteral("Kai-men 12");

class CoreTest : public DialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queued handlers for the modal windows, in the order they appear.
    void onModal(std::function<void(QDialog&)> step) { modals_.push_back(std::move(step)); }
    // The data choice: pick the server or the local file and press OK (or Cancel).
    void chooseData(bool server, bool ok = true);
    // The login: pick the operator, type the passwords in turn and press OK after each.
    void login(const QString& name, const QStringList& passwords);
    int modalsLeft() const { return int(modals_.size()); }

    // A direct connection to the test's local database.
    std::unique_ptr<tv::Db> openLocal();
    void addOperator(const QString& name, const QString& password, const QVariant& feeRight);
    void addSubscriber(const QString& number);
    void setMonth(const QVariant& month);

    // The server address of the throwaway cluster, or empty when none is running.
    static QString pgServer();

    QTemporaryDir dir;
    std::unique_ptr<tv::fMain> mainWindow;
    std::unique_ptr<tv::fEnter> loginWindow;

private:
    std::deque<std::function<void(QDialog&)>> modals_;
};

} // namespace tvtest
