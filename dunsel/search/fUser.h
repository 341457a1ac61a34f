#pragma once
// The desktop subscriber manager "用户管理" (the shared window): every account of the data file,
// opened afresh at each fill, each row's state read from its billing state and balance.

#include "SubscriberListWindow.h"

#include <QVariant>
#include <memory>

namespace tv::dunsel {

// Billing off (or empty) first, whatever the balance; then the sign of the balance, an empty
// balance counting as arrears.
UserRowStatus userRowStatus(const QVariant& billing, const QVariant& balance);

class fUser : public SubscriberListWindow {
    Q_OBJECT
public:
    // The one instance; loaded (and the load handler run) on first use when `create` is true.
    static fUser* instance(bool create = true);
    ~fUser() override;

    // The desktop's name for the records the last page fill moved past.
    double& sngRowsRead = sngPageRows;

private:
    explicit fUser(QWidget* parent = nullptr);
    std::unique_ptr<RecordSet> rows_; // what rUser points at
};

} // namespace tv::dunsel
