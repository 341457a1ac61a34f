#pragma once
// Backup of the data file into a folder of the clerk's choice, and restore from a backup folder.
// The folder is chosen through the folder dialog (in place of the drive and folder lists); OK
// stays disabled until a folder has been chosen (and, restoring, until it holds a data file).
// The backup is a consistent copy of the file in use; a restore takes only a file that opens,
// passes the integrity check and has the system's tables, and is refused while another copy of
// the program has the data open. A restore closes the host's data (and so its shared lock) just
// before the replacement and leaves it closed; the caller reopens it (runRestore does).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tv::dunsel {

struct DataFileHost;

class sBeiFen : public QDialog {
    Q_OBJECT
public:
    // bBackup: true backs up, false restores.
    sBeiFen(DataFileHost& host, bool bBackup, QWidget* parent = nullptr);
    ~sBeiFen() override;

    QLabel* ImgTip;
    QLabel* LblTip;
    QLabel* Lbl;
    QLineEdit* Dir1;      // the folder chosen (read only; the button beside it chooses)
    QPushButton* cmdDir;  // the folder dialog
    QLabel* Label3;
    QLabel* LblPath;      // the path OK will use
    QPushButton* cmdAdd;
    QPushButton* cmdCancel;

    bool isBackup() const { return bBackup_; }
    // As if the clerk had chosen `folder`: shows it and runs DoSub.
    void setFolder(const QString& folder);
    // Looks at the chosen folder: what OK would use, and whether it may.
    void DoSub();
    // The live data file was replaced (restore mode).
    bool restored() const { return restored_; }

    void cmdAdd_Click();
    void cmdDir_Click();

private:
    void doBackup();
    void doRestore();
    DataFileHost& host_;
    bool bBackup_;
    bool restored_ = false;
};

} // namespace tv::dunsel
