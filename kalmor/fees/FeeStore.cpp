/*
 * Turns rows of the subscriber and charge tables into plain structs and runs the SQL behind the
 * counter's look-ups, search, charges and undos. Look-ups run as single statements; a charge or an
 * undo is one write transaction that locks the subscriber, reads his end date again and only then
 * writes, so that stale data in a window end as a status and not as an overwrite. The undo also
 * relies on history() to find the newest charge. The receipt counter is not kept in the store:
 * charge() takes the counter to try first and returns the one used, and the two free functions at
 * the end carry it from and to the settings.
 */
#include "FeeStore.h"

#include "AppError.h"
#include "ContainsSearch.h"
#include "Db.h"
#include "TextNum.h"
#include "TypedText.h"
#include "NumberCounter.h"
#include "Settings.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tv::kalmor {

namespace {

const QString kUsers = QStringLiteral("用户资料");
const QString kCharges = QStringLiteral("收费资料");

QString q(const QString& id) { return qid(id); }

// Null and an invalid value both become "", so a caller can't tell Null from a stored empty text.
QString cellText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return isoDate(v.toDate());
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return formatGeneral(v.toDouble());
    return v.toString();
}

// Set counts are stored as numbers; shown as their plain text ("1", not "1.0").
QString countText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    // The value goes through its text first, so a count held as text and one held as a number end
    // in the same form.
    return formatGeneral(val(v.toString()));
}

// Column positions of a subscriber query, looked up once per query rather than once per row.
struct SubscriberColumns {
    // An index is -1 when the query has no such column; readSubscriber() relies on that.
    int huHao, name, region, plate, address, phone, type, remark, installed, endDate, connected, mainSets, extSets, lateFee;
    explicit SubscriberColumns(const QSqlQuery& qr)
    {
        QSqlRecord r = qr.record();
        auto at = [&](const char* n) { return r.indexOf(QString::fromUtf8(n)); };
        huHao = at("户号");
        name = at("名称");
        region = at("区域");
        plate = at("有线牌号");
        address = at("地址");
        phone = at("电话");
        type = at("用户类型");
        remark = at("备注");
        installed = at("报装日期");
        endDate = at("终止日期");
        connected = at("接通状态");
        mainSets = at("主机数");
        extSets = at("分机数");
        lateFee = at("滞纳金");
    }
};

Subscriber readSubscriber(const QSqlQuery& qr, const SubscriberColumns& c)
{
    // A column the query didn't return reads as Null, so its field takes the same value as for an
    // empty cell.
    auto f = [&](int i) { return i >= 0 ? qr.value(i) : QVariant(); };
    Subscriber s;
    s.huHao = cellText(f(c.huHao));
    s.name = cellText(f(c.name));
    s.region = cellText(f(c.region));
    s.plate = cellText(f(c.plate));
    s.address = cellText(f(c.address));
    s.phone = cellText(f(c.phone));
    s.type = cellText(f(c.type));
    s.remark = cellText(f(c.remark));
    s.installed = Db::readDate(f(c.installed));
    s.endDate = Db::readDate(f(c.endDate));
    // Any Null becomes a plain invalid QVariant, so isConnected() and other readers need to test
    // only isNull().
    QVariant conn = f(c.connected);
    s.connected = conn.isNull() ? QVariant() : conn;
    s.mainSets = countText(f(c.mainSets));
    s.extSets = countText(f(c.extSets));
    s.lateFee = Db::readMoney(f(c.lateFee));
    return s;
}

// For queries that read a single row; a loop should build SubscriberColumns once and use the other
// overload, as search() does.
Subscriber readSubscriber(const QSqlQuery& qr)
{
    return readSubscriber(qr, SubscriberColumns(qr));
}

// undoCharge() compares a row read here with the one it was given, field for field. Changing how a
// field is converted therefore also changes which rows count as the same charge.
ChargeRow readCharge(const QSqlQuery& qr)
{
    ChargeRow c;
    c.receiptNo = cellText(qr.value(QStringLiteral("收费编号")));
    c.huHao = cellText(qr.value(QStringLiteral("户号")));
    c.day = Db::readDate(qr.value(QStringLiteral("续费日期")));
    c.period = cellText(qr.value(QStringLiteral("维护费起止日期")));
    c.mainFee = Db::readMoney(qr.value(QStringLiteral("主机费")));
    c.extFee = Db::readMoney(qr.value(QStringLiteral("分机费")));
    c.lateFee = Db::readMoney(qr.value(QStringLiteral("滞纳金")));
    c.total = Db::readMoney(qr.value(QStringLiteral("合计")));
    c.collector = cellText(qr.value(QStringLiteral("收费员")));
    c.remark = cellText(qr.value(QStringLiteral("备注")));
    return c;
}

} // namespace

