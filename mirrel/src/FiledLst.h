#pragma once
// The field editor: name, type and text length of each output field, before an export.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace tv::mirrel {

class FiledLst : public QDialog {
    Q_OBJECT
public:
    explicit FiledLst(QWidget* owner = nullptr);

    QListWidget* Lst;
    QLineEdit* txtField;
    QLabel* Label1;
    QLineEdit* TxtLong;
    QGroupBox* Frame1;
    QRadioButton* Opt[8];
    QLabel* LblTip;
    QPushButton* CmdOK;
    QPushButton* CmdCanCel;

    // Type code and tip of each option.
    static qint16 typeOf(int option);
    static QString tipOf(int option);

    void Lst_Click();
    void Opt_Click(int index);
    void CmdOK_Click();
    void CmdCanCel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool nameMissing() const;
    int lastRow_ = -1;
    bool inLstClick_ = false;
};

} // namespace tv::mirrel
