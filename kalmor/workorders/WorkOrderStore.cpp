/*
 * Stores work orders and carries their effect over to the subscriber table. Before a save,
 * effectTarget finds the subscriber the effect applies to and the caller passes him on in a
 * PreparedEffect. saveNew then hands saveOrder two callbacks: checkSubscriber reads the subscriber
 * again, and applyEffect changes his row or splits off a new one. The set-count rules stand in
 * free functions, so a window can test its input with the same code that applyEffect runs again
 * before it writes. Searches and key lookups only read.
 */
#include "WorkOrderStore.h"

#include "AppError.h"
#include "Clock.h"
#include "ContainsSearch.h"
#include "Db.h"
#include "NumberCounter.h"
#include "SubscriberNumber.h"
#include "SubscriberStore.h"
#include "TextNum.h"
#include "Transaction.h"
#include "TypedText.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tv::kalmor {

using namespace workorders;

namespace {

const QString kOrders = QStringLiteral("工程申请");
const QString kUsers = QStringLiteral("用户资料");

QString q(const QString& id) { return qid(id); }
QString q(const char* id) { return qid(QString::fromUtf8(id)); }

// The order's fields in table order, as the row is written.
const OrderField<WorkOrder> kOrderFields[] = {
    {"工单编号", &WorkOrder::number}, {"户号", &WorkOrder::huHao}, {"业务类型", &WorkOrder::type},
    {"名称", &WorkOrder::name}, {"用户类型", &WorkOrder::userType}, {"地址", &WorkOrder::address},
    {"有线牌号", &WorkOrder::plate}, {"电话", &WorkOrder::phone}, {"联系人", &WorkOrder::contact},
    {"新名称", &WorkOrder::newName}, {"新区域", &WorkOrder::newRegion}, {"新地址", &WorkOrder::newAddress},
    {"新有线牌号", &WorkOrder::newPlate}, {"新电话", &WorkOrder::newPhone},
    {"受理时间", nullptr, &WorkOrder::accepted}, {"预约时间", nullptr, &WorkOrder::appointed}, {"备注", &WorkOrder::remark}};

// Both kinds follow the same path: the same set-count limits, the same possible split and the same
// rewrite of the subscriber's data.
bool isMove(const QString& type)
{
    return type == QStringLiteral("迁户") || type == QStringLiteral("转户");
}

const OrderField<OrderSubscriber> kSubscriberTexts[] = {
    {"户号", &OrderSubscriber::huHao}, {"名称", &OrderSubscriber::name}, {"区域", &OrderSubscriber::region},
    {"有线牌号", &OrderSubscriber::plate}, {"地址", &OrderSubscriber::address}, {"电话", &OrderSubscriber::phone},
    {"用户类型", &OrderSubscriber::type}, {"身份证号", &OrderSubscriber::idCard}};

// A Null set count becomes an empty text, so it stays distinct from "0". The connection state is
// kept as the raw value, because isConnected must tell Null from false.
OrderSubscriber readSubscriber(const QSqlRecord& rec)
{
    auto at = [&](const char* n) { return rec.value(QString::fromUtf8(n)); };
    OrderSubscriber s;
    readTexts<OrderSubscriber>(rec, kSubscriberTexts, s);
    const QVariant sets = at("主机数");
    s.mainSets = sets.isNull() ? QString() : formatGeneral(val(sets.toString()));
    s.endDate = Db::readDate(at("终止日期"));
    s.connected = at("接通状态");
    return s;
}

// What the clerk is told once the effect is stored.
QStringList effectNotices(const OrderEffect& e)
{
    if (isMove(e.type))
        return {QStringLiteral("已经更新用户资料! ")};
    if (e.type == QStringLiteral("复机"))
        return {QStringLiteral("为该用户复机成功！")};
    // The same condition under which applyEffect disconnects the subscriber. Suspending one of
    // several sets leaves him connected, so there is nothing to announce.
    if (e.type == QStringLiteral("报停") && e.oldSets == 1)
        return {QStringLiteral("用户'") + e.key + QStringLiteral(" ' 已经为报停状态!")};
    return {};
}

// An UPDATE whose key matches no row is no SQL error. This turns a count of zero into an
// exception, so a vanished subscriber is not taken for a stored change.
void requireRow(int changed)
{
    if (changed == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
}

} // namespace

// A Null or absent state counts as connected; only a stored false means suspended. A row whose
// state was never filled in can therefore still be suspended.
bool OrderSubscriber::isConnected() const
{
    if (!connected.isValid() || connected.isNull())
        return true;
    return Db::readBool(connected);
}

QStringList businessTypes()
{
    return {QStringLiteral("开户"), QStringLiteral("迁户"), QStringLiteral("复机"),
            QStringLiteral("报停"), QStringLiteral("转户"), QStringLiteral("增机")};
}

// Only the length of widthOf matters, not its digits: counter 42 with the text "000001" asks for a
// width of 6.
QString formatOrderNumber(qint64 counter, const QString& widthOf)
{
    return paddedNumber(counter, int(widthOf.size()));
}

// Blanks around the number are accepted, so " 3 " gives 3, and 0 is valid. An empty text, "2.5",
// "-1" or a number too large for int gives no value.
std::optional<int> setCount(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// For places that write the count: there a bad text must stop the work instead of being stored as
// 0.
int setsFromText(const QString& t)
{
    const std::optional<int> n = setCount(t);
    if (!n)
        throw AppError(ErrNo::Conversion, QStringLiteral("主机数必须是大于或等于0的整数!"));
    return *n;
}

// With 3 sets, moving 1 is a split and moving 3 moves the whole subscriber. A subscriber with one
// set is never split, and 0 of 0 is a whole move. An unreadable text also compares as different,
// so checkSetCounts has to pass first.
bool isSplit(const OrderEffect& e)
{
    return isMove(e.type) && e.oldSets != 1 && setCount(e.movingText) != std::optional<int>(e.oldSets);
}

// Returns the first problem together with the field it concerns, or no value when the counts are
// acceptable. Types not named here, such as 开户, pass unchecked.
std::optional<SetCountProblem> checkSetCounts(const OrderEffect& e)
{
    if (isMove(e.type)) {
        const std::optional<int> moving = setCount(e.movingText);
        if (!moving)
            return SetCountProblem{SetCountProblem::Moving, QStringLiteral("新资料中主机数必须是大于或等于0的整数!")};
        // With 0 sets only 0 can move, which isSplit sees as a whole move, so no second subscriber
        // comes into being.
        if (e.oldSets <= 0) {
            if (*moving != 0)
                return SetCountProblem{SetCountProblem::Moving, QStringLiteral("该用户没有主机,新资料中主机数必须为0!")};
        } else if (*moving < 1 || *moving > e.oldSets) {
            // Moving none would split off an empty subscriber; all of them move him whole.
            return SetCountProblem{SetCountProblem::Moving,
                                   QStringLiteral("新资料中主机数必须在1到%1之间!").arg(e.oldSets)};
        }
        return std::nullopt;
    }
    // Here the text only has to be a valid count; it is not compared with oldSets.
    if (e.type == QStringLiteral("复机") || e.type == QStringLiteral("报停") || e.type == QStringLiteral("增机")) {
        if (!setCount(e.setsText))
            return SetCountProblem{SetCountProblem::Sets, QStringLiteral("主机数必须是大于或等于0的整数!")};
    }
    return std::nullopt;
}

WorkOrderStore::WorkOrderStore(Db& db)
    : OrderBook(db, kOrderFields, true), db_(db)
{
}

// ---- the order's subscriber ----

std::optional<OrderSubscriber> WorkOrderStore::subscriberByHuHao(const QString& huHao) const
{
    return readRow(subscriberWhere(QStringLiteral("户号"), huHao), readSubscriber);
}

std::optional<OrderSubscriber> WorkOrderStore::subscriberByPlate(const QString& plate) const
{
    return readRow(subscriberWhere(QStringLiteral("有线牌号"), plate, QStringLiteral("户号")), readSubscriber);
}

// Tries one column after another and stops at the first that yields rows, so a result never mixes
// matches from different columns. A text found in both 名称 and 地址 lists only the 名称 matches.
QList<OrderSubscriber> WorkOrderStore::searchSubscribers(const QString& typed, int cap, bool* capped) const
{
    if (capped)
        *capped = false;
    QList<OrderSubscriber> rows;
    for (const char* column : {"名称", "区域", "地址", "户号", "电话"}) {
        QVariantList binds;
        const QString cond = containsCondition(db_, kUsers, q(kUsers), QString::fromUtf8(column), typed, binds);
        // Asks for one row more than wanted, to learn whether the list was cut: with a cap of 50,
        // a 51st row sets capped and is not added.
        binds << cap + 1;
        QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ?").arg(q(kUsers), cond, q("户号")),
                               binds);
        while (r.next()) {
            if (rows.size() == cap) {
                if (capped)
                    *capped = true;
                break;
            }
            rows << readSubscriber(r.record());
        }
        if (!rows.isEmpty())
            break;
    }
    return rows;
}

bool WorkOrderStore::hasUserTypes() const
{
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q("用户类型"))).toInt() > 0;
}

