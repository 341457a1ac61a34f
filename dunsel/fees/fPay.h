#pragma once
// The desktop payment window "用户交费--回车确认 F5 清空 ESC 退出": find a subscriber, choose
// monthly rent or a one-off charge, work out what is due, take the money, store the payment with
// the subscriber's new balance and paid-up date, print the receipt, and start a work order. One
// instance per process, a child window of the main window.

#include "DesktopSeams.h"
#include "PaymentRules.h"
#include "PaymentStore.h"
#include "TypedAmount.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPushButton;

namespace tv {
class MainFrame;
}

namespace tv::dunsel {

class fPay : public QWidget, public PaymentHandoff {
    Q_OBJECT
public:
    explicit fPay(QWidget* parent = nullptr);
    ~fPay() override;

    // The window of the process (null until loaded and after it is closed).
    static fPay* current();
    // Loads it when needed, shows it in the main window and focuses the search box.
    static fPay& showIn(MainFrame& main);

    void searchFor(const QString& cableNo) override;

    // Loads this subscriber into the window.
    void SetText(const Payer& payer);
    void ClearText();
    void SetEdit(bool bEdit);
    // Works out the amounts from the boxes; false when the months or the extra charge are not
    // acceptable (nothing is due then).
    bool JiaoFeiStatus();
    void PrintPay(bool bShowSetup);
    // The search of the text in txtYouXian (its Enter).
    void search();
    // The keyword search's field order, as lstItems holds it.
    QStringList searchOrder() const;

    // The subscriber loaded (his key held from the load); empty when none.
    const std::optional<Payer>& loaded() const { return loaded_; }
    bool bIsFind = false;
    qint64 lPayNum = 2;
    QString sPayNum;
    // The amounts as last worked out.
    const Amounts& amounts() const { return amounts_; }
    // A payment is pending: 收费 is armed.
    bool pending() const;

    QLineEdit* txtYouXian;
    QLabel *lblName, *lblYongHu, *lblDate, *lblLeiXing, *lblZT, *lblYiCiFeiYong, *lblYueZu, *lblAddress;
    QListWidget* lstItems;
    QPushButton* cmdSorted;
    QComboBox* cboLei;
    QLabel* lblCiShu;
    QLineEdit* txtMonth;
    QDateEdit* DtpEnd;
    QLineEdit* txtJiaoLai;
    QLabel *lblZhaoShu, *lblYuE;
    QLineEdit* txtYingJiao;
    QLabel *lblShiJiao, *lblYouHui;
    QLineEdit *txtXNJ, *txtYouHui;
    QComboBox* cboPayModal;
    QLabel *lblPayNum, *lblJiaofeiDate;
    QLineEdit* txtBeiZhu;
    QComboBox* cboAddFei;
    QLineEdit* txtAddFei;
    QPushButton *cmdPay, *cmdPrint, *cmdPrintSetup, *cmdPaiGong, *cmdDangAn;

public slots:
    void cmdPay_Click();
    void cmdSorted_Click();
    void cmdDangAn_Click();
    void cmdPaiGong_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void loadWindow();
    bool handleKey(QObject* watched, QKeyEvent* ke);
    void enterKey(QObject* watched);
    void cboLei_Click();
    void cboAddFei_Change();
    void txtMonth_Change();
    void txtJiaoLai_Change();
    void colour();
    void userChanged(); // the clerk changed an input: a recorded payment may be taken again
    void subWindowActivated(QMdiSubWindow* w);
    ReceiptInputs receiptInputs() const;
    // After the store refused a payment: the subscriber as the file now holds him.
    void reloadAfterRefusal(const Payer& loaded, const PaymentResult& r);
    std::unique_ptr<PaymentStore> store() const;
    bool showPickList(const PayerSearch& found);
    QDate computedEnd() const;
    // Says why the amounts cannot be worked out (the months, or the first money box whose text
    // is no amount) and puts the focus there.
    void tellWhyNoAmounts();
    // True (and said) when the amount due, the amount collected or the discount is below 0.
    bool refuseNegative();

    std::optional<Payer> loaded_;
    std::optional<Payer> picked_; // the pick list's current subscriber
    Level level_;
    Money rate_;
    Amounts amounts_;
    bool amountsValid_ = false;
    struct BoxFault {
        QLineEdit* box;
        QString label;
        AmountFault fault;
    };
    std::optional<BoxFault> boxFault_; // the first money box that refused its text
    QDate dtOldEnd;
    QString sBeiZhu;
    bool bReReadMony = true;
    bool bMoneyEdit = true;
    int payWidth_ = 7;
    bool loading_ = false;
    bool recording_ = false;
    bool warning_ = false;
    // After a recorded payment 收费 stays unarmed until the clerk searches anew or changes an
    // amount: repeated Enter presses cannot record the same payment twice.
    bool rearmNeeded_ = false;
    // The clerk typed the cash handed over, for the amount to collect presetFor_.
    bool cashTyped_ = false;
    Money presetFor_;
    QString paidCable_;
    // A discount the clerk typed (where the settings let him) and the amount due it was typed
    // for: it stands until that amount changes, when the formula works the discount out again.
    std::optional<Money> typedDiscount_;
    Money typedForDue_;
};

// Where a receipt goes: by default the print engine (printJob); tests see the values.
std::function<void(const QVariantList& values, bool preview)>& receiptPrinter();

// Registers the payment command (mnuSFLR) with the main window and the payment window's getter
// for the other windows.
void registerPaymentWindow(MainFrame& main);

} // namespace tv::dunsel
