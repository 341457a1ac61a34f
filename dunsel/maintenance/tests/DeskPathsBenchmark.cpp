// Times, on a desktop data file of 100,000 and of 1,000,000 accounts, the paths that once cost
// what the file costs, each beside the plain statement or tool doing the same work on the same
// file in the same run:
//   - the duplicate checker's repeats of a field    vs  the same rows by one grouped statement
//                                                       joined to the records, and by a window count
//   - the backup                                    vs  sqlite3's own .backup
//   - the payment window's search for part of a name vs the same indexed statement by hand
// Prints the figures and ratios with the machine's load; fails only when a path finds other rows
// than its plain statement. Run with: ctest -L benchmark --verbose

#include "BenchSupport.h"
#include "DataFileTools.h"
#include "Db.h"
#include "DbSetup.h"
#include "DupCheck.h"
#include "PaymentStore.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace tv;

namespace {

const QString kDataPassword = QStringLiteral("bench pw");
const QString kSurnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
const QString kGiven = QStringLiteral(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红娥玲芬燕彩春菊凤洁梅琳素云莲真环雪荣爱妹香月莺媛瑞凡佳嘉琼勤珍贞"
    "莉桂娣叶璧璐娅琦晶妍茜秋珊莎锦黛青倩婷姣婉娴瑾颖露瑶怡婵雁蓓纨仪荷丹蓉眉君琴蕊薇菁梦岚苑婕馨瑗琰韵融园艺咏卿聪澜纯毓悦昭冰"
    "爽琬茗羽希宁欣飘育滢馥筠柔竹霭凝晓欢霄枫芸菲寒伊亚宜可姬舒影荔枝思丽秀飞彬富顺信子杰涛昌成康星光天达安岩中茂进林有坚和彪博诚先");

void line(const char* what, double ours, const char* plainWhat, double plain)
{
    std::printf("    %-34s %9.1f ms | %-30s %9.1f ms | ratio %5.2f\n", what, ours, plainWhat, plain,
                plain > 0 ? ours / plain : 0.0);
    std::fflush(stdout);
}

int readAll(Db& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = db.exec(sql, binds);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

class DeskPathsBenchmark : public ::testing::Test {
protected:
    // Accounts from+1 .. to (three charges each): names of a surname and two given characters,
    // phones, addresses; the search index is written by its triggers as the rows go in.
    void addAccounts(Db& db, int from, int to)
    {
        const int g = int(kGiven.size());
        const QString given1 = QStringLiteral("substr('%1', (i / 100) % %2 + 1, 1)").arg(kGiven).arg(g);
        const QString given2 = QStringLiteral("substr('%1', (i * 7919) % %2 + 1, 1)").arg(kGiven).arg(g);
        Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\", \"单位\", \"电话\", \"地址\", "
                                  "\"区域\", \"收费级别\", \"安装日期\", \"终止日期\", \"当前余额\") "
                                  "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "SELECT printf('L%07d', i), printf('K%07d', i), substr('%1', i % 100 + 1, 1) || %2 || %3, "
                                  "CASE WHEN i % 5 = 0 THEN '单位' || (i % 1000) END, '139' || printf('%08d', i * 37 % 99999989), "
                                  "'幸福路' || (i % 300) || '号' || (i % 50 + 1) || '0' || (i % 9 + 1) || '室', '城区', NULL, "
                                  "date('1995-01-01', '+' || (i % 10000) || ' days'), '2026-12-31', (i % 500) FROM n")
                       .arg(kSurnames, given1, given2),
                   {from + 1, to});
        db.execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\", \"实缴合计\", \"优惠金额\", \"收费日期\", "
                                  "\"收费方式\", \"操作员\") "
                                  "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "SELECT printf('R%09d', i), printf('K%07d', (i + 2) / 3), 30, 0, "
                                  "date('2020-01-01', '+' || (i % 2000) || ' days'), '现金', '管理员' FROM n"),
                   {3 * from + 1, 3 * to});
        tx.commit();
    }

    QTemporaryDir dir_;
};

