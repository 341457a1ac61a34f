/*
 * Looks up subscribers, charge levels and charge types in the data file, and stores payments
 * there. Lookups build their SQL from fixed quoted names with typed values bound, and turn a
 * missing row into an empty optional. Storing a payment checks the request, opens a transaction,
 * compares the subscriber with what the window had loaded, inserts the charge row, updates the
 * subscriber for monthly rent, then reads both back before committing. The receipt counter lives
 * in the settings, outside that transaction, so the caller saves it separately once a payment is
 * stored.
 */
#include "PaymentStore.h"

#include "AppError.h"
#include "ContainsSearch.h"
#include "Db.h"
#include "NumberCounter.h"
#include "Settings.h"
#include "TextNum.h"
#include "Transaction.h"
#include "TypedText.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tv::dunsel {

namespace {

const QString kUsers = QStringLiteral("用户资料");
const QString kCharges = QStringLiteral("收费资料");
const QString kNumber = QStringLiteral("收费编号");

QString q(const QString& id) {
    return qid(id);
}

// Turns a NULL column into an empty string, so callers need only one test for a missing value.
QString text(const QSqlQuery& r, const char* column) {
    const QVariant v = r.value(QString::fromUtf8(column));
    return v.isNull() ? QString() : v.toString();
}

// Needs a query already standing on a row and selecting all the columns named here, which is why
// its callers use SELECT *.
Payer readPayer(const QSqlQuery& r) {
    Payer p;
    p.cableNo = text(r, "有线编号");
    p.serial = text(r, "用户流水号");
    p.name = text(r, "名称");
    p.unit = text(r, "单位");
    p.phone = text(r, "电话");
    p.address = text(r, "地址");
    p.level = text(r, "收费级别");
    p.installed = Db::readDate(r.value(QStringLiteral("安装日期")));
    p.endDate = Db::readDate(r.value(QStringLiteral("终止日期")));
    const QVariant billing = r.value(QStringLiteral("计费状态"));
    // A NULL billing state counts as not billing and never reaches readBool.
    p.billing = !billing.isNull() && Db::readBool(billing);
    p.balance = Db::readMoney(r.value(QStringLiteral("当前余额")));
    p.lateFee = Db::readMoney(r.value(QStringLiteral("滞纳金")));
    return p;
}

// The column name is spliced into the statement, so it must come from code; only the value is
// bound. No matching row gives nullopt, while a value that requireText refuses throws.
std::optional<Payer> onePayer(Db& db, const QString& column, const QString& value) {
    // A number typed is refused before any statement sees it, as a search's criterion is.
    requireText(column, value, TextUse::Condition);
    QSqlQuery r =
        db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(q(kUsers), q(column)), {value});
    if (!r.next())
        return std::nullopt;
    return readPayer(r);
}

// Nothing negative and nothing finer than the fen is stored as a payment: the row holds exactly
// what the receipt prints in figures and in words.
void refuseUnpayable(const PaymentRequest& req) {
    // Throws, so the first failed check ends the function and later ones can rely on it.
    auto refuse = [](const QString& why) { throw AppError(ErrNo::Generic, why); };
    if (req.collected < Money())
        refuse(QStringLiteral("实收金额小于0，不能收费!"));
    if (req.discount < Money())
        refuse(QStringLiteral("优惠金额小于0，不能收费!"));
    // An amount passes only if rounding leaves it unchanged: 12.30 is accepted, 12.345 is refused.
    if (req.collected != req.collected.roundedToFen() || req.discount != req.discount.roundedToFen())
        refuse(QStringLiteral("收费金额只能精确到分(小数点后最多两位)，不能收费!"));
    if (req.lateFee < Money())
        refuse(QStringLiteral("滞纳金小于0，不能收费!"));
    if (req.extra < Money())
        refuse(QStringLiteral("增加收费小于0，不能收费!"));
    // The receipt names every amount it prints.
    if (!req.extra.isZero() && req.extraName.trimmed().isEmpty())
        refuse(kExtraUnnamed);
}

} // namespace

PaymentStore::PaymentStore(Db& db) : db_(db) {}

std::optional<Payer> PaymentStore::byCableNo(const QString& cableNo) const {
    return onePayer(db_, QStringLiteral("有线编号"), cableNo);
}

std::optional<Payer> PaymentStore::bySerial(const QString& serial) const {
    return onePayer(db_, QStringLiteral("用户流水号"), serial);
}

