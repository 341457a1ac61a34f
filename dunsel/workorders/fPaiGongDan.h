#pragma once
// The desktop's work-order window "派 工 单": takes the counter's orders (opening, move,
// reconnection, suspension, transfer) for the subscribers of the data file, numbers and prints
// them, turns a suspended subscriber's billing off and a reconnected one's on, and looks stored
// orders up by their number. One instance per process; its caption is its status line.

#include "DeskOrderStore.h"
#include "DesktopSeams.h"
#include "WorkOrderWindow.h"

#include <functional>
#include <memory>
#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;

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

class fPaiGongDan : public workorders::OrderWindow<DeskOrderStore, DeskOrder, DeskSubscriber>, public WorkOrderHandoff {
    Q_OBJECT
public:
    explicit fPaiGongDan(QWidget* parent = nullptr);

    static fPaiGongDan* instance() { return instanceOf<fPaiGongDan>(); }
    static fPaiGongDan* existing() { return static_cast<fPaiGongDan*>(existingWindow()); }

    QString& sPaiGongDanNum = counterText_;
    qint64& lPaiGongDanNum = counter_;
    bool& bHaveRecord = haveOrder_;
    bool& bUserFound = found_;
    std::optional<Money> sngYueZu; // the loaded subscriber's monthly rent; none until a level is found
    QString& sBookmark = bookmark_;

    void ControlsEnabled(bool flag) override;
    bool bCheckEnabled() override;
    void doSplash(bool bClear) override;
    DeskOrder UpdateField() const;
    void doPrint(bool bShowSetup) override;
    void SplashYongHu(bool bClear) override;

    // WorkOrderHandoff
    void startForAccount(const QString& serial) override;
    void startForPayer(const PayerDetails& payer) override;

    QLabel* lblHint;
    QLineEdit* txtDanWei;
    QGroupBox* Frame1;
    QLineEdit* txtYouXianBanHao;
    QLineEdit *txtoldBanHao, *txtoldDanWei, *txtoldName, *txtoldDanHua, *txtoldAddress;
    QLabel *Lold1, *Lold2, *Lold3, *Lold4, *Lold5;
    QDateEdit* dtpEnd;

public slots:
    void CmdNew_Click() override { OrderWindow::CmdNew_Click(); }
    void cmdCancel_Click() override;
    void cmdNewUser_Click() override;
    void cmdShouFei_Click() override;
    void cboLeiXing_Change() override;

protected:
    std::unique_ptr<DeskOrderStore> store() const override;
    void saveNewOrder() override;
    std::optional<DeskSubscriber> findSubscriber(const QString& typed) override;
    std::optional<DeskSubscriber> reloaded(const DeskSubscriber& loaded) const override;
    void ClearFieldTags() override;
    void saveEdit() override;
    void showRemaining() override;
    void afterDeleteAll(DeskOrderStore& s) override;
    void statusShown() override;

private:
    void buildUi();
    void Form_Load();
    void afterStored(const DeskOrder& typed, const StoredOrder& r, const DeskSubscriber& user);
};

// The window's place in the program: the 派工 command (right "用户管理"), the getter the account
// and payment windows reach it through.
void registerWorkOrderWindow(MainFrame& main);

} // namespace tv::dunsel