bool WorkOrderStore::userTypeExists(const QString& name) const
{
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(q("用户类型"), q("类型名称")), {name}).toInt() > 0;
}

// Null names are left out; empty or repeated names stay, and the query sets no order.
QStringList WorkOrderStore::regions() const
{
    QStringList out;
    QSqlQuery r = db_.exec(QStringLiteral("SELECT %1 FROM %2").arg(q("名称"), q("区域")));
    while (r.next())
        if (!r.value(0).isNull())
            out << r.value(0).toString();
    return out;
}

// Gives the 户号 already holding this plate, the lowest if there are several, or no value when the
// plate is free. An empty plate counts as free, so subscribers without one do not clash. Passing
// the subscriber's own 户号 as except keeps him from being reported against himself.
std::optional<QString> WorkOrderStore::plateOwner(const QString& plate, const QString& except) const
{
    if (plate.isEmpty())
        return std::nullopt;
    requireText(QStringLiteral("有线牌号"), plate, TextUse::Condition);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(q("户号"), q(kUsers), q("有线牌号"));
    QVariantList binds{plate};
    if (!except.isEmpty()) {
        sql += QStringLiteral(" AND %1 <> ?").arg(q("户号"));
        binds << except;
    }
    const QVariant owner = db_.scalar(sql + QStringLiteral(" ORDER BY %1 LIMIT 1").arg(q("户号")), binds);
    if (!owner.isValid())
        return std::nullopt;
    return owner.toString();
}

