#pragma once
// The operators window (modal): choose an operator, tick or clear his rights, add and delete
// operators. Works on the shared operator recordset; a right is written as soon as it is changed.
// Its new-operator dialog sAddUser is below.
//
// Both editions show this window; what differs between them comes from an OperatorEdition: the
// rights boxes (their names, captions and SysUser columns) and the rights a new operator gets.
// Each edition's window class (fSysUser) derives from OperatorsWindow with its own edition.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {

class RecordSet;

// What an edition tells the shared operator windows.
class OperatorEdition {
public:
    struct Right {
        QString box;     // the check box's objectName
        QString caption; // its caption
        QString column;  // the SysUser yes/no column it shows and writes
    };
    virtual ~OperatorEdition() = default;
    // The rights boxes of the operators window, top to bottom: by default the eight rights
    // columns the SysUser table of both editions has.
    virtual QList<Right> rights() const;
    // The rights columns set for a new operator; the others keep the table's defaults.
    virtual QStringList newOperatorRights() const = 0;
    // The change of operator found no row for the chosen name (deleted at another desk): tells
    // the clerk so.
    virtual void showOperatorGone(const QString& name) const = 0;
};

class OperatorsWindow : public QDialog {
    Q_OBJECT
public:
    // The edition must outlive the window.
    explicit OperatorsWindow(const OperatorEdition& edition, QWidget* parent = nullptr);
    ~OperatorsWindow() override;

    const OperatorEdition& edition() const { return edition_; }

    QComboBox* cboSysUser = nullptr;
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

    // The box and column of each right shown, in the edition's order.
    struct Right {
        QCheckBox* box;
        QString column;
    };
    const QList<Right>& rights() const { return rights_; }
    // The rights box of that objectName (null when the edition has none).
    QCheckBox* rightBox(const QString& boxName) const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void fillList();
    // No operator's rights: every box clear and disabled (the recordset is not moved).
    void showNoRights();
    bool mayClose();
    void rightClicked(const QString& column, bool on);

    const OperatorEdition& edition_;
    QList<Right> rights_;
};

class sAddUser : public QDialog {
    Q_OBJECT
public:
    explicit sAddUser(OperatorsWindow* owner);

    QLineEdit* TxtUser = nullptr;
    QLineEdit* TxtID = nullptr;
    QLineEdit* TxtID2 = nullptr;
    QPushButton* CmdAdd = nullptr;
    QPushButton* CmdCanCel = nullptr;

    void CmdAdd_Click();

private:
    OperatorsWindow* owner_;
};

// The operator recordset, opened on the shared connection when it is not open yet.
RecordSet& sysUserRecordset();

} // namespace tv
