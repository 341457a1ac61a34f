#pragma once
// The formula builder "金额表达式生成": the clerk composes a late-fee or discount formula from
// value codes and operators, tries it on fixed test values and hands an accepted one back.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv::tariffs {

// The test values a formula must give a positive result for.
inline constexpr double kTestOwed = 1000000000.0; // Q
inline constexpr float kTestDays = 360.0f;        // D
inline constexpr double kTestPaid = 100000000.0;  // J

class fMoneyMode : public QDialog {
    Q_OBJECT
public:
    // `accepted` receives the formula on 确定; 取消 leaves it as it was.
    explicit fMoneyMode(QString* accepted, QWidget* parent = nullptr);

    // True for a discount formula (code J), false for a late-fee formula (codes Q and D).
    bool bYHE = false;

    QListWidget* Lst = nullptr;  // value codes, filled by the caller
    QListWidget* LstF = nullptr; // operators
    QLineEdit* txtMoney = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCanCel = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdHelp = nullptr;

    // The value of the formula on the test values (0 when it fails, after the error box).
    double testValue();
    void cmdTest_Click();
    void cmdOk_Click();
    void cmdCanCel_Click();

    // How the dialog is run modally; tests replace it to work the dialog without blocking.
    static std::function<int(fMoneyMode&)>& runner();
    int run();

private:
    QString* accepted_;
};

} // namespace tv::tariffs
