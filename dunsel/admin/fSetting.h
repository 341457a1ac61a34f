#pragma once
// The desktop edition's system settings (section "System" of the per-user settings): beside what
// both editions have, the reset to the initial-entry phase on 系统 and the arrears limit for
// switching billing off on 收费; the subscriber serial is shown only, and the free-month day runs
// from 1 to 31. The arrears limit is an amount not below 0, checked before anything is stored.

#include "SettingWindow.h"

#include <QString>
#include <optional>

class QLabel;

namespace tv::settingcheck {
// The arrears limit (AutoStop): an amount in yuan not below 0; the text to store (blanks around
// dropped) or nothing when it is refused.
std::optional<QString> amount(const QString& typed);
} // namespace tv::settingcheck

namespace tv::dunsel {

class AdminHost;

class fSetting : public SettingWindow {
    Q_OBJECT
public:
    // The host is told when the initial-entry phase is restored (null: nobody to tell).
    explicit fSetting(AdminHost* host, QWidget* parent = nullptr);
    ~fSetting() override;

    // 系统
    QPushButton* cmdReset = nullptr;
    QLabel* lblReset = nullptr;
    // 收费
    QLineEdit* txtAutoStop = nullptr;

    // Asks, and on Yes puts the system back into its initial-entry phase at once (whatever
    // becomes of the window afterwards).
    void cmdReset_Click();

protected:
    void addSystemRows(QWidget* page, QFormLayout* form) override;
    void addFeeRows(QWidget* page, QFormLayout* form) override;
    void loadOwn() override;
    bool checkOwn() override;
    bool storeOwn() override;

private:
    AdminHost* host_;
    QString autoStop_; // the checked arrears limit, stored with the other settings
};

} // namespace tv::dunsel
