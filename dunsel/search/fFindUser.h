#pragma once
// The desktop subscriber search "查找用户": finds subscribers by their own data, in arrears by
// the day their service is paid up to, or paid ahead by the date of a charge; lists up to 1000
// hits itself and hands a larger result to the list viewer. A double-click shows a hit's columns
// in a box; a right click opens the main window's list menu.

#include "DesktopSearch.h"

#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;

namespace tv {
class Db;
class RecordSet;
}

namespace tv::dunsel {

class fFindUser : public QWidget {
    Q_OBJECT
public:
    // The one instance, loaded on first use when `create` is true; closing the window unloads it.
    static fFindUser* instance(bool create = true);
    ~fFindUser() override;

    // The statement of the last search and the rows it found (also none).
    SearchStatement sFindSql;
    std::unique_ptr<RecordSet> rFind;

    // The criteria as the controls hold them.
    SearchCriteria criteria() const;

    void tbsOptions_Click(int index);
    void cmdBeginFind_Click();
    void cmdView_Click();
    void cmdKong_Click();
    void cmdClose_Click();
    void Lvw_ColumnClick(int column);
    void Lvw_DblClick();
    // The window became the active one among the program's windows.
    void activated();

    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 3> PicOptions{};
    QLineEdit *txtName = nullptr, *txtYouXianBianHao = nullptr, *txtDanWei = nullptr, *txtDiZhi = nullptr,
              *txtDianHua = nullptr;
    QComboBox* cboQiYi = nullptr;
    QLabel* Label2 = nullptr;
    QRadioButton *OptZiLiao = nullptr, *OptQianFei = nullptr, *OptYiShouFei = nullptr;
    QLineEdit* txtFaPiao = nullptr;
    QComboBox* cboCalc = nullptr;
    QLineEdit *txtYeE1 = nullptr, *txtYuE2 = nullptr;
    QDateEdit *dtpEnd1 = nullptr, *dtpEnd2 = nullptr, *dtpYiShou1 = nullptr, *dtpYiShou2 = nullptr;
    QLineEdit* txtAnZhuangRenRuan = nullptr;
    QComboBox* cboJiBue = nullptr;
    QDateEdit *dtpTimeStart = nullptr, *dtpEnd = nullptr;
    QPushButton *cmdBeginFind = nullptr, *cmdKong = nullptr, *cmdView = nullptr, *cmdClose = nullptr;
    QTreeWidget* Lvw = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit fFindUser(QWidget* parent = nullptr);
    void load();
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder; // the first click sorts ascending
    std::unique_ptr<RecordSet> levels_;
};

} // namespace tv::dunsel