bool Subscriber::isConnected() const
{
    // Null counts as not connected; Db::readBool is asked only about a value that is there.
    return !connected.isNull() && Db::readBool(connected);
}

bool SearchFields::any() const
{
    // Nothing is trimmed: a field holding one blank counts as filled and becomes a condition in
    // search().
    return !huHao.isEmpty() || !name.isEmpty() || !region.isEmpty() || !plate.isEmpty() || !address.isEmpty()
        || !phone.isEmpty();
}

FeeStore::FeeStore(Db& db) : db_(db) {}

std::optional<Subscriber> FeeStore::subscriber(const QString& huHao) const
{
    // The number typed is refused before any statement sees it, as a search's criterion is.
    requireText(QStringLiteral("户号"), huHao, TextUse::Condition);
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(kUsers), q(QStringLiteral("户号"))),
                           {huHao});
    if (!r.next())
        return std::nullopt;
    return readSubscriber(r);
}

std::optional<Subscriber> FeeStore::subscriberByPlate(const QString& plate) const
{
    requireText(QStringLiteral("有线牌号"), plate, TextUse::Condition);
    QSqlQuery r = db_.exec(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(kUsers), q(QStringLiteral("有线牌号"))), {plate});
    if (!r.next())
        return std::nullopt;
    return readSubscriber(r);
}

// Newest means the latest charge day, then the later period, then the higher receipt number. Of
// two charges on one day, "2025.01-2025.12" comes before "2024.01-2024.12", since year and month
// sort correctly as text. undoCharge() takes the first row as the newest charge, so a change of
// this order changes what can be undone.
QList<ChargeRow> FeeStore::history(const QString& huHao, int limit) const
{
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3 DESC, %4 DESC, %5 DESC")
                      .arg(q(kCharges), q(QStringLiteral("户号")), q(QStringLiteral("续费日期")),
                           q(QStringLiteral("维护费起止日期")), q(QStringLiteral("收费编号")));
    QVariantList binds{huHao};
    // A limit of 0 is still bound and gives no rows; only a negative one leaves the clause out.
    if (limit >= 0) {
        sql += QStringLiteral(" LIMIT ?");
        binds << limit;
    }
    QSqlQuery r = db_.exec(sql, binds);
    QList<ChargeRow> rows;
    while (r.next())
        rows << readCharge(r);
    return rows;
}

std::optional<Rates> FeeStore::rates(const QString& typeName) const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                               .arg(q(QStringLiteral("主机维护费")), q(QStringLiteral("分机维护费")),
                                    q(QStringLiteral("用户类型")), q(QStringLiteral("类型名称"))),
                           {typeName});
    if (!r.next())
        return std::nullopt;
    // Read by position: the SELECT must keep the main-set rate first and the extension rate
    // second.
    return Rates{Db::readMoney(r.value(0)), Db::readMoney(r.value(1))};
}

QList<QPair<QString, Money>> FeeStore::chargeTypes() const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                               .arg(q(QStringLiteral("类型名称")), q(QStringLiteral("收费金额")),
                                    q(QStringLiteral("收费类型"))));
    QList<QPair<QString, Money>> out;
    while (r.next()) {
        // A row with a Null name is left out; one with an empty name is kept.
        if (!r.value(0).isNull())
            out.append({r.value(0).toString(), Db::readMoney(r.value(1))});
    }
    return out;
}

QStringList FeeStore::regions() const
{
    QSqlQuery r = db_.exec(QStringLiteral("SELECT %1 FROM %2").arg(q(QStringLiteral("名称")), q(QStringLiteral("区域"))));
    QStringList out;
    while (r.next()) {
        if (!r.value(0).isNull())
            out << r.value(0).toString();
    }
    return out;
}

