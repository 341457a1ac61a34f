#include "WorkOrderStore.h"

#include "AppError.h"
#include "Clock.h"
#include "ContainsSearch.h"
#include "Db.h"
#include "Dialogs.h"
#include "NumberCounter.h"
#include "SubscriberNumber.h"
#include "TextNum.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tv::workorders {

namespace {

const QString kOrders = QStringLiteral("工程申请");
const QString kUsers = QStringLiteral("用户资料");

QString q(const QString& id) { return qid(id); }
QString q(const char* id) { return qid(QString::fromUtf8(id)); }

// The order's columns in table order, as the row is written.
const char* const kOrderColumns[] = {"工单编号", "户号", "业务类型", "名称", "用户类型", "地址", "有线牌号", "电话", "联系人",
                                     "新名称", "新区域", "新地址", "新有线牌号", "新电话", "受理时间", "预约时间", "备注"};

QString text(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    return v.toString();
}

bool isMove(const QString& type)
{
    return type == QStringLiteral("迁户") || type == QStringLiteral("转户");
}

WorkOrder readOrder(const QSqlQuery& r)
{
    const QSqlRecord rec = r.record();
    auto at = [&](const char* n) { return r.value(rec.indexOf(QString::fromUtf8(n))); };
    WorkOrder o;
    o.number = text(at("工单编号"));
    o.huHao = text(at("户号"));
    o.type = text(at("业务类型"));
    o.name = text(at("名称"));
    o.userType = text(at("用户类型"));
    o.address = text(at("地址"));
    o.plate = text(at("有线牌号"));
    o.phone = text(at("电话"));
    o.contact = text(at("联系人"));
    o.newName = text(at("新名称"));
    o.newRegion = text(at("新区域"));
    o.newAddress = text(at("新地址"));
    o.newPlate = text(at("新有线牌号"));
    o.newPhone = text(at("新电话"));
    o.accepted = Db::readDateTime(at("受理时间")).date();
    o.appointed = Db::readDateTime(at("预约时间")).date();
    o.remark = text(at("备注"));
    return o;
}

OrderSubscriber readSubscriber(const QSqlQuery& r)
{
    const QSqlRecord rec = r.record();
    auto at = [&](const char* n) { return r.value(rec.indexOf(QString::fromUtf8(n))); };
    OrderSubscriber s;
    s.huHao = text(at("户号"));
    s.name = text(at("名称"));
    s.region = text(at("区域"));
    s.plate = text(at("有线牌号"));
    s.address = text(at("地址"));
    s.phone = text(at("电话"));
    s.type = text(at("用户类型"));
    s.idCard = text(at("身份证号"));
    const QVariant sets = at("主机数");
    s.mainSets = sets.isNull() ? QString() : formatGeneral(val(sets.toString()));
    s.endDate = Db::readDate(at("终止日期"));
    s.connected = at("接通状态");
    return s;
}

QVariant dateTimeOf(Db& db, const QDate& d)
{
    return d.isValid() ? db.bindDateTime(QDateTime(d, QTime(0, 0))) : QVariant();
}

void requireRow(int changed)
{
    if (changed == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
}

} // namespace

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

qint64 counterFromSetting(const QString& setting)
{
    return static_cast<qint64>(std::llround(val(setting) + 1));
}

QString formatOrderNumber(qint64 counter, const QString& widthOf)
{
    const QString digits = QString::number(counter);
    if (digits.size() >= widthOf.size())
        return digits;
    return QString(widthOf.size() - digits.size(), u'0') + digits;
}

std::optional<int> setCount(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

int setsFromText(const QString& t)
{
    const std::optional<int> n = setCount(t);
    if (!n)
        throw AppError(ErrNo::Conversion, QStringLiteral("主机数必须是大于或等于0的整数!"));
    return *n;
}

bool isSplit(const OrderEffect& e)
{
    return isMove(e.type) && e.oldSets != 1 && setCount(e.movingText) != std::optional<int>(e.oldSets);
}

std::optional<SetCountProblem> checkSetCounts(const OrderEffect& e)
{
    if (isMove(e.type)) {
        const std::optional<int> moving = setCount(e.movingText);
        if (!moving)
            return SetCountProblem{SetCountProblem::Moving, QStringLiteral("新资料中主机数必须是大于或等于0的整数!")};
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
    if (e.type == QStringLiteral("复机") || e.type == QStringLiteral("报停") || e.type == QStringLiteral("增机")) {
        if (!setCount(e.setsText))
            return SetCountProblem{SetCountProblem::Sets, QStringLiteral("主机数必须是大于或等于0的整数!")};
    }
    return std::nullopt;
}

WorkOrderStore::WorkOrderStore(Db& db)
    : db_(db)
{
}

// ---- the order's subscriber ----

std::optional<OrderSubscriber> WorkOrderStore::subscriberByHuHao(const QString& huHao) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(kUsers), q("户号")), {huHao});
    if (!r.next())
        return std::nullopt;
    return readSubscriber(r);
}

