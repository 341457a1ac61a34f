#pragma once
// The change of operator at a change of shift: the incoming operator chooses his name and types
// his password; he becomes the logged-in operator without a new start.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {

class sCngCZY : public QDialog {
    Q_OBJECT
public:
    explicit sCngCZY(QWidget* parent = nullptr);

    QComboBox* CboCaoYuoYuan = nullptr;
    QLineEdit* TxtId = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancle = nullptr;

    void CboCaoYuoYuan_Click();
    void CmdOk_Click();
    void CmdCancle_Click();

protected:
    void reject() override; // Esc: as Cancel
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace tv
