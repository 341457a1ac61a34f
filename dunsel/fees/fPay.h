#pragma once
// The desktop payment window "用户交费--回车确认 F5 清空 ESC 退出": find a subscriber, choose
// monthly rent or a one-off charge, work out what is due, take the money, store the payment with
// the subscriber's new balance and paid-up date, print the receipt, and start a work order. One
// instance per process, a child window of the main window.

#include "DesktopSeams.h"
#include "PayWindow.h"
#include "PaymentSheet.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QListWidget;
class QMdiSubWindow;

namespace tv {
class MainFrame;
}

namespace tv::dunsel {

class fPay : public PayWindow, public PaymentHandoff {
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
    void ClearText() override;
    // A payment is pending: 收费 is armed (a switch or a close waits for it).
    bool pending() const;
    // Works out the amounts from the boxes; false when the months or the extra charge are not
    // acceptable (nothing is due then).
    bool JiaoFeiStatus();
    // The keyword search's field order, as lstItems holds it.
    QStringList searchOrder() const;

    // The subscriber loaded (his key held from the load); empty when none.
    const std::optional<Payer>& loaded() const { return sheet_.loaded(); }
    // The amounts as last worked out.
    const Amounts& amounts() const { return sheet_.amounts(); }

    // Controls the shared ones are laid out with.
    QLabel *lblName, *lblYongHu, *lblDate, *lblYiCiFeiYong, *lblYueZu, *lblAddress;
    QListWidget* lstItems;
    QPushButton* cmdSorted;
    QLabel* lblCiShu;
    QLabel* lblYuE;
    QLineEdit* txtYingJiao;
    QLabel* lblShiJiao;
    QComboBox* cboPayModal;
    QLabel* lblJiaofeiDate;
    QComboBox* cboAddFei;
    QLineEdit* txtAddFei;

public slots:
    void cmdSorted_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    void enterToSearch(QObject* watched) override;
    void enterWhileFound() override;
    void escape() override;
    bool editionKey(QObject* watched, QKeyEvent* ke) override;
    std::optional<QString> searchText() const override;
    bool loadNamed(const QString& typed) override;
    bool pickFound(const QString& typed) override;
    void foundNone(const QString& typed) override;
    void searchFailed(const std::exception& e) override;
    void searchEnded() override;
    Money toCollect() const override { return amounts().collect; }
    bool readyToRecord() override;
    QString confirmation() const override;
    bool record() override;
    void printStored() override;
    void recorded() override;
    bool countsChange() override;
    std::optional<QString> historyKey() const override;
    void showHistoryQuery(const QString& key, const QString& title) override;
    void typingSet(bool open) override;
    std::optional<LoadedRow> loadedRow() const override;
    QString shownName() const override;
    void startWorkOrder(const WorkOrderFields& fields) override;
    void printShown(bool bShowSetup) override;
    bool checkRight(const QString& right) override;
    Db* db() const override;

private:
    // The clerk is held to a pending payment: switching to another of the program's windows
    // brings this one back with a warning, and closing asks first.
    void holdPendingPayment();
    void subWindowActivated(QMdiSubWindow* w);
    // Closing: false (and the close refused) while a pending payment is not given up.
    bool mayClose();
    bool warning_ = false;

    void buildUi();
    void loadWindow();
    void cboLei_Click();
    void cboAddFei_Change();
    void txtMonth_Change();
    void colour();
    // What the boxes hold, for the sheet.
    PaymentBoxes boxes() const;
    // After the store refused a payment: the subscriber as the file now holds him.
    void reloadAfterRefusal(const PaymentResult& r);
    std::unique_ptr<PaymentStore> store() const;
    bool showPickList(const PayerSearch& found);
    // Makes this the active child window of the main window, with the focus in the search box.
    void comeToFront();
    // Says why the amounts cannot be worked out (the months, or the first money box whose text
    // is no amount) and puts the focus there.
    void tellWhyNoAmounts();
    // True (and said) when the amount due, the amount collected or the discount is below 0.
    bool refuseNegative();
    // True (and said, with the focus on the type) when an extra charge has no type to print.
    bool refuseUnnamedExtra();

    PaymentSheet sheet_;
    std::optional<Payer> picked_; // the pick list's current subscriber
    bool pickFailed_ = false;     // the pick list's last pick could not be read (and was told)
    bool loading_ = false;
};

// Where a receipt goes: by default the print engine (printJob); tests see the values.
std::function<void(const QVariantList& values, bool preview)>& receiptPrinter();

// Registers the payment command (mnuSFLR) with the main window and the payment window's getter
// for the other windows.
void registerPaymentWindow(MainFrame& main);

} // namespace tv::dunsel
