#include "SubscriberEnv.h"

#include "AppError.h"
#include "Db.h"

#include <QWidget>

namespace tv {

SubscriberEnv& subscriberEnv()
{
    static SubscriberEnv e;
    return e;
}

bool envCheckRight(const QString& right)
{
    auto& e = subscriberEnv();
    return e.checkRight ? e.checkRight(right) : false;
}

void envStatus(const QString& text)
{
    if (subscriberEnv().setStatus)
        subscriberEnv().setStatus(text);
}

void envOpenForms(int delta)
{
    if (subscriberEnv().openForms)
        subscriberEnv().openForms(delta);
}

void envShowChild(QWidget* w)
{
    if (subscriberEnv().showChild)
        subscriberEnv().showChild(w);
    else
        w->show();
}

UsedNumbersCollector plateNumbersInUse()
{
    return [](VacantNumbers& numbers) {
        Db* cnn = subscriberEnv().cnn;
        if (!cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
        numbers.DoAddTabledField(*cnn, QStringLiteral("用户资料"), QStringLiteral("有线牌号"));
    };
}

} // namespace tv
