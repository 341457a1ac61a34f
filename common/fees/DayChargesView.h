#pragma once
// The accounting aid "账务辅助" both editions show: the current month's charges day by day in a
// tree; the chosen node's charges listed in the list viewer or deleted; every charge deleted by
// the administrator, after one question. What an edition does with the data (its table, its list
// viewer, its operator log) is its own subclass's.

#include "DayTree.h"

#include <QList>
#include <QWidget>
#include <exception>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv::fees {

class DayChargesView : public QWidget {
    Q_OBJECT
public:
    explicit DayChargesView(QWidget* parent = nullptr);

    QLabel* Label2;
    QTreeWidget* trvMoeny;
    QPushButton *cmdOk, *cmdView, *cmdE, *cmdDel, *cmdClose, *cmdHelp, *cmdDelAll;

    // The node the buttons act on.
    QTreeWidgetItem* currentNode() const { return current_; }
    DayNode nodeOf(QTreeWidgetItem* item) const;

public slots:
    void trvMoeny_NodeClick(QTreeWidgetItem* node);
    void cmdOk_Click();
    void cmdView_Click();
    void cmdE_Click();
    void cmdDel_Click();
    void cmdClose_Click();
    void cmdDelAll_Click();

protected:
    // The edition's part. Failures are thrown; the window shows them.
    // Shows the node's charges in the list viewer under the node's text.
    virtual void listCharges(const DayNode& node) = 0;
    // Deletes the node's charges (and logs it); the number deleted.
    virtual int deleteCharges(const DayNode& node) = 0;
    // Deletes every charge (and logs it); the number deleted.
    virtual int deleteAllCharges() = 0;
    virtual QString operatorName() const = 0;
    virtual void reportError(const std::exception& e) = 0;

    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    QTreeWidgetItem* current_ = nullptr;
};

} // namespace tv::fees
