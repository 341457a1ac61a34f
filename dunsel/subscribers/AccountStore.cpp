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

QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

} // namespace

int calcDateOf(const QString& setting)
{
    bool ok = false;
    // The leading numeric part, rounded: "15" 15, "15.6" 16, "abc" 0.
    QString t = setting.trimmed();
    int end = 0;
    while (end < t.size() && (t[end].isDigit() || t[end] == u'.' || (end == 0 && (t[end] == u'-' || t[end] == u'+'))))
        ++end;
    const double v = t.left(end).toDouble(&ok);
    return ok ? int(std::lround(v)) : 0;
}

QDate defaultEndDate(bool bStar, const QDate& today, int calcDate)
{
    if (!bStar)
        return QDate(today.year(), 12, 31);
    if (today.day() > calcDate)
        return lastDayOfMonth(today);
    return lastDayOfMonth(today.addMonths(-1));
}

int openingMonths(const QDate& end, const QDate& today)
{
    return (end.year() - today.year()) * 12 + (end.month() - today.month());
}

Money openingBalance(bool bStar, const QDate& end, const QDate& today, Money monthlyRent)
{
    if (bStar || !end.isValid())
        return Money();
    return monthlyRent * openingMonths(end, today);
}

QString openingBalanceQuestion(int months, Money monthlyRent)
{
    return QStringLiteral("系统已计算出此用户还剩下: ") + QString::number(months) +
           QStringLiteral(" 个月服务，按每月月租: ") + monthlyRent.toGeneralString() +
           QStringLiteral(" 计算，折换成余额相当于:") + (monthlyRent * months).toGeneralString();
}

QString serialDatePrefix(const QDate& loaded) { return loaded.toString(QStringLiteral("yyMMdd")); }

QString serialText(qint64 counter, bool useDate, const QString& datePrefix)
{
    return QStringLiteral("Y") + (useDate ? datePrefix : QString()) +
           QStringLiteral("%1").arg(counter, 6, 10, QLatin1Char('0'));
}

QString suggestedCableNumber(Db& db, qint64 next)
{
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
            continue;
        }
        if (n > best) {
            best = n;
            prefix = no[0];
            int digits = 0;
            while (1 + digits < no.size() && no[1 + digits].isDigit())
                ++digits;
            width = digits;
        }
    }
    return QString(prefix) + QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0'));
}

std::optional<AccountLevel> AccountStore::level(const QString& name)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT \"初装费\", \"月租合计\" FROM \"收费级别\" WHERE \"级别名称\" = ?"),
                           {name});
    if (!q.next())
        return std::nullopt;
    return AccountLevel{Db::readMoney(q.value(0)), Db::readMoney(q.value(1))};
}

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

QString AccountStore::open(Account a, bool fromFreedList, bool useDate, const QString& datePrefix)
{
    Transaction tx(db_);
    // A number given to an account is no longer free, chosen from the list or typed.
    const int freed = db_.execute(QStringLiteral("DELETE FROM \"delBanHao\" WHERE \"编号\" = ?"), {a.cableNo});
    if (fromFreedList && freed == 0)
        throw AppError(ErrNo::Generic, kNumberTaken);
    stepDone("delBanHao");

    const qint64 n = counter();
    a.serial = serialText(n, useDate, datePrefix);
    db_.execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = ?"), {qlonglong(n + 1)});
    stepDone("liushuihao");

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

void AccountStore::update(const QString& original, const Account& a, bool byWorkOrder)
{
    Transaction tx(db_);
    if (a.cableNo != original) {
        const QVariant other =
            db_.scalar(QStringLiteral("SELECT count(*) FROM \"用户资料\" WHERE \"有线编号\" = ?"), {a.cableNo});
        if (other.toLongLong() > 0)
            throw AppError(ErrNo::Generic, kNumberTaken);
        if (!byWorkOrder) {
            const qlonglong carried =
                db_.scalar(QStringLiteral("SELECT (SELECT count(*) FROM \"收费资料\" WHERE \"有线编号\" = ?) + "
                                          "(SELECT count(*) FROM \"工程申请\" WHERE \"有线编号\" = ?)"),
                           {original, original})
                    .toLongLong();
            if (carried > 0)
                throw AppError(ErrNo::Generic, kNumberInUse);
        }
        db_.execute(QStringLiteral("DELETE FROM \"delBanHao\" WHERE \"编号\" = ?"), {a.cableNo});
        stepDone("delBanHao");
    }
    const int n = db_.execute(
        QStringLiteral("UPDATE \"用户资料\" SET \"有线编号\" = ?, \"名称\" = ?, \"单位\" = ?, \"电话\" = ?, \"地址\" = ?, "
                       "\"区域\" = ?, \"宽带编号\" = ?, \"宽带IP\" = ?, \"收费级别\" = ?, \"初装费\" = ?, "
                       "\"安装日期\" = ?, \"终止日期\" = ?, \"安装人员\" = ?, \"备注\" = ? WHERE \"有线编号\" = ?"),
        {a.cableNo, textOrNull(a.name), textOrNull(a.unit), textOrNull(a.phone), textOrNull(a.address),
         textOrNull(a.region), textOrNull(a.bbNo), textOrNull(a.bbIp), textOrNull(a.level),
         a.installFee ? Db::bindMoney(*a.installFee) : QVariant(), db_.bindDate(a.installed), db_.bindDate(a.end),
         textOrNull(a.installer), textOrNull(a.remark), original});
    if (n == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
    stepDone("row");
    tx.commit();
}

void AccountStore::remove(const QString& cableNo)
{
    Transaction tx(db_);
    const int n = db_.execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"有线编号\" = ?"), {cableNo});
    if (n == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
    stepDone("row");
    db_.execute(QStringLiteral("INSERT INTO \"delBanHao\" (\"编号\") VALUES (?)"), {cableNo});
    stepDone("delBanHao");
    tx.commit();
}

} // namespace tv::dunsel
