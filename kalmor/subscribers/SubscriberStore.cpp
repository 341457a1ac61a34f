#include "SubscriberStore.h"

#include "AppError.h"
#include "Clock.h"
#include "Db.h"
#include "NumberCounter.h"
#include "RecordSet.h"
#include "SubscriberNumber.h"
#include "Transaction.h"

#include <QSqlQuery>

namespace tv::kalmor {

qint64 readCounter(Db& db)
{
    QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM %2").arg(qid("liushuihao"), qid("System")));
    if (!v.isValid())
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("System"));
    return v.toLongLong();
}

QVariant plateValue(const QString& typed)
{
    return typed.isEmpty() ? QVariant() : QVariant(typed);
}

namespace {

// The first counter value from `from` on whose number no subscriber has.
qint64 firstFreeCounter(Db& db, qint64 from, bool useDate, const QString& datePrefix)
{
    return freePrefixedNumbers(db, kUsersTable, col::HuHao, useDate ? datePrefix : QString(), useDate ? 5 : 6,
                               std::max<qint64>(from, 0), 1)
        .constFirst();
}

bool numberTaken(Db& db, const QString& huHao)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(qid(kUsersTable), qid(col::HuHao)), {huHao})
        .isValid();
}

} // namespace

DrawnNumber nextAccountNumber(Db& db, bool useDate, const QString& datePrefix)
{
    DrawnNumber next;
    next.counter = firstFreeCounter(db, readCounter(db), useDate, datePrefix);
    next.huHao = makeHuHao(next.counter, useDate, datePrefix);
    return next;
}

DrawnNumber drawAccountNumber(Db& db, bool useDate, const QString& datePrefix)
{
    // One statement both reads and advances: the row lock (server) or the write lock (file)
    // keeps a second workstation from drawing the same value until this transaction ends.
    const int changed = db.execute(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + 1")
                                       .arg(qid("System"), qid("liushuihao")));
    if (changed == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("System"));
    const qint64 counter = readCounter(db) - 1;
    DrawnNumber drawn;
    // A counter that points at a number already given (an imported register, a counter set
    // back by hand) never locks the desk out: the first free number is taken, and the counter
    // stored after it.
    drawn.counter = firstFreeCounter(db, counter, useDate, datePrefix);
    if (drawn.counter != counter)
        db.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(qid("System"), qid("liushuihao")), {drawn.counter + 1});
    drawn.huHao = makeHuHao(drawn.counter, useDate, datePrefix);
    return drawn;
}

DrawnNumber saveNewAccount(Db& db, RecordSet& users, bool useDate, const QString& datePrefix,
                           const std::function<void(const DrawnNumber&)>& onDrawn, const QString& expected)
{
    NumberTries tries(QStringLiteral("不能为新用户取得户号（%1一再被当作重复编号），用户没有保存。"));
    for (;;) {
        Transaction tx(db);
        DrawnNumber drawn = drawAccountNumber(db, useDate, datePrefix);
        if (!expected.isEmpty() && drawn.huHao != expected) {
            tx.rollback();
            drawn.stored = false;
            return drawn;
        }
        if (onDrawn)
            onDrawn(drawn);

        users.setValue(col::HuHao, drawn.huHao);
        users.setValue(col::ZhiNaJin, Db::bindMoney(Money()));
        users.setValue(col::JieTongZhuangTai, 1);
        // A refused row (a repeated plate number) takes the drawn number back with it: the guard
        // rolls the counter back, so no number is used up by an entry that was not stored.
        try {
            users.update();
        } catch (const AppError& e) {
            if (e.number() != ErrNo::DuplicateKey)
                throw;
            tx.rollback();
            // The number itself was given meanwhile by something that does not draw from the
            // counter: the next try takes the next free one. A number free again when looked up
            // was given back meanwhile and is tried again. Any other duplicate is the entry's.
            const bool taken = numberTaken(db, drawn.huHao);
            if (!taken && plateTaken(db, users.value(col::PaiHao).toString()))
                throw;
            tries.refused(drawn.huHao, taken);
            continue;
        }
        try {
            tx.commit();
        } catch (...) {
            // The row the recordset appended never reached the database.
            try {
                users.requery();
            } catch (...) {
                // cleanup only: the commit's failure is rethrown just below
            }
            throw;
        }
        return drawn;
    }
}

