/*
 * Reads subscribers and stores work orders over one open Db, without widgets. A new order goes
 * through saveNew, which hands saveOrder two callbacks: one reads the subscriber again and may
 * refuse, the other carries out what the order does to his billing, and both use the same captured
 * row. A suspension or a reconnection updates 用户资料; the other types leave it alone. The arithmetic
 * for months and end dates sits in free functions that need no database.
 */
#include "DeskOrderStore.h"

#include "AppError.h"
#include "ContainsSearch.h"
#include "Db.h"
#include "OrderPrint.h"
#include "TextNum.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tv::dunsel {

namespace {

const QString kUsers = QStringLiteral("用户资料");

QString q(const QString& id) { return qid(id); }
QString q(const char* id) { return qid(QString::fromUtf8(id)); }

// The order's fields in table order, as the row is written; the four "old" fields are stored in
// the columns whose names begin with 新.
const workorders::OrderField<DeskOrder> kOrderFields[] = {
    {"工单编号", &DeskOrder::number}, {"用户流水号", &DeskOrder::serial}, {"业务类型", &DeskOrder::type},
    {"名称", &DeskOrder::name}, {"单位", &DeskOrder::unit}, {"地址", &DeskOrder::address}, {"有线编号", &DeskOrder::cableNo},
    {"电话", &DeskOrder::phone}, {"联系人", &DeskOrder::contact}, {"新名称", &DeskOrder::oldName},
    {"新地址", &DeskOrder::oldAddress}, {"新有线编号", &DeskOrder::oldCableNo}, {"新电话", &DeskOrder::oldPhone},
    {"受理时间", nullptr, &DeskOrder::accepted}, {"预约时间", nullptr, &DeskOrder::appointed}, {"备注", &DeskOrder::remark}};

// Only the text columns are listed; billing, balance and end date need conversions of their own
// and are read in readSubscriber.
const workorders::OrderField<DeskSubscriber> kSubscriberTexts[] = {
    {"用户流水号", &DeskSubscriber::serial}, {"有线编号", &DeskSubscriber::cableNo}, {"名称", &DeskSubscriber::name},
    {"单位", &DeskSubscriber::unit}, {"电话", &DeskSubscriber::phone}, {"地址", &DeskSubscriber::address},
    {"收费级别", &DeskSubscriber::level}};

DeskSubscriber readSubscriber(const QSqlRecord& rec)
{
    auto at = [&](const char* n) { return rec.value(QString::fromUtf8(n)); };
    DeskSubscriber s;
    workorders::readTexts<DeskSubscriber>(rec, kSubscriberTexts, s);
    // A null 计费状态 counts as suspended, although a fresh DeskSubscriber starts as billed. Such a
    // subscriber is refused a 报停 and accepted for a 复机.
    const QVariant billing = at("计费状态");
    s.billing = billing.isNull() ? false : Db::readBool(billing);
    s.balance = Db::readMoney(at("当前余额"));
    s.endDate = Db::readDate(at("终止日期"));
    return s;
}

} // namespace

// 开户 has to stay first: the window's startForAccount picks it by index 0. doPrint also uses this
// list to tell whether a type can be printed.
QStringList orderTypes()
{
    return {QStringLiteral("开户"), QStringLiteral("迁户"), QStringLiteral("复机"), QStringLiteral("报停"),
            QStringLiteral("转户")};
}

bool isMoveType(const QString& type)
{
    return type == QStringLiteral("迁户") || type == QStringLiteral("转户");
}

qint64 monthsPaid(Money balance, Money rent)
{
    const std::int64_t b = balance.units();
    const std::int64_t r = rent.units();
    if (r <= 0)
        throw AppError(ErrNo::Generic, QStringLiteral("月租必须大于0!"));
    // C++ division cuts toward zero, so a negative rest is moved up by one rent to bring it
    // between 0 and r. For b = -15 and r = 10, -1 rest -5 becomes -2 rest 5.
    std::int64_t whole = b / r;
    std::int64_t rest = b % r;
    if (rest < 0) { // floor for a negative balance
        rest += r;
        --whole;
    }
    // Doubling the rest compares it with half a rent without fractions. With r = 10, b = 25 gives
    // 2 rest 5 and stays 2, b = 15 gives 1 rest 5 and becomes 2, b = 26 becomes 3.
    if (2 * rest > r || (2 * rest == r && (whole % 2 != 0)))
        ++whole;
    return whole;
}

QDate paidUpEnd(const QDate& today, qint64 months)
{
    // Day 0 is the day before the first of a month, hence the extra 1. In May with months = 1 this
    // asks for day 0 of month 7, which is 30 June.
    return dateSerial(today.year(), today.month() + int(months) + 1, 0);
}

DeskOrderStore::DeskOrderStore(Db& db)
    : OrderBook(db, kOrderFields, false), db_(db)
{
}

std::optional<DeskSubscriber> DeskOrderStore::bySerial(const QString& serial) const
{
    return workorders::readRow(subscriberWhere(QStringLiteral("用户流水号"), serial), readSubscriber);
}

