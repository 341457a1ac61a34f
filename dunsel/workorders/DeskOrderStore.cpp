#include "DeskOrderStore.h"

#include "AppError.h"
#include "ContainsSearch.h"
#include "Db.h"
#include "NumberCounter.h"
#include "TextNum.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tv::dunsel {

namespace {

const QString kOrders = QStringLiteral("工程申请");
const QString kUsers = QStringLiteral("用户资料");

QString q(const QString& id) { return qid(id); }
QString q(const char* id) { return qid(QString::fromUtf8(id)); }

const char* const kOrderColumns[] = {"工单编号", "用户流水号", "业务类型", "名称", "单位", "地址", "有线编号", "电话",
                                     "联系人", "新名称", "新地址", "新有线编号", "新电话", "受理时间", "预约时间", "备注"};

QString text(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

DeskOrder readOrder(const QSqlQuery& r)
{
    const QSqlRecord rec = r.record();
    auto at = [&](const char* n) { return r.value(rec.indexOf(QString::fromUtf8(n))); };
    DeskOrder o;
    o.number = text(at("工单编号"));
    o.serial = text(at("用户流水号"));
    o.type = text(at("业务类型"));
    o.name = text(at("名称"));
    o.unit = text(at("单位"));
    o.address = text(at("地址"));
    o.cableNo = text(at("有线编号"));
    o.phone = text(at("电话"));
    o.contact = text(at("联系人"));
    o.oldName = text(at("新名称"));
    o.oldAddress = text(at("新地址"));
    o.oldCableNo = text(at("新有线编号"));
    o.oldPhone = text(at("新电话"));
    o.accepted = Db::readDate(at("受理时间"));
    o.appointed = Db::readDate(at("预约时间"));
    o.remark = text(at("备注"));
    return o;
}

DeskSubscriber readSubscriber(const QSqlQuery& r)
{
    const QSqlRecord rec = r.record();
    auto at = [&](const char* n) { return r.value(rec.indexOf(QString::fromUtf8(n))); };
    DeskSubscriber s;
    s.serial = text(at("用户流水号"));
    s.cableNo = text(at("有线编号"));
    s.name = text(at("名称"));
    s.unit = text(at("单位"));
    s.phone = text(at("电话"));
    s.address = text(at("地址"));
    s.level = text(at("收费级别"));
    const QVariant billing = at("计费状态");
    s.billing = billing.isNull() ? false : Db::readBool(billing);
    s.balance = Db::readMoney(at("当前余额"));
    s.endDate = Db::readDate(at("终止日期"));
    return s;
}

} // namespace

QStringList orderTypes()
{
    return {QStringLiteral("开户"), QStringLiteral("迁户"), QStringLiteral("复机"), QStringLiteral("报停"),
            QStringLiteral("转户")};
}

bool isMoveType(const QString& type)
{
    return type == QStringLiteral("迁户") || type == QStringLiteral("转户");
}

qint64 counterAfter(const QString& setting)
{
    return static_cast<qint64>(std::llround(val(setting))) + 1;
}

qint64 monthsPaid(Money balance, Money rent)
{
    const std::int64_t b = balance.units();
    const std::int64_t r = rent.units();
    if (r <= 0)
        throw AppError(ErrNo::Generic, QStringLiteral("月租必须大于0!"));
    std::int64_t whole = b / r;
    std::int64_t rest = b % r;
    if (rest < 0) { // floor for a negative balance
        rest += r;
        --whole;
    }
    if (2 * rest > r || (2 * rest == r && (whole % 2 != 0)))
        ++whole;
    return whole;
}

QDate paidUpEnd(const QDate& today, qint64 months)
{
    return dateSerial(today.year(), today.month() + int(months) + 1, 0);
}

DeskOrderStore::DeskOrderStore(Db& db)
    : db_(db)
{
}

std::optional<DeskSubscriber> DeskOrderStore::bySerial(const QString& serial) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(kUsers), q("用户流水号")), {serial});
    if (!r.next())
        return std::nullopt;
    return readSubscriber(r);
}

std::optional<DeskSubscriber> DeskOrderStore::byCableNo(const QString& cableNo) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(kUsers), q("有线编号")), {cableNo});
    if (!r.next())
        return std::nullopt;
    return readSubscriber(r);
}

std::optional<DeskSubscriber> DeskOrderStore::byExactName(const QString& name) const
{
    QSqlQuery r = db_.exec(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3 LIMIT 1").arg(q(kUsers), q("名称"), q("有线编号")), {name});
    if (!r.next())
        return std::nullopt;
    return readSubscriber(r);
}

QList<DeskSubscriber> DeskOrderStore::byNamePart(const QString& typed, int cap) const
{
    QVariantList binds;
    const QString cond = containsCondition(db_, kUsers, q(kUsers), QStringLiteral("名称"), typed, binds);
    binds << cap;
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ?").arg(q(kUsers), cond, q("名称")),
                           binds);
    QList<DeskSubscriber> rows;
    while (r.next())
        rows << readSubscriber(r);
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

std::optional<DeskOrder> DeskOrderStore::order(const QString& number) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(kOrders), q("工单编号")), {number});
    if (!r.next())
        return std::nullopt;
    return readOrder(r);
}

