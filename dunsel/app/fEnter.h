#pragma once
// The desktop login: locates and opens the data file (doLoadDATA), and besides the login of the
// shared login window offers to repair, restore or compact the data file first.

#include "LoginWindow.h"

class QRadioButton;

namespace tv::dunsel {

class fEnter : public LoginWindow {
    Q_OBJECT
public:
    explicit fEnter(QWidget* parent = nullptr);

    // Opens the data file named by the setting DataPath, or (without one) the file the clerk
    // chooses, and fills the operator list. While it fails the clerk is asked whether to stop;
    // No brings the file dialog again, Yes closes the login and sets the main window's bUnload.
    void doLoadDATA() override;

    QPushButton* cmdOptions = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optDo[4] = {nullptr, nullptr, nullptr, nullptr};

    void cmdOptions_Click();
    bool optionsShown() const;

protected:
    // The maintenance options: the tool checks the operator's right and closes and reopens the
    // data itself; the login window stays open.
    bool runOption(const QString& name, const QString& password) override;
    // The log is opened anew for the operator's session.
    void loggedIn() override;
};

} // namespace tv::dunsel
