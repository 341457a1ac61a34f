#pragma once
// The change of operator at a change of shift: the incoming operator chooses his name and types
// his password; he becomes the logged-in operator without a new start. The main window's
// operator panel and its operators item (mnuCZY, for the administrator only) follow him.
// Each edition's sCngCZY derives from it with its own OperatorEdition.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {

class OperatorEdition;

class ChangeOperatorDialog : public QDialog {
    Q_OBJECT
public:
    // The edition must outlive the dialog.
    explicit ChangeOperatorDialog(const OperatorEdition& edition, QWidget* parent = nullptr);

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

private:
    const OperatorEdition& edition_;
};

} // namespace tv
