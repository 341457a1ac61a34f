// Times, on a desktop data file of 100,000 and of 1,000,000 accounts (2,000 and 5,000 at the small
// size), the paths that cost what the file costs, each beside the plain statement or tool doing
// the same work on the same file in the same run, taken in turn from the same state:
//   - the duplicate checker's repeats of a field    vs  the same rows by one grouped statement
//                                                       joined to the records, and by a window count
//   - the backup, as a process                      vs  the sqlite3 program's .backup
//   - the compaction, as a process                  vs  the sqlite3 program's VACUUM INTO
//   - the payment window's search for part of a name vs the same statement alone, and a scan
// Prints the medians and ratios with the machine's load; fails when a path finds other rows than
// its plain statement, a copy holds other rows than the file, or the payment window's search
// takes more than 1.5 times the same statement alone.

#include "BenchSupport.h"
#include "DataFileTools.h"
#include "Db.h"
#include "DbSetup.h"
#include "DupCheck.h"
#include "PaymentStore.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>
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

// Runs a program to its end; false (with what it said) when it fails.
::testing::AssertionResult runs(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(1800000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return ::testing::AssertionFailure() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// A digest of every row of every table of a data file (the virtual tables through the tables
// that hold their rows), read in each table's own order: two files with the same digest hold
// the same rows.
QByteArray rowsDigest(const QString& file)
{
    QByteArray digest;
    const QString name = QUuid::createUuid().toString();
    tv::SqliteWait wait;
    if (tv::openSqliteConnection(name, file, true, wait, nullptr)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            QStringList tables;
            QSqlQuery t(db);
            t.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND sql NOT LIKE 'CREATE VIRTUAL%' "
                                  "ORDER BY name"));
            while (t.next())
                tables << t.value(0).toString();
            for (const QString& table : tables) {
                hash.addData(table.toUtf8());
                QSqlQuery q(db);
                q.setForwardOnly(true);
                q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
                const int columns = q.record().count();
                while (q.next())
                    for (int c = 0; c < columns; ++c) {
                        const QVariant v = q.value(c);
                        hash.addData(v.isNull() ? QByteArray("\x01null") : QByteArray("\x02") + v.toByteArray());
                    }
            }
            digest = hash.result();
        }
        QSqlDatabase::removeDatabase(name);
    }
    return digest;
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
    for (int size : {tvtest::benchSize(100000, 2000), tvtest::benchSize(1000000, 5000)}) {
        {
            QElapsedTimer t;
            t.start();
            auto db = Db::openLocal(file);
            addAccounts(*db, have, size);
            have = size;
            std::printf("desktop data file of %d accounts (%.1f MB) written in %.1f s; machine load %s\n", size,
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
                int values = 0;
                tvtest::compareInTurn(
                    "dunsel_paths_benchmark", QStringLiteral("duplicate check of %1").arg(field), size,
                    {{QStringLiteral("check->repeats"), [&] { ours = check->repeats(QStringLiteral("用户资料"), field); }},
                     {QStringLiteral("same rows: grouped, joined"),
                      [&] {
                          joined = texts(QStringLiteral("WITH g(k, first) AS (SELECT lower(\"%1\"), min(rowid) FROM \"用户资料\" "
                                                        "WHERE \"%1\" IS NOT NULL GROUP BY lower(\"%1\") HAVING count(*) > 1) "
                                                        "SELECT r.\"%1\" FROM \"用户资料\" r JOIN g ON g.k = lower(r.\"%1\") "
                                                        "AND r.rowid <> g.first ORDER BY r.rowid").arg(field));
                      }},
                     {QStringLiteral("same rows: window count"),
                      [&] {
                          windowed = texts(QStringLiteral("SELECT v FROM (SELECT rowid AS at, \"%1\" AS v, row_number() OVER "
                                                          "(PARTITION BY lower(\"%1\") ORDER BY rowid) AS n FROM \"用户资料\" "
                                                          "WHERE \"%1\" IS NOT NULL) WHERE n > 1 ORDER BY at").arg(field));
                      }},
                     {QStringLiteral("(one row per value only)"),
                      [&] {
                          values = readAll(check->db(), QStringLiteral("SELECT lower(\"%1\"), count(*) FROM \"用户资料\" WHERE \"%1\" "
                                                                       "IS NOT NULL GROUP BY lower(\"%1\") HAVING count(*) > 1").arg(field));
                      }}},
                    5);
                EXPECT_TRUE(ours == windowed) << f;
                EXPECT_TRUE(ours == joined) << f;
                std::printf("    (%d repeats of %d values)\n", int(ours.size()), values);
            }
        }

        // The backup and the compaction, each a process as the sqlite3 program is, against that
        // program doing the same: .backup, and VACUUM INTO. Every run writes a new file.
        {
            ASSERT_FALSE(sqlite3.isEmpty()) << "the sqlite3 program is not installed";
            const QString ours = dir_.filePath(QStringLiteral("ours.Dat")), theirs = dir_.filePath(QStringLiteral("theirs.Dat"));
            auto removeOurs = [&] { QFile::remove(ours); };
            auto removeTheirs = [&] { QFile::remove(theirs); };
            const QByteArray source = rowsDigest(file);
            ASSERT_FALSE(source.isEmpty());
            tvtest::compareInTurn(
                "dunsel_paths_benchmark", QStringLiteral("backup of %1 MB").arg(QFileInfo(file).size() / 1048576), size,
                {{QStringLiteral("datafilecopy backup"),
                  [&] { ASSERT_TRUE(runs(QStringLiteral(DATAFILECOPY), {QStringLiteral("backup"), file, ours})); }, removeOurs},
                 {QStringLiteral("sqlite3 .backup"),
                  [&] { ASSERT_TRUE(runs(sqlite3, {file, QStringLiteral(".backup '%1'").arg(theirs)})); }, removeTheirs}},
                3);
            EXPECT_EQ(rowsDigest(ours), source);
            EXPECT_EQ(rowsDigest(theirs), source);
            tvtest::compareInTurn(
                "dunsel_paths_benchmark", QStringLiteral("compaction of %1 MB").arg(QFileInfo(file).size() / 1048576), size,
                {{QStringLiteral("datafilecopy compact"),
                  [&] { ASSERT_TRUE(runs(QStringLiteral(DATAFILECOPY), {QStringLiteral("compact"), file, ours})); }, removeOurs},
                 {QStringLiteral("sqlite3 VACUUM INTO"),
                  [&] { ASSERT_TRUE(runs(sqlite3, {file, QStringLiteral("VACUUM INTO '%1'").arg(theirs)})); }, removeTheirs}},
                3);
            EXPECT_EQ(rowsDigest(ours), source);
            EXPECT_EQ(rowsDigest(theirs), source);
            EXPECT_EQ(QFileInfo(ours).size(), QFileInfo(theirs).size());
        }

        // The payment window's search for part of a name, through its store, against the same
        // statement alone (the one the store sends, prepared once and run with its values bound)
        // and the scan a file without the index gets. The search may take at most 1.5 times the
        // statement alone.
        {
            auto db = Db::openLocal(file);
            dunsel::PaymentStore store(*db);
            const QString rare = db->scalar(QStringLiteral("SELECT \"名称\" FROM \"用户资料\" WHERE \"有线编号\" = ?"),
                                            {QStringLiteral("K%1").arg(size / 2 + 7, 7, 10, QLatin1Char('0'))})
                                     .toString();
            for (const QString& term : {rare, rare.right(2) + QStringLiteral("超"), rare.mid(1)}) {
                // The statement the store sends for this term, as it sends it.
                QString sent;
                QVariantList sentBinds;
                db->setStatementObserver([&](const QString& sql, const QVariantList& binds) {
                    if (sql.startsWith(QStringLiteral("SELECT * FROM"))) {
                        sent = sql;
                        sentBinds = binds;
                    }
                });
                store.containing(QStringLiteral("名称"), term, 500);
                db->setStatementObserver({});
                ASSERT_FALSE(sent.isEmpty());
                // Three characters or more: the index; fewer: the scan, which no index serves.
                EXPECT_EQ(sent.contains(QStringLiteral("用户资料_trgm")), term.size() >= 3) << sent.toStdString();
                QSqlQuery alone(db->sqlDatabase());
                alone.setForwardOnly(true);
                ASSERT_TRUE(alone.prepare(sent)) << alone.lastError().text().toStdString();
                int ours = 0, plain = 0, scan = 0;
                const QString pattern = QLatin1Char('%') + term + QLatin1Char('%');
                auto runAlone = [&] {
                    for (int i = 0; i < sentBinds.size(); ++i)
                        alone.bindValue(i, db->bindable(sentBinds[i]));
                    EXPECT_TRUE(alone.exec()) << alone.lastError().text().toStdString();
                    plain = tvtest::readEveryValue(alone); // as the store reads every column
                    alone.finish();
                };
                const QString what = QStringLiteral("payment window, name contains %1").arg(term);
                const std::vector<tvtest::SideTimes> t = tvtest::compareInTurn(
                    "dunsel_paths_benchmark", what, size,
                    {{QStringLiteral("PaymentStore::containing"),
                      [&] { ours = int(store.containing(QStringLiteral("名称"), term, 500).rows.size()); }},
                     {QStringLiteral("same statement alone"), runAlone}},
                    tvtest::benchSize(5, 15));
                // For scale, apart (a scan leaves the caches in another state for what follows it).
                tvtest::compareInTurn("dunsel_paths_benchmark", what + QStringLiteral(", beside a scan"), size,
                                      {{QStringLiteral("same statement alone"), runAlone},
                                       {QStringLiteral("a scan (a file made before)"), [&] {
                                            scan = readAll(*db,
                                                           QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"名称\" LIKE ? "
                                                                          "ESCAPE '\\' ORDER BY \"有线编号\" LIMIT 501"),
                                                           {pattern});
                                        }}},
                                      5);
                std::printf("    (%d rows)\n", ours);
                EXPECT_EQ(std::min(plain, 500), ours) << term.toStdString();
                EXPECT_EQ(plain, scan) << term.toStdString();
                EXPECT_LE(t[0].median, 1.5 * t[1].median)
                    << term.toStdString() << ": the search takes " << t[0].median << " ms, the statement alone "
                    << t[1].median << " ms";
            }
        }
    }
}

} // namespace
