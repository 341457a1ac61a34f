#pragma once
// Work orders without widgets: the rows of 工程申请, their numbering, the lookups of the order's
// subscriber, the order search, what a new order does to the subscriber register and the values
// of the printed order. The work-order window is a thin layer over this.

#include "OrderBook.h"
#include "OrderPrint.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace tv {
class Db;
}

namespace tv::kalmor {

// One row of 工程申请, in the table's column order.
struct WorkOrder {
    QString number;   // 工单编号
    QString huHao;    // 户号
    QString type;     // 业务类型
    QString name, userType, address, plate, phone, contact;
    QString newName, newRegion, newAddress, newPlate, newPhone;
    QDate accepted;   // 受理时间
    QDate appointed;  // 预约时间
    QString remark;   // 备注
};

// The subscriber fields a work order reads.
struct OrderSubscriber {
    QString huHao, name, region, plate, address, phone, type, idCard;
    QString mainSets; // 主机数 as text ("" when Null)
    QDate endDate;    // invalid when Null
    QVariant connected; // 接通状态 as stored (Null possible)
    bool isConnected() const;
};

// The business types in the order the window lists them.
QStringList businessTypes();

// The counter written in decimal, padded with zeros to the length of `widthOf`; a counter with
// more digits is written in full.
QString formatOrderNumber(qint64 counter, const QString& widthOf);

// What a new order does to the register, gathered from the window before it is stored.
struct OrderEffect {
    QString type;        // the business type
    QString huHao;       // the loaded subscriber (txtHuHao)
    QString key;         // the subscriber the flag is switched for (txtLiuShuiHao, or the new plate)
    int oldSets = 0;     // iOldZhuJi
    QString setsText;    // txtZhuJi: new count (复机, 报停, 增机) or the sets that stay (迁户, 转户)
    QString movingText;  // txtNewZhuJi: the sets that move
    QString name, userType; // txtName, txtLeiXing (the split-off subscriber's remark and type)
    QString newPlate, newName, newPhone, newRegion, newAddress, newIdCard;
    bool useDate = false;
    QString dateHead;    // "YYMMDD" of the day the window was loaded
};

// What the effect needs settled before anything is written, asked and looked up by the window
// before the unit runs: the subscriber row it writes to and, for a reconnection, the new end date
// the clerk gave.
struct PreparedEffect {
    QString target;     // 户号 of the row the effect writes to ("" when the type changes nothing)
    QDate reconnectEnd; // 复机 only
    bool cancelled = false; // the clerk cancelled the end-date prompt: nothing is to be stored
};

// A move or transfer that splits some main sets off to a new subscriber (the rest stay).
bool isSplit(const OrderEffect& e);

// A set count as typed: a whole number of at least 0, nullopt for anything else ("", "-1", "2.5",
// "两台").
std::optional<int> setCount(const QString& text);

// A set count the order must not be stored with: which box holds it and what the clerk is told.
struct SetCountProblem {
    enum Box { Sets, Moving } box = Sets; // txtZhuJi or txtNewZhuJi
    QString message;
};
// The counts of a new order checked before anything is stored: the new count of a reconnection,
// suspension or extra-set order, and the sets a move or transfer takes along (at least 1, at most
// what the subscriber has; all of them move the whole subscriber). The store refuses such counts
// too, as a conversion error (3421).
std::optional<SetCountProblem> checkSetCounts(const OrderEffect& e);

struct SaveResult {
    QString number;   // the number the order was stored under
    qint64 counter = 0; // the counter of that number
    QString newHuHao; // 迁户/转户: the subscriber number the moved sets now have
    QStringList notices; // what the clerk is told of the effect once the unit has ended, in order
};

class WorkOrderStore : public workorders::OrderBook<WorkOrder> {
public:
    explicit WorkOrderStore(Db& db);

