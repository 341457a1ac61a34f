#pragma once
// The charge statistics "收费记录表" both editions show: the charges of a period, listed in the
// list viewer (all operators or one), or totalled per operator into a table that opens in the
// print preview. Shown modally by the main window; it writes nothing. The period options, the
// pickers, the activation and the cancel button are the same in both editions; the words, the
// charges table and what the statistics count are each edition's subclass's.

#include "ChargePeriod.h"

#include <QDialog>
#include <QTime>
#include <array>
#include <exception>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tv::fees {

// The texts in which the editions' windows differ.
struct ChargeStatsWords {
    QString operatorLabel; // the caption of the operator list
    QString allOperators;  // its last entry, "all of them"
    QString listTitle;     // the detail list's title, before the chosen name
    QString pickerFormat;  // how the pickers show the period
    QTime periodEnd;       // the time of day an option's period ends at, on its last day
};

class ChargeStatsDialog : public QDialog {
    Q_OBJECT
public:
    ChargeStatsDialog(const ChargeStatsWords& words, QWidget* parent = nullptr);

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
    // Fills the operator list; the subclass's constructor calls it once it is whole.
    void Form_Load();
    void showEvent(QShowEvent* e) override;

    // The edition's part. Failures are thrown; the window shows them.
    virtual QStringList operatorNames() = 0;
    // The detail statement of the period; for one operator when `who` names one.
    virtual BoundQuery recordsQuery(const Period& p, const QString& who) = 0;
    virtual void showRecords(const BoundQuery& q, const QString& title) = 0;
    virtual void setViewerTitle(const QString& title) = 0;
    // The statistics table's cells, row after row, for the operator chosen (`who`, empty or the
    // all-operators entry for all of `operators`); nullopt when there is nothing to show, which the
    // window then says.
    virtual std::optional<QVariantList> statistics(const Period& p, const QString& who, const QStringList& operators) = 0;
    virtual QStringList columnNames() const = 0;
    virtual void printTable(const QStringList& names, const QVariantList& cells, const QString& title) = 0;
    virtual void reportError(const std::exception& e) = 0;

    const ChargeStatsWords words_;

private:
    void BuildRecordSql();
    void unload();
    void setPeriod(const Period& p);
    BoundQuery query_;
};

} // namespace tv::fees
