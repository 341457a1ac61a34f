#pragma once
// The account window both editions have ("开户"): one subscriber of 用户资料 at a time, with the
// navigation bar, the three states (browsing, adding, editing), the lists that take no typing,
// the refusal to leave the window while an entry is open, deleting with its two questions and the
// registration form and move records. Each edition's window derives from it: it makes its own
// controls beside the shared ones, lays them out, and says where the rows come from, how an
// account is opened and saved and what its questions ask.

// The kinds of the controls the window shows to its users (tests and other windows).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QMdiSubWindow;
class QToolButton;
class QVBoxLayout;

namespace tv {

class RecordSet;

// The navigation bar over the accounts: first, previous, next, last, and its caption.
class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr);
    void setCaption(const QString& text);
    QString caption() const;
    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrevious = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnLast = nullptr;

signals:
    void move(int how); // 0 first, 1 previous, 2 next, 3 last

private:
    QLabel* caption_ = nullptr;
};

class AccountWindow : public QWidget {
    Q_OBJECT
public:
    ~AccountWindow() override;

    // The controls both editions have, under the same names.
    QLineEdit* txtName = nullptr;
    QLineEdit* txtDH = nullptr;
    QLineEdit* txtAddress = nullptr;
    QComboBox* cboQiYi = nullptr;
    QComboBox* cboLX = nullptr;
    QComboBox* cboAZRY = nullptr;
    QDateEdit* dtpAZ = nullptr;
    QCheckBox* cekAutoCalc = nullptr;
    QLineEdit* txtBeiZhu = nullptr;
    DataControl* dtaUser = nullptr;

    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelet = nullptr;
    QPushButton* cmdFind2 = nullptr;
    QPushButton* cmdPrintDJ = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdYJ = nullptr;

    // What another window opens the account window for, on the account it names.
    enum class Purpose {
        Show,          // to be looked at
        Edit,          // the edit of that account (EditZiLiao(false))
        WorkOrderEdit, // the edit a work order asks for (EditZiLiao(true))
        Delete,        // its deletion, with the questions naming it
    };
    enum class Shown {
        Done,          // shown on the account, the purpose carried out (the edit open, the account deleted)
        NoSuchAccount, // nothing moved, the window not brought up
        EntryOpen,     // an entry is open here: the window came to the front and said so
        NotDone,       // shown on the account; the purpose refused or declined by the clerk
    };
    // The one way another window hands an account to this one: shows the window on the account
    // with this key (the server's 户号, the desktop's 有线编号) and starts the purpose there, so
    // that what follows acts on that account and on no other.
    Shown showAccount(const QString& key, Purpose purpose = Purpose::Show);
    // Brings the window up in the main window as it stands, the focus in it.
    void showWindow();

    // The window's own find: makes the account with this key the shown one, and the place the
    // window keeps when it is activated again; false when there is none (nothing moves).
    virtual bool FindUser(const QString& sFind) = 0;
    virtual void EditZiLiao(bool bPai) = 0;
    // Deletes the shown account after the edition's own question and "删除此用户将不可撤消操作…".
    bool DelRecordset();
    void cmdEdit_Click() { EditZiLiao(false); }
    void cmdDelet_Click() { DelRecordset(); }
    void cmdPrintDJ_Click() { PrintDengJi(false); }
    void cmdSetup_Click() { PrintDengJi(true); }
    // The state: 0 browsing, 1 adding, any other value editing.
    void Buttons(int iMode);
    void ControlEnabeld(bool bEnabled);
    // The move record `iNum` (1 to 3) of the shown account, in the preview-and-adjust window.
    void YJprint(int iNum);

    bool editing() const { return bEditing; }
    int mode() const { return mode_; }
    QString datePrefix() const { return sDatePrefix; }

    // Closes the window (the frame it sits in); false when it refused.
    bool closeWindow();
    // The clerk switching among the program's windows (MDI activation), not Qt's window activation.
    virtual void Form_Activate() {}
    void Form_Deactivate();

