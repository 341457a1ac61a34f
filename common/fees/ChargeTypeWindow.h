#pragma once
// The charge-type editor both editions have ("业务收费类型"): adds, changes and deletes the
// business charge types (table 收费类型). This class holds the controls and what they do; each
// edition's window derives from it, lays the controls out its own way and says where the rows
// come from (the server keeps one recordset for the whole run, the desktop opens it at each load).

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv {
class Db;
class RecordSet;
} // namespace tv

namespace tv::tariffs {

class ChargeTypeWindow : public QWidget {
    Q_OBJECT
public:
    ~ChargeTypeWindow() override;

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
    // What differs between the editions' windows.
    struct Edition {
        // The connection the rows are on (null: none open).
        std::function<Db*()> db;
        // The recordset over 收费类型 on that connection; `load` true when the window loads.
        std::function<RecordSet&(Db& db, bool load)> rows;
        // The count of open windows.
        std::function<void(int delta)> openForms;
    };
    // Makes the controls (not laid out: the edition's window does that, then calls Form_Load).
    ChargeTypeWindow(Edition edition, QWidget* parent);

    // Counts the window open, sets its size and fills the list.
    void Form_Load(int widthTwips, int heightTwips);

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    RecordSet* rs();
    QString selectedName() const;
    bool boxesFilled();
    // Locks the list while a row is added or edited, so no other row is loaded into the boxes.
    void setEditing(bool on);
    Edition edition_;
    bool counted_ = false;
    // The name of the row being edited, fixed when the edit starts: the save goes to this row,
    // wherever the recordset's cursor has been moved meanwhile.
    QString editingName_;
};

} // namespace tv::tariffs
