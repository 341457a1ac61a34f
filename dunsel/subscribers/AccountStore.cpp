/*
 * Works out the values a new account starts with, and reads and writes accounts in the data file.
 * The rules compute from their arguments alone, except the cable number suggestion, which scans
 * the accounts. Each write runs in one Transaction committed as its last step, so an exception on
 * the way undoes all of it. Editing and deleting first read the row again inside that transaction
 * and refuse when it no longer matches the copy the caller holds. Deleting puts a cable number
 * into delBanHao; opening an account or renumbering one takes it out again.
 */
#include "AccountStore.h"

#include "AppError.h"
#include "Db.h"
#include "NextBanHao.h"
#include "TextNum.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <cmath>

namespace tv::dunsel {

namespace {

QDate lastDayOfMonth(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// Empty text is stored as Null, and read turns Null back into empty text, so a round trip does not
// look like a change to sameAccount.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

} // namespace

int calcDateOf(const QString& setting)
{
    bool ok = false;
    // The leading numeric part, rounded: "15" 15, "15.6" 16, "abc" 0.
    QString t = setting.trimmed();
    int end = 0;
    // A sign counts only in first place. Text such as "1.2.3" passes this scan whole, then fails
    // the conversion and gives 0.
    while (end < t.size() && (t[end].isDigit() || t[end] == u'.' || (end == 0 && (t[end] == u'-' || t[end] == u'+'))))
        ++end;
    const double v = t.left(end).toDouble(&ok);
    return ok ? int(std::lround(v)) : 0;
}

// With calcDate 15 in use, 16 March 2026 gives 31 March and 15 March gives 28 February.
QDate defaultEndDate(bool bStar, const QDate& today, int calcDate)
{
    if (!bStar)
        return QDate(today.year(), 12, 31);
    if (today.day() > calcDate)
        return lastDayOfMonth(today);
    // addMonths shortens the day where needed, so 31 March goes to the end of February and never
    // skips a month.
    return lastDayOfMonth(today.addMonths(-1));
}

// Days are ignored: from 20 November 2026 to 28 February 2027 is 12 + (2 - 11) = 3 months.
int openingMonths(const QDate& end, const QDate& today)
{
    return (end.year() - today.year()) * 12 + (end.month() - today.month());
}

Money openingBalance(const QDate& end, const QDate& today, Money monthlyRent)
{
    // An invalid QDate has year 0, which would otherwise give a huge negative number of months.
    if (!end.isValid())
        return Money();
    return monthlyRent * openingMonths(end, today);
}

// Uses the same product as openingBalance, so for a valid end date the amount the clerk agrees to
// is the one written.
QString openingBalanceQuestion(int months, Money monthlyRent)
{
    return QStringLiteral("系统已计算出此用户还剩下: ") + QString::number(months) +
           QStringLiteral(" 个月服务，按每月月租: ") + monthlyRent.toGeneralString() +
           QStringLiteral(" 计算，折换成余额相当于:") + (monthlyRent * months).toGeneralString();
}

QString serialDatePrefix(const QDate& loaded) { return loaded.toString(QStringLiteral("yyMMdd")); }

// Counter 42 with the date part 260305 gives Y260305000042, without it Y000042. Six is a minimum
// width: 1234567 keeps its seven digits.
QString serialText(qint64 counter, bool useDate, const QString& datePrefix)
{
    return QStringLiteral("Y") + (useDate ? datePrefix : QString()) +
           QStringLiteral("%1").arg(counter, 6, 10, QLatin1Char('0'));
}

QString suggestedCableNumber(Db& db, qint64 next)
{
    // These stand when no account has a usable number: next = 1 then gives "A1".
    QChar prefix = u'A';
    int width = 0;
    qint64 best = -1;
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"有线编号\" FROM \"用户资料\""));
    while (q.next()) {
        const QString no = q.value(0).toString();
        if (no.isEmpty())
            continue;
        qint64 n = 0;
        try {
            n = banHaoNumber(no);
        } catch (const AppError&) {
            // A number banHaoNumber rejects is passed over, so one odd entry does not stop the
            // suggestion.
            continue;
        }
        // On a tie the row read first keeps its prefix and width.
        if (n > best) {
            best = n;
            prefix = no[0];
            int digits = 0;
            // Counts the digits right after the first character, leading zeros included: A000123
            // gives 6, so next = 124 becomes A000124.
            while (1 + digits < no.size() && no[1 + digits].isDigit())
                ++digits;
            width = digits;
        }
    }
    return QString(prefix) + QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0'));
}

// An unknown name gives nullopt while a failed query throws; the account window relies on this to
// tell the two apart.
std::optional<AccountLevel> AccountStore::level(const QString& name)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT \"初装费\", \"月租合计\" FROM \"收费级别\" WHERE \"级别名称\" = ?"),
                           {name});
    if (!q.next())
        return std::nullopt;
    return AccountLevel{Db::readMoney(q.value(0)), Db::readMoney(q.value(1))};
}