std::optional<DeskOrder> DeskOrderStore::firstOrder() const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 1").arg(q(kOrders), q("工单编号")));
    if (!r.next())
        return std::nullopt;
    return readOrder(r);
}

std::optional<DeskOrder> DeskOrderStore::nextOrder(const QString& number) const
{
    QSqlQuery r = db_.exec(
        QStringLiteral("SELECT * FROM %1 WHERE %2 > ? ORDER BY %2 LIMIT 1").arg(q(kOrders), q("工单编号")), {number});
    if (!r.next())
        return std::nullopt;
    return readOrder(r);
}

void DeskOrderStore::insertOrder(const DeskOrder& o)
{
    QStringList cols;
    for (const char* c : kOrderColumns)
        cols << q(c);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(q(kOrders), cols.join(QStringLiteral(", ")),
                                 QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    db_.exec(sql, {o.number, o.serial, o.type, o.name, o.unit, o.address, o.cableNo, o.phone, o.contact, o.oldName,
                   o.oldAddress, o.oldCableNo, o.oldPhone, db_.bindDate(o.accepted), db_.bindDate(o.appointed), o.remark});
}

StoredOrder DeskOrderStore::saveNew(DeskOrder order, qint64 counter, const QString& widthOf,
                                    const DeskSubscriber& loaded, const QDate& today)
{
    StoredOrder result;
    const QString cableNo = loaded.cableNo;
    // A write transaction: the file stays locked from this read to the commit.
    Transaction tx(db_);
    // The subscriber is read again inside the transaction: another desk may have changed his
    // billing since he was loaded, or deleted him and given his number to someone else.
    const std::optional<DeskSubscriber> user = byCableNo(cableNo);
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
    order.serial = user->serial;

    QString width = widthOf;
    for (int tries = 1;; ++tries) {
        order.number = paddedNumber(counter, int(width.size()));
        Savepoint sp(db_);
        try {
            insertOrder(order);
            sp.release();
            break;
        } catch (const AppError& e) {
            if (e.number() != ErrNo::DuplicateKey)
                throw;
            sp.rollback();
            // Only a taken order number is drawn again; any other duplicate is a real failure.
            const bool taken = db_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(q(kOrders), q("工单编号")),
                                          {order.number})
                                   .isValid();
            if (!taken || tries >= kMaxNumberTries)
                throw;
        }
        // Another desk has this number: go on at the first number nobody has, however far this
        // desk's counter lags behind.
        width = order.number;
        counter = nextFreeNumber(db_, kOrders, QStringLiteral("工单编号"), int(width.size()), counter + 1);
    }
    result.number = order.number;
    result.counter = counter;
    if (afterOrderRow)
        afterOrderRow();

    auto setBilling = [&](bool on) {
        if (db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(kUsers), q("计费状态"), q("有线编号")),
                        {db_.bindBool(on), cableNo}) == 0)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
    };
    if (order.type == QStringLiteral("报停")) {
        setBilling(false);
    } else if (order.type == QStringLiteral("复机")) {
        setBilling(true);
        const std::optional<Money> rent = levelRent(user->level);
        if (rent && *rent > Money()) {
            result.endRecomputed = true;
            result.rent = *rent;
            result.months = monthsPaid(user->balance, *rent);
            if (result.months >= 1) {
                result.newEnd = paidUpEnd(today, result.months);
                db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(kUsers), q("终止日期"), q("有线编号")),
                            {db_.bindDate(result.newEnd), cableNo});
            }
        }
    }
    tx.commit();
    return result;
}

void DeskOrderStore::updateOrder(const QString& number, const DeskOrder& o)
{
    QStringList sets;
    for (int i = 1; i < int(std::size(kOrderColumns)); ++i)
        sets << q(kOrderColumns[i]) + QStringLiteral(" = ?");
    const int n = db_.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                  .arg(q(kOrders), sets.join(QStringLiteral(", ")), q("工单编号")),
                              {o.serial, o.type, o.name, o.unit, o.address, o.cableNo, o.phone, o.contact, o.oldName,
                               o.oldAddress, o.oldCableNo, o.oldPhone, db_.bindDate(o.accepted), db_.bindDate(o.appointed),
                               o.remark, number});
    if (n == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
}

void DeskOrderStore::deleteOrder(const QString& number)
{
    if (db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(kOrders), q("工单编号")), {number}) == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
}

void DeskOrderStore::deleteAll()
{
    db_.execute(QStringLiteral("DELETE FROM %1").arg(q(kOrders)));
}

QVariantList workOrderValues(const DeskOrder& o, const QDate& today)
{
    const bool move = isMoveType(o.type);
    return {o.type,
            QStringLiteral("有线电视"),
            o.number,
            o.serial,
            o.unit,
            o.name,
            o.cableNo,
            QString(),
            o.contact,
            o.phone,
            QStringLiteral("住宅有线"),
            o.remark,
            move ? QStringLiteral("原终端地址:") + o.oldAddress : QStringLiteral("安装地址:") + o.address,
            move ? QStringLiteral("新终端地址:") + o.address : QStringLiteral("终端数量: 1"),
            o.accepted,
            o.appointed,
            today,
            QString(),
            QString()};
}

} // namespace tv::dunsel