SearchResult FeeStore::search(const SearchFields& f, int cap) const
{
    SearchResult result;
    // With no field filled the result is empty and the database isn't asked, so an empty form
    // never lists all subscribers.
    if (!f.any())
        return result;
    const QString type = q(QStringLiteral("用户类型"));
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 IS NOT NULL AND %2 <> ''").arg(q(kUsers), type);
    QVariantList binds;
    // Placeholders are matched by position, so each condition's text and its bound value have to
    // be added in the same step and in the same order. An empty field adds neither.
    auto contains = [&](const QString& column, const QString& typed) {
        if (typed.isEmpty())
            return;
        // Case is ignored on both backends; a trigram index finds the rows where there is one.
        sql += QStringLiteral(" AND ") + containsCondition(db_, kUsers, q(kUsers), column, typed, binds);
    };
    contains(QStringLiteral("户号"), f.huHao);
    contains(QStringLiteral("名称"), f.name);
    contains(QStringLiteral("有线牌号"), f.plate);
    if (!f.region.isEmpty())
        sql += QStringLiteral(" AND ") + equalsCondition(q(QStringLiteral("区域")), QStringLiteral("区域"), f.region, binds);
    contains(QStringLiteral("地址"), f.address);
    contains(QStringLiteral("电话"), f.phone);
    sql += QStringLiteral(" ORDER BY %1 LIMIT ?").arg(q(QStringLiteral("户号")));
    // One row more than the cap is asked for, to learn whether there are more. With a cap of 200
    // the limit is 201: the 201st row only sets `capped` and is not returned, while exactly 200
    // matches leave it false.
    binds << cap + 1;
    QSqlQuery r = db_.exec(sql, binds);
    const SubscriberColumns columns(r);
    while (r.next()) {
        if (result.rows.size() == cap) {
            result.capped = true;
            break;
        }
        result.rows << readSubscriber(r, columns);
    }
    return result;
}

void FeeStore::setConnectedWhereNull(const QString& huHao)
{
    const QString col = QStringLiteral("接通状态");
    // The flag column can be Boolean or of another kind depending on the database, and the bound
    // value has to fit it: a server that keeps the types apart refuses a number for a Boolean
    // column.
    QVariant one = db_.columnKind(kUsers, col) == FieldKind::Boolean ? db_.bindBool(true) : QVariant(1);
    // IS NULL is tested by the UPDATE itself, so a flag stored by another desk since the search is
    // not overwritten.
    db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 IS NULL").arg(q(kUsers), q(col), q(QStringLiteral("户号"))),
                {one, huHao});
}

void FeeStore::setEndDateWhereNull(const QString& huHao, const QDate& end)
{
    const QString col = QStringLiteral("终止日期");
    // As with the flag, an end date stored meanwhile stays as it is.
    db_.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 IS NULL").arg(q(kUsers), q(col), q(QStringLiteral("户号"))),
                {db_.bindDate(end), huHao});
}

namespace {

// Locks the rows of these subscribers for the rest of the transaction, in the order of their
// numbers. SQLite's write transaction (BEGIN IMMEDIATE) already holds the whole file.
void lockSubscribers(Db& db, QStringList keys)
{
    if (db.backend() != Backend::PostgreSQL)
        return;
    // A charge without a second account passes "" for it, and an empty number has no row to lock.
    keys.removeAll(QString());
    keys.removeDuplicates();
    if (keys.isEmpty())
        return;
    const QString col = q(QStringLiteral("户号"));
    QVariantList binds;
    for (const QString& k : keys)
        binds << k;
    // ORDER BY is what prevents the deadlock: a desk charging 00007 with 00003 and one charging
    // 00003 with 00007 both take 00003 first, and the later one waits there.
    QSqlQuery r = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3) ORDER BY %1 FOR UPDATE")
                              .arg(col, q(kUsers), QStringList(keys.size(), QStringLiteral("?")).join(u',')),
                          binds);
    // The values aren't needed; the rows are read to the end because the statement is run for its
    // locks.
    while (r.next()) {
    }
}

} // namespace

