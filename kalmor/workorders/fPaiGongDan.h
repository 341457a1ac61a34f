#pragma once
// The work-order window "派 工 单": writes and browses the work orders of the register's
// subscribers (new account, move, reconnection, suspension, transfer, extra set). One instance
// per process; its caption is its status line.

#include "WorkOrderStore.h"
#include "WorkOrderWindow.h"

#include <QDateEdit>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;

namespace tv::kalmor {

class fPgdFind;

class fPaiGongDan : public workorders::OrderWindow<WorkOrderStore, WorkOrder, OrderSubscriber> {
    Q_OBJECT
public:
    explicit fPaiGongDan(QWidget* parent = nullptr);
    ~fPaiGongDan() override;

    static fPaiGongDan* instance() { return instanceOf<fPaiGongDan>(); }
    // The instance when it has been made, else nullptr (never makes it).
    static fPaiGongDan* existing() { return static_cast<fPaiGongDan*>(existingWindow()); }

    // Window state.
    qint64& lGongDanNum = counter_;
    QString& sGongDanNumSet = counterText_;
    QString sDateHead;
    bool bUseDate = false;
    QString sNewHuHao;
    bool& bHaveOrder = haveOrder_;
    QString& vBookmark = bookmark_; // number of the order to return to ("" when none)
    bool& bFoundYongHu = found_;
    int iOldZhuJi = 0;
    // An order's subscriber who could not be read has been told of in this turn of the event loop:
    // the steps after it that show the order again read him again, but do not say it twice.
    bool unreadTold_ = false;

    void SetNewColor(bool flag);
    void ControlsEnabled(bool flag) override;
    bool bCheckEnabled() override;
    void doSplash(bool bClear) override;
    void UpdateField(WorkOrder& order) const;
    void doPrint(bool bShowSetup) override;
    void SplashYongHu(bool bClear) override;
    bool CalcStatus(bool bStop, const QString& sFind);
    // A new order for an account: begun, the subscriber's number put into 流水号 and the first
    // business type chosen; with lookUp the subscriber is then looked up and shown (the search),
    // otherwise the look-up is left to the clerk (the account window).
    void startForAccount(const QString& huHao, bool lookUp);
    // The payment window's subscriber handed over: a new order started with his plate, name,
    // phone, type and address in the boxes (he is looked up by the window itself).
    void startForPayer(const QString& plate, const QString& name, const QString& phone, const QString& type,
                       const QString& address);

    QLineEdit* txtLeiXing;
    QDateEdit* DtpEnd;
    QGroupBox* frmOld;
    QLineEdit *txtHuHao, *txtYouXianPaiHao, *txtShenFenZhengHao, *txtZhuJi;
    QLineEdit *txtNewHuHao, *txtnewBanHao;
    QComboBox* cboNewQiYi;
    QLineEdit *txtnewName, *txtnewDanHua, *txtnewAddress, *txtNewShenFenZhengHao, *txtNewZhuJi;
    QLabel *lNew0, *Lnew1, *Lnew2, *Lnew3, *Lnew4, *Lnew5, *Lnew6, *Lnew7;
    QLabel* lbltitle;
    QPushButton* cmdFind;


public slots:
    void cmdFind_Click();
    void cmdShouFei_Click() override;
    void cmdNewUser_Click() override;
    void cmdCancel_Click() override;
    void cboLeiXing_Change() override;
    void txtNewZhuJi_KeyUp();
    // The clerk switched to this window.
    void Form_Activate() override;

    fPgdFind* findWindow() const { return find_; }

protected:
    std::optional<OrderSubscriber> findSubscriber(const QString& typed) override;
    void keyReleased(QObject* watched, int key) override;
    void statusShown() override;
    std::unique_ptr<WorkOrderStore> store() const override;
    void saveNewOrder() override;
    std::optional<OrderSubscriber> reloaded(const OrderSubscriber& loaded) const override;
    void ClearFieldTags() override;
    void saveEdit() override;
    void showRemaining() override;
    void afterDeleteAll(WorkOrderStore& s) override;

private:
    void buildUi();
    void Form_Load();
    // The set counts and a move's new plate number, checked against the register before anything
    // is stored; a refusal is told and points at its box.
    bool entryAcceptable();
    // Each text box takes no more characters than the columns it is stored in hold.
    void limitLengths();
    OrderEffect effectFromBoxes() const;

    fPgdFind* find_ = nullptr;
};

// Before a new order is stored: the effect's target (a key that matches nobody is told with a beep
// and two boxes, and fails with "no current record" so that nothing is stored) and, for a
// reconnection, the new end date, asked until a valid one is given or the clerk cancels the
// prompt (the result is then marked cancelled).
PreparedEffect prepareEffect(const WorkOrderStore& store, const OrderEffect& effect, const QDate& today);
// After the unit that stored the order: what the clerk is told of its effect.
void announceEffect(const SaveResult& stored);

} // namespace tv::kalmor
