#pragma once
// One payment at the desktop's counter, without the window: the subscriber loaded with his charge
// level and the rate charged, the amounts worked out from what the clerk typed (monthly rent or a
// one-off charge, the months, the late fee, 增加收费, a discount typed by hand, the cash handed
// over), which box refused its text, the receipt number the payment tries, the payment handed to
// the store and what the store answered, and the receipts of what is shown and of what was stored.
// The window reads its boxes into PaymentBoxes and shows the texts the sheet answers.

#include "Money.h"
#include "PaymentRules.h"
#include "PaymentStore.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tv::dunsel {

// The money boxes' labels, which their refusals name.
inline const QString kLateFeeLabel = QStringLiteral("滞 纳 金：");
inline const QString kDiscountLabel = QStringLiteral("优惠金额:");
inline const QString kExtraLabel = QStringLiteral("增加收费:");

// What the payment window's boxes hold, as the clerk left them.
struct PaymentBoxes {
    bool monthly = true;  // 收费类型 is 月租费 (or nothing is chosen)
    QString chargeType;   // 收费类型 as shown
    QString months;       // 交费月数
    QString lateFee;      // 滞纳金
    QString discount;     // 优惠金额
    QString extraName;    // 增加收费's type
    QString extra;        // 增加收费's amount
    QDate end;            // 月租至, which the clerk may have set by hand
    QString way, remark;  // 收费方式, 备注
    // The subscriber and the receipt number as shown: a receipt of what is shown prints these.
    QString serial, receiptNo, address, levelName;
};

class PaymentSheet {
public:
    // The boxes a refusal puts the clerk back in.
    enum class Box { Months, LateFee, Discount, Extra, ExtraType };
    struct Refusal {
        Box box;
        QString text;
    };

    // The texts of the amount boxes once the amounts are worked out.
    struct Shown {
        bool ok = false;  // worked out; otherwise nothing is due until the boxes are mended
        bool any = false; // something is due: it may be printed and taken
        QString due, collect;
        std::optional<QString> discount; // nullopt: the discount box keeps what is in it
        std::optional<QString> cash;     // the cash box preset; nullopt: what the clerk typed stays
    };

    // ---- the subscriber ----
    // Loads him: his paid-up date (the payment day when he has none) is what the months count
    // from; the level is read next. A stored payment may be taken again for anyone else.
    void load(const Payer& p, const QDate& today);
    // His charge level, read from the file, and its monthly rent charged; false when the file has
    // none of that name.
    bool readLevel(const PaymentStore& store);
    // Nobody loaded.
    void clear();
    const std::optional<Payer>& loaded() const { return loaded_; }
    const Level& level() const { return level_; }
    QDate oldEnd() const { return oldEnd_; }
    // The rate charged (月租合计 or 一次费用) as shown.
    QString rateText() const { return rate_.toGeneralString(); }
    // After a refusal: the subscriber as the file now holds him. A loaded account whose number
    // went to another account is looked up by its serial first. Nullopt: gone.
    std::optional<Payer> reloaded(const PaymentStore& store, const PaymentResult& r) const;

    // ---- what is paid ----
    // The level's monthly rent is charged; its rate as shown (nothing while nobody is loaded).
    QString chooseMonthly();
    // A one-off charge of `amount`; its rate as shown.
    QString chooseOneOff(Money amount);
    // The paid-up date these months reach; invalid when they are no whole number of months.
    QDate endAfter(const QString& months) const;
    // A late fee or discount the clerk typed changes the amounts when it is an amount above 0 or
    // no amount at all; 0 and an empty box leave them as they are.
    static bool changesAmounts(const QString& text);
    // Works out the amounts from the boxes. `handAmounts`: the settings let the clerk type the
    // late fee and the discount.
    Shown workOut(const PaymentBoxes& b, bool handAmounts);
    // The amounts as last worked out (all 0 when they could not be).
    const Amounts& amounts() const { return amounts_; }
    // The clerk typed a discount: it stands while the amount due is the one it was typed for.
    void discountTyped(const QString& text);
    // The clerk typed the cash handed over: it stays while the amount to collect stays.
    void cashTyped() { cashTyped_ = true; }
    // The payment is taken: the next amount to collect presets the cash box again.
    void forgetTypedCash() { cashTyped_ = false; }
    // Why the amounts cannot be worked out: the months, or the first money box that refused its
    // text; nullopt when nothing is refused.
    std::optional<Refusal> whyNoAmounts(const PaymentBoxes& b) const;
    // An extra charge typed without its type: it would print without a name, so it is neither
    // taken nor printed until the type is chosen or typed.
    static std::optional<Refusal> unnamedExtra(const PaymentBoxes& b);

    // ---- the receipt number ----
    // The number this desk goes on from and its digits, as the settings keep them.
    void readCounter() { counter_ = readReceiptCounter(); }
    // Moves on to the first number not taken in the file, however far this desk's counter lags.
    void skipTakenNumbers(Db& db);
    QString receiptNo() const;

    // ---- taking it ----
    // After a stored payment nothing is taken again until the clerk searches anew or changes
    // what is paid: repeated Enter presses cannot store the same payment twice.
    bool rearmNeeded() const { return rearmNeeded_; }
    void mayTakeAgain() { rearmNeeded_ = false; }
    // The amounts the clerk confirms, with the balance the payment leaves.
    QString confirmation(const PaymentBoxes& b) const;
    // The payment of the subscriber loaded, with the amounts as worked out.
    PaymentRequest request(const PaymentBoxes& b, const QString& operatorName, const QDate& today) const;
    // The store kept it: the subscriber is held as stored, the counter moves on and the receipt
    // of what was stored is kept. True when the counter setting is to keep the number used.
    bool stored(const PaymentBoxes& b, const PaymentResult& r, const QString& operatorName, const QDate& today);
    // What the clerk is told when the store refused the payment of the subscriber loaded.
    QString refusal(const PaymentResult& r) const;
    // The number the counter setting keeps.
    const ReceiptCounter& counter() const { return counter_; }

    // ---- receipts ----
    // The receipt of what the window shows.
    ReceiptInputs shownReceipt(const PaymentBoxes& b, const QString& operatorName) const;
    // The receipt of the payment last stored: what the store kept, not what was shown before.
    const ReceiptInputs& storedReceipt() const { return printed_; }

private:
    std::optional<Payer> loaded_;
    Level level_;
    Money rate_;
    QDate oldEnd_;
    Amounts amounts_;
    bool amountsValid_ = false;
    std::optional<Refusal> boxFault_; // the first money box that refused its text
    ReceiptCounter counter_;
    bool rearmNeeded_ = false;
    QString paidCable_;
    // The clerk typed the cash handed over, for the amount to collect presetFor_.
    bool cashTyped_ = false;
    Money presetFor_;
    // A discount the clerk typed and the amount due it was typed for.
    std::optional<Money> typedDiscount_;
    Money typedForDue_;
    ReceiptInputs printed_;
};

} // namespace tv::dunsel