std::optional<OrderSubscriber> WorkOrderStore::subscriberByPlate(const QString& plate) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3").arg(q(kUsers), q("有线牌号"), q("户号")),
                           {plate});
    if (!r.next())
        return std::nullopt;
    return readSubscriber(r);
}

QList<OrderSubscriber> WorkOrderStore::searchSubscribers(const QString& typed, int cap, bool* capped) const
{
    if (capped)
        *capped = false;
    QList<OrderSubscriber> rows;
    for (const char* column : {"名称", "区域", "地址", "户号", "电话"}) {
        QVariantList binds;
        const QString cond = containsCondition(db_, kUsers, q(kUsers), QString::fromUtf8(column), typed, binds);
        binds << cap + 1;
        QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ?").arg(q(kUsers), cond, q("户号")),
                               binds);
        while (r.next()) {
            if (rows.size() == cap) {
                if (capped)
                    *capped = true;
                break;
            }
            rows << readSubscriber(r);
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

QStringList WorkOrderStore::regions() const
{
    QStringList out;
    QSqlQuery r = db_.exec(QStringLiteral("SELECT %1 FROM %2").arg(q("名称"), q("区域")));
    while (r.next())
        if (!r.value(0).isNull())
            out << r.value(0).toString();
    return out;
}

std::optional<QString> WorkOrderStore::plateOwner(const QString& plate, const QString& except) const
{
    if (plate.isEmpty())
        return std::nullopt;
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

QString WorkOrderStore::proposedHuHao(bool useDate, const QString& dateHead) const
{
    const QVariant n = db_.scalar(QStringLiteral("SELECT %1 FROM %2").arg(q("liushuihao"), q("System")));
    if (!n.isValid())
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
    return makeHuHao(n.toLongLong(), useDate, dateHead);
}

// ---- orders ----

std::optional<WorkOrder> WorkOrderStore::order(const QString& number) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(kOrders), q("工单编号")), {number});
    if (!r.next())
        return std::nullopt;
    return readOrder(r);
}

std::optional<WorkOrder> WorkOrderStore::firstOrder() const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 1").arg(q(kOrders), q("工单编号")));
    if (!r.next())
        return std::nullopt;
    return readOrder(r);
}

std::optional<WorkOrder> WorkOrderStore::nextOrder(const QString& number) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 > ? ORDER BY %2 LIMIT 1").arg(q(kOrders), q("工单编号")),
                           {number});
    if (!r.next())
        return std::nullopt;
    return readOrder(r);
}

QList<WorkOrder> WorkOrderStore::searchOrders(const QString& typed, int cap, bool* capped) const
{
    if (capped)
        *capped = false;
    QList<WorkOrder> rows;
    for (const char* column : {"名称", "业务类型", "地址", "户号", "工单编号"}) {
        // An empty text is the pattern "%%": every row whose field is not Null.
        QVariantList binds;
        const QString cond = containsCondition(db_, kOrders, q(kOrders), QString::fromUtf8(column), typed, binds);
        binds << cap + 1;
        QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ?").arg(q(kOrders), cond, q("工单编号")),
                               binds);
        while (r.next()) {
            if (rows.size() == cap) {
                if (capped)
                    *capped = true;
                break;
            }
            rows << readOrder(r);
        }
        if (!rows.isEmpty())
            break;
    }
    return rows;
}

