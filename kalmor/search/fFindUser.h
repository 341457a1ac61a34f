#pragma once
// The server's subscriber search "查找用户" (the shared window): searches the shared register by
// number, plate, optical node and sets besides the shared criteria; a clicked subscriber's state
// and work orders show under the hits; the hits can be edited, deleted, given a work order or
// handed to batch charging.

#include "SubscriberFindWindow.h"
#include "SubscriberSearch.h"

#include <QList>
#include <functional>

namespace tv::kalmor {

struct Subscriber;
class fPayFind;

// One found subscriber for the batch-charge list; at most kBatchLimit are taken.
inline constexpr int kBatchLimit = 10000;
// Reads the rows of a search result for the batch-charge list, from its first row, stopping
// after kBatchLimit; `capped` tells that the limit was reached. A result without the columns the
// list needs (区域, 主机数, 接通状态, ...) fails at its first row (AppError).
QList<kalmor::Subscriber> batchRows(RecordSet& rs, bool* capped);
// Puts the rows into the found-subscribers list for batch charging (count label, payment mode).
void fillBatchList(kalmor::fPayFind& find, const QList<kalmor::Subscriber>& rows, bool capped);

class fFindUser : public SubscriberFindWindow {
    Q_OBJECT
public:
    // The one instance, loaded on first use when `create` is true; closing the window unloads it.
    static fFindUser* instance(bool create = true);
    ~fFindUser() override;

    // Where the batch-charge hand-off goes (the program: the payment window's found-subscribers
    // list). Replaced in tests.
    using BatchReceiver = std::function<void(const QList<kalmor::Subscriber>& rows, bool capped)>;
    static void setBatchReceiver(BatchReceiver receiver);

    QTreeWidgetItem* itmCurrent = nullptr;

    // The criteria as the controls hold them.
    SearchCriteria criteria() const;

    void Lvw_ItemClick(QTreeWidgetItem* item);
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdYeWu_Click();
    void cmdSouFei_Click();
    void cmdKong_Click() override;

    QLineEdit *txtHuHao = nullptr, *txtGuangJiHao = nullptr, *txtZhuJiShu = nullptr, *txtFenJiShu = nullptr;
    QLabel* lblTip = nullptr;
    QTreeWidget* LvwYeWu = nullptr;
    QPushButton *cmdYeWu = nullptr, *cmdSouFei = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr;

protected:
    Db* database() override;
    void setStatus(const QString& text) override;
    void fillLists() override;
    SearchStatement search(Db& db) const override;
    void listReplaced() override { itmCurrent = nullptr; }
    void listed() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit fFindUser(QWidget* parent = nullptr);
    QString currentKey() const;
    void colourRow(QTreeWidgetItem* item, const QColor& colour, bool bold);
};

} // namespace tv::kalmor