// The amounts are checked before the transaction opens and throw; what depends on stored data is
// checked inside it and comes back as a status. After the checks come the subscriber's update, the
// charge row and the second account, in that order, and they are kept or dropped together.
ChargeResult FeeStore::charge(const ChargeRequest& req)
{
    // Nothing below 0 and nothing finer than the fen is stored as a charge: the row holds what
    // the receipt prints.
    for (const Money m : {req.mainFee, req.extFee, req.lateFee, req.total}) {
        // Zero passes, so a charge may consist of late fees alone.
        if (m < Money())
            throw AppError(ErrNo::Generic, QStringLiteral("收费金额小于0，不能收费!"));
        // An amount such as 12.345 is refused and not rounded here, because the stored parts could
        // then differ from the total the clerk was shown.
        if (m != m.roundedToFen())
            throw AppError(ErrNo::Generic, QStringLiteral("收费金额只能精确到分(小数点后最多两位)，不能收费!"));
    }
    const QString huHaoCol = q(QStringLiteral("户号"));
    const QString endCol = q(QStringLiteral("终止日期"));
    const QString lateCol = q(QStringLiteral("滞纳金"));
    const QString numberCol = QStringLiteral("收费编号");
    // The first arg() fills %1 to %10 in one pass and the second fills the one left, %11. The
    // column order must match the list of values bound in charge.insert below.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(q(kCharges), q(numberCol), huHaoCol, q(QStringLiteral("续费日期")),
                                    q(QStringLiteral("维护费起止日期")), q(QStringLiteral("主机费")), q(QStringLiteral("分机费")),
                                    lateCol, q(QStringLiteral("合计")), q(QStringLiteral("收费员")))
                               .arg(q(QStringLiteral("备注")));
    // Must equal the front part that receiptNumber() writes, and the width 5 given to the
    // free-number look-up must equal its padding. For 1 March 2024 and counter 12 the number is
    // "2024030100012", with the head "20240301".
    const QString dayHead = req.day.toString(QStringLiteral("yyyyMMdd"));

    ChargeResult result;
    // One unit: when it loses a conflict with another desk on the server (a deadlock) it is run
    // again as a whole; only then is the clerk told that the data are busy.
    db_.writeTransaction([&] {
        // The block may run more than once, so each run starts from an empty result; otherwise a
        // number or flag from a run that was rolled back could remain.
        result = ChargeResult();
        // Locking comes before the end date is read: on the server another desk could otherwise
        // move it between the check and the update.
        lockSubscribers(db_, {req.huHao, req.secondHuHao});

        // What is checked is what the database holds now, inside this transaction, not what the
        // window loaded earlier: a charge or a batch stored meanwhile is seen here. A refusal
        // has written nothing.
        QSqlQuery cur = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(endCol, q(kUsers), huHaoCol), {req.huHao});
        if (!cur.next()) {
            result.status = ChargeStatus::SubscriberGone;
            return;
        }
        // Invalid when the column is Null. Two invalid dates compare equal, so an end date shown
        // as Null and still Null passes the comparison below.
        result.storedEnd = Db::readDate(cur.value(0));
        // Only the first row was read, so the statement is closed before the writes begin.
        cur.finish();
        // A change by another desk first: what the clerk was shown is no longer so, whatever the
        // new end date would be measured against.
        if (result.storedEnd != req.shownEnd) {
            result.status = ChargeStatus::EndDateChanged;
            return;
        }
        // With a stored end of 2024-12-31, a new end of 2025-12-31 passes at once. The same
        // 2024-12-31 passes only as the opening charge of an account without charge rows, and an
        // earlier date never does. A stored Null has nothing to be later than and isn't tested.
        if (req.mustExtend && result.storedEnd.isValid() && !(req.newEnd > result.storedEnd)) {
            const bool firstOpening = req.opening && req.newEnd == result.storedEnd
                                      && !db_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(q(kCharges), huHaoCol),
                                                     {req.huHao})
                                              .isValid();
            if (!firstOpening) {
                result.status = ChargeStatus::NotLater;
                return;
            }
        }
        // The late fee is set to zero here; the amount taken survives only in the charge row, from
        // which undoCharge() gives it back.
        db_.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?").arg(q(kUsers), endCol, lateCol, huHaoCol),
                    {db_.bindDate(req.newEnd), Db::bindMoney(Money()), req.huHao});
        if (stepHook)
            stepHook(QStringLiteral("subscriber"));

        // Three callbacks serve the number search: `text` writes a counter as a receipt number,
        // `insert` tries to store the row under it, and `firstFree` names the next counter to try
        // once a number is taken.
        NumberedInsert charge;
        charge.text = [&](qint64 n) { return receiptNumber(req.day, n); };
        charge.insert = [&](const QString& number) {
            db_.exec(insert, {number, req.huHao, db_.bindDate(req.day), req.period, Db::bindMoney(req.mainFee),
                              Db::bindMoney(req.extFee), Db::bindMoney(req.lateFee), Db::bindMoney(req.total),
                              req.collector, req.remark});
        };
        charge.firstFree = [&](qint64 n) {
            if (stepHook)
                stepHook(QStringLiteral("duplicate"));
            return freePrefixedNumbers(db_, kCharges, numberCol, dayHead, 5, n, 1).constFirst();
        };
        charge.failure = kReceiptNumberFailure;
        // A negative counter starts at 0. The counter returned can lie beyond the one asked for:
        // with 12 and 13 taken, a charge starting at 12 is stored under 14. The caller must go on
        // from the returned value.
        result.counter = insertUnderFreeNumber(db_, std::max<qint64>(req.counter, 0), charge);
        result.receiptNo = receiptNumber(req.day, result.counter);
        if (stepHook)
            stepHook(QStringLiteral("row"));

        if (!req.secondHuHao.isEmpty()) {
            // The second account gets the same end date and a cleared late fee but no charge row
            // of its own. When its number matches no subscriber, no row is updated, secondRenewed
            // stays false and the charge itself is still stored.
            int n = db_.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?").arg(q(kUsers), endCol, lateCol, huHaoCol),
                                {db_.bindDate(req.newEnd), Db::bindMoney(Money()), req.secondHuHao});
            result.secondRenewed = n > 0;
            if (stepHook)
                stepHook(QStringLiteral("second"));
        }
        result.status = ChargeStatus::Stored;
    });
    return result;
}

