#pragma once
// The system settings window (modal, caption "系统设置") both editions have: the three tabs "系统",
// "收费" and "用户" over their pages PicOptions, the buttons 确定, 取消 and 帮助, Ctrl+Tab to the
// next tab, the count of open windows and the centring on the screen; the controls both editions
// show, the loading of the per-user settings of section "System" and of the serial counter
// liushuihao of the System row, and the checked saving of the settings.
//
// Every typed value is checked before anything is stored: the receipt and work-order counters are
// numbers the counters' reader takes, the free-month day a whole number within the edition's
// range. A refused value is named in a message and focused, and nothing at all is written.
//
// Each edition's fSetting derives from it: it hands in its defaults and texts, adds the rows of
// its own to the pages (the hooks below), checks and stores what only it has, and its constructor
// ends with finishSetup().

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace tv {

class RecordSet;

// The checks of the typed settings; each returns the text to store (blanks around dropped) or
// nothing when the text is refused.
namespace settingcheck {
// A counter the windows advance (PayNumStart, PaiGongDanNum): 1 to 18 digits, at most
// kMaxCounterSetting, as readCounter takes it.
std::optional<QString> counter(const QString& typed);
// The free-month day (CalcDate): a whole number from `first` to 31.
std::optional<QString> day(const QString& typed, int first);
} // namespace settingcheck

// What differs between the editions' settings windows.
struct SettingEdition {
    // The defaults shown for keys not stored yet.
    QString moneyEdit, payNumStart, useDate, calcDate;
    // The lowest day of the free-month day box (the highest is 31).
    int firstDay = 0;
    // The caption of cekXueNaJing.
    QString lateFeeCaption;
    // Whether txtAutoNum can be typed into, and the keys it takes.
    bool serialEditable = true;
    QString serialKeys;
};

class SettingWindow : public QDialog {
    Q_OBJECT
public:
    SettingWindow(SettingEdition edition, QWidget* parent = nullptr);
    ~SettingWindow() override;

    // Loads the controls from the stored settings and the System row.
    virtual void GetSet();
    // Checks every typed value, then stores the settings and logs "系统设置"; false otherwise: a
    // refused field is named and focused and nothing is stored, a store that failed is shown and
    // nothing is logged.
    virtual bool SaveSet();

    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 3> PicOptions{};

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    // 系统
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdPath = nullptr;
    // 收费
    QLineEdit* txtBeiZhu = nullptr;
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

    // OK: saves, and closes once the settings are stored.
    virtual void cmdOk_Click();
    void cmdHelp_Click();
    // Only the page of the chosen tab is shown and enabled.
    void selectTab(int index);
    // One click of the day spinner (+1 or -1), kept within the edition's range.
    void UpDown1_Change(int step);

protected:
    // Builds the pages, loads the controls, shows the first tab, sizes the window for the largest
    // page and centres it. Called at the end of the edition's constructor.
    void finishSetup();

    // The edition's own rows: under the background picture on 系统, under the remark on 收费.
    virtual void addSystemRows(QWidget* /*page*/, QFormLayout* /*form*/) {}
    virtual void addFeeRows(QWidget* /*page*/, QFormLayout* /*form*/) {}
    // Loads the edition's own controls.
    virtual void loadOwn() {}
    // Checks the edition's own typed values, before the shared ones; false once one is refused.
    virtual bool checkOwn() { return true; }
    // Stores what only the edition stores, once every value passed; false when it could not.
    virtual bool storeOwn() { return true; }

    // A line box and a check box on `page`.
    static QLineEdit* lineBox(QWidget* page, const char* name);
    static QCheckBox* checkBox(QWidget* page, const char* name, const QString& caption);
    // The stored setting `key` of section "System", or `def` when it is not stored.
    static QString setting(const char* key, const QString& def);
    // Stores it; AppError when the settings file does not take it.
    static void storeSetting(const char* key, const QString& value);
    // The System row, opened on first use and placed on its record.
    static RecordSet& systemRow();
    // Names a refused value, shows its tab and focuses its box; always false.
    bool refuse(int tab, QLineEdit* box, const QString& message);

private:
    void buildPages();
    void nextTab();
    SettingEdition edition_;
    QStackedWidget* pages_ = nullptr;
};

} // namespace tv
