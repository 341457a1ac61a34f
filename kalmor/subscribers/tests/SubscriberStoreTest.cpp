#include "AppError.h"
#include "Db.h"
#include "NumberCounter.h"
#include "RecordSet.h"
#include "SubscriberStore.h"
#include "TestDb.h"

#include <QSet>
#include <atomic>
#include <thread>

using namespace tv;
using namespace tv::kalmor;

namespace {

const QString kEmptyUsers = QStringLiteral("SELECT * FROM \"用户资料\" WHERE 1 = 0");

void setCounter(Db& db, qint64 n)
{
    db.execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = ?"), {n});
}

// A pending new account as the window leaves it before the save.
void fillNew(RecordSet& rs, const QString& name, const QVariant& plate)
{
    rs.addNew();
    rs.setValue(col::MingCheng, name);
    rs.setValue(col::QuYu, QStringLiteral("城区"));
    rs.setValue(col::PaiHao, plate);
    rs.setValue(col::DiZhi, QStringLiteral("新街1号"));
    rs.setValue(col::ZhuJiShu, 1);
}

qint64 countRows(Db& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(qid(table))).toLongLong();
}

} // namespace

class SubscriberStoreTest : public tvtest::DbTest {};

TEST_P(SubscriberStoreTest, SaveTakesTheCounterAsStoredNow)
{
    // The window showed a number made from 41, but another workstation has stored 42 since.
    setCounter(db(), 42);
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    fillNew(users, QStringLiteral("张三"), QStringLiteral("A100"));
    QString shown;
    const DrawnNumber d =
        saveNewAccount(db(), users, false, QString(), [&](const DrawnNumber& n) { shown = n.huHao; });
    EXPECT_EQ(d.huHao, "000042");
    EXPECT_EQ(shown, "000042");
    EXPECT_EQ(readCounter(db()), 43);

    RecordSet stored(db(), QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"户号\" = ?"), {d.huHao});
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.text(col::MingCheng), "张三");
    EXPECT_EQ(stored.integer(col::JieTongZhuangTai), 1);
    EXPECT_EQ(stored.money(col::ZhiNaJin), Money());
    EXPECT_FALSE(stored.isNull(col::ZhiNaJin));
    // The recordset stands on the saved row, so the window can remember it.
    EXPECT_EQ(users.bookmark().toString(), d.huHao);
}

TEST_P(SubscriberStoreTest, ACounterPointingAtATakenNumberGoesOnToTheNextFreeOne)
{
    // An imported register (or a counter set back by hand): 000041, 000042 and 000044 are taken.
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    for (const char* taken : {"000041", "000042", "000044"}) {
        setCounter(db(), QString::fromLatin1(taken).toLongLong());
        fillNew(users, QStringLiteral("旧") + QString::fromLatin1(taken), QVariant());
        ASSERT_EQ(saveNewAccount(db(), users, false, QString()).huHao, QString::fromLatin1(taken));
    }
    setCounter(db(), 41);
    EXPECT_EQ(nextAccountNumber(db(), false, QString()).huHao, "000043");
    EXPECT_EQ(readCounter(db()), 41); // looking writes nothing

    fillNew(users, QStringLiteral("新一"), QVariant());
    const DrawnNumber first = saveNewAccount(db(), users, false, QString());
    EXPECT_TRUE(first.stored);
    EXPECT_EQ(first.huHao, "000043");
    EXPECT_EQ(readCounter(db()), 44); // the counter after the number used
    fillNew(users, QStringLiteral("新二"), QVariant());
    EXPECT_EQ(saveNewAccount(db(), users, false, QString()).huHao, "000045");
    EXPECT_EQ(readCounter(db()), 46);
    EXPECT_EQ(countRows(db(), kUsersTable), 5);

    // The date rule looks for the numbers of its own prefix.
    setCounter(db(), 7);
    fillNew(users, QStringLiteral("日一"), QVariant());
    EXPECT_EQ(saveNewAccount(db(), users, true, QStringLiteral("260310")).huHao, "26031000007");
    setCounter(db(), 7);
    fillNew(users, QStringLiteral("日二"), QVariant());
    EXPECT_EQ(saveNewAccount(db(), users, true, QStringLiteral("260310")).huHao, "26031000008");
    fillNew(users, QStringLiteral("日三"), QVariant());
    setCounter(db(), 7);
    EXPECT_EQ(saveNewAccount(db(), users, true, QStringLiteral("260311")).huHao, "26031100007");
}

