#pragma once
// The desktop's work orders without widgets: the rows of 工程申请, the subscriber an order is for,
// the order numbers, and what a suspension or a reconnection does to the subscriber's billing.
// The work-order window is a thin layer over this.

#include "AppError.h"
#include "Money.h"
#include "OrderBook.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tv {
class Db;
}

namespace tv::dunsel {

// One row of 工程申请, in the table's column order. The four "old" fields are stored in the
// columns whose names begin with 新: they hold the subscriber's data before a move or transfer.
struct DeskOrder {
    QString number;  // 工单编号
    QString serial;  // 用户流水号
    QString type;    // 业务类型
    QString name, unit, address, cableNo, phone, contact;
    QString oldName, oldAddress, oldCableNo, oldPhone;
    QDate accepted;  // 受理时间
    QDate appointed; // 预约时间
    QString remark;  // 备注
};

// The subscriber fields an order reads.
struct DeskSubscriber {
    QString serial, cableNo, name, unit, phone, address, level;
    bool billing = true; // 计费状态
    Money balance;       // 当前余额
    QDate endDate;       // 终止日期
};

using workorders::OrderRefused;
using workorders::SubscriberReplaced;

// The business types, in the order the window lists them.
QStringList orderTypes();
bool isMoveType(const QString& type);

// Whole months a balance pays for at a monthly rent: balance / rent rounded to the nearest whole
// number, an exact half to the even neighbour (1.5 -> 2, 2.5 -> 2, 0.5 -> 0). The rent must be
// above 0.
qint64 monthsPaid(Money balance, Money rent);
// The last day of the month `months` months after the month of `today`.
QDate paidUpEnd(const QDate& today, qint64 months);

// What storing a new order did.
struct StoredOrder {
    QString number;      // the number it was stored under
    qint64 counter = 0;  // the counter of that number
    // 复机 only.
    bool endRecomputed = false; // the rent was known and above 0
    qint64 months = 0;          // months the balance pays for (when recomputed)
    QDate newEnd;               // the new 终止日期 (valid only when months >= 1)
    Money rent;                 // the level's 月租合计 used
};

class DeskOrderStore : public workorders::OrderBook<DeskOrder> {
public:
    explicit DeskOrderStore(Db& db);

    // ---- the order's subscriber ----
    std::optional<DeskSubscriber> bySerial(const QString& serial) const;
    std::optional<DeskSubscriber> byCableNo(const QString& cableNo) const;
    std::optional<DeskSubscriber> byExactName(const QString& name) const;
    // Subscribers whose name contains the text (in the table's order), at most `cap`.
    QList<DeskSubscriber> byNamePart(const QString& text, int cap) const;
    static constexpr int kPickCap = 100;
    // 月租合计 of the level; nullopt when there is no such level.
    std::optional<Money> levelRent(const QString& level) const;

    // ---- orders ----
    // order(), firstOrder(), nextOrder(), updateOrder(loaded, order) (an edited order: its number
    // stays, no effect on the subscriber; refused when another desk changed it since it was
    // read), deleteOrder() and deleteAll() come with the book.

    // Stores a new order for the subscriber found and loaded (`loaded`: his cable number and
    // serial) and its effect on him, in one transaction: a suspension turns billing off, a
    // reconnection turns it on and sets 终止日期 from the balance. Inside the transaction the
    // subscriber is read by his cable number and must still be the account loaded (his serial);
    // when the number now belongs to another account nothing is stored (SubscriberReplaced). The
    // order's 用户流水号 is that subscriber's serial. The number is the first free one from
    // `counter` on, written to the width of `widthOf` (a taken number moves on to the first free
    // one, looked up, however many numbers other desks take meanwhile). A suspension of a suspended subscriber, or a reconnection of one being
    // billed, is refused (OrderRefused); on any failure nothing is stored.
    StoredOrder saveNew(DeskOrder order, qint64 counter, const QString& widthOf, const DeskSubscriber& loaded,
                        const QDate& today);


    // Tests: runs inside the save's transaction, after the order row has been written.
    std::function<void()> afterOrderRow;

private:
    void applyEffect(const QString& type, const DeskSubscriber& user, const QString& cableNo, const QDate& today,
                     StoredOrder& result);
    Db& db_;
};

// The 19 values of the work-order layout, from what the window shows.
QVariantList workOrderValues(const DeskOrder& shown, const QDate& today);

} // namespace tv::dunsel
