#pragma once
// The subscriber search both editions have ("查找用户"): criteria on three tabs (the subscriber's
// own data, his fees, his type), one search in one of three modes (by his data, by the day his
// service is paid up to, by the date of a charge), the hits in the window's own list up to a
// limit and in the list viewer beyond it, a details box on double-click, sorting by column and the
// main window's popup menu. One instance, loaded on first use; closing the window unloads it.
//
// This class holds the controls both editions have and what they do alike. Each edition's window
// derives from it: it hands in its texts, makes the criteria boxes of its own, lays the panels
// and the window out, says where the database and the lists' entries come from and how the
// criteria become a statement, and adds its own actions on the hits.

#include "SearchStatement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

class QLabel;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace tv {

class Db;
class RecordSet;

class SubscriberFindWindow : public QWidget {
    Q_OBJECT
public:
    ~SubscriberFindWindow() override;

    // The statement of the last search (also one that failed) and the rows it listed in the
    // window (none when it listed nothing: a result for the list viewer is not held here).
    SearchStatement sFindSql;
    std::unique_ptr<RecordSet> rFind;

    void tbsOptions_Click(int index);
    void cmdBeginFind_Click();
    void cmdView_Click();
    virtual void cmdKong_Click();
    void Lvw_DblClick();
    // The window became the active one among the program's windows.
    void activated();

    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 3> PicOptions{};
    QLineEdit *txtName = nullptr, *txtYouXianBianHao = nullptr, *txtDiZhi = nullptr, *txtDianHua = nullptr;
    QComboBox* cboQiYi = nullptr;
    QLabel* Label2 = nullptr;
    QRadioButton *OptZiLiao = nullptr, *OptQianFei = nullptr, *OptYiShouFei = nullptr;
    QComboBox* cboCalc = nullptr;
    QDateEdit *dtpEnd1 = nullptr, *dtpEnd2 = nullptr, *dtpYiShou1 = nullptr, *dtpYiShou2 = nullptr;
    QLineEdit* txtAnZhuangRenRuan = nullptr;
    QComboBox* cboJiBue = nullptr;
    QDateEdit *dtpTimeStart = nullptr, *dtpEnd = nullptr;
    QTreeWidget* Lvw = nullptr;
    QPushButton *cmdBeginFind = nullptr, *cmdKong = nullptr, *cmdView = nullptr;

protected:
    // The edition's texts and limits.
    struct Texts {
        QSize size;
        QString hint;                     // Label2, under the identity boxes
        QString byEndDate, byChargeDate;  // the captions of OptQianFei and OptYiShouFei
        QStringList connection;           // the entries of cboCalc
        QString typeCaption;              // the label of cboJiBue
        QString installedCaption;         // the label of dtpTimeStart
        QString findCaption, clearCaption, viewCaption;
        int listLimit = 0;                // more hits than this go to the list viewer
        bool tagNumbers = false;          // each hit carries its 户号 as its tag
        QString searchingText;            // the status text while a search runs; empty: none
    };
    // Makes the controls both editions have; the edition's window makes its own, then lays out
    // the panels (layPanels) and the window, then calls load().
    SubscriberFindWindow(const Texts& texts, QWidget* parent);

    // A cell of a criteria panel's row: a label, then its control (either may be missing).
    struct Cell {
        QString caption;
        QWidget* control = nullptr;
    };
    using Row = QList<Cell>;
    // Lays the three panels out: the identity rows with the hint under them; the data-mode
    // option across `feeColumns` columns, the data-mode rows and the two date-range rows of the
    // other modes; the type panel.
    void layPanels(const QList<Row>& identity, const QList<Row>& dataMode, int feeColumns);
    // The Tab key's order: the panels' controls as layPanels laid them out (the three mode
    // options before the boxes of their panel), then `rest`.
    void chainFocus(const QList<QWidget*>& rest);
    // The tab strip above the three panels.
    QVBoxLayout* criteriaColumn();
    // A report list as the window's lists are.
    static QTreeWidget* reportList(QWidget* parent, const char* name);
    static QLineEdit* textBox(QWidget* parent, const char* name);
    static QComboBox* comboBox(QWidget* parent, const char* name);
    // A click on the heading of `column`: sorts `list` in the reverse of the order it shows there;
    // what is listed later comes sorted the same way.
    static void sortByColumn(QTreeWidget* list, int column);
    // Pops up the main window's list menu for `list`, which becomes the active list.
    static void popUp(QTreeWidget* list);

    // Fills the region and type lists and sets the dates' defaults.
    void load();

    // The boxes of an edition's own text criteria and the criteria they fill.
    template <class Criteria>
    using OwnBoxes = std::initializer_list<std::pair<const QLineEdit*, QString Criteria::*>>;
    // The criteria in the controls: those both editions have, then the edition's own boxes;
    // `byEndDate` is the edition's mode of OptQianFei.
    template <class Criteria, class Mode>
    Criteria readCriteria(Mode byEndDate, OwnBoxes<Criteria> own) const;

    // The database searched (null: not open).
    virtual Db* database() = 0;
    virtual void setStatus(const QString& text) = 0;
    // Fills cboQiYi with the regions and cboJiBue with the subscriber types or levels.
    virtual void fillLists() = 0;
    // The statement of the criteria in the controls.
    virtual SearchStatement search(Db& db) const = 0;
    // The list was emptied or refilled: what was clicked in it is gone.
    virtual void listReplaced() {}
    // A search listed its hits in the window.
    virtual void listed() {}
    // Esc: 清空 unless the edition says otherwise.
    virtual void escape();

    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showInViewer(Db& db);
    // False after telling the clerk which criterion box holds a text no search takes.
    bool criteriaTaken();
    Texts texts_;
    QList<QWidget*> panelChain_;
    QList<Cell> criteriaBoxes_; // the panels' line and list boxes with their labels
};

template <class Criteria, class Mode>
Criteria SubscriberFindWindow::readCriteria(Mode byEndDate, OwnBoxes<Criteria> own) const
{
    Criteria c;
    c.mode = OptZiLiao->isChecked() ? Mode::ZiLiao : OptYiShouFei->isChecked() ? Mode::YiShouFei : byEndDate;
    c.name = txtName->text();
    c.qiYi = cboQiYi->currentText();
    c.diZhi = txtDiZhi->text();
    c.dianHua = txtDianHua->text();
    c.calc = cboCalc->currentText();
    c.anZhuang = txtAnZhuangRenRuan->text();
    c.jiBue = cboJiBue->currentText();
    c.timeStart = dtpTimeStart->date();
    c.timeEnd = dtpEnd->date();
    c.end1 = dtpEnd1->date();
    c.end2 = dtpEnd2->date();
    c.yiShou1 = dtpYiShou1->date();
    c.yiShou2 = dtpYiShou2->date();
    for (const auto& [box, criterion] : own)
        c.*criterion = box->text();
    return c;
}

} // namespace tv
