#pragma once
// The operators window (modal): choose an operator, tick or clear his rights, add and delete
// operators. Works on the shared operator recordset; a right is written as soon as it is changed.
// Its new-operator dialog sAddUser is below.

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {

class RecordSet;

class fSysUser : public QDialog {
    Q_OBJECT
public:
    explicit fSysUser(QWidget* parent = nullptr);
    ~fSysUser() override;

    QComboBox* cboSysUser = nullptr;
    QCheckBox* cekUser = nullptr;
    QCheckBox* cekSysSetup = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* cekPrint = nullptr;
    QCheckBox* cekMoenyView = nullptr;
    QCheckBox* cheUpdateShuju = nullptr;
    QCheckBox* cekMonthMoney = nullptr;
    QCheckBox* cekZiLiaoLuRu = nullptr;
    QPushButton* cmdNewSysUser = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdClose = nullptr;

    void cboSysUser_Click();
    void cmdDel_Click();
    void cmdNewSysUser_Click();
    void cmdClose_Click();

    // Called by the new-operator dialog once its row is stored.
    void operatorAdded(const QString& name);
    // Shows the rights of the recordset's current row (none without one).
    void showRights();

    // The box and column of each right shown.
    struct Right {
        QCheckBox* box;
        QString column;
    };
    std::array<Right, 8> rights() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void fillList();
    bool mayClose();
    void rightClicked(const QString& column, bool on);
};

class sAddUser : public QDialog {
    Q_OBJECT
public:
    explicit sAddUser(fSysUser* owner);

    QLineEdit* TxtUser = nullptr;
    QLineEdit* TxtID = nullptr;
    QLineEdit* TxtID2 = nullptr;
    QPushButton* CmdAdd = nullptr;
    QPushButton* CmdCanCel = nullptr;

    void CmdAdd_Click();

private:
    fSysUser* owner_;
};

// The operator recordset, opened on the shared connection when it is not open yet.
RecordSet& sysUserRecordset();

} // namespace tv
