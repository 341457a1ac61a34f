#pragma once
// The values of the printed work order (layout 4), the same in both editions.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace tv::workorders {

// What the order's window shows at the moment it is printed. For a move or transfer `address`
// is where the subscriber was and `newAddress` where he goes.
struct PrintInput {
    QString type, number, huHao, userType, name, plate, contact, phone, remark, address, newAddress;
    QDate accepted, appointed;
};
// The 19 values of the work-order layout.
QVariantList printValues(const PrintInput& in, const QDate& today);

} // namespace tv::workorders
