#include "Clock.h"

namespace tv {

namespace {
QDateTime& fixedNow()
{
    static QDateTime v;
    return v;
}
} // namespace

QDate Clock::today() { return now().date(); }

QDateTime Clock::now()
{
    const QDateTime& f = fixedNow();
    if (f.isValid())
        return f;
    QDateTime n = QDateTime::currentDateTime();
    // Whole seconds: stored times carry no milliseconds.
    return n.addMSecs(-n.time().msec());
}

void Clock::setNow(const QDateTime& fixed) { fixedNow() = fixed; }

void Clock::reset() { fixedNow() = QDateTime(); }

} // namespace tv
