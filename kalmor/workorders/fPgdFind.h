#pragma once
// The found-orders list "业务记录显示窗口": the hits of the work-order search, sortable by any
// column, printed or exported through the main window's list popup under "业务记录用户".

#include "WorkOrderStore.h"

#include <QWidget>

class QTreeWidget;

namespace tv::kalmor {

class fPgdFind : public QWidget {
    Q_OBJECT
public:
    explicit fPgdFind(QWidget* parent = nullptr);

    // Replaces the rows, numbered from 1; `capped`: more were found than listed, which is said.
    void fill(const QList<WorkOrder>& rows, bool capped);
    void lst_ColumnClick(int column);

    QTreeWidget* lst;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tv::kalmor