// A number to show only. A split draws its own in applyEffect, so the number finally stored can
// differ from this one.
QString WorkOrderStore::proposedHuHao(bool useDate, const QString& dateHead) const
{
    return nextAccountNumber(db_, useDate, dateHead).huHao;
}

// ---- orders ----

QList<WorkOrder> WorkOrderStore::searchOrders(const QString& typed, int cap, bool* capped) const
{
    if (capped)
        *capped = false;
    QList<WorkOrder> rows;
    // The same column-by-column search as searchSubscribers: a later column is tried only while
    // the earlier ones gave nothing.
    for (const char* column : {"名称", "业务类型", "地址", "户号", "工单编号"}) {
        // An empty text is the pattern "%%": every row whose field is not Null.
        QVariantList binds;
        const QString cond = containsCondition(db_, kOrders, q(kOrders), QString::fromUtf8(column), typed, binds);
        // The extra row again only reveals that there are more orders than cap.
        binds << cap + 1;
        QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ?").arg(q(kOrders), cond, q("工单编号")),
                               binds);
        while (r.next()) {
            if (rows.size() == cap) {
                if (capped)
                    *capped = true;
                break;
            }
            rows << fromRecord(r.record());
        }
        if (!rows.isEmpty())
            break;
    }
    return rows;
}

// The order row and its effect go through one saveOrder call, with the subscriber check as a
// separate callback. The notices are built after that call returns, so an exception leaves the
// clerk with no message of success.
SaveResult WorkOrderStore::saveNew(WorkOrder order, qint64 counter, const QString& widthOf,
                                   const OrderEffect& effect, const PreparedEffect& prepared)
{
    SaveResult result;
    const OrderNumber n = saveOrder(
        order, counter, widthOf, [&] { checkSubscriber(order, effect); },
        [&](const OrderNumber&) {
            // Starts from an empty result, so if this callback ran again nothing of an earlier
            // run, such as a new 户号, would remain.
            result = SaveResult();
            applyEffect(effect, prepared, result);
        });
    // Filled in only now, because the callback above replaces the whole result. The values come
    // from saveOrder's return, not from the counter passed in.
    result.number = n.number;
    result.counter = n.counter;
    result.notices = effectNotices(effect);
    return result;
}