std::optional<DeskSubscriber> DeskOrderStore::byCableNo(const QString& cableNo) const
{
    return workorders::readRow(subscriberWhere(QStringLiteral("有线编号"), cableNo), readSubscriber);
}

std::optional<DeskSubscriber> DeskOrderStore::byExactName(const QString& name) const
{
    return workorders::readRow(subscriberWhere(QStringLiteral("名称"), name, QStringLiteral("有线编号")), readSubscriber);
}

QList<DeskSubscriber> DeskOrderStore::byNamePart(const QString& typed, int cap) const
{
    QVariantList binds;
    const QString cond = containsCondition(db_, kUsers, q(kUsers), QStringLiteral("名称"), typed, binds);
    // The cap is bound last because LIMIT holds the last placeholder, after those of the
    // condition.
    binds << cap;
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ?").arg(q(kUsers), cond, q("名称")),
                           binds);
    QList<DeskSubscriber> rows;
    while (r.next())
        rows << readSubscriber(r.record());
    return rows;
}

std::optional<Money> DeskOrderStore::levelRent(const QString& level) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(q("月租合计"), q("收费级别"), q("级别名称")),
                           {level});
    if (!r.next())
        return std::nullopt;
    return Db::readMoney(r.value(0));
}

StoredOrder DeskOrderStore::saveNew(DeskOrder order, qint64 counter, const QString& widthOf,
                                    const DeskSubscriber& loaded, const QDate& today)
{
    StoredOrder result;
    const QString cableNo = loaded.cableNo;
    std::optional<DeskSubscriber> user;
    // The subscriber is read again inside the unit (the file stays locked from this read to the
    // commit): another desk may have changed his billing since he was loaded, or deleted him and
    // given his number to someone else.
    auto check = [&] {
        user = byCableNo(cableNo);
        if (!user)
            throw AppError(ErrNo::NoCurrentRecord,
                           QStringLiteral("没有找到有线编号为'") + cableNo + QStringLiteral("'的用户，不能更新其计费状态!"));
        if (user->serial != loaded.serial)
            throw SubscriberReplaced(QStringLiteral("有线编号'") + cableNo + QStringLiteral("'已不属于用户'") + loaded.name +
                                     QStringLiteral("'(") + loaded.serial + QStringLiteral(")，现属于'") + user->name +
                                     QStringLiteral("'(") + user->serial + QStringLiteral(")，工单没有保存!"));
        if (order.type == QStringLiteral("报停") && !user->billing)
            throw OrderRefused(QStringLiteral("该用户已经为报停状态！"));
        if (order.type == QStringLiteral("复机") && user->billing)
            throw OrderRefused(QStringLiteral("该用户已经为计费(非报停)状态！"));
        // The window sends whatever stands in its input box, which may be a cable number or a
        // name; the row must hold the serial.
        order.serial = user->serial;
    };
    auto effect = [&](const workorders::OrderNumber&) {
        // Starts from an empty result, so nothing from an earlier run of this callback could
        // remain.
        result = StoredOrder();
        if (afterOrderRow)
            afterOrderRow();
        applyEffect(order.type, *user, cableNo, today, result);
    };
    const workorders::OrderNumber n = saveOrder(order, counter, widthOf, check, effect);
    result.number = n.number;
    result.counter = n.counter;
    return result;
}

void DeskOrderStore::applyEffect(const QString& type, const DeskSubscriber& user, const QString& cableNo,
                                 const QDate& today, StoredOrder& result)
{
    auto setBilling = [&](bool on) {
        // No row changed means the subscriber is gone; throwing keeps the order from being stored
        // without its effect.
        if (db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(kUsers), q("计费状态"), q("有线编号")),
                        {db_.bindBool(on), cableNo}) == 0)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
    };
    if (type == QStringLiteral("报停")) {
        setBilling(false);
    } else if (type == QStringLiteral("复机")) {
        setBilling(true);
        const std::optional<Money> rent = levelRent(user.level);
        // With no such level, or a rent of 0 or less, billing is still turned on but the end date
        // stays; endRecomputed remains false and the window reports it.
        if (rent && *rent > Money()) {
            result.endRecomputed = true;
            result.rent = *rent;
            result.months = monthsPaid(user.balance, *rent);
            // Below one month, for example a balance of 5 at a rent of 10, which rounds to 0, the
            // old 终止日期 is kept and newEnd stays invalid.
            if (result.months >= 1) {
                result.newEnd = paidUpEnd(today, result.months);
                db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(kUsers), q("终止日期"), q("有线编号")),
                            {db_.bindDate(result.newEnd), cableNo});
            }
        }
    }
}

QVariantList workOrderValues(const DeskOrder& o, const QDate& today)
{
    // A move's order holds the old address apart; the order's own address is the new one.
    const bool move = isMoveType(o.type);
    const workorders::PrintInput in{o.type,  o.number, o.serial, o.unit, o.name, o.cableNo, o.contact, o.phone, o.remark,
                                    move ? o.oldAddress : o.address, o.address, o.accepted, o.appointed};
    return workorders::printValues(in, today);
}

} // namespace tv::dunsel
