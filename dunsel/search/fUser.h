#pragma once
// The desktop subscriber manager "用户管理": every account of the data file, one page at a time,
// each row with a picture, tool tip and mark telling whether the account is suspended, paid
// ahead, owes nothing or is in arrears (by its billing state and balance). One instance per run;
// its close box only hides it.

#include <QIcon>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {
class Db;
class RecordSet;
}

namespace tv::dunsel {

// The state of one account row: large and small picture numbers (1..4), tool tip and mark.
struct UserRowStatus {
    int large = 1;
    int small = 1;
    QString tip;
    QString tag;
    bool operator==(const UserRowStatus&) const = default;
};
// Billing off (or empty) first, whatever the balance; then the sign of the balance, an empty
// balance counting as arrears.
UserRowStatus userRowStatus(const QVariant& billing, const QVariant& balance);

// The item data role holding a row's large picture number (the small one is its icon).
inline constexpr int kLargePictureRole = Qt::UserRole + 7;
// The item data role holding a row's small picture number.
inline constexpr int kSmallPictureRole = Qt::UserRole + 8;

class fUser : public QWidget {
    Q_OBJECT
public:
    // The one instance; loaded (and the load handler run) on first use when `create` is true.
    static fUser* instance(bool create = true);
    ~fUser() override;

    std::unique_ptr<RecordSet> rUser;
    double sngPageSize = 100;
    double sngRowsRead = 0;
    QTreeWidgetItem* itmCurrent = nullptr;

    void doFill();
    void doListFill();
    void DoFillContent();

    void cmdNew_Click();
    void cmdAll_Click();
    void cmdToLst_Click();
    void cmdFind_Click();
    void cmdPrint_Click();
    void cmdPrintView_Click();
    void cmdRelsh_Click();
    void cmdToOut_Click();
    void cmdNext_Click();
    void cmdPrvou_Click();
    void cmdListCount_Click();
    void Lvw_ItemClick(QTreeWidgetItem* item);
    void Lvw_ColumnClick(int column);
    // The window became the active one among the program's windows.
    void activated();

    // The picture of a status number (1..4).
    static QIcon picture(int number);

    QSize sizeHint() const override { return {760, 480}; }

    QTreeWidget* Lvw = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton *cmdNew = nullptr, *cmdAll = nullptr, *cmdToLst = nullptr, *cmdFind = nullptr,
                *cmdPrint = nullptr, *cmdPrintView = nullptr, *cmdRelsh = nullptr, *cmdToOut = nullptr,
                *cmdNext = nullptr, *cmdPrvou = nullptr, *cmdListCount = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit fUser(QWidget* parent = nullptr);
    void load();
    void buildColumns();
    void fillRow(QTreeWidgetItem* item);
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder; // the first click sorts ascending
};

} // namespace tv::dunsel
