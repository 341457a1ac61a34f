#pragma once
// The server edition's system settings window (modal): beside the per-user settings of section
// "System" both editions have, the subscriber-number counter liushuihao of the System row, typed
// here and stored with them; the free-month day runs from 0 to 31. OK tells the clerk the changes
// take effect at the next start and puts the new title on the main window at once.

#include "SettingWindow.h"

namespace tv::kalmor {

class fSetting : public SettingWindow {
    Q_OBJECT
public:
    explicit fSetting(QWidget* parent = nullptr);
    ~fSetting() override;

    void cmdOk_Click() override;

protected:
    // Notes the counter as shown, so that an OK leaving it alone does not write it back.
    void loadOwn() override;
    // The counter text: digits only, within what the column holds (an empty box is 0).
    bool checkOwn() override;
    // The counter is the write that can fail (the table); the settings follow only when it held.
    bool storeOwn() override;

private:
    qlonglong serial_ = 0;
    // The counter as the window showed it when it opened; empty when it could not be read.
    QString shownSerial_;
};

} // namespace tv::kalmor
