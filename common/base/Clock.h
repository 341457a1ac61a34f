#pragma once
// "Today" and "now" for every rule that depends on the date; tests set them.

#include "TvBaseExport.h"

#include <QDate>
#include <QDateTime>

namespace tv {

class TVBASE_EXPORT Clock {
public:
    static QDate today();
    static QDateTime now();
    // Freezes the clock at the given moment (tests); an invalid value returns to the real clock.
    static void setNow(const QDateTime& fixed);
    static void reset();
};

} // namespace tv
