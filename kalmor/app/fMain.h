#pragma once
// The server edition's main window: its menu bar and the checks of the System row after the
// login, on the shared main window.

#include "MainWindow.h"

class QAction;

namespace tv::kalmor {

class fMain : public MainWindowOf<fMain> {
    Q_OBJECT
public:
    explicit fMain(QWidget* parent = nullptr);

    QAction* mnuDataIn = nullptr;

protected:
    bool afterLogin() override;
    // Only while the operators item is enabled, that is for the administrator; for any other
    // operator the button does nothing.
    bool mayOpenOperators() override;

private:
    bool checkSystemRow();
};

} // namespace tv::kalmor
