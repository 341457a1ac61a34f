#pragma once
// What the server's payment window works with for the subscriber on view, without the window:
// him as loaded with his rates and newest charges, the amounts worked out from what the boxes
// show, the checks of the span before a charge, the charge handed to the store and what its
// refusals say, the receipt counter, the receipts of what is shown and of what was stored, and
// the undo of his newest charge.

#include "FeeRules.h"
#include "FeeStore.h"
#include "Money.h"
#include "Receipt.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace tv::kalmor {

class ChargeSheet {
public:
    std::optional<Subscriber> loaded;
    QList<ChargeRow> history;
    QList<QPair<QString, Money>> chargeTypes;
    Rates rates;

    // Handed over with the subscriber and kept until another is loaded: an account being opened
    // (its first charge, whose receipt prints these fees), and the second subscriber of a split
    // move, renewed with the same charge.
    struct OpeningFees {
        Money installMain, installExt, materialMain, materialExt;
    };
    std::optional<OpeningFees> opening;
    QString secondHuHao;
    // The receipt counter this desk goes on from.
    qint64 receiptCounter = 0;

    // ---- the receipt counter ----
    // Read from the setting when the window loads (throws when it is no counter; every charge
    // reads it again and is refused until it is mended).
    void readCounter();
    // Goes on past the numbers a batch charged from this desk has used since; true when it moved.
    // A setting that cannot be read leaves it where it is.
    bool refreshCounter();
    // A batch handed over the counter it goes on from; true when that is further on.
    bool takeCounter(qint64 next);
    // The receipt number a charge today tries first, as shown before it is stored.
    QString receiptNo(const QDate& day) const { return receiptNumber(day, receiptCounter); }

    // The search's lookups: nullopt when nobody has that number or plate; a read that fails
    // throws (it is no answer that nobody is there).
    static std::optional<Subscriber> byNumber(FeeStore* store, const QString& huHao);
    static std::optional<Subscriber> byPlate(FeeStore* store, const QString& plate);

    // Reads him and his charges (false: he is not there). Nothing of the one loaded before stays:
    // until his own rates are read they are nought. A read that fails throws, and nobody is
    // loaded then.
    bool load(FeeStore* store, const QString& huHao);
    // Reads his type's rates; false (they stay nought) when his type is not there. A read that
    // fails throws.
    bool readRates(FeeStore* store);
    void clear();

    // The amounts of the boxes as they are stored and printed (each to the fen). A box whose
    // text is no amount (or one below 0) counts as 0 until 收费 refuses it.
    struct Shown {
        QString mainSets, extSets, months, discount, lateFee, businessFee;
    };
    Amounts amounts(const Shown& shown) const;
    // The fee of a business charge type; nullopt when there is no such type.
    std::optional<Money> businessFee(const QString& type) const;

    // A new account's opening fees pay up to the end date it was opened with: its first charge.
    bool openingCharge(bool opening) const { return opening && history.isEmpty(); }
    // Why no charge can be made for this span (empty when it can).
    QString spanRefusal(const QDate& start, const QDate& end, bool opening) const;
    static QString notLater(const QDate& storedEnd);

    // The charge of the span and amounts shown for him.
    struct Charge {
        QDate start, end;
        Amounts amounts;
        QString collector, remark, chargeType, businessFee, secondHuHao;
        bool opening = false;
        qint64 counter = 1;
        // The sets as shown: the receipt prints them.
        QString mainSets, extSets;
    };
    // The counter a charge tries first: a batch charged from this desk since the window loaded
    // has moved the setting on (throws when it cannot be read).
    qint64 counterToTry() const;
    ChargeRequest request(const Charge& c, const QDate& today) const;
    // A refusal of the store: what is said, and whether he is shown again as he now is or the
    // window is emptied.
    struct Refusal {
        QString text;
        bool critical = false;
        enum class Then { Reload, Nothing, Clear } then = Then::Reload;
    };
    Refusal refusal(const ChargeRequest& req, const ChargeResult& res) const;
    // The charge is stored: he is held as it left him, the counter goes on past the number used
    // and the receipt of what was stored is kept. The counter is kept in the settings last; an
    // AppError when the store does not take it.
    void stored(const Charge& c, const ChargeRequest& req, const ChargeResult& res);
    // What the window shows that a receipt of it prints, the boxes' texts as they are.
    struct ReceiptBoxes {
        double sequence = 0;
        QString receiptNo, region, plate, name, huHao, address, mainSets, extSets, total, remark;
        QDate start, end;
        QString mainFee, extFee, lateFee, discount, chargeType, businessFee;
        bool opening = false;
    };
    // The receipt of what is shown, printed without a charge: the boxes, with the subscriber as
    // loaded over what may have been typed into the search boxes.
    ReceiptInput shownReceipt(const ReceiptBoxes& b, const QString& issuer) const;
    // The receipt of the charge last stored, made from what the store kept (not from the boxes,
    // which may be typed over since).
    const ReceiptInput& storedReceipt() const { return printed_; }

    // Up to three newest charges, as the window's list shows them.
    QList<QStringList> historyRows() const;

    // The undo of his newest charge as the window shows it (not as another desk may have left
    // his charges since): the charge and the end date it leaves him with. The store undoes it
    // only while it is still his newest.
    struct Undo {
        ChargeRow newest;
        QDate restoredEnd;
    };
    std::optional<Undo> undo() const;
    static QString undoQuestion(const Undo& u);
    static QString undoRefused(const Undo& u);

private:
    // The receipt's subscriber fields come from his row as loaded: the search boxes that show
    // them stay open to typing, and a name typed over his is no part of the charge stored. An
    // account being opened prints the fees it was opened with.
    void fillReceipt(ReceiptInput& in) const;
    ReceiptInput printed_;
};

} // namespace tv::kalmor
