#pragma once
// The server's accounting aid: the shared day view over the server's charges, listed through the
// fee context's list viewer, each deletion logged after it.

#include "DayChargesView.h"

namespace tv::kalmor {

class fViewMoney : public fees::DayChargesView {
    Q_OBJECT
public:
    explicit fViewMoney(QWidget* parent = nullptr) : fees::DayChargesView(parent) {}

protected:
    void listCharges(const fees::DayNode& node) override;
    int deleteCharges(const fees::DayNode& node) override;
    int deleteAllCharges() override;
    QString operatorName() const override;
    void reportError(const std::exception& e) override;
};

} // namespace tv::kalmor
