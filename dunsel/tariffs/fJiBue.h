#pragma once
// The desktop's charge-level editor "用户类型级别(用户月租设置)": the levels of 收费级别 with their
// installation fee, five monthly items summed into the monthly rent, the late-fee and discount
// formulas and the effective date. It works on the process-wide recordset of levels, so the runs,
// the account and the payment windows see a saved level at once.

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
class Money;
class RecordSet;
} // namespace tv

namespace tv::dunsel {

namespace lvcol {
inline const QString Name = QStringLiteral("级别名称");
inline const QString CZF = QStringLiteral("初装费");
inline const QString SSF = QStringLiteral("有线收视费");
inline const QString JMT = QStringLiteral("宽带月租(个人)");
inline const QString TWT = QStringLiteral("宽带月租(集体)");
inline const QString GWF = QStringLiteral("图文台月租");
inline const QString QT = QStringLiteral("信息台月租");
inline const QString Stand = QStringLiteral("月租合计");
inline const QString Mod1 = QStringLiteral("滞纳金计算方式");
inline const QString Mod2 = QStringLiteral("优惠额计算方式");
inline const QString Start = QStringLiteral("执行日期");
} // namespace lvcol

// The effective date of a level whose date has not been chosen yet.
inline const QDate kUnchosenLevelDate{2000, 1, 1};

// The monthly rent of the five monthly boxes' texts; a box that holds no amount counts as 0.
Money monthlyRent(const QStringList& items);

class fJiBue : public QWidget {
    Q_OBJECT
public:
    static fJiBue* instance(bool create = true);
    explicit fJiBue(QWidget* parent = nullptr);
    ~fJiBue() override;

    // The formula last accepted by the formula builder.
    QString Exresstion;

    QLineEdit* txtName = nullptr;
    QLineEdit* txtStand = nullptr;
    QLineEdit* txtCZF = nullptr;
    QLineEdit* txtSSF = nullptr;
    QLineEdit* txtJMT = nullptr;
    QLineEdit* txtTWT = nullptr;
    QLineEdit* txtGWF = nullptr;
    QLineEdit* txtQT = nullptr;
    QLineEdit* txtMod1 = nullptr;
    QLineEdit* txtMod2 = nullptr;
    QDateEdit* dtpStart = nullptr;

    // The navigation bar; its caption is the window's status line.
    QWidget* dtaJiBue = nullptr;
    QPushButton* dtaFirst = nullptr;
    QPushButton* dtaPrevious = nullptr;
    QPushButton* dtaNext = nullptr;
    QPushButton* dtaLast = nullptr;
    QLabel* dtaCaption = nullptr;

    QPushButton* cmdNew = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelet = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdXNJ = nullptr;
    QPushButton* cmdYHE = nullptr;

    bool editing() const { return bEditing; }

    void Form_Activate();
    bool Form_Deactivate();

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelet_Click();
    void cmdCancel_Click();
    void cmdClose_Click();
    void cmdXNJ_Click();
    void cmdYHE_Click();

    // Shows the current level of the recordset (another window may have moved it).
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
    void sumMonthly();
    RecordSet& rs();
    void writeRow(bool adding);
    void backToShownRow();
    void navigate(int how);
    void ShowPosition();
    void clearMarks();
    void watchMdi();
    bool runBuilder(bool discount);

    std::vector<Bound> bound_;
    std::vector<QString> shown_;
    QDate shownDate_;
    QVariant shownBookmark_;
    QVariant leftBookmark_;
    RecordSet* rs_ = nullptr;
    bool bEditing = false;
    bool bActivated = false;
    bool counted_ = false;
    QPointer<QMdiSubWindow> watched_;
    bool wasActive_ = false;
};

} // namespace tv::dunsel
