#pragma once
// The desktop's account window (开户): one account of 用户资料 at a time, with opening (and the
// opening balance of the initial entry), editing, deleting, finding by cable number and by serial,
// the registration form and the move records, and the hand-off to the work-order window.

#include "AccountStore.h"
#include "AccountWindow.h"
#include "DesktopSeams.h"

#include <QDate>
#include <QVariant>
#include <memory>
#include <optional>


namespace tv {
class Db;
class MainFrame;
class RecordSet;
} // namespace tv

namespace tv::dunsel {

class fNewUser : public AccountWindow, public AccountHandoff {
    Q_OBJECT
public:
    // The one instance; loaded on first use when `create` is true.
    static fNewUser* instance(bool create = true);
    explicit fNewUser(Db& db, QWidget* parent = nullptr);
    ~fNewUser() override;

    // Input controls of the desktop's accounts beside the shared ones.
    QLineEdit* txtYongHuBanhao = nullptr; // the serial, shown only
    QLineEdit* txtDW = nullptr;
    QComboBox* cboBanHao = nullptr;
    QLineEdit* txtKuanDaiBanHao = nullptr;
    QLineEdit* txtKuanDaiIP = nullptr;
    QLineEdit* txtCZF = nullptr;
    QDateEdit* dtpEnd = nullptr;

    QPushButton* CmdNew = nullptr;
    QPushButton* cmdFind = nullptr;

    // AccountHandoff.
    void showWindow() override { AccountWindow::showWindow(); }
    bool editForWorkOrder(const QString& cableNo) override;

    bool FindUser(const QString& sFind) override;
    void EditZiLiao(bool bPai) override;

    void CmdNew_Click() { newClicked(); }
    void cmdCancel_Click() override;
    // Leaves adding or editing and shows the account as the file holds it; `tellFailure`: say so
    // when the file cannot be read again.
    void giveUpEntry(bool tellFailure);
    void cmdFind_Click();
    void cmdFind2_Click() override;
    void cmdPrint_Click() override;
    void cmdYJ_Click() override;
    bool CheckEnbaled();

    RecordSet* recordset() const override { return rs_.get(); }
    AccountStore& store() { return store_; }

    static QDate placeholderDate() { return QDate(2000, 1, 1); }

protected:
    // Deleting: the cable number, the question about a balance not 0, the row and its number freed.
    QString shownKey() override;
    bool deleteAgreed(const QString& number) override;
    void removeShown(const QString& number) override;
    void showRow() override;
    QVariantList registrationValues() override;
    void readList(QComboBox* list) override;

private:
    void buildUi();
    void Form_Load();
    void startNew() override;
    void confirmNew() override;
    void confirmEdit();
    bool checkEditFields();
    bool checkLists(); // the picked lists, and the installation fee an amount
    void SetNewDefaults();
    void levelPick();
    Account entered() const;
    // The current row of the record set as an account.
    Account rowAccount() const;
    // The account being edited, as read afresh when the edit started.
    std::optional<Account> editLoaded_;
    void reloadAt(const QString& key);
    void handOffToWorkOrder(const QString& serial);

    Db& db_;
    AccountStore store_;
    std::unique_ptr<RecordSet> rs_;
    bool bPaiEdit_ = false;
    QString editKey_;   // the cable number of the account being edited, fixed at the edit's start
    QString shownKey_;  // the account shown before a new one was started
    Money monthlyRent_; // 月租合计 of the level last picked
};

// The menu command mnuNewUser and the hand-off getter accountWindow().
void registerAccountWindow(MainFrame& main);
// Shows the account window in the main window (loading it when needed); null without data.
fNewUser* showAccountWindow();

} // namespace tv::dunsel