TEST_P(SubscriberStoreTest, ANumberOtherThanTheOneShownIsNotStored)
{
    setCounter(db(), 41);
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    fillNew(users, QStringLiteral("张三"), QVariant());
    // The clerk was shown 000040; the number due now is 000041: nothing is written.
    const DrawnNumber due = saveNewAccount(db(), users, false, QString(), {}, QStringLiteral("000040"));
    EXPECT_FALSE(due.stored);
    EXPECT_EQ(due.huHao, "000041");
    EXPECT_EQ(readCounter(db()), 41);
    EXPECT_EQ(countRows(db(), kUsersTable), 0);
    ASSERT_EQ(users.editMode(), EditMode::Adding);
    // Shown the new number, the same entry is stored under it.
    const DrawnNumber stored = saveNewAccount(db(), users, false, QString(), {}, due.huHao);
    EXPECT_TRUE(stored.stored);
    EXPECT_EQ(stored.huHao, "000041");
    EXPECT_EQ(readCounter(db()), 42);
    EXPECT_EQ(countRows(db(), kUsersTable), 1);
}

TEST_P(SubscriberStoreTest, DateRuleUsesThePrefix)
{
    setCounter(db(), 37);
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    fillNew(users, QStringLiteral("李四"), QVariant());
    EXPECT_EQ(saveNewAccount(db(), users, true, QStringLiteral("031205")).huHao, "03120500037");
}

TEST_P(SubscriberStoreTest, RepeatedPlateIsRefusedAndTheNumberIsNotLost)
{
    setCounter(db(), 10);
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    fillNew(users, QStringLiteral("甲"), QStringLiteral("B7"));
    saveNewAccount(db(), users, false, QString());

    fillNew(users, QStringLiteral("乙"), QStringLiteral("B7"));
    try {
        saveNewAccount(db(), users, false, QString());
        FAIL() << "a repeated plate was stored";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::DuplicateKey);
    }
    EXPECT_EQ(countRows(db(), kUsersTable), 1);
    // The refused entry drew 000011 and gave it back; it stays pending for a correction.
    EXPECT_EQ(readCounter(db()), 11);
    ASSERT_EQ(users.editMode(), EditMode::Adding);
    users.setValue(col::PaiHao, QStringLiteral("B8"));
    EXPECT_EQ(saveNewAccount(db(), users, false, QString()).huHao, "000011");
    EXPECT_EQ(readCounter(db()), 12);
    EXPECT_EQ(countRows(db(), kUsersTable), 2);
}

TEST_P(SubscriberStoreTest, SubscribersWithoutPlateAreNotDuplicates)
{
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    for (const QString& name : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
        fillNew(users, name, plateValue(QString()));
        EXPECT_NO_THROW(saveNewAccount(db(), users, false, QString()));
    }
    EXPECT_EQ(countRows(db(), kUsersTable), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"有线牌号\" IS NULL")).toInt(), 3);
}

TEST_P(SubscriberStoreTest, TwoWorkstationsNeverDrawTheSameNumber)
{
    const int perStation = 15;
    const QString server = tvtest::testServer();
    const QString name = temp().name();
    const bool local = isLocal();
    std::atomic<int> failures{0};
    QStringList numbers[2];
    auto station = [&](int k) {
        try {
            std::unique_ptr<Db> own = local ? Db::openLocal(name) : Db::openServer(server, name);
            RecordSet users(*own, kEmptyUsers, {}, kUsersTable);
            for (int i = 0; i < perStation; ++i) {
                fillNew(users, QStringLiteral("站%1-%2").arg(k).arg(i), QVariant());
                numbers[k] << saveNewAccount(*own, users, false, QString()).huHao;
            }
        } catch (const std::exception& e) {
            ++failures;
            ADD_FAILURE() << "station " << k << ": " << e.what();
        }
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    ASSERT_EQ(failures.load(), 0);
    QSet<QString> all;
    for (const QStringList& l : numbers)
        for (const QString& n : l)
            all.insert(n);
    EXPECT_EQ(all.size(), 2 * perStation);
    EXPECT_EQ(countRows(db(), kUsersTable), 2 * perStation);
    EXPECT_EQ(readCounter(db()), 1 + 2 * perStation);
}

TEST_P(SubscriberStoreTest, DesksAndAWriterBesideTheCounterFillTheNumbersWithoutGaps)
{
    // Four desks save new accounts through the counter while a fifth writes accounts under the
    // first free number without drawing from it (as an import does): the desks keep losing
    // numbers to it and go on at the next free one. Every save is stored, and the numbers taken
    // run from 000001 on without a gap.
    setCounter(db(), 1);
    constexpr int kDesks = 5;
    const int kEach = isLocal() ? 8 : 40;
    const tvtest::DeskRun run = tvtest::runDesks(temp(), kDesks, kEach, [](int d, Db& mine, const QString&) {
        if (d == 0) {
            for (;;) {
                const QString huHao = paddedNumber(freeNumbers(mine, kUsersTable, col::HuHao, 6, 1, 1).constFirst(), 6);
                try {
                    mine.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\") VALUES (?, '导入')"), {huHao});
                    return huHao;
                } catch (const AppError& e) {
                    if (e.number() != ErrNo::DuplicateKey)
                        throw;
                }
            }
        }
        RecordSet users(mine, kEmptyUsers, {}, kUsersTable);
        fillNew(users, QStringLiteral("台%1").arg(d), QVariant());
        return saveNewAccount(mine, users, false, QString()).huHao;
    });
    QStringList all;
    for (int d = 0; d < kDesks; ++d) {
        EXPECT_TRUE(run.errors[d].isEmpty()) << "desk " << d << ": " << run.errors[d].join(QStringLiteral("; "));
        all += run.numbers[d];
    }
    ASSERT_EQ(all.size(), kDesks * kEach);
    all.sort();
    for (int i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], paddedNumber(i + 1, 6));
    EXPECT_EQ(countRows(db(), kUsersTable), kDesks * kEach);
}

