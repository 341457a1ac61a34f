// Times the counter's search on a register of 100,000 subscribers: an exact number, part of a
// name, part of an address. Prints the figures; fails only when a search finds the wrong rows.

#include "FeeFixture.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace tv;
using namespace tv::fees;

namespace {

constexpr int kSubscribers = 100000;

class SearchBenchmark : public tvtest::DbTest {};

TEST_P(SearchBenchmark, HundredThousandSubscribers)
{
    feetest::addType(db(), QStringLiteral("居民"), "15.5", "0");
    // Set-based fill: number 000001.., name 用户N, address 人民路N号, every tenth in 城西.
    const QString fill = isLocal()
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                         "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") "
                         "SELECT printf('%06d', i), '用户' || i, 'P' || i, CASE WHEN i % 10 = 0 THEN '城西' ELSE '城东' END, "
                         "'人民路' || i || '号', '555' || i, '居民', '2003-12-31', 1, 0, 0, 1 FROM n")
        : QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                         "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") "
                         "SELECT lpad(i::text, 6, '0'), '用户' || i, 'P' || i, CASE WHEN i % 10 = 0 THEN '城西' ELSE '城东' END, "
                         "'人民路' || i || '号', '555' || i, '居民', DATE '2003-12-31', 1, 0, 0, 1 "
                         "FROM generate_series(1, %1) AS g(i)");
    db().execute(fill.arg(kSubscribers));
    if (!isLocal())
        db().execute(QStringLiteral("ANALYZE \"用户资料\""));
    FeeStore s(db());

    auto timeIt = [](const char* what, const std::function<int()>& run) {
        run(); // warm
        QElapsedTimer t;
        const int rounds = 5;
        int hits = 0;
        t.start();
        for (int i = 0; i < rounds; ++i)
            hits = run();
        double ms = double(t.nsecsElapsed()) / 1e6 / rounds;
        std::printf("  %-28s %8.2f ms  (%d rows)\n", what, ms, hits);
        return hits;
    };
    std::printf("search on %d subscribers, %s:\n", kSubscribers, tvtest::backendName(GetParam()));
    EXPECT_EQ(timeIt("exact number 054321", [&] { return s.subscriber("054321") ? 1 : 0; }), 1);
    EXPECT_EQ(timeIt("name contains 用户5432", [&] { return int(s.search({"", "用户5432", "", "", "", ""}, 10000).rows.size()); }),
              11); // 5432 and 54320..54329
    EXPECT_EQ(timeIt("address contains 路8888号", [&] { return int(s.search({"", "", "", "", "路8888号", ""}, 10000).rows.size()); }),
              1);
    int many = timeIt("address contains 人民路1 (cap)", [&] { return int(s.search({"", "", "", "", "人民路1", ""}, 10000).rows.size()); });
    EXPECT_EQ(many, 10000);
}

TV_INSTANTIATE_DB_TEST(SearchBenchmark);

} // namespace
