#pragma once
// The server's accounting aid: the shared day view over the server's charges, listed through the
// fee context's list viewer, each deletion logged after it.

#include "DayChargesView.h"

namespace tv::fees {

class fViewMoney : public DayChargesView {
    Q_OBJECT
public:
    explicit fViewMoney(QWidget* parent = nullptr) : DayChargesView(parent) {}

protected:
    void listCharges(const DayNode& node) override;
    int deleteCharges(const DayNode& node) override;
    int deleteAllCharges() override;
    QString operatorName() const override;
    void reportError(const std::exception& e) override;
};

} // namespace tv::fees
