#pragma once
// The payment window both editions have ("用户交费--回车确认 F5 清空 ESC 退出"): find a subscriber, load
// him, work out what is due, take the cash and count out the change, confirm, store, and print
// the receipt. This class holds what both do alike: the controls both have, the steps of the
// search from the typed text to the subscriber loaded, the money boxes, opening and closing them
// to typing, 交来 and 找赎, the sequence of 收费 (checks, confirmation, store, print question) with
// the Enter and Esc keys, the refusal texts when another desk changed the subscriber, and the
// receipt and 档案 hand-offs. Each edition's window derives from it: it makes its own controls,
// lays them all out, and says how subscribers are found and loaded and how a payment is stored;
// what is due and what a refusal says are the rules of the edition's widget-free sheet
// (ChargeSheet, PaymentSheet) it shows.

// The kinds of the controls the window shows to its users (tests and other windows).
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Dialogs.h"
#include "LayoutMakers.h"
#include "Money.h"
#include "PaymentTexts.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>

class QKeyEvent;

namespace tv {

class Db;

class PayWindow : public QWidget {
    Q_OBJECT
public:
    ~PayWindow() override;

    // The controls both editions have, under the same names.
    QLineEdit* txtYouXian = nullptr;
    QLabel* lblLeiXing = nullptr;
    QLabel* lblZT = nullptr;
    QComboBox* cboLei = nullptr;
    QLineEdit* txtMonth = nullptr;
    QDateEdit* DtpEnd = nullptr;
    QLineEdit* txtXNJ = nullptr;
    QLineEdit* txtYouHui = nullptr;
    QLabel* lblYouHui = nullptr;
    QLineEdit* txtBeiZhu = nullptr;
    QLabel* lblPayNum = nullptr;
    QLineEdit* txtJiaoLai = nullptr;
    QLabel* lblZhaoShu = nullptr;
    QPushButton* cmdPay = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPrintSetup = nullptr;
    QPushButton* cmdPaiGong = nullptr;
    QPushButton* cmdDangAn = nullptr;

    // A subscriber is loaded and may be charged.
    bool bIsFind = false;

    virtual void ClearText() = 0;
    // Opens the payment of the subscriber loaded to typing (the remark preset), or closes it,
    // disarmed, with nobody loaded; the controls that need a subscriber follow.
    void SetEdit(bool bEdit);
    // The receipt of what the window shows (or its print setup first), for an operator who may
    // print.
    void PrintPay(bool bShowSetup);
    // Searches the typed text: the subscriber it names is loaded, or the one chosen from the
    // subscribers it finds.
    void search();

    // What differs between the editions in the shared controls and settings.
    struct Edition {
        int valueWidth = 60; // the least width of a value label
        struct Captions {
            QString pay, print, printSetup, paiGong, dangAn;
        } captions;
        struct Tips {
            QString print, printSetup, paiGong, dangAn;
        } tips;
        bool moneyEditDefault = false;
        QString payNumDefault;
        // Between "请确认您输入的收费金额:" and the amounts of the question.
        QString confirmBreak;
    };

public slots:
    // 收费: the edition's prompts and checks, the confirmation, the store, the print question.
    void cmdPay_Click();
    void cmdDangAn_Click();
    // 派工: a new work order for the subscriber shown.
    void cmdPaiGong_Click();

protected:
    // Makes the shared controls (the edition's window makes its own and lays them all out).
    PayWindow(Edition edition, QWidget* parent);

    // Control makers: a value label, a box and a button that takes no Enter of its own.
    QLabel* valueLabel(const QString& name) const;
    static QLineEdit* makeEdit(const QString& name);
    static QPushButton* makeButton(const QString& name, const QString& text, const QString& tip = QString());
    static void setTextColour(QWidget* w, const QColor& colour);
    // A box's ground: white while it takes typing, the buttons' colour while only the program
    // writes it.
    static void setBackground(QWidget* w, bool white);
    // Text boxes take no more than the columns they are stored in hold.
    struct ColumnBox {
        QLineEdit* box = nullptr;
        QString table, column;
    };
    static void fitToColumns(Db* db, std::initializer_list<ColumnBox> boxes);
    // The layout is written with the makers of LayoutMakers.h.

    // Once laid out: the window sees every key before its controls, and the shared buttons and
    // boxes get their commands.
    void finishControls();
    // The settings of the payment: the remark preset, the confirmation, whether the money boxes
    // are worked out only, and the receipt number to start from.
    void readSettings();