void WorkOrderStore::insertOrder(const WorkOrder& o)
{
    QStringList cols;
    for (const char* c : kOrderColumns)
        cols << q(c);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(q(kOrders), cols.join(QStringLiteral(", ")),
                                 QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    db_.exec(sql, {o.number, o.huHao, o.type, o.name, o.userType, o.address, o.plate, o.phone, o.contact, o.newName,
                   o.newRegion, o.newAddress, o.newPlate, o.newPhone, dateTimeOf(db_, o.accepted),
                   dateTimeOf(db_, o.appointed), o.remark});
}

SaveResult WorkOrderStore::saveNew(WorkOrder order, qint64 counter, const QString& widthOf, const OrderEffect& effect,
                                   const PreparedEffect& prepared)
{
    SaveResult result;
    // One unit: when it loses a conflict with another desk on the server it is run again as a
    // whole, numbering included.
    db_.writeTransaction([&] {
        result = SaveResult();
        QString width = widthOf;
        qint64 next = counter;
        for (int stalled = 0;;) {
            order.number = formatOrderNumber(next, width);
            Savepoint sp(db_);
            try {
                insertOrder(order);
                sp.release();
                break;
            } catch (const AppError& e) {
                if (e.number() != ErrNo::DuplicateKey)
                    throw;
                sp.rollback();
            }
            // Another desk has this number: go on at the first number nobody has, however far this
            // desk's counter lags behind; the look-up skips every number taken so far, so only
            // numbers taken in that very moment make it try again, and each such try is further
            // on. A number that is free when looked for was given back meanwhile (its order
            // deleted) and is tried again; only a try that keeps getting nowhere ends the loop.
            width = order.number;
            const qint64 free = nextFreeNumber(db_, kOrders, QStringLiteral("工单编号"), int(width.size()), next);
            if (free == next && ++stalled >= kMaxStalledTries)
                throw AppError(ErrNo::Generic,
                               QStringLiteral("不能为工程申请单取得工单编号（%1一再被当作重复编号），单据没有保存。").arg(order.number));
            if (free != next)
                stalled = 0;
            next = free;
        }
        result.number = order.number;
        result.counter = next;
        applyEffect(effect, prepared, result);
    });
    return result;
}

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

    if (const auto problem = checkSetCounts(e))
        throw AppError(ErrNo::Conversion, problem->message);
    if (isMove(e.type)) {
        const int moving = setCount(e.movingText).value_or(0);
        const bool split = isSplit(e);
        QString row = e.huHao;
        if (split) {
            const QVariant end = db_.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(q("终止日期"), users, huHaoCol),
                                            {e.huHao});
            if (!end.isValid())
                throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
            requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(users, q("主机数"), huHaoCol),
                                   {setsFromText(e.setsText), e.huHao}));
            // The counter is advanced first, so the System row stays locked until the new
            // subscriber is in: two workstations splitting at once cannot take the same number.
            const QString system = q("System");
            const QString counterCol = q("liushuihao");
            requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = %2 + 1").arg(system, counterCol)));
            const qint64 n = db_.scalar(QStringLiteral("SELECT %1 FROM %2").arg(counterCol, system)).toLongLong() - 1;
            row = makeHuHao(n, e.useDate, e.dateHead);
            db_.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(users, huHaoCol, q("用户类型"), q("放大器号"), q("光机号"), q("接通状态"), q("报装日期"),
                              q("终止日期"), q("分机数"), q("备注"))
                         .arg(q("主机数")),
                     {row, e.userType, QString(), QString(), 1, db_.bindDate(Clock::today()), db_.bindDate(Db::readDate(end)),
                      0, QStringLiteral("由用户") + e.name + QStringLiteral("迁户产生此用户"), moving});
        }
        result.newHuHao = row;
        requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = ? WHERE %8 = ?")
                                   .arg(users, q("有线牌号"), q("名称"), q("电话"), q("区域"), q("地址"), q("身份证号"), huHaoCol),
                               {e.newPlate, e.newName, e.newPhone, e.newRegion, e.newAddress, e.newIdCard, row}));
        return;
    }
    if (e.type == QStringLiteral("复机")) {
        setConnected(p.target, true);
        requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(users, q("终止日期"), huHaoCol),
                               {db_.bindDate(p.reconnectEnd), p.target}));
        setSets(p.target, e.setsText);
        return;
    }
    if (e.type == QStringLiteral("报停")) {
        if (e.oldSets == 1)
            setConnected(p.target, false);
        setSets(p.target, e.setsText);
        return;
    }
    if (e.type == QStringLiteral("增机"))
        setSets(p.target, e.setsText);
    // 开户 and anything else leave the register as it is.
}

void WorkOrderStore::updateOrder(const WorkOrder& o, const QString& setsHuHao, const QString& setsText)
{
    Transaction tx(db_);
    QStringList sets;
    for (const char* c : kOrderColumns)
        if (QString::fromUtf8(c) != QStringLiteral("工单编号"))
            sets << q(c) + QStringLiteral(" = ?");
    requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(q(kOrders), sets.join(QStringLiteral(", ")), q("工单编号")),
                           {o.huHao, o.type, o.name, o.userType, o.address, o.plate, o.phone, o.contact, o.newName, o.newRegion,
                            o.newAddress, o.newPlate, o.newPhone, dateTimeOf(db_, o.accepted), dateTimeOf(db_, o.appointed),
                            o.remark, o.number}));
    if (!setsHuHao.isEmpty())
        requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(kUsers), q("主机数"), q("户号")),
                               {setsFromText(setsText), setsHuHao}));
    tx.commit();
}