    // ---- the order's subscriber ----
    std::optional<OrderSubscriber> subscriberByHuHao(const QString& huHao) const;
    std::optional<OrderSubscriber> subscriberByPlate(const QString& plate) const;
    // The first of the contains-searches on 名称, 区域, 地址, 户号, 电话 that finds anyone; at most
    // `cap` rows, `capped` set when more matched. Letters match without regard to case.
    QList<OrderSubscriber> searchSubscribers(const QString& text, int cap, bool* capped) const;
    static constexpr int kSubscriberCap = 1000;
    bool hasUserTypes() const;
    bool userTypeExists(const QString& name) const;
    QStringList regions() const;
    // The 户号 of a subscriber other than `except` who has the plate number `plate`; nullopt when
    // none has it (an empty plate is never taken: the register may hold many).
    std::optional<QString> plateOwner(const QString& plate, const QString& except = QString()) const;
    // The number a split-off subscriber would get now: the first free one from the counter on
    // (nothing advanced).
    QString proposedHuHao(bool useDate, const QString& dateHead) const;

    // ---- orders ----
    // order(), firstOrder(), nextOrder(), deleteOrder() and deleteAll() come with the book.
    // The first of the contains-searches on 名称, 业务类型, 地址, 户号, 工单编号 that finds orders;
    // an empty text finds every order with a name. Letters match without regard to case.
    QList<WorkOrder> searchOrders(const QString& text, int cap, bool* capped) const;
    static constexpr int kOrderCap = 10000;

    // Stores a new order and its effect on the register in one transaction. The order goes in
    // under the first free number from `counter` on, however many numbers other desks take
    // meanwhile. The effect must have been prepared (its target from effectTarget, a
    // reconnection's end date asked). On failure nothing is stored. Inside that transaction the
    // order's subscriber is read again: when another desk has deleted him, or suspended him for a
    // suspension order, nothing is stored. The result carries what the clerk is told of the effect.
    SaveResult saveNew(WorkOrder order, qint64 counter, const QString& widthOf, const OrderEffect& effect,
                       const PreparedEffect& prepared);

    // The edit `order` of the order `loaded` (as the window read it): its row, and with `sets` the
    // 主机数 of the subscriber `setsHuHao`, together. When another desk changed the order since it
    // was read, nothing is stored (OrderChanged).
    void updateOrder(const WorkOrder& loaded, const WorkOrder& order, const QString& setsHuHao = QString(),
                     const QString& setsText = QString());

    // Switches the connection flag of the subscriber whose 户号, failing that 有线牌号, is `key`;
    // the 户号 of the row switched, nullopt when there is none.
    std::optional<QString> switchConnection(const QString& key, bool connected);
    // The 户号 of the subscriber whose 户号, failing that 有线牌号, is `key`.
    std::optional<QString> resolveKey(const QString& key) const;

private:
    void checkSubscriber(const WorkOrder& order, const OrderEffect& effect) const;
    void applyEffect(const OrderEffect& e, const PreparedEffect& p, SaveResult& result);
    Db& db_;
};

// Where a new order's effect writes, looked up before the unit runs: a reconnection or a one-set
// suspension finds the subscriber whose flag it switches by its key; a suspension, extra sets or
// a move write to the loaded subscriber; anything else changes nothing (""). When the key matches
// nobody, `notFound` holds what the clerk is told, and nothing may be stored.
struct EffectTarget {
    QString target;
    QStringList notFound;
};
EffectTarget effectTarget(const WorkOrderStore& store, const OrderEffect& effect);

// A reconnection needs the subscriber's new end date from the clerk.
bool needsReconnectEnd(const OrderEffect& effect);
// The end date proposed to the clerk: the last day of this year.
QString proposedReconnectEnd(const QDate& today);
// An end date as typed: yyyy-MM-dd, yyyy/M/d or yyyy.M.d, blanks around allowed; an invalid date
// for any other text.
QDate reconnectEndFromText(const QString& typed);

// A set count typed into a box, as the database would take it; a text that is no whole number of
// at least 0 is a conversion error (3421).
int setsFromText(const QString& text);

} // namespace tv::kalmor
