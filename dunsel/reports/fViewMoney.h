#pragma once
// The desktop's accounting aid "账务辅助": the shared day view over the data file's charges,
// listed in the desktop list viewer; each deletion and its operator-log row are one transaction.

#include "DayChargesView.h"

#include <functional>

namespace tv {
class Db;
}

namespace tv::dunsel {

class fViewMoney : public fees::DayChargesView {
    Q_OBJECT
public:
    // `data` gives the open data file at the moment of each action (it may have been closed and
    // opened again for maintenance since the window was opened).
    explicit fViewMoney(std::function<Db*()> data, QWidget* parent = nullptr);

protected:
    void listCharges(const fees::DayNode& node) override;
    int deleteCharges(const fees::DayNode& node) override;
    int deleteAllCharges() override;
    QString operatorName() const override;
    void reportError(const std::exception& e) override;

private:
    Db& data() const;
    std::function<Db*()> data_;
};

} // namespace tv::dunsel