    // ---- keys ----
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter: 收费 when it is armed, the search while nobody is loaded, else the edition's next step.
    void enterKey(QObject* watched);
    // Enter on a control the edition handles itself (true: taken).
    virtual bool enterTaken(QObject* watched) { (void)watched; return false; }
    // Enter while nobody is loaded.
    virtual void enterToSearch(QObject* watched) = 0;
    // Enter while a subscriber is loaded and 收费 is not armed.
    virtual void enterWhileFound() = 0;
    virtual void escape() = 0;
    // The edition's other keys (true: taken).
    virtual bool editionKey(QObject* watched, QKeyEvent* ke) { (void)watched; (void)ke; return false; }

    // ---- the search ----
    // The text searched (nullopt: nothing to search).
    virtual std::optional<QString> searchText() const = 0;
    // Loads the subscriber the text names exactly; false when none.
    virtual bool loadNamed(const QString& text) = 0;
    // Offers the subscribers the text finds and loads the one chosen; false when it finds none.
    virtual bool pickFound(const QString& text) = 0;
    // Nobody found: what is left to try.
    virtual void foundNone(const QString& text) = 0;
    // A search failed on the data: the edition says it or passes over it.
    virtual void searchFailed(const std::exception& e) = 0;
    // After a search that loaded nobody at once (or failed).
    virtual void searchEnded() {}
    // The prompts of the next payment are offered again.
    void clearPrompts();

    // What the edition's layout hands in: the boxes whose texts the search uses, the edition's
    // boxes open to typing while a subscriber is loaded (beside the remark, and the late fee and
    // the discount where the settings let the clerk type them), and the controls that need a
    // subscriber loaded.
    QList<QWidget*> searchBoxes;
    QList<QWidget*> typedWhileLoaded;
    QList<QWidget*> needSubscriber;
    // The boxes have just been opened (true) or closed to typing: what else the edition does.
    virtual void typingSet(bool /*open*/) {}

    // ---- 交来 and 找赎 ----
    void txtJiaoLai_Change();
    // The amount the cash handed over is counted against.
    virtual Money toCollect() const = 0;
    // False when no change is to be counted now (the edition has cleared or kept it).
    virtual bool countsChange() = 0;

    // ---- the payment ----
    // The prompts and checks before the questions; true when the payment is to be recorded now.
    virtual bool readyToRecord() = 0;
    // The amounts the confirmation names.
    virtual QString confirmation() const = 0;
    // Stores the payment; false when nothing was stored (a refusal is said, the subscriber shown
    // as he now is).
    virtual bool record() = 0;
    // The receipt of the payment just stored.
    virtual void printStored() = 0;
    // After the payment and its receipt.
    virtual void recorded() = 0;
    // Nobody pays less than nothing: the refusal of the first amount below 0 is said (true), with
    // 收费 disarmed first when `disarm`, before anything is stored.
    struct BelowZero {
        Money amount;
        QString refusal;
    };
    bool refusedBelowZero(std::initializer_list<BelowZero> checks, bool disarm);
    // True when the clerk confirmed the amounts (or the settings ask nothing).
    bool amountsConfirmed(const QString& amounts);
    // Asked once the payment is stored.
    bool printWanted();
    // Says a refusal; false when the window went meanwhile.
    bool sayRefusal(const QString& text, Icon icon = Icon::Exclamation);
    // Set while a payment is being recorded: no second one starts meanwhile.
    bool recording_ = false;
    struct Recording {
        explicit Recording(PayWindow* w) : w_(w) { w->recording_ = true; }
        ~Recording()
        {
            if (w_)
                w_->recording_ = false;
        }
        QPointer<PayWindow> w_;
    };

    // The receipt number shown.
    QString sPayNum;

    // Shows the receipt number the next payment is stored under.
    void showPayNum(const QString& no)
    {
        sPayNum = no;
        lblPayNum->setText(sPayNum);
    }

    // ---- hand-offs ----
    // The subscriber as loaded, in the fields both windows hand on.
    struct LoadedRow {
        QString phone;
        QString kind; // 类型 (server) or 单位 (desktop)
        QString address;
    };
    // What a new work order is filled with: the number and name shown, the rest from the row
    // as loaded.
    struct WorkOrderFields {
        QString no, name, phone, kind, address;
    };
    virtual std::optional<LoadedRow> loadedRow() const = 0;
    // The subscriber's name as the window shows it.
    virtual QString shownName() const = 0;
    // Opens the work order filled with `fields` (or says why it cannot).
    virtual void startWorkOrder(const WorkOrderFields& fields) = 0;
    // The subscriber whose charges 档案 lists (nullopt: none).
    virtual std::optional<QString> historyKey() const = 0;
    virtual void showHistoryQuery(const QString& key, const QString& title) = 0;
    virtual void printShown(bool bShowSetup) = 0;

    virtual bool checkRight(const QString& right) = 0;
    virtual Db* db() const = 0;

    QString sBeiZhu;
    bool bReReadMony = true;
    bool bMoneyEdit = false;

private:
    Edition edition_;
};

} // namespace tv
