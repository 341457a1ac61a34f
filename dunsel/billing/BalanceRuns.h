#pragma once
// The two billing runs of the balance model, without windows: the monthly deduction takes each
// billed subscriber's monthly rent from his balance, the daily run adds a day's late fee to every
// subscriber in arrears and switches billing off past the arrears limit. Each run is one write
// transaction that first re-reads its guard in the System row (Month, Date), so two copies of the
// program starting together apply it once; a failure rolls everything back and leaves the guard.

#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace tv {
class Db;
}

namespace tv::dunsel {

// A subscriber whose charge level could not be found (an empty or deleted level).
struct MissingLevel {
    QString cableNo;
    QString level;
};

struct MonthlyRunResult {
    bool ran = false;         // false: the month was already recorded (another copy ran it)
    qint64 processed = 0;     // subscribers with billing on
    Money total;              // the rent deducted
    qint64 withoutLevel = 0;  // not charged: no level
    qint64 notInstalled = 0;  // not charged: installation date after the day of the run, or none
    QList<MissingLevel> missing;
};

struct DailyRunResult {
    bool ran = false;         // false: the day was already recorded
    qint64 processed = 0;     // subscribers in arrears
    qint64 suspended = 0;     // billing switched off by this run
    Money added;              // late fees added
    QList<MissingLevel> missing;
    // Levels whose late-fee formula could not be evaluated: their subscribers got no late fee.
    QStringList badFormulas;
};

// Told after each stage of a run: `done` of `stages` stages, `processed` subscribers dealt with so
// far. It is called inside the run's transaction: it may repaint a window, never touch the data.
using RunProgress = std::function<void(int done, int stages, qint64 processed)>;

// The monthly deduction for `today`. Throws AppError when it cannot be applied (nothing changed).
MonthlyRunResult runMonthlyDeduction(Db& db, const QDate& today, const RunProgress& progress = {});

// The arrears limit "AutoStop" as stored: a number, read by its leading numeric part (a text that
// is not a number gives 0, as the run has always read it).
Money autoStopLimit(const QString& stored);

// The daily late-fee run for `today` with the arrears limit. Throws AppError when it cannot be
// applied (nothing changed).
DailyRunResult runDailyLateFees(Db& db, const QDate& today, Money autoStop, const RunProgress& progress = {});

// The daily run works out each subscriber in this program and hands the results to one UPDATE
// through functions of the file's connection; where that connection is not at hand it does the
// same in plain statements. Tests switch the first way off to try the second.
void allowNativeLateFees(bool allowed);

// The closing message of a monthly run.
QString monthlyClosingMessage(const MonthlyRunResult& r);
// One message listing the subscribers whose level was missing (empty when there were none).
QString missingLevelsMessage(const QList<MissingLevel>& missing, bool monthly);

} // namespace tv::dunsel