TEST_P(SubscriberStoreTest, ANumberTakenBesideTheCounterAtEveryTryStillEndsStored)
{
    if (isLocal())
        GTEST_SKIP() << "on a local file the save holds the file: nobody else writes in between";
    // Another connection takes each number the moment it is drawn, far more often than a fixed
    // count of tries would allow: every try gets further, so the save goes on until it is stored.
    setCounter(db(), 1);
    std::unique_ptr<Db> other = temp().openAnother();
    constexpr int kTaken = 150;
    int drawn = 0;
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    fillNew(users, QStringLiteral("张三"), QVariant());
    const DrawnNumber d = saveNewAccount(db(), users, false, QString(), [&](const DrawnNumber& n) {
        if (drawn++ < kTaken)
            other->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\") VALUES (?, '他人')"), {n.huHao});
    });
    EXPECT_EQ(drawn, kTaken + 1);
    EXPECT_EQ(d.huHao, paddedNumber(kTaken + 1, 6));
    EXPECT_EQ(readCounter(db()), kTaken + 2);
    EXPECT_EQ(countRows(db(), kUsersTable), kTaken + 1);
}

TEST_P(SubscriberStoreTest, ANumberGivenBackMeanwhileIsUsedAgain)
{
    if (isLocal())
        GTEST_SKIP() << "on a local file the save holds the file: nothing is given back in between";
    // The first insert is refused as a duplicate, yet when looked up the number is free (its
    // holder was deleted meanwhile): the save takes that number again instead of failing.
    db().execute(QStringLiteral("CREATE SEQUENCE refusals"));
    db().execute(QStringLiteral("CREATE FUNCTION refuse_once() RETURNS trigger AS $$ BEGIN "
                                "IF nextval('refusals') = 1 THEN "
                                "RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint'; "
                                "END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    db().execute(QStringLiteral("CREATE TRIGGER refuse_once BEFORE INSERT ON \"用户资料\" FOR EACH ROW EXECUTE FUNCTION refuse_once()"));
    setCounter(db(), 7);
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    fillNew(users, QStringLiteral("张三"), QStringLiteral("C1"));
    const DrawnNumber d = saveNewAccount(db(), users, false, QString());
    EXPECT_TRUE(d.stored);
    EXPECT_EQ(d.huHao, "000007");
    EXPECT_EQ(readCounter(db()), 8);
    EXPECT_EQ(countRows(db(), kUsersTable), 1);
}

TEST_P(SubscriberStoreTest, ANumberRefusedAsTakenThoughFreeEndsWithAMessageOfOurOwn)
{
    // The database refuses every account as a duplicate, yet neither its number nor its plate is
    // taken: the save gives up after a few tries that get nowhere, says so in its own words, and
    // stores nothing; the entry stays pending and the counter where it was.
    if (isLocal()) {
        db().execute(QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON \"用户资料\" "
                                    "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: 用户资料.户号'); END"));
    } else {
        db().execute(QStringLiteral("CREATE FUNCTION refuse_all() RETURNS trigger AS $$ BEGIN "
                                    "RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint'; "
                                    "END $$ LANGUAGE plpgsql"));
        db().execute(QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON \"用户资料\" FOR EACH ROW EXECUTE FUNCTION refuse_all()"));
    }
    setCounter(db(), 5);
    RecordSet users(db(), kEmptyUsers, {}, kUsersTable);
    fillNew(users, QStringLiteral("张三"), QStringLiteral("C2"));
    try {
        saveNewAccount(db(), users, false, QString());
        FAIL() << "an account was stored through the refusal";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Generic);
        EXPECT_EQ(e.description(), QStringLiteral("不能为新用户取得户号（000005一再被当作重复编号），用户没有保存。"));
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(countRows(db(), kUsersTable), 0);
    EXPECT_EQ(readCounter(db()), 5);
    EXPECT_EQ(users.editMode(), EditMode::Adding);
}

