#pragma once
// The desktop login: locates and opens the data file (doLoadDATA), lets an operator log in with
// his password, or first repair, restore or compact the data file.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tv::dunsel {

class fEnter : public QDialog {
    Q_OBJECT
public:
    explicit fEnter(QWidget* parent = nullptr);

    // Opens the data file named by the setting DataPath, or (without one) the file the clerk
    // chooses, and fills the operator list. While it fails the clerk is asked whether to stop;
    // No brings the file dialog again, Yes closes the login and sets the main window's bUnload.
    void doLoadDATA();

    QGroupBox* Frame1 = nullptr;
    QComboBox* cboCZY = nullptr;
    QLineEdit* txtId = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOptions = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optDo[4] = {nullptr, nullptr, nullptr, nullptr};

    void cboCZY_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdOptions_Click();
    bool optionsShown() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void reject() override; // Esc and the close box: as Cancel

private:
    void giveUp();
    bool findOperator(const QString& name);
};

} // namespace tv::dunsel