TEST_F(DeskPathsBenchmark, HundredThousandAndMillionAccounts)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const QString file = dir_.filePath(QStringLiteral("TV.Dat"));
    setup::createDesktop(file, QStringLiteral("管理 pw"), kDataPassword);
    int have = 0;
    for (int size : {100000, 1000000}) {
        {
            QElapsedTimer t;
            t.start();
            auto db = Db::openLocal(file);
            addAccounts(*db, have, size);
            have = size;
            std::printf("desktop data file of %d accounts (%.0f MB) written in %.1f s; machine load %s\n", size,
                        double(QFileInfo(file).size()) / 1048576.0, double(t.elapsed()) / 1000.0,
                        qPrintable(tvtest::loadAverage()));
        }

        // The duplicate checker against plain statements giving the same rows (every record whose
        // value an earlier record already had, in record order, with SQLite's own case rule):
        // the records of the grouped repeats but each group's first, and a window count. For
        // scale, the grouped statement that gives one row per repeated value only.
        {
            auto check = DupCheck::open(file);
            ASSERT_TRUE(check->unlock(kDataPassword));
            auto texts = [&](const QString& sql) {
                QStringList out;
                QSqlQuery q = check->db().exec(sql);
                while (q.next())
                    out << q.value(0).toString();
                return out;
            };
            for (const char* f : {"名称", "电话", "地址"}) {
                const QString field = QString::fromUtf8(f);
                QStringList ours, joined, windowed;
                const double oursMs = tvtest::medianMs([&] { ours = check->repeats(QStringLiteral("用户资料"), field); });
                const double joinMs = tvtest::medianMs([&] {
                    joined = texts(QStringLiteral("WITH g(k, first) AS (SELECT lower(\"%1\"), min(rowid) FROM \"用户资料\" "
                                                  "WHERE \"%1\" IS NOT NULL GROUP BY lower(\"%1\") HAVING count(*) > 1) "
                                                  "SELECT r.\"%1\" FROM \"用户资料\" r JOIN g ON g.k = lower(r.\"%1\") "
                                                  "AND r.rowid <> g.first ORDER BY r.rowid").arg(field));
                });
                const double windowMs = tvtest::medianMs([&] {
                    windowed = texts(QStringLiteral("SELECT v FROM (SELECT rowid AS at, \"%1\" AS v, row_number() OVER "
                                                    "(PARTITION BY lower(\"%1\") ORDER BY rowid) AS n FROM \"用户资料\" "
                                                    "WHERE \"%1\" IS NOT NULL) WHERE n > 1 ORDER BY at").arg(field));
                });
                int values = 0;
                const double valuesMs = tvtest::medianMs([&] {
                    values = readAll(check->db(), QStringLiteral("SELECT lower(\"%1\"), count(*) FROM \"用户资料\" WHERE \"%1\" "
                                                                 "IS NOT NULL GROUP BY lower(\"%1\") HAVING count(*) > 1").arg(field));
                });
                EXPECT_TRUE(ours == windowed) << f;
                EXPECT_TRUE(ours == joined) << f;
                std::printf("  %7d accounts, duplicate check of %s: %d repeats of %d values\n", size, f, int(ours.size()), values);
                line("check->repeats", oursMs, "same rows: grouped, joined", joinMs);
                line("", oursMs, "same rows: window count", windowMs);
                line("", oursMs, "(one row per value only)", valuesMs);
            }
        }

        // The backup against sqlite3's own .backup of the same file.
        {
            const QString ours = dir_.filePath(QStringLiteral("ours.Dat")), theirs = dir_.filePath(QStringLiteral("theirs.Dat"));
            const double oursMs = tvtest::medianMs([&] { dunsel::DataFileTools::backup(file, ours); });
            double plainMs = 0;
            if (!sqlite3.isEmpty()) {
                plainMs = tvtest::medianMs([&] {
                    QFile::remove(theirs);
                    QProcess p;
                    p.start(sqlite3, {file, QStringLiteral(".backup '%1'").arg(theirs)});
                    ASSERT_TRUE(p.waitForFinished(600000));
                    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
                });
                EXPECT_EQ(QFileInfo(ours).size(), QFileInfo(theirs).size());
            }
            const double compactMs = tvtest::medianMs([&] { dunsel::DataFileTools::compact(file, ours); }, false);
            std::printf("  %7d accounts, backup of %.0f MB:\n", size, double(QFileInfo(file).size()) / 1048576.0);
            line("DataFileTools::backup", oursMs, "sqlite3 .backup", plainMs);
            line("(compaction, VACUUM INTO)", compactMs, "sqlite3 .backup", plainMs);
        }

        // The payment window's search for part of a name, through its store, against the same
        // indexed statement written by hand and the scan a file without the index gets.
        {
            auto db = Db::openLocal(file);
            dunsel::PaymentStore store(*db);
            const QString rare = db->scalar(QStringLiteral("SELECT \"名称\" FROM \"用户资料\" WHERE \"有线编号\" = ?"),
                                            {QStringLiteral("K%1").arg(size / 2 + 7, 7, 10, QLatin1Char('0'))})
                                     .toString();
            for (const QString& term : {rare, rare.right(2) + QStringLiteral("超"), rare.mid(1)}) {
                int ours = 0, plain = 0, scan = 0;
                const double oursMs = tvtest::medianMs([&] {
                    ours = int(store.containing(QStringLiteral("名称"), term, 500).rows.size());
                });
                const QString pattern = QLatin1Char('%') + term + QLatin1Char('%');
                // Three characters or more: the index; fewer: the scan, which no index serves.
                const bool indexed = term.size() >= 3;
                const double plainMs = tvtest::medianMs([&] {
                    plain = indexed ? readAll(*db,
                                              QStringLiteral("SELECT * FROM \"用户资料\" WHERE rowid IN (SELECT rowid FROM \"用户资料_trgm\" "
                                                             "WHERE \"名称\" MATCH ?) AND \"名称\" LIKE ? ESCAPE '\\' ORDER BY \"有线编号\" LIMIT 501"),
                                              {QLatin1Char('"') + term + QLatin1Char('"'), pattern})
                                    : readAll(*db,
                                              QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"名称\" LIKE ? ESCAPE '\\' ORDER BY \"有线编号\" LIMIT 501"),
                                              {pattern});
                });
                const double scanMs = tvtest::medianMs([&] {
                    scan = readAll(*db,
                                   QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"名称\" LIKE ? ESCAPE '\\' ORDER BY \"有线编号\" LIMIT 501"),
                                   {pattern});
                });
                EXPECT_EQ(std::min(plain, 500), ours) << term.toStdString();
                EXPECT_EQ(plain, scan) << term.toStdString();
                std::printf("  %7d accounts, payment window, name contains %s (%d rows):\n", size, qPrintable(term), ours);
                line("PaymentStore::containing", oursMs, indexed ? "same indexed statement" : "same scan", plainMs);
                line("", oursMs, "(a scan, a file made before)", scanMs);
            }
        }
    }
}

} // namespace
