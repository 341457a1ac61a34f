#pragma once
// The server edition's login window: opens the server database or the local file (doLoadDATA),
// asking for another server name while it fails; the shared login window does the rest.

#include "LoginWindow.h"

namespace tv::kalmor {

class fEnter : public LoginWindow {
    Q_OBJECT
public:
    explicit fEnter(QWidget* parent = nullptr);

    // Opens the data and fills the operator list; asks for another server name while it fails.
    // When the clerk gives up, the window is closed and the main window's bUnload is set.
    void doLoadDATA() override;
};

} // namespace tv::kalmor
