#pragma once
// The desktop edition's system settings (section "System" of the per-user settings): title and
// the reset to the initial-entry phase; the payment remark, the arrears limit for switching
// billing off, the receipt counter, the free-month day, the amount confirmation, the lock on
// hand-changed fees and the daily late-fee question; the subscriber serial (shown only), the
// date prefix of serials and the work-order counter.
//
// Every typed value is checked before anything is stored: the two counters are 1 to 18 digits,
// the free-month day a whole number 1 to 31, the arrears limit an amount not below 0. A refused
// value is named in a message and focused, and nothing at all is written.

#include "SettingWindow.h"

#include <QString>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tv::dunsel {

class AdminHost;

// The checks of the typed settings, one per field; each returns the text to store (blanks around
// dropped) or nothing when the text is refused.
namespace settingcheck {
std::optional<QString> counter(const QString& typed);  // PayNumStart, PaiGongDanNum
std::optional<QString> day(const QString& typed);      // CalcDate
std::optional<QString> amount(const QString& typed);   // AutoStop
} // namespace settingcheck

class fSetting : public SettingWindow {
    Q_OBJECT
public:
    // The host is told when the initial-entry phase is restored (null: nobody to tell).
    explicit fSetting(AdminHost* host, QWidget* parent = nullptr);
    ~fSetting() override;

    void GetSet() override;
    // Checks every field, then stores the ten settings and logs "系统设置"; false (with the
    // refused field named and focused, nothing stored) when a value is refused.
    bool SaveSet() override;

    // 系统
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdPath = nullptr;
    QPushButton* cmdReset = nullptr;
    QLabel* lblReset = nullptr;
    // 收费
    QLineEdit* txtBeiZhu = nullptr;
    QLineEdit* txtAutoStop = nullptr;
    QLineEdit* txtPayNumStart = nullptr;
    QLineEdit* txtDate = nullptr;
    QToolButton* UpDown1Up = nullptr;
    QToolButton* UpDown1Down = nullptr;
    QCheckBox* cekReMony = nullptr;
    QCheckBox* cekMoneyEdit = nullptr;
    QCheckBox* cekXueNaJing = nullptr;
    // 用户
    QLineEdit* txtAutoNum = nullptr;
    QCheckBox* CekCancelDate = nullptr;
    QLineEdit* txtPaigondDanBanHao = nullptr;

    // Asks, and on Yes puts the system back into its initial-entry phase at once (whatever
    // becomes of the window afterwards).
    void cmdReset_Click();
    // One click of the day spinner (+1 or -1), kept within 1..31.
    void UpDown1_Change(int step);

private:
    bool refuse(int tab, QLineEdit* box, const QString& message);

    AdminHost* host_;
};

} // namespace tv::dunsel
