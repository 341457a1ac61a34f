#pragma once
// The values of a pre-numbered blank receipt in the receipt layout's fixed order: the sequence
// number, the receipt number, eight empty entries, the remark, the issuer, then one (item, "")
// pair per charge item.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tv::kalmor {

inline const QString kMaintenanceItem = QStringLiteral("有线电视维护费");

struct BlankReceiptInput {
    QDate today;
    double base = 0;          // the receipt-number box's value
    QString remark, issuer;
    QStringList items;        // in list order
    bool printPeriod = false; // the period goes into the maintenance item
    QDate start, end;
};

// "NO." + today "yyyymmdd" + (base + sequence) with at least four digits.
QString blankReceiptNumber(const QDate& today, double base, int sequence);
// The printed text of one charge item.
QString blankItemText(const QString& item, bool printPeriod, const QDate& start, const QDate& end);
QVariantList blankReceiptValues(const BlankReceiptInput& in, int sequence);

} // namespace tv::kalmor
