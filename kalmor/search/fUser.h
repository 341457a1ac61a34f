#pragma once
// The server's subscriber manager "用户管理" (the shared window): the shared register itself,
// each row's state read from its connection and paid-up date against today.

#include "SubscriberListWindow.h"

#include <QDate>
#include <QVariant>
#include <functional>

namespace tv::kalmor {

// A row's state: suspended unless connected; then paid ahead while the paid-up date is later
// than today, due on that day itself, and in arrears before it or without one.
UserRowStatus userRowStatus(const QVariant& connected, const QDate& endDate, const QDate& today);

class fUser : public SubscriberListWindow {
    Q_OBJECT
public:
    // The one instance; loaded (and the load handler run) on first use when `create` is true.
    static fUser* instance(bool create = true);
    ~fUser() override;

    // How the list reaches the account and search windows (set by the program, replaced in tests).
    static void setOpeners(std::function<void()> openFind, std::function<void()> openNew);

private:
    explicit fUser(QWidget* parent = nullptr);
};

} // namespace tv::kalmor
