#pragma once
// The output window: format, field editor, "no rows" choice and the output button. One modeless
// instance per loaded library; each export call brings it forward on the new data.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tv::mirrel {

class DataOut : public QDialog {
    Q_OBJECT
public:
    explicit DataOut(QWidget* parent = nullptr);

    // The one window of the library, created when first asked for; nullptr when closed.
    static DataOut* instance();
    static DataOut* showInstance();

    QGroupBox* Frame1;
    QPushButton* CmdFiled;
    QCheckBox* Cek;
    QListWidget* Lst;
    QPushButton* CmdCanCel;
    QPushButton* CmdOut;
    QLabel* Label1;

    void LstAddItem();
    QString setDlgFilter() const;
    // The export; an empty suffix means the handed-over one (and is set to it). Returns the path
    // written, or empty when the clerk cancelled or the export failed (the failure was shown).
    QString DoBuildData(QString& errSuffix);

    void CmdOut_Click();
    void CmdFiled_Click();
    void CmdCanCel_Click();
};

} // namespace tv::mirrel