    static const QString kNewCaption;
    static const QString kConfirmNewCaption;
    static const QString kConfirmEditCaption;
    static const QString kLeaveRefused;

    // What differs between the editions' windows in the shared controls.
    struct Edition {
        // Tool tips of the name, phone and address boxes and of the type and installer lists.
        struct Tips {
            QString name, phone, address, type, installer;
        } tips;
        // The check box of the billing state: caption and tool tip.
        struct Billing {
            QString caption, tip;
        } billing;
        // The new-account button's object name and tool tip, and the captions of the buttons
        // whose letters differ.
        struct Captions {
            QString newName, newTip, edit, cancel, cancelTip, find2, printDJ, setup, print;
        } captions;
        bool buttonsAutoDefault = false;
        bool datesMayBeEmpty = false; // an empty date shows blank rather than as a date
        bool escCancels = false;      // Esc presses the cancel button
        std::function<void(int delta)> openForms; // the count of open windows
        std::function<bool(const QString& right)> checkRight; // the operator has the right (else says so)
        std::function<void(QWidget* w)> showChild;             // shows the window in the main window
    };

protected:
    // Makes the shared controls (the edition's window makes its own, lays them all out, and
    // then hands in the button groups of its states).
    AccountWindow(Edition edition, QWidget* parent);

    // The buttons each state enables or disables beside the shared steps.
    struct StateButtons {
        std::vector<QPushButton*> whenRows;      // browsing: enabled when there are rows
        std::vector<QPushButton*> offAdding;     // adding: disabled
        std::vector<QPushButton*> onAdding;      // adding: enabled
        std::vector<QPushButton*> offEditing;    // editing: disabled
        std::vector<QPushButton*> onEditing;     // editing: enabled
    };
    void setStateButtons(StateButtons states) { states_ = std::move(states); }
    // The input controls ControlEnabeld switches.
    void setInputs(std::vector<QWidget*> inputs) { inputs_ = std::move(inputs); }
    // The controls offered once per entry (their marks are the `Tag` texts).
    void setOffered(std::vector<QObject*> offered) { offered_ = std::move(offered); }
    // Forgets the offers made, so the next entry is offered the defaults again.
    void ClearFieldTags();

    QPushButton* newButton() const { return newButton_; }

    // Control makers: a box, a list (one that takes no typing drops every key that would type), a
    // date picker and a button.
    QLineEdit* makeLine(const char* name, const QString& tip = {});
    QComboBox* makeList(const char* name, const QString& tip, bool listOnly);
    QDateEdit* makeDate(const char* name, const QString& tip);
    QPushButton* makeButton(const QString& caption, const char* name, const QString& tip);
    // One row of the frame: label and control pairs, a control spanning `span` columns.
    struct Cell {
        QString label;
        QWidget* control = nullptr;
        int span = 1;
    };
    static void addRow(QGridLayout* grid, int row, std::initializer_list<Cell> cells);
    // The buttons' column: the commands, a gap, the printouts.
    QLayout* buttonColumn(std::initializer_list<QPushButton*> commands);
    // The frame of the account's boxes ("用户资料"): its grid, for the edition's rows.
    QGridLayout* frameGrid();
    // A new column with `above` (when given), the frame and the navigation bar under it.
    QVBoxLayout* frameColumn(QLayout* above = nullptr);
    // Once laid out: Tab goes through the controls in the order of the layout (row by row, then
    // down the buttons), and the shared buttons and the navigation bar get their commands.
    void finishControls();

