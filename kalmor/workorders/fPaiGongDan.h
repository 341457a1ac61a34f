#pragma once
// The work-order window "派 工 单": writes and browses the work orders of the register's
// subscribers (new account, move, reconnection, suspension, transfer, extra set). One instance
// per process; its caption is its status line.

#include "WorkOrderStore.h"

#include <QDateEdit>
#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv::workorders {

class fPgdFind;

class fPaiGongDan : public QWidget {
    Q_OBJECT
public:
    explicit fPaiGongDan(QWidget* parent = nullptr);
    ~fPaiGongDan() override;

    static fPaiGongDan* instance();
    // The instance when it has been made, else nullptr (never makes it).
    static fPaiGongDan* existing();
    static void destroyInstance();

    // Public members the payment window fills before it shows this window.
    QString stpUser;
    QString strArress;

    // Window state.
    qint64 lGongDanNum = 0;
    QString sGongDanNumSet;
    QString sDateHead;
    bool bUseDate = false;
    QString sNewHuHao;
    bool bHaveOrder = false;
    QString vBookmark; // number of the order to return to ("" when none)
    bool bEditing = false;
    bool bFoundYongHu = false;
    int iOldZhuJi = 0;

    void SetNewColor(bool flag);
    void ControlsEnabled(bool flag);
    void DoStatus(int iStatus);
    bool bCheckEnabled();
    void doSplash(bool bClear);
    void doTxtSel(QLineEdit* txt);
    void UpdateField(WorkOrder& order) const;
    void doPrint(bool bShowSetup);
    void doFind();
    void SplashYongHu(bool bClear);
    bool CalcStatus(bool bStop, const QString& sFind);

    // The order the window stands on (the shared work-order recordset's current row).
    const std::optional<WorkOrder>& currentOrder() const { return current_; }
    // The subscriber loaded by the lookup (the subscriber recordset's current row).
    const std::optional<OrderSubscriber>& loadedSubscriber() const { return user_; }

    QLineEdit *txtLiuShuiHao, *txtGongdanBanHao;
    QComboBox* cboLeiXing;
    QLineEdit* txtLeiXing;
    QDateEdit *dtpStar, *DtpEnd;
    QLineEdit* txtBeiZhu;
    QGroupBox* frmOld;
    QLineEdit *txtHuHao, *txtYouXianPaiHao, *txtName, *txtDanHua, *txtLianXiRen, *txtAddress, *txtShenFenZhengHao, *txtZhuJi;
    QGroupBox* Fraold;
    QLineEdit *txtNewHuHao, *txtnewBanHao;
    QComboBox* cboNewQiYi;
    QLineEdit *txtnewName, *txtnewDanHua, *txtnewAddress, *txtNewShenFenZhengHao, *txtNewZhuJi;
    QLabel *lNew0, *Lnew1, *Lnew2, *Lnew3, *Lnew4, *Lnew5, *Lnew6, *Lnew7;
    QLabel* lbltitle;
    QPushButton *cmdNew, *cmdEdit, *cmdDelete, *cmdDeleteAll, *cmdFind, *cmdNewUser, *cmdShouFei, *cmdPrint, *cmdSetup, *cmdCancel;

public slots:
    void CmdNew_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdDeleteAll_Click();
    void cmdFind_Click();
    void cmdShouFei_Click();
    void cmdNewUser_Click();
    void cmdCancel_Click();
    void cboLeiXing_Change();
    void txtGongdanBanHao_KeyUp();
    void txtNewZhuJi_KeyUp();
    // The clerk switched to another of the program's windows (not a message box's activation).
    void Form_Deactivate();
    // The clerk switched to this window.
    void Form_Activate();

    fPgdFind* findWindow() const { return find_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A failed action: its description goes to the caption and to the error box.
    void reportFailure(const std::exception& e);
    void buildUi();
    void Form_Load();
    void ClearFieldTags();
    // The set counts and a move's new plate number, checked against the register before anything
    // is stored; a refusal is told and points at its box.
    bool entryAcceptable();
    // Each text box takes no more characters than the columns it is stored in hold.
    void limitLengths();
    void paint(QWidget* w, bool white);
    std::unique_ptr<WorkOrderStore> store() const;
    OrderEffect effectFromBoxes() const;
    void showOrder(const std::optional<WorkOrder>& o);

    std::optional<WorkOrder> current_;
    std::optional<OrderSubscriber> user_;
    fPgdFind* find_ = nullptr;
    bool refusingSwitch_ = false;
    bool framed_ = false;
};

} // namespace tv::workorders
