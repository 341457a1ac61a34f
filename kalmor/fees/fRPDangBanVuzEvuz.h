#pragma once
// The charge statistics "收费记录表": the charges of a period, listed in the shared list viewer
// (all collectors or one), or totalled per collector into a table that opens in the print
// preview. Shown modally by the main window; it writes nothing.

#include "ChargeStats.h"

#include <QDialog>
#include <array>

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tv::fees {

class fRPDangBanVuzEvuz : public QDialog {
    Q_OBJECT
public:
    explicit fRPDangBanVuzEvuz(QWidget* parent = nullptr);

    // The period the pickers hold.
    Period period() const;
    // The records query last built.
    const BoundQuery& recordsQuery() const { return query_; }

    QLabel* Label2;
    QGroupBox *Frame2, *Frame1;
    std::array<QRadioButton*, 4> Options;
    QLabel *Label1, *Label3, *Label4;
    QComboBox* cbo;
    QDateTimeEdit *dtpTimeStart, *dtpEnd;
    QPushButton *cmdOk, *cmdTongJi, *cmdCanCel;

public slots:
    void Options_Click(int index);
    void cmdOk_Click();
    void cmdTongJi_Click();
    void cmdCanCel_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void BuildRecordSql();
    void unload();
    void setPeriod(const Period& p);
    BoundQuery query_;
};

} // namespace tv::fees