    // An empty date: what a Null date column shows where dates may be empty.
    static QDate nullDate();
    // The date of a picker, Null when it shows the empty date.
    QDate dateOf(QDateEdit* d) const;
    void setDate(QDateEdit* d, const QDate& v);
    void setCombo(QComboBox* combo, const QString& text);
    void setDefaultButton(QPushButton* b);
    void refreshCaption();
    void navigate(int how);
    // Makes the window the active one of the main window, the focus on a control of it.
    void bringToFront();
    // A step of a validation that stops: the focus goes to `w`, the result is false.
    static bool stopAt(QWidget* w);
    // Every box or list given is filled in; else the check stops at the first empty one.
    static bool given(std::initializer_list<QWidget*> boxes);
    // The edit of the account shown is open (the edit button confirms it).
    bool editOpen() const { return cmdEdit->text() != edition_.captions.edit; }
    // Opens the edit of the account shown: the edit button confirms it, the billing state is
    // left as it is, the name box has the focus.
    void openEdit();
    // False with a message and the focus on the list when the installer, region or type typed is
    // not an entry of its list (the matching entry becomes the selected one). A list that holds
    // no entry (its reading failed when the window loaded) is read again first; when that fails
    // too, the failure is what the clerk is told.
    bool listsAreEntries();
    // Reads the entries of the installer, region or type list from its table into the list;
    // throws when they cannot be read.
    virtual void readList(QComboBox* list) { (void)list; }
    // False with the refusal naming the box, and the focus on it, when an input holds a text no
    // account can store (a control character other than tab and line break).
    bool textsTaken();
    // The count of open windows, once per window.
    void countOpen();

    // What each edition says.
    virtual RecordSet* recordset() const = 0;
    virtual void showRow() = 0;
    virtual void cmdCancel_Click() = 0;
    // The new-account button: starts an entry, or, pressed again, confirms it.
    void newClicked();
    virtual void startNew() = 0;
    virtual void confirmNew() = 0;
    virtual void cmdFind2_Click() = 0;
    virtual void cmdPrint_Click() = 0;
    virtual void cmdYJ_Click() = 0;
    // The registration form's values, as the controls hold them now.
    virtual QVariantList registrationValues() = 0;
    // The key of the account shown (the number the deleting questions name); throws, or is
    // empty, when no account is shown.
    virtual QString shownKey() = 0;
    // The edition's first question before a delete; false when the clerk said no.
    virtual bool deleteAgreed(const QString& number) = 0;
    // Deletes the account `number`, the one shown and asked about: the edition's store checks,
    // in the transaction that deletes it, that the row is still that account as asked about, and
    // refuses otherwise (nothing is deleted).
    virtual void removeShown(const QString& number) = 0;
    // After a move of the navigation bar, and on entering the browsing state.
    virtual void moved() {}
    virtual void browsing() {}
    // The clerk left for another window while browsing.
    virtual void leftWhileBrowsing() {}
    // The focus left one of the controls (the server recomputes its fees).
    virtual void focusLeft(QObject* control) { (void)control; }

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The edition's one window, the first made while none lives: made by `make` on first use
    // when `create` is true.
    template <class W, class Make>
    static W* instanceOf(bool create, Make make)
    {
        if (!s_one && create)
            make();
        return static_cast<W*>(s_one.data());
    }

    bool bEditing = false;
    int mode_ = 0;
    int iCalcDate = 0;
    bool bUseDate = false;
    QString sDatePrefix;

private:
    // Deletes the account `named` (empty: the one shown), which must be the one shown.
    bool deleteAccount(const QString& named);
    void PrintDengJi(bool bSetup);
    void onSubWindowActivated(QMdiSubWindow* w);
    void refuseLeaving();
    bool isListOnly(QObject* watched) const;

    static QPointer<AccountWindow> s_one;
    Edition edition_;
    StateButtons states_;
    std::vector<QWidget*> inputs_;
    std::vector<QObject*> offered_;
    std::vector<QComboBox*> listOnly_;
    QPushButton* newButton_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QGroupBox* dataFrame_ = nullptr;
    QPointer<QMdiSubWindow> frame_;
    bool takeBackPending_ = false;
    bool refusing_ = false;
    bool activeInArea_ = false;
    bool counted_ = false;
};

} // namespace tv