// containsCondition supplies the WHERE text and puts its own values in binds. The limit must be
// appended after them, because its placeholder comes last in the statement.
PayerSearch PaymentStore::containing(const QString& field, const QString& typed, int cap) const {
    PayerSearch out;
    QVariantList binds;
    const QString cond = containsCondition(db_, kUsers, q(kUsers), field, typed, binds);
    // Asks for one row beyond the cap to learn whether more exist. With a cap of 100, a 101st row
    // is fetched but not listed; it only sets capped. Exactly 100 matches leave capped false.
    binds << cap + 1;
    db_.read(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ?").arg(q(kUsers), cond, q(QStringLiteral("有线编号"))),
             binds, [&](QSqlQuery& r) {
                 while (r.next()) {
                     if (out.rows.size() == cap) {
                         out.capped = true;
                         break;
                     }
                     out.rows << readPayer(r);
                 }
             });
    return out;
}

std::optional<Level> PaymentStore::level(const QString& name) const {
    QSqlQuery r = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1")
                               .arg(q(QStringLiteral("收费级别")), q(QStringLiteral("级别名称"))),
                           {name});
    if (!r.next())
        return std::nullopt;
    auto m = [&r](const char* c) { return Db::readMoney(r.value(QString::fromUtf8(c))); };
    Level l;
    l.name = text(r, "级别名称");
    l.viewing = m("有线收视费");
    l.broadbandPersonal = m("宽带月租(个人)");
    l.broadbandCollective = m("宽带月租(集体)");
    l.teletext = m("图文台月租");
    l.info = m("信息台月租");
    l.total = m("月租合计");
    l.discountFormula = text(r, "优惠额计算方式");
    return l;
}

// Types come in rowid order, which is the order the window's two lists show them in. Rows without
// a name are left out.
QList<ChargeType> PaymentStore::chargeTypes() const {
    QSqlQuery r = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                               .arg(q(QStringLiteral("类型名称")), q(QStringLiteral("收费金额")),
                                    q(QStringLiteral("收费类型"))));
    QList<ChargeType> out;
    while (r.next()) {
        if (!r.value(0).isNull())
            out.append({r.value(0).toString(), Db::readMoney(r.value(1))});
    }
    return out;
}

// An empty result means the type does not exist, which differs from a type whose amount is zero;
// the window refuses a one-off charge only in the first case.
std::optional<Money> PaymentStore::chargeTypeAmount(const QString& name) const {
    QSqlQuery r = db_.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(q(QStringLiteral("收费金额")), q(QStringLiteral("收费类型")), q(QStringLiteral("类型名称"))),
        {name});
    if (!r.next())
        return std::nullopt;
    return Db::readMoney(r.value(0));
}

