#pragma once
// The subscriber-type editor "用户类型": the tariff table 用户类型 with its rates, formulas and
// effective date, worked directly on the process-wide recordset of subscriber types, so every
// other window sees a saved type at once and the row shown is that recordset's current row.

#include <QDate>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;

namespace tv {
class RecordSet;
}

namespace tv::tariffs {

namespace utcol {
inline const QString MingCheng = QStringLiteral("类型名称");
inline const QString ZhuJiCZF = QStringLiteral("主机初装费");
inline const QString FenJiCZF = QStringLiteral("分机初装费");
inline const QString ZhuJiWHF = QStringLiteral("主机维护费");
inline const QString FenJiWHF = QStringLiteral("分机维护费");
inline const QString ZhuJiCLF = QStringLiteral("主机材料费");
inline const QString FenJiCLF = QStringLiteral("分机材料费");
inline const QString Mod1 = QStringLiteral("滞纳金计算方式");
inline const QString Mod2 = QStringLiteral("优惠额计算方式");
inline const QString ZhiXing = QStringLiteral("执行日期");
} // namespace utcol

// The effective date of a row whose date has not been chosen yet.
inline const QDate kUnchosenDate{2000, 1, 1};

class fJiBue : public QWidget {
    Q_OBJECT
public:
    static fJiBue* instance(bool create = true);
    explicit fJiBue(QWidget* parent = nullptr);
    ~fJiBue() override;

    // The formula last accepted by the formula builder in this run.
    QString Exresstion;

    QLineEdit* txtName = nullptr;
    QLineEdit* txtZhuJiCZF = nullptr;
    QLineEdit* txtFenJiCZF = nullptr;
    QLineEdit* txtZhuJiWHF = nullptr;
    QLineEdit* txtFenJiWHF = nullptr;
    QLineEdit* txtZhuJiCLF = nullptr;
    QLineEdit* txtFenJiCLF = nullptr;
    QLineEdit* txtMod1 = nullptr;
    QLineEdit* txtMod2 = nullptr;
    QDateEdit* dtpStart = nullptr;

    // The navigation strip over the recordset; its caption is the window's status line.
    QWidget* dtaJiBue = nullptr;
    QPushButton* dtaFirst = nullptr;
    QPushButton* dtaPrevious = nullptr;
    QPushButton* dtaNext = nullptr;
    QPushButton* dtaLast = nullptr;
    QLabel* dtaCaption = nullptr;

    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelet = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdXNJ = nullptr;
    QPushButton* cmdYHE = nullptr;

    bool editing() const { return bEditing; }

    // The clerk switching to this window (the first time it positions the rows) and away from it.
    void Form_Activate();
    // True when the switch away is allowed; while adding or editing it is refused with a message.
    bool Form_Deactivate();

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelet_Click();
    void cmdCancel_Click();
    void cmdClose_Click();
    void cmdXNJ_Click();
    void cmdYHE_Click();

    // Shows the current row of the recordset (another window may have moved it).
    void showRow();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Bound {
        QString field;
        QLineEdit* box;
        bool amount;
    };
    void Form_Load();
    void SetMode(int mode);
    void EnableFields(bool on);
    bool ValidateInput();
    RecordSet& rs();
    void writeRow(bool adding);
    // Stands the recordset on the row shown; 3021 when it is gone.
    void backToShownRow();
    void navigate(int how);
    void watchMdi();
    bool runBuilder(bool discount);
    int usersOfType(const QString& name);
    void refuseTypeInUse(const QString& name, int users);

    std::vector<Bound> bound_;
    std::vector<QString> shown_;
    QDate shownDate_;
    QVariant shownBookmark_; // the row shown (null: none)
    QVariant leftBookmark_;  // the row shown when adding began
    RecordSet* rs_ = nullptr;
    bool bEditing = false;
    bool bActivated = false;
    bool counted_ = false;
    QPointer<QMdiSubWindow> watched_;
    bool wasActive_ = false;
};

} // namespace tv::tariffs
