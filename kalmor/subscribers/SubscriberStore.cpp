#include "SubscriberStore.h"

#include "AppError.h"
#include "Db.h"
#include "RecordSet.h"
#include "SubscriberNumber.h"
#include "Transaction.h"

namespace tv {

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

DrawnNumber saveNewAccount(Db& db, RecordSet& users, bool useDate, const QString& datePrefix,
                           const std::function<void(const DrawnNumber&)>& onDrawn)
{
    Transaction tx(db);
    // One statement both reads and advances: the row lock (server) or the write lock (file) keeps
    // a second workstation from drawing the same value until this transaction ends.
    const int changed = db.execute(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + 1")
                                       .arg(qid("System"), qid("liushuihao")));
    if (changed == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("System"));
    DrawnNumber drawn;
    drawn.counter = readCounter(db) - 1;
    drawn.huHao = makeHuHao(drawn.counter, useDate, datePrefix);
    if (onDrawn)
        onDrawn(drawn);

    users.setValue(col::HuHao, drawn.huHao);
    users.setValue(col::ZhiNaJin, Db::bindMoney(Money()));
    users.setValue(col::JieTongZhuangTai, 1);
    // A refused row (a repeated plate number) takes the drawn number back with it: the guard
    // rolls the counter back, so no number is used up by an entry that was not stored.
    users.update();
    try {
        tx.commit();
    } catch (...) {
        // The row the recordset appended never reached the database.
        try {
            users.requery();
        } catch (...) {
        }
        throw;
    }
    return drawn;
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

void deleteCurrentSubscriber(RecordSet& users)
{
    users.remove();
    if (users.recordCount() > 0 && users.eof())
        users.moveFirst();
}

} // namespace tv