UndoStatus FeeStore::undoCharge(const ChargeRow& row, const QDate& restoredEnd)
{
    const QString huHaoCol = q(QStringLiteral("户号"));
    const QString endCol = q(QStringLiteral("终止日期"));
    const QString late = q(QStringLiteral("滞纳金"));
    // The end date must still be the one this charge set: in the last month of its period.
    const QString lastMonth = row.period.mid(8, 7);
    // Changed is the answer until both writes are done, so every early return below reports it
    // without setting anything.
    UndoStatus status = UndoStatus::Changed;
    db_.writeTransaction([&] {
        status = UndoStatus::Changed;
        // The subscriber first, as a charge locks him: an undo and a charge wait for each other.
        lockSubscribers(db_, {row.huHao});
        QSqlQuery cur = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(endCol, q(kUsers), huHaoCol), {row.huHao});
        if (!cur.next())
            return;
        const QDate storedEnd = Db::readDate(cur.value(0));
        cur.finish();
        // In "2024.04-2024.12" the seven characters from position 8 are "2024.12", so any stored
        // end in December 2024 fits. A period too short to hold a second month gives an empty
        // text, which matches no date.
        if (!storedEnd.isValid() || monthText(storedEnd) != lastMonth)
            return;
        // Read over the same connection and therefore inside this transaction, after the lock.
        const QList<ChargeRow> newest = history(row.huHao, 1);
        if (newest.isEmpty() || !(newest.first() == row))
            return;
        if (stepHook)
            stepHook(QStringLiteral("undo-checked"));

        // Nothing has been written when the row is gone already.
        int deleted = db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(q(kCharges), q(QStringLiteral("收费编号")), huHaoCol),
                                  {row.receiptNo, row.huHao});
        if (deleted != 1)
            return;
        // The late fee is added, not set: if 5.00 was charged and 2.00 has been entered since, the
        // subscriber owes 7.00 afterwards. COALESCE is needed because Null plus an amount would
        // stay Null.
        db_.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = COALESCE(%3, 0) + ? WHERE %4 = ?").arg(q(kUsers), endCol, late, huHaoCol),
                    {db_.bindDate(restoredEnd), Db::bindMoney(row.lateFee), row.huHao});
        status = UndoStatus::Undone;
    });
    return status;
}

// The larger counter wins: with 12 of its own and 20 in the setting, the desk goes on at 20.
qint64 deskReceiptCounter(qint64 own, const QString& app)
{
    return std::max(own, readCounter(app, QStringLiteral("System"), QStringLiteral("PayNumStart"), QStringLiteral("00001")));
}

// Nothing is added here: after a charge stored under counter 12 the caller passes 13. It is saved
// as plain "13", since receiptNumber() does the padding.
void saveReceiptCounter(qint64 next, const QString& app)
{
    Settings::save(app, QStringLiteral("System"), QStringLiteral("PayNumStart"), QString::number(next));
}

} // namespace tv::kalmor
