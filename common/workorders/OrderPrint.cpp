/*
 * Lays out a work order's data as the flat list of values its printout takes.
 */
#include "OrderPrint.h"

namespace tv::workorders {

QVariantList printValues(const PrintInput& in, const QDate& today)
{
    // Only these two types print an old and a new address; any other prints the installation
    // address and a fixed terminal count.
    const bool move = in.type == QStringLiteral("迁户") || in.type == QStringLiteral("转户");
    // Values count by position, so the empty texts must stay.
    return {in.type,
            QStringLiteral("有线电视"),
            in.number,
            in.huHao,
            in.userType,
            in.name,
            in.plate,
            QString(),
            in.contact,
            in.phone,
            QStringLiteral("住宅有线"),
            in.remark,
            move ? QStringLiteral("原终端地址:") + in.address : QStringLiteral("安装地址:") + in.address,
            move ? QStringLiteral("新终端地址:") + in.newAddress : QStringLiteral("终端数量: 1"),
            in.accepted,
            in.appointed,
            today,
            QString(),
            QString()};
}

} // namespace tv::workorders