// A delete takes the subscriber named, and only while he is as the clerk was asked about (his end
// date); his charges and work orders stay.
TEST_P(SubscriberStoreTest, DeleteTakesTheSubscriberNamedAsAskedAboutAndKeepsHisChargesAndWorkOrders)
{
    const QDate paidTo(2026, 12, 31);
    for (const char* h : {"000001", "000002"}) {
        const QString huHao = QString::fromLatin1(h);
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"终止日期\") VALUES (?, ?, ?)"),
                     {huHao, QStringLiteral("用户"), huHao == "000001" ? db().bindDate(paidTo) : QVariant()});
        db().execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, ?)"),
                     {QStringLiteral("R") + huHao, huHao});
        db().execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\") VALUES (?, ?)"),
                     {QStringLiteral("W") + huHao, huHao});
    }
    const struct {
        const char* what;
        const char* huHao;
        QDate asked;
        int left; // subscribers left after it
    } cases[] = {
        {"paid on since the question", "000001", QDate(2026, 6, 30), 2},
        {"asked with an end date he has not", "000002", paidTo, 2},
        {"nobody with that number", "000003", QDate(), 2},
        {"as asked", "000001", paidTo, 1},
        {"as asked, no end date", "000002", QDate(), 0},
        {"deleted already", "000002", QDate(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool refused = countRows(db(), kUsersTable) == c.left;
        try {
            deleteSubscriber(db(), QString::fromLatin1(c.huHao), c.asked);
            EXPECT_FALSE(refused);
        } catch (const AppError& e) {
            EXPECT_TRUE(refused) << e.description().toStdString();
            EXPECT_EQ(e.description(), kDeleteRowChanged);
        }
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(countRows(db(), kUsersTable), c.left);
    }
    EXPECT_EQ(countRows(db(), QStringLiteral("收费资料")), 2);
    EXPECT_EQ(countRows(db(), QStringLiteral("工程申请")), 2);
}

TEST_P(SubscriberStoreTest, TariffOfTheChosenType)
{
    db().execute(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机初装费\", \"分机初装费\", \"主机维护费\", "
                                "\"分机维护费\", \"主机材料费\", \"分机材料费\") VALUES (?, ?, ?, ?, ?, ?, NULL)"),
                 {QStringLiteral("普通"), Money::yuan(300).toSql(), Money::yuan(100).toSql(),
                  Money::parse("15.5")->toSql(), Money::yuan(5).toSql(), Money::yuan(50).toSql()});
    RecordSet types = RecordSet::openTable(db(), kUserTypeTable);
    EXPECT_FALSE(findType(types, QStringLiteral("没有")));
    ASSERT_TRUE(findType(types, QStringLiteral("普通")));
    auto t = tariffOfCurrentRow(types);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->zhuJiCZF, Money::yuan(300));
    EXPECT_EQ(t->zhuJiWHF, Money::parse("15.5"));
    EXPECT_FALSE(t->fenJiCLF.has_value()); // a Null rate stays empty: its box is left alone
}

TEST_P(SubscriberStoreTest, NameListAddsAndDeletesExactly)
{
    NameList list(db(), kInstallerTable, QStringLiteral("Name"));
    list.add(QStringLiteral("王师傅"));
    list.add(QStringLiteral("O'Brien"));
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("王师傅"), QStringLiteral("O'Brien")}));

    // A repeated name is refused by the table's key; the list stays as it was.
    EXPECT_THROW(list.add(QStringLiteral("王师傅")), AppError);
    EXPECT_EQ(list.names().size(), 2);
    EXPECT_EQ(list.recordset().editMode(), EditMode::None);

    EXPECT_FALSE(list.remove(QStringLiteral("没有此人")));
    EXPECT_TRUE(list.remove(QStringLiteral("O'Brien")));
    EXPECT_EQ(list.names(), QStringList{QStringLiteral("王师傅")});
    EXPECT_EQ(countRows(db(), kInstallerTable), 1);

    // Another workstation's list reads what was stored.
    NameList other(db(), kInstallerTable, QStringLiteral("Name"));
    EXPECT_EQ(other.names(), QStringList{QStringLiteral("王师傅")});
}

TV_INSTANTIATE_DB_TEST(SubscriberStoreTest);