void WorkOrderStore::deleteOrder(const QString& number)
{
    requireRow(db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(kOrders), q("工单编号")), {number}));
}

void WorkOrderStore::deleteAll()
{
    Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM %1").arg(q(kOrders)));
    tx.commit();
}

std::optional<QString> WorkOrderStore::resolveKey(const QString& key) const
{
    if (auto s = subscriberByHuHao(key))
        return s->huHao;
    if (auto s = subscriberByPlate(key))
        return s->huHao;
    return std::nullopt;
}

std::optional<QString> WorkOrderStore::switchConnection(const QString& key, bool connected)
{
    const auto huHao = resolveKey(key);
    if (!huHao)
        return std::nullopt;
    requireRow(db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(kUsers), q("接通状态"), q("户号")),
                           {connected ? 1 : 0, *huHao}));
    return huHao;
}

// ---- before and after the store ----

PreparedEffect prepareEffect(const WorkOrderStore& store, const OrderEffect& e, const QDate& today)
{
    PreparedEffect p;
    const bool reconnect = e.type == QStringLiteral("复机");
    const bool suspend = e.type == QStringLiteral("报停");
    if (reconnect || (suspend && e.oldSets == 1)) {
        const auto found = store.resolveKey(e.key);
        if (!found) {
            beep();
            msgBox(QStringLiteral("没有找到户号为'") + e.key + QStringLiteral("'的用户，不能更新其接通状态!"), Buttons::OK, Icon::Critical);
            msgBox(QStringLiteral("请记下编号为 '") + e.key +
                       (reconnect ? QStringLiteral("' 无法重置其接通状态!") : QStringLiteral("' 无法更新接通状态!")),
                   Buttons::OK, Icon::Critical);
            // The set count has no subscriber to go to: the order is not stored either.
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
        }
        p.target = *found;
    } else if (suspend || e.type == QStringLiteral("增机") || e.type == QStringLiteral("迁户") || e.type == QStringLiteral("转户")) {
        p.target = e.huHao;
    }
    if (reconnect) {
        const QString proposal = isoDate(QDate(today.year(), 12, 31));
        for (;;) {
            const std::optional<QString> answer = inputBox(QStringLiteral("录入终止日期:"), QString(), proposal);
            if (!answer) {
                p.cancelled = true; // the clerk would rather not reconnect now
                return p;
            }
            const QString t = answer->trimmed();
            QDate d = QDate::fromString(t, Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
            if (!d.isValid())
                d = QDate::fromString(t, QStringLiteral("yyyy.M.d"));
            if (d.isValid()) {
                p.reconnectEnd = d;
                break;
            }
        }
    }
    return p;
}

void announceEffect(const OrderEffect& e)
{
    if (e.type == QStringLiteral("迁户") || e.type == QStringLiteral("转户"))
        msgBox(QStringLiteral("已经更新用户资料! "), Buttons::OK, Icon::Information);
    else if (e.type == QStringLiteral("复机"))
        msgBox(QStringLiteral("为该用户复机成功！"), Buttons::OK, Icon::Information);
    else if (e.type == QStringLiteral("报停") && e.oldSets == 1)
        msgBox(QStringLiteral("用户'") + e.key + QStringLiteral(" ' 已经为报停状态!"), Buttons::OK, Icon::Information);
}

// ---- the printed order ----

QVariantList printValues(const PrintInput& in, const QDate& today)
{
    const bool move = in.type == QStringLiteral("迁户") || in.type == QStringLiteral("转户");
    return {in.type,
            QStringLiteral("有线电视"),
            in.number,
            in.huHao,
            in.userType,
            in.name,
            in.plate,
            QString(),
            in.contact,
            in.phone,
            QStringLiteral("住宅有线"),
            in.remark,
            move ? QStringLiteral("原终端地址:") + in.address : QStringLiteral("安装地址:") + in.address,
            move ? QStringLiteral("新终端地址:") + in.newAddress : QStringLiteral("终端数量: 1"),
            in.accepted,
            in.appointed,
            today,
            QString(),
            QString()};
}

} // namespace tv::workorders
