#pragma once
// What the tests of the shared work-order window set up alike over both editions, beside what every
// edition test has (the edition's data: the server edition on SQLite and PostgreSQL, the desktop
// edition on its data file; a settings folder of the test's own): the orders and subscribers
// written straight into the data, what each edition's window calls its parts, and the edition's
// main window with the work-order window put in, the data being the program's shared connection
// with "管理员" logged in.
//
//     class MyTest : public wotest::EditionTest {};        // or wotest::MainWindowTest
//     TV_INSTANTIATE_EDITION_TEST(MyTest);

#include "Editions.h"
#include "WorkOrderWindow.h"

#include <QList>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;

namespace tv {
class MainFrame;
}

namespace wotest {

class EditionTest : public tvtest::EditionTest {
protected:
    void setUpEdition() override;
    void TearDown() override;

    // A subscriber named `name` that the window finds by the key returned (the server's 户号, the
    // desktop's serial), of a subscriber type (charge level) the data knows.
    QString addSubscriber(const QString& name);
    // An order of type 复机 for `name`, of the subscriber typed as `key` when one is given.
    void addOrder(const QString& number, const QString& name, const QString& key = QString());
    int orders();
    // The name stored with the first order ("" when there is none).
    QString firstName();

    // What each edition's window calls its parts.
    bool hasCurrentOrder(tv::workorders::WorkOrderWindow& w) const;
    // A subscriber is loaded.
    bool subscriberFound(tv::workorders::WorkOrderWindow& w) const;
    // The buttons that act on no order in particular (the server's window adds its 查找).
    QList<QPushButton*> generalCommands(tv::workorders::WorkOrderWindow& w) const;
    // The edition's boxes that show the order's subscriber and are emptied once no order is left
    // (the server's search box, which shows the order's 户号, among them; the desktop's search box
    // keeps its text).
    QList<QLineEdit*> subscriberBoxes(tv::workorders::WorkOrderWindow& w) const;
    // A new window of the edition, as opened afresh over the data stored now.
    std::unique_ptr<tv::workorders::WorkOrderWindow> newWindow() const;
};

// The edition's main window, not shown, with its work-order window put in (the command
// mnuPaiGongDan) and the windows the clerk may switch to from it: the payment window (mnuSFLR)
// and the list of all subscribers (mnuViewUser). The data is the program's shared connection with
// "管理员" logged in, and the operator log is open.
class MainWindowTest : public EditionTest {
protected:
    void setUpEdition() override;
    void TearDown() override;

    tv::MainFrame& main() { return *main_; }
    // The work-order window the command opened (nullptr before).
    tv::workorders::WorkOrderWindow* window() const;

private:
    std::unique_ptr<tv::MainFrame> main_;
};

} // namespace wotest
