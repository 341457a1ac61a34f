#pragma once
// The duplicate checker's one window: pick a data file, a table and a field, and list every value
// of that field met more than once. The file is opened for reading only and unlocked by its
// password; the work itself is DupCheck's.

#include "DupCheck.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv {

class Form1 : public QDialog {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Fills the path box from the settings.
    void Form_Load();
    // A new path: the table and field lists of the previous file go.
    void txtpath_Change();
    // Opens the file named in the path box, asking for its password.
    void cmdOpen_Click();
    // Loads the field list of the chosen table.
    void cboTable_Click();
    // Lists the repeated values of the chosen field.
    void cmdFind_Click();

    QLineEdit* txtpath = nullptr;
    QPushButton* cmdOpen = nullptr;
    QComboBox* cboTable = nullptr;
    QComboBox* cboField = nullptr;
    QPushButton* cmdFind = nullptr;
    QListWidget* List1 = nullptr;

    // The opened file (null before the first successful 打开).
    DupCheck* data() const { return data_.get(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Controls that could start another open or check while one runs or waits for the clerk.
    void setControlsEnabled(bool on);
    std::unique_ptr<DupCheck> data_;
    QString table_; // the table whose fields cboField lists
};

} // namespace tv
