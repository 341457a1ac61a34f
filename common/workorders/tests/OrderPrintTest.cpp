// The 19 values of the printed work order, the same in both editions.

#include "OrderPrint.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace tv::workorders;

// Values are checked by position, so one inserted or left out shifts those after it. Failure
// messages count from 1: "value 13" is v[12], the first address line.
TEST(OrderPrint, NineteenValuesInLayoutOrder)
{
    PrintInput in;
    in.type = QStringLiteral("迁户");
    in.number = QStringLiteral("0000007");
    in.huHao = QStringLiteral("000002");
    in.userType = QStringLiteral("居民");
    in.name = QStringLiteral("李四");
    in.plate = QStringLiteral("A2");
    in.contact = QStringLiteral("老李");
    in.phone = QStringLiteral("5552");
    in.remark = QStringLiteral("下午");
    in.address = QStringLiteral("西街2号");
    in.newAddress = QStringLiteral("南街9号");
    in.accepted = QDate(2026, 5, 14);
    in.appointed = QDate(2026, 5, 16);
    // Three different days (14, 16 and 20 May) make a mix-up of the accepted, appointed and
    // printing dates show.
    const QDate today(2026, 5, 20);
    const QVariantList v = printValues(in, today);
    // Stops the test here on a wrong size, because the loop below indexes up to 18 and would run
    // past a shorter list.
    ASSERT_EQ(v.size(), 19);
    const QVariantList expected = {QStringLiteral("迁户"), QStringLiteral("有线电视"), QStringLiteral("0000007"), QStringLiteral("000002"),
                                   QStringLiteral("居民"), QStringLiteral("李四"), QStringLiteral("A2"), QString(), QStringLiteral("老李"),
                                   QStringLiteral("5552"), QStringLiteral("住宅有线"), QStringLiteral("下午"),
                                   QStringLiteral("原终端地址:西街2号"), QStringLiteral("新终端地址:南街9号"), QDate(2026, 5, 14),
                                   QDate(2026, 5, 16), today, QString(), QString()};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(v[i], expected[i]) << "value " << i + 1;

    // The address lines by type: only a move and a transfer print the new address.
    for (const char* type : {"开户", "复机", "报停", "增机", "转户"}) {
        // The new address stays set for every type, so its absence shows that the type decides: 报停
        // gives "安装地址:西街2号" and "终端数量: 1", though no count was set on the input.
        in.type = QString::fromUtf8(type);
        const QVariantList w = printValues(in, today);
        const bool move = in.type == QStringLiteral("转户");
        EXPECT_EQ(w[12].toString(), move ? QStringLiteral("原终端地址:西街2号") : QStringLiteral("安装地址:西街2号")) << type;
        EXPECT_EQ(w[13].toString(), move ? QStringLiteral("新终端地址:南街9号") : QStringLiteral("终端数量: 1")) << type;
        EXPECT_EQ(w[0].toString(), in.type);
    }
}
