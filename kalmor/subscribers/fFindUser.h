#pragma once
// The subscriber search "查找用户": finds subscribers by their own data, by their paid-up end
// date or by the date of a charge, lists them (or hands a large result to the list viewer),
// shows a clicked subscriber's state and work orders, and acts on the found subscribers: edit,
// delete, a new work order, batch charging, the large view, clearing.

#include "SubscriberSearch.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class RecordSet;

namespace fees {
struct Subscriber;
class fPayFind;
} // namespace fees

// One found subscriber for the batch-charge list; at most kBatchLimit are taken.
inline constexpr int kBatchLimit = 10000;
// Reads the rows of a search result for the batch-charge list, from its first row, stopping
// after kBatchLimit; `capped` tells that the limit was reached. A result without the columns the
// list needs (区域, 主机数, 接通状态, ...) fails at its first row (AppError).
QList<fees::Subscriber> batchRows(RecordSet& rs, bool* capped);
// Puts the rows into the found-subscribers list for batch charging (count label, payment mode).
void fillBatchList(fees::fPayFind& find, const QList<fees::Subscriber>& rows, bool capped);

class fFindUser : public QWidget {
    Q_OBJECT
public:
    // The one instance, loaded on first use when `create` is true; closing the window unloads it.
    static fFindUser* instance(bool create = true);
    ~fFindUser() override;

    // Where the batch-charge hand-off goes (the program: the payment window's found-subscribers
    // list). Replaced in tests.
    using BatchReceiver = std::function<void(const QList<fees::Subscriber>& rows, bool capped)>;
    static void setBatchReceiver(BatchReceiver receiver);

    SearchStatement sFindSql;
    std::unique_ptr<RecordSet> rFind;
    QTreeWidgetItem* itmCurrent = nullptr;

    // The criteria as the controls hold them.
    SearchCriteria criteria() const;

    void tbsOptions_Click(int index);
    void cmdBeginFind_Click();
    void Lvw_ItemClick(QTreeWidgetItem* item);
    void Lvw_DblClick();
    void Lvw_ColumnClick(QTreeWidget* list, int column);
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdYeWu_Click();
    void cmdSouFei_Click();
    void cmdView_Click();
    void cmdKong_Click();
    void activated();

    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 3> PicOptions{};
    QLineEdit *txtName = nullptr, *txtHuHao = nullptr, *txtYouXianBianHao = nullptr, *txtDiZhi = nullptr,
              *txtDianHua = nullptr;
    QComboBox* cboQiYi = nullptr;
    QLabel* Label2 = nullptr;
    QRadioButton *OptZiLiao = nullptr, *OptQianFei = nullptr, *OptYiShouFei = nullptr;
    QComboBox* cboCalc = nullptr;
    QLineEdit *txtGuangJiHao = nullptr, *txtZhuJiShu = nullptr, *txtFenJiShu = nullptr;
    QDateEdit *dtpEnd1 = nullptr, *dtpEnd2 = nullptr, *dtpYiShou1 = nullptr, *dtpYiShou2 = nullptr;
    QLineEdit* txtAnZhuangRenRuan = nullptr;
    QComboBox* cboJiBue = nullptr;
    QDateEdit *dtpTimeStart = nullptr, *dtpEnd = nullptr;
    QTreeWidget* Lvw = nullptr;
    QLabel* lblTip = nullptr;
    QTreeWidget* LvwYeWu = nullptr;
    QPushButton *cmdBeginFind = nullptr, *cmdKong = nullptr, *cmdView = nullptr, *cmdYeWu = nullptr,
                *cmdSouFei = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit fFindUser(QWidget* parent = nullptr);
    void load();
    QString currentKey() const;
    void colourRow(QTreeWidgetItem* item, const QColor& colour, bool bold);
    Qt::SortOrder lvwOrder_ = Qt::AscendingOrder;
    Qt::SortOrder yeWuOrder_ = Qt::AscendingOrder;
};

} // namespace tv
