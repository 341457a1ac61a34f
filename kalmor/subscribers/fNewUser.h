#pragma once
// The account window "新增用户": one subscriber of the shared register at a time, with opening,
// editing, deleting, finding by number, the opening-fee hand-off and the account printouts.

#include "InstallFees.h"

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

class RecordSet;

// The navigation bar bound to the register: first, previous, next, last, and its caption.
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
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

private:
    QLabel* caption_ = nullptr;
};

class fNewUser : public QWidget {
    Q_OBJECT
public:
    // The one instance; loaded on first use when `create` is true.
    static fNewUser* instance(bool create = true);
    explicit fNewUser(QWidget* parent = nullptr);
    ~fNewUser() override;

    // Input controls, bound to the columns of 用户资料.
    QLineEdit* txtHuHao = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtDH = nullptr;
    QLineEdit* txtAddress = nullptr;
    QLineEdit* txtBanHao = nullptr;
    QComboBox* cboQiYi = nullptr;
    QLineEdit* txtShengFenZheng = nullptr;
    QLineEdit* txtGuangJiHao = nullptr;
    QLineEdit* txtFangDaQiHao = nullptr;
    QComboBox* cboLX = nullptr;
    QComboBox* cboAZRY = nullptr;
    QDateEdit* dtpAZ = nullptr;
    QDateEdit* DtpEnd = nullptr;
    QCheckBox* cekAutoCalc = nullptr;
    QLineEdit* txtZhuJi = nullptr;
    QLineEdit* txtFenJi = nullptr;
    QLineEdit* txtZhuJiCZF = nullptr;
    QLineEdit* txtFenJiCZF = nullptr;
    QLineEdit* txtZhuJiCLF = nullptr;
    QLineEdit* txtFenJiCLF = nullptr;
    QLineEdit* txtZhuJiWHF = nullptr;
    QLineEdit* txtFenJiWHF = nullptr;
    QLineEdit* txtBeiZhu = nullptr;
    QLabel* lblSUM = nullptr;
    DataControl* dtaUser = nullptr;

    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelet = nullptr;
    QPushButton* cmdFind2 = nullptr;
    QPushButton* cmdFeiYong = nullptr;
    QPushButton* cmdPrintDJ = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdYJ = nullptr;

    // Commands.
    void cmdNew_Click();
    void cmdEdit_Click() { EditZiLiao(false); }
    void cmdCancel_Click();
    void cmdDelet_Click() { DelRecordset(); }
    void cmdFind2_Click();
    void cmdFeiYong_Click();
    void cmdPrintDJ_Click() { PrintDengJi(false); }
    void cmdSetup_Click() { PrintDengJi(true); }
    void cmdPrint_Click();
    void cmdYJ_Click();

    bool FindUser(const QString& sFind);
    void EditZiLiao(bool bPai);
    bool DelRecordset();
    void Buttons(int iMode);
    void ControlEnabeld(bool bEnabled);
    bool CheckEnbaled();
    // True when the six fee boxes hold amounts; otherwise the first that does not is named.
    bool feesAreAmounts();
    void CalcFeiYong();
    void CalcSUM();
    void YJprint(int iNum);

    // The registration form (layout 1): printed at once, or in the preview-and-adjust window.
    void PrintDengJi(bool bSetup);

    bool editing() const { return bEditing; }
    int calcDate() const { return iCalcDate; }
    bool useDate() const { return bUseDate; }
    QString datePrefix() const { return sDatePrefix; }
    RecordSet* recordset() const;
    // The type recordset, positioned on the tariff in use.
    RecordSet* userTypes() const { return rUserType.get(); }

    // Closes the window (the frame it sits in); false when it refused.
    bool closeWindow();

    // The clerk switching among the program's windows (MDI activation), not Qt's window activation.
    void Form_Activate();
    void Form_Deactivate();

    // An empty date: what a Null date column shows.
    static QDate nullDate() { return QDate(1900, 1, 1); }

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
    void ClearFieldTags();
    void typeLookup();
    void showRow();
    void writeRow();
    void setCombo(QComboBox* combo, const QString& text);
    void refreshCaption();
    void navigate(int how);
    void rememberPlace();
    void setDefaultButton(QPushButton* b);
    qint64 lastReadCounter();
    QDate dateOf(QDateEdit* d) const;
    void setDate(QDateEdit* d, const QDate& v);
    void onSubWindowActivated(QMdiSubWindow* w);
    void refuseLeaving();
    void bringToFront();
    void keepEntryAfterFailedSave();
    void limitLengths();

    bool bEditing = false;
    QVariant vBookmark;
    QVariant editKey_; // the key of the row being edited, fixed when the edit starts
    bool takeBackPending_ = false;
    std::unique_ptr<RecordSet> rUserType;
    int iCalcDate = 25;
    bool bUseDate = false;
    QString sDatePrefix;
    int mode_ = 0;
    bool loading_ = false;
    bool inLookup_ = false;
    bool refusing_ = false;
    bool counted_ = false;
    bool activeInArea_ = false;
    QPushButton* defaultButton_ = nullptr;
    QPointer<QMdiSubWindow> frame_;
};

// The hidden holder of the move-record menu.
class fMenu : public QObject {
    Q_OBJECT
public:
    static fMenu* instance();
    class QMenu* mnuYj = nullptr;
    class QAction* mnuOne = nullptr;
    class QAction* mnuTwo = nullptr;
    class QAction* mnuThree = nullptr;

private:
    fMenu();
};

} // namespace tv
