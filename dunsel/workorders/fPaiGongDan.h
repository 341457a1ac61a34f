#pragma once
// The desktop's work-order window "派 工 单": takes the counter's orders (opening, move,
// reconnection, suspension, transfer) for the subscribers of the data file, numbers and prints
// them, turns a suspended subscriber's billing off and a reconnected one's on, and looks stored
// orders up by their number. One instance per process; its caption is its status line.

#include "DeskOrderStore.h"
#include "DesktopSeams.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {
class MainFrame;
}

namespace tv::dunsel {

// What the pick list of a name search gives back: the serial chosen ("" when cancelled) and the
// serial of the entry clicked last (the first entry when none was clicked).
struct PickOutcome {
    QString chosen;
    QString lastClicked;
};
// The pick list the name search shows, modal over the main window. Empty: the payment window's
// pick list in its pick-only mode (tests put their own choice here).
std::function<PickOutcome(const QList<DeskSubscriber>& rows)>& workOrderPicker();
// Where a work order goes to print: (values, preview). Empty: a print job of layout 4.
std::function<void(const QVariantList& values, bool preview)>& workOrderPrinter();

class fPaiGongDan : public QWidget, public WorkOrderHandoff {
    Q_OBJECT
public:
    explicit fPaiGongDan(QWidget* parent = nullptr);
    ~fPaiGongDan() override;

    static fPaiGongDan* instance();
    static fPaiGongDan* existing();
    static void destroyInstance();

    // Set by the payment window: the payer's name and address.
    QString strUser;
    QString strArress;

    QString sPaiGongDanNum;
    qint64 lPaiGongDanNum = 0;
    bool bHaveRecord = false;
    bool bEditing = false;
    bool bUserFound = false;
    std::optional<Money> sngYueZu; // the loaded subscriber's monthly rent; none until a level is found
    QString sBookmark;

    void ControlsEnabled(bool flag);
    void DoStatus(int iStatus);
    bool bCheckEnabled();
    void doSplash(bool bClear);
    DeskOrder UpdateField() const;
    void doPrint(bool bShowSetup);
    void SplashYongHu(bool bClear);
    void doFind();
    void doTxtSel(QLineEdit* txt);

    // WorkOrderHandoff
    void fillNewAccount(const QString& serial) override;
    void fillPayer(const PayerDetails& payer) override;

    const std::optional<DeskOrder>& currentOrder() const { return current_; }
    const std::optional<DeskSubscriber>& loadedSubscriber() const { return user_; }

    QLabel* lblHint;
    QLineEdit *txtLiuShuiHao, *txtDanWei, *txtGongdanBanHao;
    QComboBox* cboLeiXing;
    QGroupBox* Frame1;
    QLineEdit *txtYouXianBanHao, *txtName, *txtDanHua, *txtLianXiRen, *txtAddress;
    QGroupBox* Fraold;
    QLineEdit *txtoldBanHao, *txtoldDanWei, *txtoldName, *txtoldDanHua, *txtoldAddress;
    QLabel *Lold1, *Lold2, *Lold3, *Lold4, *Lold5;
    QDateEdit *dtpStar, *dtpEnd;
    QLineEdit* txtBeiZhu;
    QPushButton *cmdNew, *cmdCancel, *cmdEdit, *cmdDelete, *cmdDeleteAll, *cmdPrint, *cmdSetup, *cmdNewUser, *cmdShouFei;

public slots:
    void CmdNew_Click() override;
    void cmdEdit_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdDeleteAll_Click();
    void cmdNewUser_Click();
    void cmdShouFei_Click();
    void cboLeiXing_Change();
    void txtGongdanBanHao_KeyUp();
    // The clerk switched to another of the program's windows.
    void Form_Deactivate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void Form_Load();
    void ClearFieldTags();
    void paint(QWidget* w, bool white);
    void reportFailure(const std::exception& e);
    std::unique_ptr<DeskOrderStore> store() const;
    void loadSubscriber(const std::optional<DeskSubscriber>& s);
    void afterStored(const DeskOrder& typed, const StoredOrder& r, const DeskSubscriber& user);

    std::optional<DeskOrder> current_;
    std::optional<DeskSubscriber> user_;
    bool framed_ = false;
    bool refusingSwitch_ = false;
};

// The window's place in the program: the 派工 command (right "用户管理"), the getter the account
// and payment windows reach it through, and the refusal to leave it while an order is open.
void registerWorkOrderWindow(MainFrame& main);

} // namespace tv::dunsel
