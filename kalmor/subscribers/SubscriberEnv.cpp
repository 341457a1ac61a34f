#include "SubscriberEnv.h"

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

} // namespace tv
