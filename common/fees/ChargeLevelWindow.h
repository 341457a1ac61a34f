#pragma once
// The tariff-level editor both editions have (`fJiBue`): one row of the levels table at a time,
// navigated with its bar, added, changed and deleted, with the late-fee and discount formulas
// built in the formula builder. It works on a recordset the whole program shares, so other
// windows see a saved row at once and the row shown is that recordset's current row.
//
// This class holds the controls, the modes, the prompts through empty boxes, the saving to the
// row shown and the guards against leaving while a row is typed. Each edition's window derives
// from it, hands in its table, its fee boxes and where they stand, its texts and its
// surroundings, and lays the window out its own way.

#include <QDate>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QVBoxLayout;

namespace tv {
class AppError;
class Db;
class RecordSet;
} // namespace tv

namespace tv::tariffs {

// The effective date of a row whose date has not been chosen yet.
inline const QDate kUnchosenDate{2000, 1, 1};

class ChargeLevelWindow : public QWidget {
    Q_OBJECT
public:
    ~ChargeLevelWindow() override;

    // The formula last accepted by the formula builder in this run.
    QString Exresstion;

    QLineEdit* txtName = nullptr;
    QLineEdit* txtMod1 = nullptr;
    QLineEdit* txtMod2 = nullptr;
    QDateEdit* dtpStart = nullptr;

    // The navigation bar over the recordset; its caption is the window's status line.
    QWidget* dtaJiBue = nullptr;
    QPushButton* dtaFirst = nullptr;
    QPushButton* dtaPrevious = nullptr;
    QPushButton* dtaNext = nullptr;
    QPushButton* dtaLast = nullptr;
    QLabel* dtaCaption = nullptr;

    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelet = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdXNJ = nullptr;
    QPushButton* cmdYHE = nullptr;

    bool editing() const { return bEditing; }

    // The clerk switching to this window (the first time it positions the rows) and away from it.
    void Form_Activate();
    // True when the switch away is allowed; while adding or editing it is refused with a message.
    bool Form_Deactivate();

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelet_Click();
    void cmdCancel_Click();
    void cmdClose_Click();
    void cmdXNJ_Click();
    void cmdYHE_Click();

    // Shows the current row of the recordset (another window may have moved it).
    void showRow();

protected:
    enum class BoxKind {
        Fee,    // an amount typed by the clerk: digits and the point, prompted "0" when empty
        Derived // an amount the window works out from other boxes: grey, read only, never typed
    };
    // A box of the frame besides the name and the two formulas, in the order of the tab key.
    struct BoxSpec {
        QString field;
        const char* objectName;
        QString caption;
        int row;
        int column;
        BoxKind kind = BoxKind::Fee;
    };
    // What differs between the editions' windows.
    struct Edition {
        QString table;     // the levels table
        QString nameField; // its key; the name box's caption and prompt are this name
        QString dateField; // the effective date
        QString title;
        QString closeCaption;
        QString notOpen; // the error when the recordset is not open
        std::vector<BoxSpec> boxes;
        int dateRow = 0;
        int dateColumn = 0;
        int widthTwips = 0;
        int heightTwips = 0;
        // Saving a row still on the unchosen date: true moves it to 1 January of this year,
        // checked before the fees are prompted; false stops at the date, after the fees, until
        // the clerk chooses one.
        bool unchosenDateBecomesNewYear = false;
        // True: the window loads looking as in browse mode, and a first activation over an empty
        // table leaves it so, its status line empty. False: 修改 and 删除 start disabled and the
        // first activation always sets browse mode.
        bool loadsBrowsing = false;
        // True: the empty boxes are prompted again for each new row and each change; false:
        // each box once while the window stays loaded.
        bool promptsEachEntry = false;
        // The connection of the rows (null: none open), used for the columns' widths.
        std::function<Db*()> db;
        // The shared recordset of the levels (null: not open), asked for when the window loads.
        std::function<RecordSet*()> rows;
        std::function<void(int delta)> openForms;
        std::function<void(const QString& action, bool done)> writeLog;
        // The owner of the formula builder.
        std::function<QWidget*()> builderOwner;
    };
    // Makes and places the controls of the frame and the bar (the edition lays the window out,
    // then calls Form_Load).
    ChargeLevelWindow(Edition edition, QWidget* parent);

    // Counts the window open, places and sizes it and shows the current row.
    void Form_Load();

    // The shared recordset (null until loaded, or when it is not open).
    RecordSet* recordset() const { return rs_; }
    // The box made from the edition's box description (BoxSpec) of that object name.
    QLineEdit* box(const char* objectName) const;
    QGroupBox* Frame1 = nullptr;
    QGridLayout* frameGrid = nullptr;
    // The buttons in a column in this order, which is also the order of the tab key.
    QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> order);

    // The row shown moved (navigation, a save, a deletion).
    virtual void rowMoved() {}
    // Before asking: true when the row shown may not be deleted (and the clerk has been told).
    virtual bool refusesDeletion(const QString& name);
    // Deletes the recordset's current row, named `name`; false when refused (and told).
    virtual bool removeRow(RecordSet& r, const QString& name);
    // A failed deletion the edition explains itself; false leaves it to the common error box.
    virtual bool explainDeletionFailure(const AppError& e, const QString& name);
    // Writes what the window works out itself (a derived amount) into the row being saved.
    virtual void writeDerived(RecordSet&) {}

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Bound {
        QString field;
        QLineEdit* box;
        bool amount;
        bool derived;
    };
    void SetMode(int mode);
    void EnableFields(bool on);
    bool ValidateInput();
    RecordSet& rs();
    void writeRow(bool adding);
    // Stands the recordset on the row shown; 3021 when it is gone.
    void backToShownRow();
    void navigate(int how);
    void clearMarks();
    void dropNewRow();
    void watchMdi();
    void endRefusalWhenQuiet(int seen);
    bool runBuilder(bool discount);
    void writeLog(const QString& action, bool done);

    Edition edition_;
    std::vector<Bound> bound_;
    std::vector<QString> shown_;
    QDate shownDate_;
    QVariant shownBookmark_; // the row shown (null: none)
    QVariant leftBookmark_;  // the row shown when adding began
    RecordSet* rs_ = nullptr;
    bool bEditing = false;
    bool bActivated = false;
    bool counted_ = false;
    QPointer<QMdiSubWindow> watched_;
    bool wasActive_ = false;
    // Switching away while editing: attempts refused so far, and whether the current run of
    // them has been told.
    int refusals_ = 0;
    bool refusalSaid_ = false;
};

} // namespace tv::tariffs
