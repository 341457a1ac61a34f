#pragma once
// The system settings window (modal): the per-user settings of section "System" and the
// subscriber-number counter liushuihao of the System row.

#include "SettingWindow.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tv {

class fSetting : public SettingWindow {
    Q_OBJECT
public:
    explicit fSetting(QWidget* parent = nullptr);
    ~fSetting() override;

    void GetSet() override;
    // Checks, then writes the settings and the counter; false (shown through the error box, and
    // nothing written) when the counter text is refused or the System row could not be stored.
    bool SaveSet() override;

    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdPath = nullptr;
    QLineEdit* txtBeiZhu = nullptr;
    QLineEdit* txtPayNumStart = nullptr;
    QLineEdit* txtDate = nullptr;
    QToolButton* UpDown1Up = nullptr;
    QToolButton* UpDown1Down = nullptr;
    QCheckBox* cekReMony = nullptr;
    QCheckBox* cekMoneyEdit = nullptr;
    QCheckBox* cekXueNaJing = nullptr;
    QLineEdit* txtAutoNum = nullptr;
    QCheckBox* CekCancelDate = nullptr;
    QLineEdit* txtPaigondDanBanHao = nullptr;

    void cmdOk_Click() override;
    // One click of the day spinner (+1 or -1), kept within 0..31.
    void UpDown1_Change(int step);
};

} // namespace tv
