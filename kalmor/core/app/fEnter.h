#pragma once
// The login window: opens the data (doLoadDATA) and lets an operator log in with his password.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {

class fEnter : public QDialog {
    Q_OBJECT
public:
    explicit fEnter(QWidget* parent = nullptr);

    // Opens the data and fills the operator list; asks for another server name while it fails.
    // When the clerk gives up, the window is closed and the main window's bUnload is set.
    void doLoadDATA();

    QComboBox* cboCZY = nullptr;
    QLineEdit* txtId = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cboCZY_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void reject() override; // Esc and the close box: as Cancel
};

} // namespace tv
