#pragma once
// The desktop's account window (开户): one account of 用户资料 at a time, with opening (and the
// opening balance of the initial entry), editing, deleting, finding by cable number and by serial,
// the registration form and the move records, and the hand-off to the work-order window.

#include "AccountStore.h"
#include "DesktopSeams.h"

#include <QDate>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QToolButton;

namespace tv {
class Db;
class MainFrame;
class RecordSet;
} // namespace tv

namespace tv::dunsel {

// The navigation bar over the accounts: first, previous, next, last, and its caption.
class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr);
    void setCaption(const QString& text);
    QString caption() const;
    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrevious = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnLast = nullptr;

signals:
    void move(int how); // 0 first, 1 previous, 2 next, 3 last

private:
    QLabel* caption_ = nullptr;
};

class fNewUser : public QWidget, public AccountHandoff {
    Q_OBJECT
public:
    // The one instance; loaded on first use when `create` is true.
    static fNewUser* instance(bool create = true);
    explicit fNewUser(Db& db, QWidget* parent = nullptr);
    ~fNewUser() override;

    QLineEdit* txtYongHuBanhao = nullptr; // the serial, shown only
    QLineEdit* txtName = nullptr;
    QLineEdit* txtDW = nullptr;
    QLineEdit* txtDH = nullptr;
    QLineEdit* txtAddress = nullptr;
    QComboBox* cboQiYi = nullptr;
    QComboBox* cboBanHao = nullptr;
    QLineEdit* txtKuanDaiBanHao = nullptr;
    QLineEdit* txtKuanDaiIP = nullptr;
    QComboBox* cboLX = nullptr;
    QLineEdit* txtCZF = nullptr;
    QDateEdit* dtpAZ = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QCheckBox* cekAutoCalc = nullptr;
    QComboBox* cboAZRY = nullptr;
    QLineEdit* txtBeiZhu = nullptr;
    DataControl* dtaUser = nullptr;

    QPushButton* CmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelet = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdFind2 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPrintDJ = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdYJ = nullptr;

    // AccountHandoff.
    bool FindUser(const QString& sFind) override;
    void EditZiLiao(bool bPai) override;

    bool DelRecordset();
    void CmdNew_Click();
    void cmdCancel_Click();
    void cmdDelet_Click() { DelRecordset(); }
    void cmdEdit_Click() { EditZiLiao(false); }
    void cmdFind_Click();
    void cmdFind2_Click();
    void cmdPrint_Click();
    void cmdPrintDJ_Click() { PrintDengJi(false); }
    void cmdSetup_Click() { PrintDengJi(true); }
    void cmdYJ_Click();
    void YJprint(int iNum);
    void Buttons(int iMode);
    void ControlEnabeld(bool bEnabled);
    bool CheckEnbaled();

    bool editing() const { return bEditing; }
    int mode() const { return mode_; }
    QString datePrefix() const { return sDatePrefix; }
    RecordSet* recordset() const { return rs_.get(); }
    AccountStore& store() { return store_; }

    // Closes the window (the frame it sits in); false when it refused.
    bool closeWindow();
    // The clerk leaving the window for another of the program's windows (MDI activation).
    void Form_Deactivate();

    static QDate placeholderDate() { return QDate(2000, 1, 1); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void Form_Load();
    void startNew();
    void confirmNew();
    void confirmEdit();
    bool checkEditFields();
    bool checkLists(); // the picked lists, and the installation fee an amount
    void SetNewDefaults();
    void ClearFieldTags();
    void levelPick();
    void PrintDengJi(bool bSetup);
    void showRow();
    Account entered() const;
    // The current row of the record set as an account.
    Account rowAccount() const;
    // The account being edited, as read afresh when the edit started.
    std::optional<Account> editLoaded_;
    void setCombo(QComboBox* combo, const QString& text);
    void refreshCaption();
    void navigate(int how);
    void reloadAt(const QString& key);
    void setDefaultButton(QPushButton* b);
    void onSubWindowActivated(QMdiSubWindow* w);
    void refuseLeaving();
    void bringToFront();
    void handOffToWorkOrder(const QString& serial);

    Db& db_;
    AccountStore store_;
    std::unique_ptr<RecordSet> rs_;
    bool bEditing = false;
    bool bPaiEdit_ = false;
    QString editKey_;   // the cable number of the account being edited, fixed at the edit's start
    QString shownKey_;  // the account shown before a new one was started
    Money monthlyRent_; // 月租合计 of the level last picked
    int iCalcDate = 15;
    bool bUseDate = true;
    QString sDatePrefix;
    int mode_ = 0;
    bool takeBackPending_ = false;
    bool refusing_ = false;
    bool activeInArea_ = false;
    bool counted_ = false;
    QPushButton* defaultButton_ = nullptr;
    QPointer<QMdiSubWindow> frame_;
};

// The menu command mnuNewUser and the hand-off getter accountWindow().
void registerAccountWindow(MainFrame& main);
// Shows the account window in the main window (loading it when needed); null without data.
fNewUser* showAccountWindow();

} // namespace tv::dunsel
