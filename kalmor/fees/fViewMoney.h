#pragma once
// The accounting aid "账务辅助": the current month's charges day by day in a tree; the chosen
// node's charges listed in the shared list viewer or deleted; every charge deleted by the
// administrator.

#include "DayCharges.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv::fees {

class fViewMoney : public QWidget {
    Q_OBJECT
public:
    explicit fViewMoney(QWidget* parent = nullptr);

    QLabel* Label2;
    QTreeWidget* trvMoeny;
    QPushButton *cmdOk, *cmdView, *cmdE, *cmdDel, *cmdClose, *cmdHelp, *cmdDelAll;

    // The node the buttons act on.
    QTreeWidgetItem* currentNode() const { return current_; }

public slots:
    void trvMoeny_NodeClick(QTreeWidgetItem* node);
    void cmdOk_Click();
    void cmdView_Click();
    void cmdE_Click();
    void cmdDel_Click();
    void cmdClose_Click();
    void cmdDelAll_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    DayNode nodeOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* current_ = nullptr;
};

} // namespace tv::fees