void WorkOrderStore::checkSubscriber(const WorkOrder& order, const OrderEffect& effect) const
{
    // Read again inside the unit: another desk may have deleted the subscriber since he was
    // loaded, or suspended him.
    if (order.huHao.isEmpty())
        return;
    const std::optional<OrderSubscriber> now = subscriberByHuHao(order.huHao);
    if (!now)
        throw SubscriberReplaced(QStringLiteral("没有找到户号为'") + order.huHao + QStringLiteral("'的用户，工单没有保存!"));
    // Only suspending is refused here; a reconnection may be saved for a subscriber who is already
    // connected.
    if (effect.type == QStringLiteral("报停") && !now->isConnected())
        throw OrderRefused(QStringLiteral("该用户已经为报停状态！"));
}

// Writes the effect on the subscriber table and reports the moved subscriber's number in result.
// Every UPDATE must hit a row, otherwise it throws and the remaining steps are not run.
void WorkOrderStore::applyEffect(const OrderEffect& e, const PreparedEffect& p, SaveResult& result)
{
    const QString users = q(kUsers);
    const QString huHaoCol = q("户号");
    auto setSets = [&](const QString& huHao, const QString& setsText) {
        requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(users, q("主机数"), huHaoCol),
                               {setsFromText(setsText), huHao}));
    };
    auto setConnected = [&](const QString& huHao, bool on) {
        requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(users, q("接通状态"), huHaoCol),
                               {on ? 1 : 0, huHao}));
    };

    // Must come before isSplit and the value_or below, which would take an unreadable count as a
    // split of 0 sets.
    if (const auto problem = checkSetCounts(e))
        throw AppError(ErrNo::Conversion, problem->message);
    if (isMove(e.type)) {
        const int moving = setCount(e.movingText).value_or(0);
        const bool split = isSplit(e);
        // The row that receives the new data: the subscriber himself on a whole move, the newly
        // inserted one on a split.
        QString row = e.huHao;
        if (split) {
            // The new subscriber takes over the old one's end date, so it is read first. No value
            // means the old subscriber is gone, and the split stops before anything is written.
            const QVariant end = db_.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(q("终止日期"), users, huHaoCol),
                                            {e.huHao});
            if (!end.isValid())
                throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
            // The count left with the old subscriber is setsText as given; it is not worked out
            // from oldSets and moving.
            requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(users, q("主机数"), huHaoCol),
                                   {setsFromText(e.setsText), e.huHao}));
            // Numbered as an account opening is: the System row stays locked until the new
            // subscriber is in, so two workstations splitting at once cannot take the same number,
            // and a counter pointing at a number already given moves on to the first free one.
            row = drawAccountNumber(db_, e.useDate, e.dateHead).huHao;
            // Inserts only what the move does not supply: connected, opened today, no extension
            // sets, and a remark naming the origin. Name, address, plate and the rest follow in
            // the UPDATE below. The second arg call fills %11, the placeholder still left.
            db_.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(users, huHaoCol, q("用户类型"), q("放大器号"), q("光机号"), q("接通状态"), q("报装日期"),
                              q("终止日期"), q("分机数"), q("备注"))
                         .arg(q("主机数")),
                     {row, e.userType, QString(), QString(), 1, db_.bindDate(Clock::today()), db_.bindDate(Db::readDate(end)),
                      0, QStringLiteral("由用户") + e.name + QStringLiteral("迁户产生此用户"), moving});
        }
        // On a whole move this is the old 户号 unchanged, so a number different from e.huHao means a
        // split took place.
        result.newHuHao = row;
        // Serves both cases. A whole move overwrites the subscriber's own data and leaves his set
        // count alone.
        requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = ? WHERE %8 = ?")
                                   .arg(users, q("有线牌号"), q("名称"), q("电话"), q("区域"), q("地址"), q("身份证号"), huHaoCol),
                               {e.newPlate, e.newName, e.newPhone, e.newRegion, e.newAddress, e.newIdCard, row}));
        return;
    }
    // Reconnecting switches the state, stores the new end date and sets the count, all on the
    // target found beforehand.
    if (e.type == QStringLiteral("复机")) {
        setConnected(p.target, true);
        requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(users, q("终止日期"), huHaoCol),
                               {db_.bindDate(p.reconnectEnd), p.target}));
        setSets(p.target, e.setsText);
        return;
    }
    if (e.type == QStringLiteral("报停")) {
        // Only a subscriber with a single set is disconnected. With 3 sets, just the count changes
        // and the others keep running.
        if (e.oldSets == 1)
            setConnected(p.target, false);
        setSets(p.target, e.setsText);
        return;
    }
    // setsText is the new total, not the number added: going from 2 sets to 3 needs "3".
    if (e.type == QStringLiteral("增机"))
        setSets(p.target, e.setsText);
    // 开户 and anything else leave the register as it is.
}

