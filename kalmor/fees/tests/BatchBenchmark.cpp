// Times a batch charge of 10,000 subscribers beside plain SQL doing the same writes (one prepared
// INSERT and one prepared UPDATE per subscriber, in one transaction). Prints the figures; fails
// only when either stores the wrong rows.

#include "FeeFixture.h"

#include "BatchCharge.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

using namespace tv;
using namespace tv::fees;

namespace {

constexpr int kSubscribers = 10000;

class BatchBenchmark : public tvtest::DbTest {
protected:
    void fill()
    {
        feetest::addType(db(), QStringLiteral("居民"), "15.5", "12.3");
        const QString sql = isLocal()
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"用户类型\", \"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") "
                             "SELECT printf('%06d', i), '用户' || i, '居民', '2003-12-31', 1, i % 3, (i % 7) * 1.5, 1 FROM n")
            : QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"用户类型\", \"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\") "
                             "SELECT lpad(i::text, 6, '0'), '用户' || i, '居民', DATE '2003-12-31', 1, i % 3, (i % 7) * 1.5, 1 "
                             "FROM generate_series(1, %1) AS g(i)");
        db().execute(sql.arg(kSubscribers));
        if (!isLocal())
            db().execute(QStringLiteral("ANALYZE \"用户资料\""));
    }
    void reset()
    {
        db().execute(QStringLiteral("DELETE FROM \"收费资料\""));
        db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = ?, \"滞纳金\" = 1.5"), {db().bindDate({2003, 12, 31})});
    }
};

TEST_P(BatchBenchmark, TenThousandSubscribers)
{
    fill();
    BatchInput in;
    for (int i = 1; i <= kSubscribers; ++i) {
        Subscriber s;
        s.huHao = QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'));
        s.endDate = QDate(2003, 12, 31);
        in.tags << s.huHao;
        in.users << s;
    }
    in.months = 12;
    in.extraLateFee = Money::yuan(2);
    in.collector = QStringLiteral("收费员甲");
    in.today = QDate(2004, 1, 5);
    in.counter = 1;

    // Plain SQL: the same rows with the values worked out beforehand, one round trip per statement.
    struct Row {
        QString no, huHao;
        Money main, ext, late, total;
    };
    QList<Row> rows;
    for (int i = 1; i <= kSubscribers; ++i) {
        Row r;
        r.no = receiptNumber(in.today, i);
        r.huHao = in.tags[i - 1];
        r.main = *Money::parse("186");
        r.ext = *Money::parse("147.6") * (i % 3);
        r.late = Money::fen(150) * (i % 7) + in.extraLateFee;
        r.total = r.main + r.ext + r.late;
        rows << r;
    }
    QElapsedTimer t;
    t.start();
    {
        Transaction tx(db());
        QSqlQuery ins(db().sqlDatabase()), upd(db().sqlDatabase());
        ins.prepare(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", \"分机费\", "
                                   "\"滞纳金\", \"合计\", \"收费员\", \"备注\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        upd.prepare(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = ?, \"滞纳金\" = 0 WHERE \"户号\" = ? AND \"终止日期\" = ?"));
        for (const Row& r : rows) {
            for (const QVariant& v : QVariantList{r.no, r.huHao, db().bindDate(in.today), QStringLiteral("2004.01-2004.12"),
                                                  r.main.toSql(), r.ext.toSql(), r.late.toSql(), r.total.toSql(), in.collector,
                                                  QStringLiteral("批量收费")})
                ins.addBindValue(v);
            ASSERT_TRUE(ins.exec()) << ins.lastError().text();
            upd.addBindValue(db().bindDate({2004, 12, 31}));
            upd.addBindValue(r.huHao);
            upd.addBindValue(db().bindDate({2003, 12, 31}));
            ASSERT_TRUE(upd.exec()) << upd.lastError().text();
            ASSERT_EQ(upd.numRowsAffected(), 1);
        }
        tx.commit();
    }
    const double plainMs = double(t.nsecsElapsed()) / 1e6;
    const Money plainSum = Db::readMoney(db().scalar(QStringLiteral("SELECT SUM(\"合计\") FROM \"收费资料\"")));

    reset();
    t.restart();
    BatchOutcome out = BatchCharger(db()).run(in);
    const double batchMs = double(t.nsecsElapsed()) / 1e6;
    ASSERT_FALSE(out.failed) << out.failure;
    EXPECT_EQ(out.charged.size(), kSubscribers);
    EXPECT_EQ(out.nextCounter, kSubscribers + 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), kSubscribers);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"终止日期\" = ?"), {db().bindDate({2004, 12, 31})}).toInt(),
              kSubscribers);
    // reset() left every stored late fee at 1.5: the totals differ from the plain run by exactly that.
    const Money batchSum = Db::readMoney(db().scalar(QStringLiteral("SELECT SUM(\"合计\") FROM \"收费资料\"")));
    Money storedBefore;
    for (int i = 1; i <= kSubscribers; ++i)
        storedBefore += Money::fen(150) * (i % 7);
    EXPECT_EQ(batchSum - Money::fen(150) * kSubscribers, plainSum - storedBefore);
    EXPECT_EQ(out.total, batchSum);

    std::printf("batch charge of %d subscribers, %s:\n", kSubscribers, tvtest::backendName(GetParam()));
    std::printf("  %-40s %9.1f ms\n", "plain SQL, prepared INSERT + UPDATE per row", plainMs);
    std::printf("  %-40s %9.1f ms  (%.2fx)\n", "batch charge", batchMs, batchMs / plainMs);
}

TV_INSTANTIATE_DB_TEST(BatchBenchmark);

} // namespace
