#pragma once
// The found-subscribers list "查找到的用户": the hits of a search, one row each, from which the
// clerk picks one (for the payment window, or in pick mode for a work order), adds or removes
// rows by hand and prints the list. One process-wide window that keeps its rows between uses.

#include "FeeStore.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv::kalmor {

class fPay;

class fPayFind : public QDialog {
    Q_OBJECT
public:
    explicit fPayFind(QWidget* parent = nullptr);

    // Empties the list and adds one row per subscriber (with state pictures when asked), then
    // selects the first row; the rows are the ones behind the list from now on. `capped`: the
    // search found more than it listed, which is said.
    void fill(const QList<Subscriber>& rows, bool pictures, bool capped);
    // What a work order opens the list for: `rows` listed without pictures, shown modally in pick
    // mode (a click loads nobody anywhere); the 户号 chosen, "" when none.
    QString pickForWorkOrder(const QList<Subscriber>& rows, bool capped);
    // What the searches open it for in payment mode: `rows` listed with their state pictures, the
    // first selected and the count said.
    void listForPayment(const QList<Subscriber>& rows, bool capped);
    // The 户号 of the subscriber chosen; "" when none.
    QString chosen() const { return sName; }
    const QList<Subscriber>& rows() const { return rUser; }
    bool pickMode() const { return bTagPaiGong; }
    // The payment window a click loads the subscriber into (payment mode).
    void setPayWindow(fPay* pay) { pay_ = pay; }
    // Shows the window modally, owned by the main window; returns when it is hidden or closed.
    void showModal();

    // The state picture of a subscriber: 1 suspended, 2 in arrears, 3 paid ahead, 4 due today.
    static int statePicture(const Subscriber& s, const QDate& today);

    QTreeWidget* lst;
    QLabel *lblCount, *Label1;
    QPushButton *OKButton, *cmdPrint, *cmdAdd, *cmdRemove;
    QFrame* Frame1;
    QLabel *Label3, *Label2, *lbl;
    QLineEdit *txtMonth, *txtXNJ;
    QPushButton *cmdShouFei, *cmdPrintSf, *printSel;

public slots:
    void lst_ItemClick(QTreeWidgetItem* item);
    void OKButton_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdPrint_Click();
    void lst_ColumnClick(int column);
    // The batch panel: charge every listed subscriber, print the receipts of all rows or of the
    // ticked ones through the payment window.
    void cmdShouFei_Click();
    void cmdPrintSf_Click();
    void printSel_Click();
    // Esc gives the list up as closing it does: nobody is chosen.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* addRow(const Subscriber& s, int picture);
    void renumber();
    // The count text, as many as the list now holds.
    void showCount();
    // Receipts of the listed subscribers (all rows, or the ticked ones), printed from the charge
    // rows stored: those of the last batch of this list, or each subscriber's newest charge when
    // the list has had no batch. One print document; no receipt number is used up.
    void printReceipts(bool tickedOnly);
    void markRow(int row);
    // Writes each row's end date (and state picture) from the rows behind the list.
    void showEndDates();
    const Subscriber* findRow(const QString& huHao, const QString& plate) const;
    QString sName;            // 户号 of the subscriber chosen; "" when none
    QList<Subscriber> rUser;  // the rows behind the list
    bool bTagPaiGong = false; // pick mode (work orders)
    QPointer<fPay> pay_;
    QHash<QString, QString> batchNumbers_; // 户号 -> receipt number of the last batch of this list
};

// The values of a receipt of a stored charge row, for the subscriber at this list position.
QVariantList batchReceiptValues(const Subscriber& s, const ChargeRow& c, int position, const QString& issuer);

} // namespace tv::kalmor
