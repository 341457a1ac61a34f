// Work-order numbers drawn by several workstations at once, each from its own counter setting.

#include "OrderFixture.h"

#include "AppError.h"
#include "NumberCounter.h"
#include "WorkOrderStore.h"

#include <QSet>
#include <QThread>
#include <atomic>
#include <thread>

using namespace tv;
using namespace tv::workorders;
using namespace ordertest;

namespace {

class OrderNumbersTest : public OrderTest {};

TEST_P(OrderNumbersTest, EightDesksFromTheSameCounterStoreEveryOrder)
{
    // Eight desks, each with its own connection and its own settings file, all with the counter
    // setting "0000001", store six orders each at the same time.
    constexpr int kDesks = 8, kEach = 6;
    for (int d = 0; d < kDesks; ++d)
        Settings::save(QStringLiteral("desk%1").arg(d), QStringLiteral("System"), QStringLiteral("PaiGongDanNum"),
                       QStringLiteral("0000001"));
    std::atomic<int> ready{0};
    std::vector<QStringList> numbers(kDesks), errors(kDesks);
    std::vector<std::thread> desks;
    for (int d = 0; d < kDesks; ++d) {
        desks.emplace_back([&, d] {
            std::unique_ptr<Db> mine = temp().openAnother();
            const QString app = QStringLiteral("desk%1").arg(d);
            WorkOrderStore store(*mine);
            ++ready;
            while (ready < kDesks)
                QThread::yieldCurrentThread();
            for (int i = 0; i < kEach; ++i) {
                try {
                    // As the window does: the last number stored, its width, and one more.
                    const QString setting = Settings::get(app, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"));
                    const qint64 counter = readCounter(app, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"),
                                                       QStringLiteral("0000001"))
                        + 1;
                    WorkOrder o;
                    o.huHao = QStringLiteral("000001");
                    o.type = QStringLiteral("开户");
                    o.name = QStringLiteral("desk %1").arg(d);
                    OrderEffect e;
                    e.type = o.type;
                    const SaveResult r = store.saveNew(o, counter, setting, e, {});
                    numbers[d] << r.number;
                    Settings::save(app, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), r.number);
                } catch (const AppError& e) {
                    errors[d] << e.description();
                }
            }
            mine->close();
        });
    }
    for (std::thread& t : desks)
        t.join();
    QStringList all;
    for (int d = 0; d < kDesks; ++d) {
        EXPECT_TRUE(errors[d].isEmpty()) << "desk " << d << ": " << errors[d].join(QStringLiteral("; "));
        all += numbers[d];
    }
    EXPECT_EQ(all.size(), kDesks * kEach);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    for (const QString& n : all)
        EXPECT_EQ(n.size(), 7) << n;
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), kDesks * kEach);
    // Numbered without gaps from 0000002 on: every retry went to the first free number.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MAX(\"工单编号\") FROM \"工程申请\"")).toString(),
              formatOrderNumber(1 + kDesks * kEach, QStringLiteral("0000001")));
}

TV_INSTANTIATE_DB_TEST(OrderNumbersTest);

} // namespace