PaymentResult PaymentStore::record(const PaymentRequest& req) {
    // Runs before the transaction opens, so a request refused here never takes the file's lock.
    refuseUnpayable(req);
    PaymentResult result;
    // A write transaction: the file stays locked from this read to the commit, so what is checked
    // here is what the payment is stored over.
    Transaction tx(db_);
    const std::optional<Payer> now = onePayer(db_, QStringLiteral("有线编号"), req.cableNo);
    if (!now) {
        result.status = PaymentStatus::SubscriberGone;
        return result;
    }
    // Filled before the comparisons, so a refusal also carries the subscriber as the file holds
    // him now.
    result.payer = *now;
    // The serial is compared first: if the number belongs to another account, differences in date,
    // late fee or balance would mean nothing.
    if (now->serial != req.serial) {
        result.status = PaymentStatus::NumberReissued;
        return result;
    }
    // Two empty dates are both invalid and compare equal, so a subscriber without a paid-up date
    // passes.
    if (now->endDate != req.endShown) {
        result.status = PaymentStatus::EndDateChanged;
        return result;
    }
    if (now->lateFee != req.lateFeeShown) {
        result.status = PaymentStatus::LateFeeChanged;
        return result;
    }
    if (now->balance != req.balanceShown) {
        result.status = PaymentStatus::BalanceChanged;
        return result;
    }

    // The column order here must match the order of the values bound in charge.insert below.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(q(kCharges), q(kNumber), q(QStringLiteral("有线编号")), q(QStringLiteral("实缴合计")),
                 q(QStringLiteral("优惠金额")), q(QStringLiteral("收费日期")), q(QStringLiteral("收费方式")),
                 q(QStringLiteral("操作员")), q(QStringLiteral("备注")));
    NumberedInsert charge;
    charge.text = [&](qint64 n) { return paddedNumber(n, req.width); };
    charge.insert = [&](const QString& number) {
        db_.exec(insert, {number, req.cableNo, Db::bindMoney(req.collected), Db::bindMoney(req.discount),
                          db_.bindDate(req.day), req.way, req.operatorName, req.remark});
    };
    // Uses the same width as charge.text, so numbers are looked for in the form they are stored
    // in.
    charge.firstFree = [&](qint64 n) { return nextFreeNumber(db_, kCharges, kNumber, req.width, n); };
    charge.failure = QStringLiteral("不能为收费记录取得收费编号（%1一再被当作重复编号），收费没有保存。");
    // The file is held from the first read of this transaction: nothing is given back in
    // between, so a number refused yet free was refused for another key of the row.
    charge.refusedForAnotherKey = [] { return true; };
    result.counter = insertUnderFreeNumber(db_, std::max<qint64>(req.counter, 1), charge);
    result.receiptNo = paddedNumber(result.counter, req.width);
    // Compares against the same clamped start as the insert. Asked for 12 and stored under 14
    // gives true; asked for 0 and stored under 1 gives false.
    result.advanced = result.counter != std::max<qint64>(req.counter, 1);
    // Called inside the open transaction, so an exception from the hook leaves before the commit.
    if (stepHook)
        stepHook(QStringLiteral("row"));

    // A one-off charge skips this block: its result keeps zero months, no start date and no late
    // fee.
    if (req.monthly) {
        // The balance rises by the months' rent; the late fee and any extra charge are paid in
        // cash beside it. The months count from the stored paid-up date (today when empty).
        result.months = req.months;
        result.paidFrom = now->endDate.isValid() ? now->endDate : req.day;
        // The late fee collected is the one the clerk was shown or typed; what the file held is
        // cleared either way.
        result.lateFeePaid = req.lateFee;
        // Starts from the balance just read, not from the amount collected. A balance of -20 with
        // rent 15 for 6 months becomes 70, whatever discount was given.
        const Money balance = now->balance + req.rent * req.months;
        const QDate end = req.handEnd.isValid() ? req.handEnd : newPaidUpDate(result.paidFrom, req.months);
        const int n = db_.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                                      .arg(q(kUsers), q(QStringLiteral("当前余额")), q(QStringLiteral("滞纳金")),
                                           q(QStringLiteral("终止日期")), q(QStringLiteral("有线编号"))),
                                  {Db::bindMoney(balance), Db::bindMoney(Money()), db_.bindDate(end), req.cableNo});
        // The charge row is already inserted here, so throwing before the commit keeps a payment
        // from being stored without its subscriber update.
        if (n != 1)
            throw AppError(ErrNo::NoCurrentRecord,
                           QStringLiteral("用户 %1 已不存在，收费没有保存!").arg(req.cableNo));
        if (stepHook)
            stepHook(QStringLiteral("subscriber"));
    }
    // What the receipt prints is what the file now holds.
    QSqlQuery row = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                 .arg(q(QStringLiteral("实缴合计")), q(QStringLiteral("优惠金额")), q(kCharges),
                                      q(kNumber)),
                             {result.receiptNo});
    if (!row.next())
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("收费记录没有保存!"));
    // The insert writes no separate column for the extra charge, so its amount and name come from
    // the request rather than the row. A zero amount drops the name.
    result.extraPaid = req.extra;
    result.extraName = result.extraPaid.isZero() ? QString() : req.extraName;
    result.collected = Db::readMoney(row.value(0));
    result.discount = Db::readMoney(row.value(1));
    // Ends the open SELECT before the commit runs.
    row.finish();
    // Picks up the new balance, date and late fee for the caller; if no row comes back, the
    // subscriber found at the start stays in the result.
    if (auto p = onePayer(db_, QStringLiteral("有线编号"), req.cableNo))
        result.payer = *p;
    tx.commit();
    return result;
}

QString historySql() {
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(kCharges), q(QStringLiteral("有线编号")));
}

// The setting holds the last number used, and its trimmed length sets the width, so leading zeros
// count. "0000041" gives next 42 and width 7; the fallback gives next 2.
ReceiptCounter readReceiptCounter() {
    const QString key = QStringLiteral("PayNumStart");
    const QString fallback = QStringLiteral("0000001");
    ReceiptCounter c;
    c.next = readCounter(kAppName, QStringLiteral("System"), key, fallback) + 1;
    c.width = int(Settings::get(kAppName, QStringLiteral("System"), key, fallback).trimmed().size());
    return c;
}

// Expects the number just used, not the next one, since reading adds 1. Saving 42 at width 7
// writes "0000042", and the next read proposes 43.
void saveReceiptCounter(qint64 used, int width) {
    Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"),
                   paddedNumber(used, width));
}

} // namespace tv::dunsel
