#pragma once
// The frame of the system settings window (modal, caption "系统设置") both editions share: the
// three tabs "系统", "收费" and "用户" over their pages PicOptions, the buttons 确定, 取消 and 帮助,
// Ctrl+Tab to the next tab, the count of open windows and the centring on the screen. Each
// edition's fSetting derives from it, puts its controls on the pages and loads and saves them
// (GetSet, SaveSet); its constructor ends with finishSetup().

#include <QDialog>
#include <array>

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace tv {

class SettingWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingWindow(QWidget* parent = nullptr);
    ~SettingWindow() override;

    // Loads the controls from the stored settings.
    virtual void GetSet() = 0;
    // Stores the controls; false when nothing was stored (the window then stays open).
    virtual bool SaveSet() = 0;

    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 3> PicOptions{};

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    // OK: saves, and closes once the settings are stored.
    virtual void cmdOk_Click();
    void cmdHelp_Click();
    // Only the page of the chosen tab is shown and enabled.
    void selectTab(int index);

protected:
    // Loads the controls, shows the first tab, sizes the window for the largest page and centres
    // it. Called at the end of the edition's constructor (GetSet is its own then).
    void finishSetup();

private:
    void nextTab();
    QStackedWidget* pages_ = nullptr;
};

} // namespace tv
