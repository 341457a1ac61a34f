#pragma once
// The data choice: the server database or the local file Tv.mdb.

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace tv::kalmor {

class fLinkData : public QDialog {
    Q_OBJECT
public:
    explicit fLinkData(QWidget* parent = nullptr);

    // True when the clerk confirmed the server; it keeps its value for the rest of the run.
    static bool bLinkSql;

    QRadioButton* optData[2] = {nullptr, nullptr};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void accept() override; // OK
    void reject() override; // Cancel, Esc, the close box

private:
    void saveChoice();
};

} // namespace tv::kalmor
