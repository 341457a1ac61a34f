#pragma once
// The charge-type editor "业务收费类型": adds, changes and deletes the business charge types
// (table 收费类型) through the recordset that stays open for the whole run.

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv {
class RecordSet;
}

namespace tv::tariffs {

class fSFLX : public QWidget {
    Q_OBJECT
public:
    // The one instance; made (and its list filled) when first asked for.
    static fSFLX* instance(bool create = true);
    explicit fSFLX(QWidget* parent = nullptr);
    ~fSFLX() override;

    QListWidget* Lst = nullptr;
    QLineEdit* txtMingCheng = nullptr;
    QLineEdit* txtMoney = nullptr;
    QLineEdit* txtShuoMing = nullptr;
    QLineEdit* txtBeiZhu = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLabel* lblTitle = nullptr;

    void ClearTxt();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void Lst_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    RecordSet* rs();
    QString selectedName() const;
    bool boxesFilled();
    // Locks the list while a row is added or edited, so no other row is loaded into the boxes.
    void setEditing(bool on);
    bool counted_ = false;
    // The name of the row being edited, fixed when the edit starts: the save goes to this row,
    // wherever the shared recordset's cursor has been moved meanwhile.
    QString editingName_;
};

} // namespace tv::tariffs
