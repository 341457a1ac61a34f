#include "BatchCharge.h"

#include "AppError.h"
#include "FeeRules.h"
#include "TextNum.h"

#include <cmath>

namespace tv::fees {

int roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    double r = std::nearbyint(value); // the default rounding mode sends halves to the even number
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483648.0)
        return -2147483647 - 1;
    return int(r);
}

int batchMonths(const QString& monthsText)
{
    return roundHalfEven(val(monthsText));
}

QDate batchReceiptStart(const QDate& paidUpTo, int months)
{
    if (!paidUpTo.isValid())
        return QDate();
    return dateSerial(paidUpTo.year(), paidUpTo.month() - months, paidUpTo.day() + 1);
}

namespace {

const Subscriber* listed(const QList<Subscriber>& users, const QString& huHao)
{
    for (const Subscriber& s : users) {
        if (s.huHao == huHao)
            return &s;
    }
    return nullptr;
}

struct Planned {
    int row;
    Subscriber sub;
    Rates rates;
};

} // namespace

BatchOutcome BatchCharger::run(const BatchInput& in, const std::function<void(qint64)>& counterUsed)
{
    BatchOutcome out;
    out.nextCounter = in.counter;

    // Every subscriber is checked before the first charge, so a refusal stores nothing.
    QList<Planned> plan;
    QHash<QString, std::optional<Rates>> rates;
    for (int row = 0; row < in.tags.size(); ++row) {
        const Subscriber* inList = listed(in.users, in.tags[row]);
        if (!inList)
            continue; // a row that is not among the found subscribers is passed over
        // What is charged is what the database holds now, not what the search saw.
        std::optional<Subscriber> now = store_.subscriber(inList->huHao);
        Subscriber s = now ? *now : *inList;
        if (s.endDateNull()) {
            out.refusal = BatchRefusal::NoEndDate;
            out.refusedRow = row;
            out.refusalText = s.name + QStringLiteral(" 户号: ") + s.huHao
                + QStringLiteral("的有效日期没有记录!请移除此用户再批量执行收费！ ");
            return out;
        }
        // One look-up per type, however many subscribers share it.
        if (!s.type.isEmpty() && !rates.contains(s.type))
            rates.insert(s.type, store_.rates(s.type));
        std::optional<Rates> r = s.type.isEmpty() ? std::nullopt : rates.value(s.type);
        if (!r) {
            out.refusal = BatchRefusal::NoType;
            out.refusedRow = row;
            out.refusalText = QStringLiteral("找不到用户类型") + s.type
                + QStringLiteral("的用户类型（类型），无法计算费用!添加此类型的费用标准才能执行此操作");
            return out;
        }
        plan.append({row, s, *r});
    }

    qint64 counter = in.counter;
    for (const Planned& p : plan) {
        const Subscriber& s = p.sub;
        const QDate e = s.endDate;
        const QDate newEnd = dateSerial(e.year(), e.month() + in.months, e.day());
        // The stored late fee is part of the sum, alongside the extra late fee typed for all.
        Amounts a = computeAmounts(p.rates, valInt(s.mainSets), valInt(s.extSets), in.months, Money(), s.lateFee, Money());

        ChargeRequest req;
        req.huHao = s.huHao;
        req.shownEnd = e;
        req.newEnd = newEnd;
        req.day = in.today;
        req.period = periodText(e.addDays(1), newEnd);
        req.mainFee = a.mainFee;
        req.extFee = a.extFee;
        req.lateFee = in.extraLateFee;
        req.total = a.due + in.extraLateFee;
        req.collector = in.collector;
        req.remark = QStringLiteral("批量收费");
        req.counter = counter;

        BatchFailure failure{p.row, s.huHao, QString()};
        try {
            ChargeResult r = store_.charge(req);
            switch (r.status) {
            case ChargeStatus::Stored:
                counter = r.counter + 1;
                out.nextCounter = counter;
                ++out.charged;
                out.total += req.total;
                out.newEnds.insert(s.huHao, newEnd);
                if (counterUsed)
                    counterUsed(counter);
                continue;
            case ChargeStatus::EndDateChanged:
                failure.reason = QStringLiteral("有效日期已被其他工作站修改");
                break;
            case ChargeStatus::SubscriberGone:
                failure.reason = QStringLiteral("用户资料中已没有此用户");
                break;
            }
        } catch (const AppError& err) {
            failure.reason = err.description();
        } catch (const std::exception& err) {
            failure.reason = QString::fromUtf8(err.what());
        }
        out.failures.append(failure);
    }
    return out;
}

} // namespace tv::fees
