#pragma once
// The subscriber manager "用户管理": every subscriber of the shared register, one page at a time,
// with a picture, tool tip and mark per row telling whether the subscriber has paid ahead, is due
// today, is in arrears or is suspended. One instance per process; its close box only hides it.

#include <QDate>
#include <QIcon>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class RecordSet;

// The state of one subscriber row: pictures (large, small) of the four status pictures, tool
// tip and mark.
struct UserRowStatus {
    int large = 1;
    int small = 1;
    QString tip;
    QString tag;
};
UserRowStatus userRowStatus(const QVariant& connected, const QDate& endDate, const QDate& today);

// The item data role holding a row's large picture number (the small one is its icon).
inline constexpr int kLargePictureRole = Qt::UserRole + 7;

class fUser : public QWidget {
    Q_OBJECT
public:
    // The one instance; loaded (and the load handler run) on first use when `create` is true.
    static fUser* instance(bool create = true);
    ~fUser() override;

    RecordSet* rUser = nullptr; // the shared register itself, not a copy
    double sngPageSize = 100;
    double sngPageRows = 0;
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

    // How the list reaches the account and search windows (set by the program, replaced in tests).
    static void setOpeners(std::function<void()> openFind, std::function<void()> openNew);

    // The size the window opens at inside the main window.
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
    QString source_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace tv
