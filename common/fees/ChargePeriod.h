#pragma once
// The charges of a period as both editions' statistics read them: the period options, the
// period's label, the charge dates a period covers, the operators' names, and one grouped pass
// that counts and sums a period's charges per operator and over the whole period. Charge dates
// carry no time of day, so the period's bounds compare as dates: its first and its last day are
// both in, whatever the pickers' hours. Each edition's statistics name their own table and
// columns.

#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tv {
class Db;
}

namespace tv::fees {

struct Period {
    QDateTime start, end;
};

// The period options: 1 this month, 2 this quarter, 3 this year (from 00:00 of the first day to
// 23:59 of the last); 0 (custom) leaves the period as it is.
Period periodOption(int index, const QDateTime& now, const Period& current);
// "yy年MM月dd日至yy年MM月dd日".
QString periodLabel(const Period& p);
// The charge dates the period covers, both ends included.
QDate firstChargeDay(const QDateTime& start);
QDate lastChargeDay(const QDateTime& end);

struct BoundQuery {
    QString sql;
    QVariantList binds;
};

// The operators' names of table SysUser in the order they were added (empty names left out).
QStringList operatorNames(Db& db);

// Where an edition keeps its charges: the table, its charge-date and operator columns, and the
// money columns the statistics sum, in the order the sums are wanted.
struct ChargeColumns {
    QString table, day, byOperator;
    QStringList amounts;
};

// A count of charges and the exact sums of the amount columns (in ChargeColumns order).
struct ChargeTotals {
    int count = 0;
    QList<Money> sums;
};

struct PeriodTotals {
    // Per operator name (charges that name none are in `all` only).
    QHash<QString, ChargeTotals> byOperator;
    // Every charge of the period, whoever took it: an operator deleted since, or none.
    ChargeTotals all;
};

// One grouped pass over the period's charges. Sums are exact: NUMERIC on PostgreSQL, whole
// ten-thousandths of a yuan on SQLite.
PeriodTotals periodTotals(Db& db, const ChargeColumns& columns, const Period& p);

// The rows of a statistics table by the names the charges carry, so that they add up to `all`:
// the operators in the given order (each once, with nothing when he took nothing), then every
// other name found in the period (an operator deleted or renamed since) in name order, and last
// the charges that name none, under an empty name.
QList<QPair<QString, ChargeTotals>> totalsByName(const PeriodTotals& totals, const QStringList& operators);

} // namespace tv::fees