// Only looks at the counter. The entry window shows a serial from it as a preview, and open reads
// it again for the real one.
qint64 AccountStore::counter()
{
    const QVariant v = db_.scalar(QStringLiteral("SELECT \"liushuihao\" FROM \"System\""));
    if (!v.isValid())
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("System"));
    return v.toLongLong();
}

QStringList AccountStore::freedNumbers()
{
    QStringList out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT \"编号\" FROM \"delBanHao\" WHERE \"编号\" IS NOT NULL AND \"编号\" <> ''"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The account is taken by value because its serial is replaced here, whatever the window showed.
QString AccountStore::open(Account a, bool fromFreedList, bool useDate, const QString& datePrefix)
{
    Transaction tx(db_);
    // A number given to an account is no longer free, chosen from the list or typed.
    const int freed = db_.execute(QStringLiteral("DELETE FROM \"delBanHao\" WHERE \"编号\" = ?"), {a.cableNo});
    // A typed number need not be in the freed list; one chosen from it must still be there.
    if (fromFreedList && freed == 0)
        throw AppError(ErrNo::Generic, kNumberTaken);
    stepDone("delBanHao");

    // Read and advanced within the same transaction, so two desks cannot be given the same serial.
    // Counter 41 goes into the serial and 42 is stored.
    const qint64 n = counter();
    a.serial = serialText(n, useDate, datePrefix);
    db_.execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = ?"), {qlonglong(n + 1)});
    stepDone("liushuihao");

    // Columns and values pair up by position, eighteen of each. A missing installation fee is
    // stored as Null, not 0, and the late fee starts at zero whatever the account passed in holds.
    db_.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\", \"单位\", \"电话\", "
                               "\"地址\", \"区域\", \"宽带编号\", \"宽带IP\", \"收费级别\", \"初装费\", \"安装日期\", "
                               "\"终止日期\", \"计费状态\", \"安装人员\", \"备注\", \"当前余额\", \"滞纳金\") "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {a.serial, a.cableNo, textOrNull(a.name), textOrNull(a.unit), textOrNull(a.phone),
                 textOrNull(a.address), textOrNull(a.region), textOrNull(a.bbNo), textOrNull(a.bbIp),
                 textOrNull(a.level), a.installFee ? Db::bindMoney(*a.installFee) : QVariant(),
                 db_.bindDate(a.installed), db_.bindDate(a.end), db_.bindBool(a.billing),
                 textOrNull(a.installer), textOrNull(a.remark), Db::bindMoney(a.balance), Db::bindMoney(Money())});
    stepDone("row");
    tx.commit();
    return a.serial;
}

std::optional<Account> AccountStore::read(const QString& cableNo)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT \"用户流水号\", \"有线编号\", \"名称\", \"单位\", \"电话\", \"地址\", "
                                          "\"区域\", \"宽带编号\", \"宽带IP\", \"收费级别\", \"初装费\", \"安装日期\", "
                                          "\"终止日期\", \"计费状态\", \"安装人员\", \"备注\", \"当前余额\", \"滞纳金\" "
                                          "FROM \"用户资料\" WHERE \"有线编号\" = ?"),
                           {cableNo});
    if (!q.next())
        return std::nullopt;
    // The indexes below follow the column order of the SELECT, so both must be changed together.
    auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    Account a;
    a.serial = t(0);
    a.cableNo = t(1);
    a.name = t(2);
    a.unit = t(3);
    a.phone = t(4);
    a.address = t(5);
    a.region = t(6);
    a.bbNo = t(7);
    a.bbIp = t(8);
    a.level = t(9);
    if (!q.value(10).isNull())
        a.installFee = Db::readMoney(q.value(10));
    a.installed = Db::readDate(q.value(11));
    a.end = Db::readDate(q.value(12));
    // Null counts as not billed, although a new Account starts with billing on.
    a.billing = !q.value(13).isNull() && Db::readBool(q.value(13));
    a.installer = t(14);
    a.remark = t(15);
    a.balance = Db::readMoney(q.value(16));
    a.lateFee = Db::readMoney(q.value(17));
    return a;
}

namespace {

// Compares every field of Account. A field added there must be added here too, or another desk's
// change to it would go unnoticed.
bool sameAccount(const Account& x, const Account& y)
{
    return x.serial == y.serial && x.cableNo == y.cableNo && x.name == y.name && x.unit == y.unit &&
           x.phone == y.phone && x.address == y.address && x.region == y.region && x.bbNo == y.bbNo &&
           x.bbIp == y.bbIp && x.level == y.level && x.installFee == y.installFee && x.installed == y.installed &&
           x.end == y.end && x.billing == y.billing && x.installer == y.installer && x.remark == y.remark &&
           x.balance == y.balance && x.lateFee == y.lateFee;
}

} // namespace

