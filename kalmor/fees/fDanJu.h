#pragma once
// The blank-receipt window "打印空白单据": runs of pre-numbered receipt forms for charges written
// by hand. Reads the receipt counter setting, never writes it, and stores nothing.

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv::kalmor {

class fDanJu : public QWidget {
    Q_OBJECT
public:
    explicit fDanJu(QWidget* parent = nullptr);

    // Prints the run, or shows its first receipt in the preview window.
    void PrintPay(bool bShowSetup);

    QLabel* Label3;
    QLineEdit *txtStart, *txtEnd, *txtPayNum, *txtZhiPiaoYuan, *txtBeiZhu;
    QCheckBox* cheJiFeiShiDuan;
    QDateEdit *dtpStart, *DtpEnd;
    QListWidget* Lst;
    QPushButton *cmdAdd, *cmdRemove, *cmdPrevew, *cmdPrint;

public slots:
    void cheJiFeiShiDuan_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void Lst_Click();
};

} // namespace tv::kalmor