// Changes an order and, if setsHuHao is given, that subscriber's set count. Both lie in one
// transaction, and commit comes last, so a bad count or a missing subscriber throws before the
// order's change is committed.
void WorkOrderStore::updateOrder(const WorkOrder& loaded, const WorkOrder& o, const QString& setsHuHao,
                                 const QString& setsText)
{
    Transaction tx(db_);
    OrderBook::updateOrder(loaded, o);
    if (!setsHuHao.isEmpty())
        requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(kUsers), q("主机数"), q("户号")),
                               {setsFromText(setsText), setsHuHao}));
    tx.commit();
}

// The 户号 goes before the plate: a key that is one subscriber's 户号 and another's plate means the
// first. The result is always a 户号, which the updates need as their key.
std::optional<QString> WorkOrderStore::resolveKey(const QString& key) const
{
    if (auto s = subscriberByHuHao(key))
        return s->huHao;
    if (auto s = subscriberByPlate(key))
        return s->huHao;
    return std::nullopt;
}

// No value means the key matched nobody and nothing was written. A subscriber who disappears
// between lookup and update raises an exception instead.
std::optional<QString> WorkOrderStore::switchConnection(const QString& key, bool connected)
{
    const auto huHao = resolveKey(key);
    if (!huHao)
        return std::nullopt;
    requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(kUsers), q("接通状态"), q("户号")),
                           {connected ? 1 : 0, *huHao}));
    return huHao;
}

// ---- before the store ----

EffectTarget effectTarget(const WorkOrderStore& store, const OrderEffect& e)
{
    EffectTarget t;
    const bool reconnect = e.type == QStringLiteral("复机");
    const bool suspend = e.type == QStringLiteral("报停");
    // These are the cases where applyEffect changes the connection state. They go by e.key, which
    // may be a plate, so it must be resolved to a 户号 first.
    if (reconnect || (suspend && e.oldSets == 1)) {
        const auto found = store.resolveKey(e.key);
        if (!found) {
            // Two texts for the caller to show; target stays empty, so the effect must not be
            // applied with it.
            t.notFound = {QStringLiteral("没有找到户号为'") + e.key + QStringLiteral("'的用户，不能更新其接通状态!"),
                          QStringLiteral("请记下编号为 '") + e.key +
                              (reconnect ? QStringLiteral("' 无法重置其接通状态!") : QStringLiteral("' 无法更新接通状态!"))};
            return t;
        }
        t.target = *found;
    } else if (suspend || e.type == QStringLiteral("增机") || isMove(e.type)) {
        // The loaded subscriber's own number, taken without a lookup; a row that has gone shows up
        // later in requireRow. For 开户 both target and notFound stay empty.
        t.target = e.huHao;
    }
    return t;
}

bool needsReconnectEnd(const OrderEffect& e)
{
    return e.type == QStringLiteral("复机");
}

// The last day of the current year: 10 May 2024 proposes 31 December 2024.
QString proposedReconnectEnd(const QDate& today)
{
    return isoDate(QDate(today.year(), 12, 31));
}

// Accepts "2024-01-05", "2024/1/5" and "2024.1.5", with blanks around them. Anything else,
// including an impossible day such as "2024/2/30", returns an invalid date, which the caller has
// to test for.
QDate reconnectEndFromText(const QString& typed)
{
    const QString t = typed.trimmed();
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy.M.d"));
    return d;
}

} // namespace tv::kalmor