void AccountStore::update(const Account& loaded, const Account& a, bool byWorkOrder)
{
    const QString original = loaded.cableNo;
    // A write transaction: the file stays locked from this read to the commit.
    Transaction tx(db_);
    const std::optional<Account> now = read(original);
    if (!now)
        throw AccountEditRefused(kAccountGone);
    // Checked before the full comparison, which a different serial would also fail, so the clerk
    // hears that the number changed hands.
    if (now->serial != loaded.serial)
        throw AccountEditRefused(kAccountReplaced.arg(original));
    // A payment, a billing run or another desk changed the account since the edit began: what
    // the window holds is no longer what the file holds.
    if (!sameAccount(*now, loaded))
        throw AccountEditRefused(kAccountChanged);
    if (a.cableNo != original) {
        const QVariant other =
            db_.scalar(QStringLiteral("SELECT count(*) FROM \"用户资料\" WHERE \"有线编号\" = ?"), {a.cableNo});
        if (other.toLongLong() > 0)
            throw AppError(ErrNo::Generic, kNumberTaken);
        // Charges and work orders refer to the account by cable number, and only the account row
        // is rewritten here. Two charges and one order add up to 3 and refuse the change.
        if (!byWorkOrder) {
            const qlonglong carried =
                db_.scalar(QStringLiteral("SELECT (SELECT count(*) FROM \"收费资料\" WHERE \"有线编号\" = ?) + "
                                          "(SELECT count(*) FROM \"工程申请\" WHERE \"有线编号\" = ?)"),
                           {original, original})
                    .toLongLong();
            if (carried > 0)
                throw AppError(ErrNo::Generic, kNumberInUse);
        }
        // Removing nothing is fine here: the new number may never have been in the freed list.
        db_.execute(QStringLiteral("DELETE FROM \"delBanHao\" WHERE \"编号\" = ?"), {a.cableNo});
        stepDone("delBanHao");
    }
    // Only what the clerk changed is written.
    QStringList sets;
    QVariantList binds;
    // Adds the column and its value together, so placeholders and binds stay in step. Column names
    // go into the SQL text itself and must be literals; values are bound.
    auto put = [&](const char* column, bool changed, const QVariant& value) {
        if (!changed)
            return;
        sets << QStringLiteral("\"%1\" = ?").arg(QString::fromUtf8(column));
        binds << value;
    };
    put("有线编号", a.cableNo != loaded.cableNo, a.cableNo);
    put("名称", a.name != loaded.name, textOrNull(a.name));
    put("单位", a.unit != loaded.unit, textOrNull(a.unit));
    put("电话", a.phone != loaded.phone, textOrNull(a.phone));
    put("地址", a.address != loaded.address, textOrNull(a.address));
    put("区域", a.region != loaded.region, textOrNull(a.region));
    put("宽带编号", a.bbNo != loaded.bbNo, textOrNull(a.bbNo));
    put("宽带IP", a.bbIp != loaded.bbIp, textOrNull(a.bbIp));
    put("收费级别", a.level != loaded.level, textOrNull(a.level));
    // An empty fee and a fee of 0 differ, so clearing the box writes Null.
    put("初装费", a.installFee != loaded.installFee, a.installFee ? Db::bindMoney(*a.installFee) : QVariant());
    put("安装日期", a.installed != loaded.installed, db_.bindDate(a.installed));
    put("终止日期", a.end != loaded.end, db_.bindDate(a.end));
    put("安装人员", a.installer != loaded.installer, textOrNull(a.installer));
    put("备注", a.remark != loaded.remark, textOrNull(a.remark));
    if (!sets.isEmpty()) {
        // Bound last, for the WHERE. It is the old number, which the row still carries even when
        // this statement changes it. With name and phone changed there are three binds.
        binds << original;
        const int n = db_.execute(QStringLiteral("UPDATE \"用户资料\" SET %1 WHERE \"有线编号\" = ?")
                                      .arg(sets.join(QStringLiteral(", "))),
                                  binds);
        if (n == 0)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
    }
    stepDone("row");
    tx.commit();
}

void AccountStore::remove(const Account& shown)
{
    const QString& cableNo = shown.cableNo;
    Transaction tx(db_);
    const std::optional<Account> now = read(cableNo);
    // Only serial and balance are compared, so another desk's change of, say, the phone does not
    // stop the deletion.
    if (!now || now->serial != shown.serial || now->balance != shown.balance)
        throw AppError(ErrNo::Generic, kDeleteChanged);
    const int n = db_.execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"有线编号\" = ?"), {cableNo});
    // Anything but exactly one deleted row throws, and the transaction undoes the deletion.
    if (n != 1)
        throw AppError(ErrNo::Generic, kDeleteChanged);
    stepDone("row");
    db_.execute(QStringLiteral("INSERT INTO \"delBanHao\" (\"编号\") VALUES (?)"), {cableNo});
    stepDone("delBanHao");
    tx.commit();
}

} // namespace tv::dunsel
