#pragma once
// The subscriber manager both editions have ("用户管理"): every subscriber of 用户资料, one page at
// a time, each row with a picture, tool tip and mark of its state; buttons to page, show all, set
// the page size, reload, choose the columns, print, preview and export the list, and open the
// search and account windows. One instance per run; its close box only hides it.
//
// This class holds the window and what it does. Each edition's window derives from it and says
// where the subscribers come from, how a row's state is read (the server by its paid-up date, the
// desktop by its billing state and balance), the words of its coded fields, where its status texts
// and open-window count go, and which windows the find and new buttons open.

#include "ListTable.h"

#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class RecordSet;

// The state of one subscriber row: the numbers of its large and small pictures (1..4), its tool
// tip and its mark.
struct UserRowStatus {
    int large = 1;
    int small = 1;
    QString tip;
    QString tag;
    bool operator==(const UserRowStatus&) const = default;

    // The state a row is shown in, alike in both editions: suspended unless `on`; then, by how
    // the subscriber's paid-up point stands (the edition measures it), paid ahead while it is
    // positive, due at 0, and in arrears when it is negative or unknown.
    static UserRowStatus of(bool on, std::optional<int> standing)
    {
        if (!on)
            return {1, 1, QString(), QStringLiteral("停")};
        if (standing && *standing > 0)
            return {3, 3, QStringLiteral("已交费用户"), QStringLiteral("已")};
        if (standing && *standing == 0)
            return {2, 4, QStringLiteral("未交费用户"), QStringLiteral("未")};
        return {2, 2, QStringLiteral("欠费用户"), QStringLiteral("欠")};
    }
};

// The item data roles holding a row's large and small picture numbers (the small one is its icon).
inline constexpr int kLargePictureRole = Qt::UserRole + 7;
inline constexpr int kSmallPictureRole = Qt::UserRole + 8;

class SubscriberListWindow : public QWidget {
    Q_OBJECT
public:
    ~SubscriberListWindow() override;

    RecordSet* rUser = nullptr; // the subscribers listed (the edition's recordset, not a copy)
    double sngPageSize = 100;
    double sngPageRows = 0; // the records the last page fill moved past
    QTreeWidgetItem* itmCurrent = nullptr;

    // The three fills throw AppError when the subscribers cannot be counted or a page of them
    // read; the list then shows none of that page.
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

    // The picture of a status number: 1 suspended, 2 in arrears, 3 paid ahead, 4 owes nothing
    // (or is due today).
    static QIcon picture(int number);

    // The size the window opens at inside the main window.
    QSize sizeHint() const override { return {760, 480}; }

    QTreeWidget* Lvw = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton *cmdNew = nullptr, *cmdAll = nullptr, *cmdToLst = nullptr, *cmdFind = nullptr,
                *cmdPrint = nullptr, *cmdPrintView = nullptr, *cmdRelsh = nullptr, *cmdToOut = nullptr,
                *cmdNext = nullptr, *cmdPrvou = nullptr, *cmdListCount = nullptr;

protected:
    // What differs between the editions' windows.
    struct Edition {
        // The subscribers to list (null: none); asked at every fill of the window's data.
        std::function<RecordSet*()> subscribers;
        // Reads the subscribers afresh for 刷新, before they are listed again (empty: the next
        // `subscribers` reads them afresh by itself).
        std::function<void()> reread;
        // The state of the current row of the subscribers.
        std::function<UserRowStatus(RecordSet& rs)> rowStatus;
        // The words of the coded fields in the cells.
        std::function<CellWords()> cellWords;
        std::function<void(const QString& text)> setStatus; // the status panel
        std::function<void(int delta)> openForms;           // the open-window count
        // Shows the window inside the main window.
        std::function<void(QWidget* w)> showChild;
        // What the find and new buttons open.
        std::function<void()> openFind, openNew;
        // The status text while the window loads; empty: the load sets no status texts.
        QString loadingText;
        // The caption whose access key differs: each edition keeps its main menu's letters free.
        QString previewCaption = QStringLiteral("预览 &V");
    };
    SubscriberListWindow(Edition edition, QWidget* parent);

    // Counts the window open, fills the first page and makes its first row the current one.
    void load();

    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildColumns();
    // The next page of the subscribers in place of the list (what 下一页 does, without its trap).
    void showNextPage();
    void fillRow(QTreeWidgetItem* item, const CellWords& words);
    Edition edition_;
    bool counted_ = false;
    QString source_;
};

} // namespace tv
