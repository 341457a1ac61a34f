#pragma once
// The account window "新增用户": one subscriber of the shared register at a time, with opening,
// editing, deleting, finding by number, the opening-fee hand-off and the account printouts.

#include "AccountWindow.h"
#include "InstallFees.h"

#include <QDate>
#include <QVariant>
#include <memory>
#include <optional>

class QLabel;

namespace tv {
class RecordSet;
}

namespace tv::kalmor {

class fNewUser : public AccountWindow {
    Q_OBJECT
public:
    // The one instance; loaded on first use when `create` is true.
    static fNewUser* instance(bool create = true);
    explicit fNewUser(QWidget* parent = nullptr);
    ~fNewUser() override;

    // Input controls of the server's register beside the shared ones.
    QLineEdit* txtHuHao = nullptr;
    QLineEdit* txtBanHao = nullptr;
    QLineEdit* txtShengFenZheng = nullptr;
    QLineEdit* txtGuangJiHao = nullptr;
    QLineEdit* txtFangDaQiHao = nullptr;
    QDateEdit* DtpEnd = nullptr;
    QLineEdit* txtZhuJi = nullptr;
    QLineEdit* txtFenJi = nullptr;
    QLineEdit* txtZhuJiCZF = nullptr;
    QLineEdit* txtFenJiCZF = nullptr;
    QLineEdit* txtZhuJiCLF = nullptr;
    QLineEdit* txtFenJiCLF = nullptr;
    QLineEdit* txtZhuJiWHF = nullptr;
    QLineEdit* txtFenJiWHF = nullptr;
    QLabel* lblSUM = nullptr;

    QPushButton* cmdNew = nullptr;
    QPushButton* cmdFeiYong = nullptr;

    // Commands.
    void cmdNew_Click() { newClicked(); }
    void cmdCancel_Click() override;
    void cmdFind2_Click() override;
    void cmdFeiYong_Click();
    void cmdPrint_Click() override;
    void cmdYJ_Click() override;

    bool FindUser(const QString& sFind) override;
    void EditZiLiao(bool bPai) override;
    bool CheckEnbaled();
    // True when the six fee boxes hold amounts; otherwise the first that does not is named.
    bool feesAreAmounts();
    void CalcFeiYong();
    void CalcSUM();

    int calcDate() const { return iCalcDate; }
    bool useDate() const { return bUseDate; }
    RecordSet* recordset() const override;
    // The type recordset, positioned on the type last looked up.
    RecordSet* userTypes() const { return rUserType.get(); }

    void Form_Activate() override;

    // An empty date: what a Null date column shows.
    static QDate nullDate() { return AccountWindow::nullDate(); }

protected:
    void showRow() override;
    QVariantList registrationValues() override;
    QString shownKey() override;
    bool deleteAgreed(const QString& huHao) override;
    void removeShown(const QString& huHao) override;
    void moved() override { rememberPlace(); }
    void browsing() override { CalcSUM(); }
    void leftWhileBrowsing() override { rememberPlace(); }
    void focusLeft(QObject* control) override;
    void readList(QComboBox* list) override;

private:
    void buildUi();
    void Form_Load();
    void startNew() override;
    void confirmNew() override;
    void typeLookup();
    // Reads the whole type table into rUserType (throws when it cannot).
    void openUserTypes();
    // The rates of the type the type box shows; nullopt when it shows none the table knows.
    std::optional<Tariff> shownTariff();
    void writeRow();
    void rememberPlace();
    qint64 lastReadCounter();
    void keepEntryAfterFailedSave();
    void limitLengths();

    QVariant vBookmark;
    QVariant editKey_; // the key of the row being edited, fixed when the edit starts
    QDate askedEnd_;   // the 终止日期 the deleting question was asked about
    std::unique_ptr<RecordSet> rUserType;
    bool loading_ = false;
    bool inLookup_ = false;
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

} // namespace tv::kalmor
