#pragma once
// The desktop's charge-level editor "用户类型级别(用户月租设置)": the levels of 收费级别 with their
// installation fee, five monthly items summed into the monthly rent, the late-fee and discount
// formulas and the effective date. The shared level editor (ChargeLevelWindow) with the desktop's
// boxes, the live monthly rent, the position on the navigation bar and a plain refusal of a level
// that accounts still use; it works on the process-wide recordset of levels, so the runs, the
// account and the payment windows see a saved level at once.

#include "ChargeLevelWindow.h"

#include <QStringList>

namespace tv {
class Money;
} // namespace tv

namespace tv::dunsel {

// The monthly rent of the five monthly boxes' texts; a box that holds no amount counts as 0.
Money monthlyRent(const QStringList& items);

class fJiBue : public tariffs::ChargeLevelWindow {
    Q_OBJECT
public:
    static fJiBue* instance(bool create = true);
    explicit fJiBue(QWidget* parent = nullptr);

    // The grey monthly rent, the installation fee, and the five monthly items the rent sums.
    QLineEdit *txtStand = nullptr, *txtCZF = nullptr;
    QLineEdit *txtSSF = nullptr, *txtJMT = nullptr, *txtTWT = nullptr, *txtGWF = nullptr, *txtQT = nullptr;

protected:
    void rowMoved() override { ShowPosition(); }
    bool explainDeletionFailure(const AppError& e, const QString& name) override;
    void writeDerived(RecordSet& r) override;

private:
    QStringList monthlyItems() const;
    void sumMonthly();
    void ShowPosition();
};

} // namespace tv::dunsel