bool plateTaken(Db& db, const QString& plate, const QString& huHao)
{
    if (plate.isEmpty())
        return false;
    if (huHao.isEmpty())
        return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(qid(kUsersTable), qid(col::PaiHao)), {plate})
            .isValid();
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 <> ?")
                         .arg(qid(kUsersTable), qid(col::PaiHao), qid(col::HuHao)),
                     {plate, huHao})
        .isValid();
}

std::optional<Tariff> tariffOfCurrentRow(const RecordSet& types)
{
    if (!types.hasCurrent())
        return std::nullopt;
    auto rate = [&](const QString& field) -> std::optional<Money> {
        if (!types.hasField(field) || types.isNull(field))
            return std::nullopt;
        return types.money(field);
    };
    Tariff t;
    t.name = types.text(col::LeiXingMingCheng);
    t.zhuJiCZF = rate(col::ZhuJiCZF);
    t.fenJiCZF = rate(col::FenJiCZF);
    t.zhuJiCLF = rate(col::ZhuJiCLF);
    t.fenJiCLF = rate(col::FenJiCLF);
    t.zhuJiWHF = rate(col::ZhuJiWHF);
    t.fenJiWHF = rate(col::FenJiWHF);
    return t;
}

bool findType(RecordSet& types, const QString& name)
{
    if (types.recordCount() == 0)
        return false;
    return types.findFirst(col::LeiXingMingCheng, name);
}

std::optional<OpeningFeeRequest> openingFeesDue(Db& db, const QString& huHao, int calcDate)
{
    if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(qid("收费资料"), qid(col::HuHao)), {huHao})
            .isValid())
        return std::nullopt;
    QSqlQuery r = db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 = ?")
                              .arg(qid(col::ZhuJiCZF), qid(col::FenJiCZF), qid(col::ZhuJiCLF), qid(col::FenJiCLF),
                                   qid(col::BaoZhuangRiQi), qid(col::ZhongZhiRiQi), qid(kUsersTable), qid(col::HuHao)),
                          {huHao});
    if (!r.next())
        return std::nullopt;
    OpeningFeeRequest req;
    req.huHao = huHao;
    req.chargeType = QStringLiteral("开户费用");
    req.zhuJiCZF = Db::readMoney(r.value(0));
    req.fenJiCZF = Db::readMoney(r.value(1));
    req.zhuJiCLF = Db::readMoney(r.value(2));
    req.fenJiCLF = Db::readMoney(r.value(3));
    req.businessFee = req.zhuJiCZF + req.fenJiCZF + req.zhuJiCLF + req.fenJiCLF;
    const QDate installed = Db::readDate(r.value(4));
    req.periodStart = installed.isValid() ? openingPeriodStart(installed, calcDate) : Clock::today();
    req.periodEnd = Db::readDate(r.value(5));
    return req;
}

void deleteSubscriber(Db& db, const QString& huHao, const QDate& askedEnd)
{
    Transaction tx(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                              .arg(qid(col::ZhongZhiRiQi), qid(kUsersTable), qid(col::HuHao),
                                   db.isLocal() ? QString() : QStringLiteral(" FOR UPDATE")),
                          {huHao});
    if (!q.next())
        throw AppError(ErrNo::NoCurrentRecord, kDeleteRowChanged);
    const QDate stored = Db::readDate(q.value(0));
    if (stored.isValid() != askedEnd.isValid() || (stored.isValid() && stored != askedEnd))
        throw AppError(ErrNo::Generic, kDeleteRowChanged);
    if (db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(qid(kUsersTable), qid(col::HuHao)), {huHao}) != 1)
        throw AppError(ErrNo::NoCurrentRecord, kDeleteRowChanged);
    tx.commit();
}

} // namespace tv::kalmor
