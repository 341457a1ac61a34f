#pragma once
// The payment window "用户交费": find a subscriber, propose the span, compute the fee, take the
// money, store the charge, print the receipt, undo the newest charge. One instance per process.

#include "ChargeSheet.h"
#include "FeeRules.h"
#include "FeeStore.h"
#include "Handoffs.h"
#include "Money.h"
#include "PayWindow.h"

#include <QDateEdit>
#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tv::kalmor {

class fPayFind;

class fPay : public PayWindow {
    Q_OBJECT
public:
    explicit fPay(QWidget* parent = nullptr);
    ~fPay() override;

    // No wider than the work area of the main window on an 800 x 600 screen.
    QSize sizeHint() const override;

    // The process-wide instance, made on first use.
    static fPay* instance();
    static void destroyInstance();

    // ---- hand-offs: each shows the window and loads the subscriber handed over ----
    // An account just opened: his opening fees as its first charge, over the span it was opened
    // with; the receipt prints the fees.
    void takeOpeningFees(const OpeningFeeRequest& r);
    // A work order's business charge: the subscriber, the charge type, the sets the fee is
    // worked out from and, for a split move, the second subscriber renewed with the same charge.
    struct WorkOrderCharge {
        QString huHao;
        QString secondHuHao;
        QString chargeType;
        int oldSets = 0;
        // A suspension: the sets left, charged from today to the end of the year.
        bool suspension = false;
        QString suspendedSets;
    };
    void takeWorkOrderCharge(const WorkOrderCharge& w);
    // A batch of this desk stored charges up to `next`: the next charge here starts there, and
    // the number shown for the subscriber on view follows.
    void takeReceiptCounter(qint64 next, const QDate& today);

    // What the hand-offs left (read by tests and the found-subscribers list).
    bool opening() const { return sheet_.opening.has_value(); }
    const QString& secondSubscriber() const { return sheet_.secondHuHao; }
    qint64 receiptCounter() const { return sheet_.receiptCounter; }

    void SetDateStartEnd();
    void dtpStart_Click();
    void CalcFeiYong();
    void ClearText() override;
    void ClearTag();
    // Loads the subscriber with this number (false: gone, his type is missing, or he could not be
    // read, which is said and leaves the window empty). `stored`, when
    // given, is shown before the message of a load that fails: what was stored just before is
    // told first, then why the load failed.
    bool SetText(const QString& huHao, const QString& stored = QString());
    // Loads a subscriber the found-subscribers list was clicked on: his data, the span, the fee.
    void loadFromList(const QString& huHao);
    // The charge type's text; a text not in the list (an account opening's) is added to it.
    void setChargeType(const QString& text);

    // Controls the shared ones are laid out with, named as the clerks' documentation names them.
    QLineEdit *txtHuHao, *txtName, *txtDiZhi, *txtDianHua;
    QComboBox* cboQiYi;
    QLabel *lblAzRiQi, *lblZhuJi, *lblFenJi;
    QPushButton *cmdSel, *cmdClear;
    QDateEdit* dtpStart;
    QLabel* lblYeWufei;
    QLineEdit *txtZhuJiFei, *txtFenJiFei;
    QLabel* lblYingJiao;
    QTreeWidget* Lvw;
    QPushButton* cmdDelete;

    // The subscriber on view (as read when he was loaded).
    const std::optional<Subscriber>& loaded() const { return sheet_.loaded; }
    // The found-subscribers list this window's search shows (made on first use).
    fPayFind* payFind();

public slots:
    void cmdSel_Click() { search(); }
    void cmdDelete_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The boxes the clerk types in take a white ground while open and the buttons' colour while
    // closed.
    void typingSet(bool open) override;

    bool enterTaken(QObject* watched) override;
    void enterToSearch(QObject* watched) override;
    void enterWhileFound() override;
    void escape() override { ClearText(); }
    std::optional<QString> searchText() const override { return txtHuHao->text(); }
    bool loadNamed(const QString& huHao) override;
    bool pickFound(const QString& huHao) override;
    void foundNone(const QString& huHao) override;
    void searchFailed(const std::exception& e) override;
    Money toCollect() const override;
    bool readyToRecord() override;
    QString confirmation() const override;
    bool record() override;
    void printStored() override;
    void recorded() override;
    bool countsChange() override { return !clearing_; }
    std::optional<QString> historyKey() const override;
    void showHistoryQuery(const QString& key, const QString& title) override;
    std::optional<LoadedRow> loadedRow() const override;
    QString shownName() const override { return txtName->text(); }
    void startWorkOrder(const WorkOrderFields& fields) override;
    void printShown(bool bShowSetup) override;
    bool checkRight(const QString& right) override;
    Db* db() const override;

private:
    void buildUi();
    void loadWindow();
    std::unique_ptr<FeeStore> store() const;
    void loadFound(const QString& huHao);
    // The span proposed for a subscriber just loaded.
    void proposeYear();
    // Loads him, or clears the window when he was not found.
    void loadOrClear(const std::optional<Subscriber>& found);
    bool chooseFromList(const SearchResult& result, FeeStore& store, QString* chosen);
    void cboLei_Change();
    void txtMonth_Change();
    void recomputeFromPickers();
    // The amounts of the boxes as they are stored and printed (each to the fen).
    Amounts currentAmounts() const;
    // True (and said, naming the box) when a money box holds no amount to the fen or one below 0,
    // or the amounts would take less than nothing.
    bool typedAmountsRefused();
    // Follows PayNumStart when another window of this desk (a batch) has moved it on.
    void refreshCounter();

    ChargeSheet sheet_;
    // The receipt's 序号: nothing sets it, so the receipt prints 0.
    double XiHao = 0;
    bool clearing_ = false;
    bool deriving_ = false;
    fPayFind* find_ = nullptr;
};

} // namespace tv::kalmor
