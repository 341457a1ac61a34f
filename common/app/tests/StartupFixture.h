#pragma once
// An edition's main and login windows for a test of the start-up, with the modal windows the
// test expects scripted in the order they appear; an unexpected one fails the test.

#include "TestSupport.h"

#include "LoginWindow.h"
#include "Modal.h"
#include "Routines.h"
#include "Shared.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <functional>
#include <memory>

namespace tvtest {

template <class Main, class Login> class StartupFixture : public DialogTest {
protected:
    // Makes the two windows; the fixture calls it once its data is in place.
    void makeWindows() {
        tv::Shared::sCZYName.clear();
        tv::setModalHook([this](QDialog& d) {
            if (modals_.empty()) {
                ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString();
                return;
            }
            auto step = std::move(modals_.front());
            modals_.pop_front();
            step(d);
        });
        mainWindow = std::make_unique<Main>();
        loginWindow = std::make_unique<Login>(mainWindow.get());
    }

    void TearDown() override {
        EXPECT_TRUE(modals_.empty()) << "modal windows expected but not shown: " << modals_.size();
        tv::setModalHook({});
        tv::setLvwActive(nullptr);
        tv::Shared::closeData();
        tv::Shared::sCZYName.clear();
        loginWindow.reset();
        mainWindow.reset();
        DialogTest::TearDown();
    }

    // Queued handlers for the modal windows, in the order they appear.
    void onModal(std::function<void(QDialog&)> step) { modals_.push_back(std::move(step)); }
    int modalsLeft() const { return int(modals_.size()); }

    // The login: pick the operator, type the passwords in turn and press OK after each.
    void login(const QString& name, const QStringList& passwords) {
        onModal([name, passwords](QDialog& d) {
            auto* e = qobject_cast<tv::LoginWindow*>(&d);
            ASSERT_NE(e, nullptr) << "expected the login, got " << d.objectName().toStdString();
            e->cboCZY->setCurrentIndex(e->cboCZY->findText(name));
            for (const QString& pw : passwords) {
                e->txtId->setText(pw);
                e->cmdOk->click();
            }
        });
    }

    bool start() { return mainWindow->Form_Load(*loginWindow); }

    std::unique_ptr<Main> mainWindow;
    std::unique_ptr<Login> loginWindow;

private:
    std::deque<std::function<void(QDialog&)>> modals_;
};

} // namespace tvtest
