/*
 * Checks the store that saves, edits, finds and deletes work orders, mostly by calling it directly
 * and then reading the tables back. A new order travels with an effect, the change it makes to the
 * subscriber, and with a prepared part that holds what must be asked or looked up before the
 * transaction opens. The tests therefore call prepareEffect first where a question or lookup
 * matters, and otherwise fill in the target by hand. Queued dialog answers have to be in place
 * before the call that shows the dialog. Failure cases look at the order table, the subscriber and
 * the counter together, because a save succeeds or fails as one unit.
 */
#include "OrderFixture.h"

#include "AppError.h"
#include "WorkOrderStore.h"
#include "fPaiGongDan.h"

using namespace tv;
using namespace tv::workorders;
using namespace tv::kalmor;
using namespace ordertest;

namespace {

// The number stays empty because saveNew chooses it; tests that save pass the starting counter and
// the width separately.
WorkOrder orderFor(const QString& huHao, const QString& type)
{
    WorkOrder o;
    o.huHao = huHao;
    o.type = type;
    o.name = QStringLiteral("名");
    o.accepted = QDate(2026, 5, 14);
    o.appointed = QDate(2026, 5, 15);
    return o;
}

// The key equals the subscriber number here; tests of lookup by plate overwrite it. movingText and
// the new-subscriber fields stay at their defaults, so moves have to add them.
OrderEffect effectFor(const QString& huHao, const QString& type, int oldSets, const QString& sets)
{
    OrderEffect e;
    e.type = type;
    e.huHao = huHao;
    e.key = huHao;
    e.oldSets = oldSets;
    e.setsText = sets;
    return e;
}

// 李四 (000002, three sets) moves two of them to 南街9号 as 李四新.
OrderEffect splitOfTwoSets()
{
    // setsText is what stays and movingText is what goes: 1 + 2 make up the 3 sets he has now.
    OrderEffect e = effectFor(QStringLiteral("000002"), QStringLiteral("迁户"), 3, QStringLiteral("1"));
    e.movingText = QStringLiteral("2");
    e.name = QStringLiteral("李四");
    e.userType = QStringLiteral("居民");
    e.newPlate = QStringLiteral("N9");
    e.newName = QStringLiteral("李四新");
    e.newPhone = QStringLiteral("6669");
    e.newRegion = QStringLiteral("城东");
    e.newAddress = QStringLiteral("南街9号");
    e.newIdCard = QStringLiteral("NEWID");
    return e;
}

} // namespace

// The setting's text gives the minimum width, zeros included: 0000001 has seven characters, so 2
// becomes 0000002. The width pads but never cuts, which is why 10000000 keeps its eight digits.
TEST(OrderNumber, WrittenToTheWidthOfTheCounterSetting)
{
    EXPECT_EQ(formatOrderNumber(2, QStringLiteral("0000001")), QStringLiteral("0000002")); // the default setting
    EXPECT_EQ(formatOrderNumber(42, QStringLiteral("0000041")), QStringLiteral("0000042"));
    EXPECT_EQ(formatOrderNumber(10000000, QStringLiteral("9999999")), QStringLiteral("10000000")); // one digit longer
    EXPECT_EQ(formatOrderNumber(1, QString()), QStringLiteral("1")); // no width: the plain number
}

class WorkOrderStoreTest : public OrderTest {};

// A number already in the table makes the store move on to a later one, and the caller learns from
// the result which number and counter were really used.
TEST_P(WorkOrderStoreTest, TakenNumbersAreSkippedAndNothingIsLeftOfTheFailedTries)
{
    WorkOrderStore s(db());
    for (const char* taken : {"0000002", "0000003"})
        db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\") VALUES (?)"), {QString::fromUtf8(taken)});
    const WorkOrder o = orderFor(QStringLiteral("000003"), QStringLiteral("增机"));
    // The search starts at 2. 0000002 and 0000003 are taken, so 0000004 is stored and the counter
    // comes back as 4.
    const SaveResult r = s.saveNew(o, 2, QStringLiteral("0000001"), effectFor(QStringLiteral("000003"), QStringLiteral("增机"), 2, QStringLiteral("4")),
                                   {QStringLiteral("000003"), {}});
    EXPECT_EQ(r.number, QStringLiteral("0000004"));
    EXPECT_EQ(r.counter, 4);
    // Two rows inserted by hand plus one saved order; a row left by a failed try would make this
    // more than 3.
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 3);
    const auto stored = s.order(QStringLiteral("0000004"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->huHao, QStringLiteral("000003"));
    EXPECT_EQ(stored->accepted, QDate(2026, 5, 14));
    EXPECT_EQ(stored->appointed, QDate(2026, 5, 15));
    EXPECT_EQ(field(db(), QStringLiteral("000003"), QStringLiteral("主机数")).toInt(), 4); // the effect went with it
}

// The gap at 0151 tells the first free number apart from the highest number plus one, which would
// be 0153.
TEST_P(WorkOrderStoreTest, ADeskFarBehindStoresAtOnce)
{
    // Other desks stored 150 orders from 0001 on, and one more further up; this desk's counter
    // still stands at 1.
    WorkOrderStore s(db());
    for (int i = 1; i <= 150; ++i)
        db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\") VALUES (?)"), {formatOrderNumber(i, QStringLiteral("0000"))});
    db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\") VALUES ('0152')"));
    // Starting from 1, the numbers 0001 to 0150 are passed over and 0151 is free. The prepared
    // part can stay empty because an opening does not change the subscriber.
    const SaveResult r = s.saveNew(orderFor(QStringLiteral("000001"), QStringLiteral("开户")), 1, QStringLiteral("0000"),
                                   effectFor(QStringLiteral("000001"), QStringLiteral("开户"), 1, QStringLiteral("1")), {});
    EXPECT_EQ(r.number, QStringLiteral("0151"));
    EXPECT_EQ(r.counter, 151);
    // The next save starts at 151 + 1 = 152, which is taken, so it gets 0153. The number just
    // stored serves as the width text, as a saved setting would.
    const SaveResult next = s.saveNew(orderFor(QStringLiteral("000001"), QStringLiteral("开户")), r.counter + 1,
                                      r.number, effectFor(QStringLiteral("000001"), QStringLiteral("开户"), 1, QStringLiteral("1")), {});
    EXPECT_EQ(next.number, QStringLiteral("0153"));
    // 150 rows from the loop, the single 0152 and the two saved orders.
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 153);
}

// The effect handed to the store still describes the subscriber as he was loaded, so only the
// fresh read inside the save can notice the change.
TEST_P(WorkOrderStoreTest, ASubscriberDeletedOrSuspendedSinceTheLoadStoresNothing)
{
    // Another desk changes the subscriber between the lookup and the save: the store reads him
    // again inside its transaction and stores neither the order nor its effect.
    struct Case {
        const char* change;
        const char* type;
        const char* message;
    } cases[] = {
        {"DELETE FROM \"用户资料\" WHERE \"户号\" = '000001'", "开户", "没有找到户号为'000001'的用户，工单没有保存!"},
        {"UPDATE \"用户资料\" SET \"接通状态\" = 0 WHERE \"户号\" = '000001'", "报停", "该用户已经为报停状态！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The previous case left him deleted or suspended, so he is removed and inserted again,
        // connected and with one set, before the next change is applied.
        db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = '000001'"));
        addSubscriber(db(), {"000001", "张三", "A1", "城东", "东街1号", "5551", "居民", 1});
        db().execute(QString::fromUtf8(c.change));
        WorkOrderStore s(db());
        const QString type = QString::fromUtf8(c.type);
        try {
            s.saveNew(orderFor(QStringLiteral("000001"), type), 2, QStringLiteral("0000001"),
                      effectFor(QStringLiteral("000001"), type, 1, QStringLiteral("1")), {QStringLiteral("000001"), {}});
            ADD_FAILURE() << "stored";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.message));
        }
        // The error must not leave the transaction open, or the statements of the next case would
        // run inside it.
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    }
}

// Moving fewer sets than the subscriber has creates a second subscriber for the moved ones. With 3
// sets and 2 moving, the old row ends at 1 and the new row at 2.
TEST_P(WorkOrderStoreTest, MoveOfSomeSetsSplitsOffANewSubscriber)
{
    WorkOrderStore s(db());
    OrderEffect e = splitOfTwoSets();
    // The date head is filled in while useDate is still off, so the first split shows that the
    // head alone does not alter the number.
    e.dateHead = QStringLiteral("260514");
    const SaveResult r = s.saveNew(orderFor(QStringLiteral("000002"), QStringLiteral("迁户")), 2, QStringLiteral("0000001"), e,
                                   {QStringLiteral("000002"), {}});
    // The counter value 42 is padded to six digits for the new number, and the counter then moves
    // on to 43.
    EXPECT_EQ(r.newHuHao, QStringLiteral("000042"));
    EXPECT_EQ(liushuihao(db()), 43);
    // The old subscriber keeps everything but the sets that moved.
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 1);
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("名称")).toString(), QStringLiteral("李四"));
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("有线牌号")).toString(), QStringLiteral("A2"));
    // The new one.
    const QString n = r.newHuHao;
    EXPECT_EQ(field(db(), n, QStringLiteral("主机数")).toInt(), 2);
    EXPECT_EQ(field(db(), n, QStringLiteral("分机数")).toInt(), 0);
    EXPECT_EQ(field(db(), n, QStringLiteral("接通状态")).toInt(), 1);
    EXPECT_EQ(Db::readDate(field(db(), n, QStringLiteral("报装日期"))), QDate(2026, 5, 14));
    // The effect carries no end date. The new row has the one the seeded subscriber holds, so the
    // paid-up period goes along with the moved sets.
    EXPECT_EQ(Db::readDate(field(db(), n, QStringLiteral("终止日期"))), QDate(2027, 6, 30));
    EXPECT_EQ(field(db(), n, QStringLiteral("备注")).toString(), QStringLiteral("由用户李四迁户产生此用户"));
    EXPECT_EQ(field(db(), n, QStringLiteral("用户类型")).toString(), QStringLiteral("居民"));
    EXPECT_EQ(field(db(), n, QStringLiteral("有线牌号")).toString(), QStringLiteral("N9"));
    EXPECT_EQ(field(db(), n, QStringLiteral("名称")).toString(), QStringLiteral("李四新"));
    EXPECT_EQ(field(db(), n, QStringLiteral("电话")).toString(), QStringLiteral("6669"));
    EXPECT_EQ(field(db(), n, QStringLiteral("区域")).toString(), QStringLiteral("城东"));
    EXPECT_EQ(field(db(), n, QStringLiteral("地址")).toString(), QStringLiteral("南街9号"));
    EXPECT_EQ(field(db(), n, QStringLiteral("身份证号")).toString(), QStringLiteral("NEWID"));

    // With the date rule the number carries the day the window was loaded.
    e.useDate = true;
    // The split is repeated as 转户 from the same effect. It needs another plate, because N9 now
    // belongs to the first new subscriber and a taken plate makes the save fail.
    const SaveResult dated = s.saveNew(orderFor(QStringLiteral("000002"), QStringLiteral("转户")), 10, QStringLiteral("0000001"),
                                       [&] { OrderEffect t = e; t.type = QStringLiteral("转户"); t.oldSets = 3; t.newPlate = QStringLiteral("N10"); return t; }(),
                                       {QStringLiteral("000002"), {}});
    // The head 260514 is followed by the counter in five digits: 43 becomes 00043, giving
    // 26051400043.
    EXPECT_EQ(dated.newHuHao, QStringLiteral("26051400043"));
}

// The proposal and the save have to agree on the number, otherwise the window would show one
// number and store another.
TEST_P(WorkOrderStoreTest, ASplitWithTheCounterSetBackOntoATakenNumberTakesTheFirstFreeOne)
{
    // The counter was set back in the settings onto 000002; 000001 to 000003 are taken, so the
    // first free number is 000004 (also the one the window proposes), and the counter is saved
    // after it.
    db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 2"));
    WorkOrderStore s(db());
    // Counting from 2, both 000002 and 000003 are taken, so 000004 is proposed. Asking does not
    // use the number up: the save below still receives it.
    EXPECT_EQ(s.proposedHuHao(false, QString()), QStringLiteral("000004"));
    const OrderEffect e = splitOfTwoSets();
    const SaveResult r = s.saveNew(orderFor(QStringLiteral("000002"), QStringLiteral("迁户")), 2, QStringLiteral("0000001"), e,
                                   {QStringLiteral("000002"), {}});
    EXPECT_EQ(r.newHuHao, QStringLiteral("000004"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 1);
    EXPECT_EQ(field(db(), QStringLiteral("000004"), QStringLiteral("名称")).toString(), QStringLiteral("李四新"));
    EXPECT_EQ(field(db(), QStringLiteral("000004"), QStringLiteral("主机数")).toInt(), 2);
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 1);
    // The counter follows the number really used, 4 + 1 = 5, not the old value plus one, which
    // would be 3.
    EXPECT_EQ(liushuihao(db()), 5);
    EXPECT_EQ(s.proposedHuHao(false, QString()), QStringLiteral("000005"));
}

// When every set moves, the existing row is rewritten in place: no second subscriber appears and
// no subscriber number is used.
TEST_P(WorkOrderStoreTest, WholeMovesKeepTheNumberAndTheSets)
{
    WorkOrderStore s(db());
    struct Case {
        const char* huHao;
        const char* type;
        int oldSets;
        // Moving and staying are the texts of the two count boxes. For 000003 they are 2 and 1
        // with 2 sets in all, so the staying count is ignored and he keeps 2.
        const char* moving;
        const char* staying;
        int setsAfter;
    } cases[] = {
        {"000001", "迁户", 1, "1", "1", 1}, // one set never splits
        {"000003", "转户", 2, "2", "1", 2}, // all sets move: whatever 主机数 the box shows
    };
    qint64 counter = 2;
    for (const Case& c : cases) {
        OrderEffect e = effectFor(QString::fromUtf8(c.huHao), QString::fromUtf8(c.type), c.oldSets, QString::fromUtf8(c.staying));
        e.movingText = QString::fromUtf8(c.moving);
        e.newName = QStringLiteral("新名") + c.huHao;
        e.newAddress = QStringLiteral("新址");
        // The plate is made from the subscriber number, P000001 and P000003, so the two cases
        // cannot collide on a plate.
        e.newPlate = QStringLiteral("P") + c.huHao;
        // counter++ gives each order its own starting number, so no case depends on taken numbers
        // being skipped.
        const SaveResult r = s.saveNew(orderFor(e.huHao, e.type), counter++, QStringLiteral("0000001"), e, {e.huHao, {}});
        // For a whole move the result reports the subscriber's own number as the new one.
        EXPECT_EQ(r.newHuHao, e.huHao) << c.type;
        EXPECT_EQ(r.notices, QStringList{QStringLiteral("已经更新用户资料! ")}) << c.type;
        EXPECT_EQ(field(db(), e.huHao, QStringLiteral("主机数")).toInt(), c.setsAfter) << c.type;
        EXPECT_EQ(field(db(), e.huHao, QStringLiteral("名称")).toString(), e.newName) << c.type;
        EXPECT_EQ(field(db(), e.huHao, QStringLiteral("有线牌号")).toString(), e.newPlate) << c.type;
    }
    // An untouched counter and still three subscribers show that neither case took the split path.
    EXPECT_EQ(liushuihao(db()), 42);
    EXPECT_EQ(count(db(), QStringLiteral("用户资料")), 3);
}

// The cases run in order on one database, and the last two build on each other: 000002 goes from 3
// sets to 2 by 报停 and from 2 to 5 by 增机, so oldSets follows the row.
TEST_P(WorkOrderStoreTest, ConnectionFlagEndDateAndSets)
{
    WorkOrderStore s(db());
    struct Case {
        const char* huHao;
        const char* type;
        int oldSets;
        const char* sets;
        int connectedAfter;
        int setsAfter;
        QStringList notices; // what the window tells once the unit has ended
    } cases[] = {
        {"000003", "复机", 2, "2", 1, 2, {QStringLiteral("为该用户复机成功！")}},
        {"000001", "报停", 1, "1", 0, 1, {QStringLiteral("用户'000001 ' 已经为报停状态!")}},
        {"000002", "报停", 3, "2", 1, 2, {}}, // several sets: the flag stays on
        {"000002", "增机", 2, "5", 1, 5, {}},
    };
    qint64 counter = 2;
    for (const Case& c : cases) {
        const OrderEffect e = effectFor(QString::fromUtf8(c.huHao), QString::fromUtf8(c.type), c.oldSets, QString::fromUtf8(c.sets));
        ASSERT_EQ(e.type, QString::fromUtf8(c.type));
        // Only a reconnection needs an answer from the user, the new end date. For the other types
        // the target is enough and the date stays unset.
        PreparedEffect p{e.huHao, {}};
        if (qstrcmp(c.type, "复机") == 0) {
            // Three answers are queued for one question: an empty one and one that is no date are
            // refused and asked again, and 2026-12-31 is accepted.
            tvtest::dialogs().type(QString()).type(QStringLiteral("明年")).type(QStringLiteral("2026-12-31"));
            p = prepareEffect(s, e, Clock::today());
            EXPECT_EQ(p.reconnectEnd, QDate(2026, 12, 31));
        }
        // The notices come back as data in the result, so the store opens no dialog while its
        // transaction is running.
        const SaveResult r = s.saveNew(orderFor(e.huHao, e.type), counter++, QStringLiteral("0000001"), e, p);
        EXPECT_EQ(r.notices, c.notices) << c.type << c.huHao;
        EXPECT_EQ(field(db(), e.huHao, QStringLiteral("接通状态")).toInt(), c.connectedAfter) << c.type << c.huHao;
        EXPECT_EQ(field(db(), e.huHao, QStringLiteral("主机数")).toInt(), c.setsAfter) << c.type << c.huHao;
    }
    // The date given in the dialog has replaced the seeded 2027-06-30.
    EXPECT_EQ(Db::readDate(field(db(), QStringLiteral("000003"), QStringLiteral("终止日期"))), QDate(2026, 12, 31));
    // The end-date question proposes the last day of this year, until a date is given; the store
    // itself shows nothing.
    const auto& shown = tvtest::dialogs().shown();
    // Three inputs, three dialogs, all from the one reconnection; a dialog shown by any of the
    // four saves would raise the count.
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& d : shown)
        EXPECT_EQ(d.text, QStringLiteral("录入终止日期:"));
}

// Cancelling differs from an invalid answer: the question is not repeated, and the caller is told
// through the cancelled flag so that it can leave out the save.
TEST_P(WorkOrderStoreTest, CancelledEndDatePromptAsksNoMore)
{
    WorkOrderStore s(db());
    tvtest::dialogs().cancelInput();
    const PreparedEffect p = prepareEffect(s, effectFor(QStringLiteral("000003"), QStringLiteral("复机"), 2, QStringLiteral("2")),
                                           Clock::today());
    EXPECT_TRUE(p.cancelled);
    EXPECT_EQ(tvtest::dialogs().shown().size(), 1u);
    // 000003 is seeded as not connected. He still is, since preparing writes nothing to his row
    // here.
    EXPECT_EQ(field(db(), QStringLiteral("000003"), QStringLiteral("接通状态")).toInt(), 0);
}

// Covers the two levels of the count check without a database: reading one text as a number, and
// then deciding which of the two counts matters for the order type.
TEST(SetCounts, WholeNumbersOfAtLeastZero)
{
    struct Read {
        const char* text;
        // The refused result is an empty optional, written as -1 in the table. That is unambiguous
        // because no accepted count is negative.
        int value; // -1: refused
    } reads[] = {{"0", 0}, {"3", 3}, {" 2 ", 2}, {"-1", -1}, {"2.5", -1}, {"abc", -1}, {"两台", -1}, {"", -1}, {"3台", -1}};
    // Blanks around a number are tolerated, so ' 2 ' reads as 2, but a unit behind it, as in 3台,
    // is not.
    for (const Read& r : reads) {
        const auto n = setCount(QString::fromUtf8(r.text));
        EXPECT_EQ(n ? *n : -1, r.value) << r.text;
    }

    const QString wrongSets = QStringLiteral("主机数必须是大于或等于0的整数!");
    const QString wrongMoving = QStringLiteral("新资料中主机数必须是大于或等于0的整数!");
    const QString outOfThree = QStringLiteral("新资料中主机数必须在1到3之间!");
    // The type selects the box. 增机, 复机 and 报停 are judged by the sets text, 迁户 and 转户 by the moving
    // text, and 开户 by neither, so it passes with abc in both. A moving count must also lie between
    // 1 and the sets he has: with 3 sets, 0 and 4 are refused while 3 is a whole move.
    struct Case {
        const char* type;
        int oldSets;
        const char* sets;
        const char* moving;
        // Names the box the problem belongs to. It is compared only for refused rows; in accepted
        // rows the value is just a filler.
        SetCountProblem::Box box;
        QString message; // empty: accepted
    } cases[] = {
        {"增机", 2, "-1", "", SetCountProblem::Sets, wrongSets},
        {"增机", 2, "2.5", "", SetCountProblem::Sets, wrongSets},
        {"复机", 2, "abc", "", SetCountProblem::Sets, wrongSets},
        {"报停", 2, "", "", SetCountProblem::Sets, wrongSets},
        {"报停", 2, "0", "", SetCountProblem::Sets, {}},
        {"增机", 2, "5", "abc", SetCountProblem::Sets, {}}, // the moved count is not this order's
        {"迁户", 3, "1", "-1", SetCountProblem::Moving, wrongMoving},
        {"转户", 3, "1", "2.5", SetCountProblem::Moving, wrongMoving},
        {"迁户", 3, "1", "x", SetCountProblem::Moving, wrongMoving},
        {"迁户", 3, "3", "0", SetCountProblem::Moving, outOfThree},  // a split that moves nothing
        {"迁户", 3, "0", "4", SetCountProblem::Moving, outOfThree},  // more than he has
        {"转户", 3, "1", "2", SetCountProblem::Moving, {}},
        {"迁户", 3, "3", "3", SetCountProblem::Moving, {}},          // all of them: he moves whole
        {"迁户", 1, "1", "1", SetCountProblem::Moving, {}},
        {"开户", 1, "abc", "abc", SetCountProblem::Sets, {}},
    };
    for (const Case& c : cases) {
        OrderEffect e;
        e.type = QString::fromUtf8(c.type);
        e.oldSets = c.oldSets;
        e.setsText = QString::fromUtf8(c.sets);
        e.movingText = QString::fromUtf8(c.moving);
        const auto problem = checkSetCounts(e);
        // The failure text spells out the whole case, since many rows share a type and a message.
        const QString where = QStringLiteral("%1 of %2: sets '%3' moving '%4'").arg(e.type).arg(c.oldSets).arg(e.setsText, e.movingText);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(problem) << where.toStdString();
            // An accepted case has no problem object, so the comparisons below must not be
            // reached.
            continue;
        }
        ASSERT_TRUE(problem) << where.toStdString();
        EXPECT_EQ(problem->box, c.box) << where.toStdString();
        EXPECT_EQ(problem->message, c.message) << where.toStdString();
    }
}

// The store applies the count rules itself, so a caller that did not run checkSetCounts first
// still cannot save a bad count.
TEST_P(WorkOrderStoreTest, RefusedSetCountsStoreNothing)
{
    WorkOrderStore s(db());
    struct Case {
        const char* huHao;
        const char* type;
        int oldSets;
        const char* sets;
        const char* moving;
    } cases[] = {
        {"000002", "增机", 3, "-1", ""},
        {"000002", "报停", 3, "2.5", ""},
        {"000002", "迁户", 3, "3", "0"},
        {"000002", "转户", 3, "0", "5"},
    };
    for (const Case& c : cases) {
        OrderEffect e = effectFor(QString::fromUtf8(c.huHao), QString::fromUtf8(c.type), c.oldSets, QString::fromUtf8(c.sets));
        e.movingText = QString::fromUtf8(c.moving);
        // N1 is free, so the two move cases fail on their counts and not on a duplicate plate.
        e.newPlate = QStringLiteral("N1");
        try {
            // Every case can start at order number 2, because a refused save leaves that number
            // unused.
            s.saveNew(orderFor(e.huHao, e.type), 2, QStringLiteral("0000001"), e, {e.huHao, {}});
            ADD_FAILURE() << "stored: " << c.type << " " << c.sets << " " << c.moving;
        } catch (const AppError& err) {
            // A count out of range, such as 0 or 5 of 3 sets, is reported with the same error
            // number as a text that is no number, such as 2.5.
            EXPECT_EQ(err.number(), ErrNo::Conversion) << c.type;
        }
    }
    // Checked once after all the cases: a single row, split or used counter value from any of them
    // would show here.
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("用户资料")), 3);
    EXPECT_EQ(liushuihao(db()), 42);
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 3);
}

// The optional second argument names a subscriber whose own row is left out of the search. An edit
// passes it so that keeping one's plate is no conflict; a new row leaves it out.
TEST_P(WorkOrderStoreTest, PlateOwner)
{
    WorkOrderStore s(db());
    // A stored row with an empty plate is needed here: without it the last check would pass even
    // if empty plates were compared like others.
    addSubscriber(db(), {"000009", "空牌", "", "城东", "东街9号", "5559", "居民"});
    EXPECT_EQ(s.plateOwner(QStringLiteral("A2")), std::optional<QString>(QStringLiteral("000002"))); // a new row: even his own
    EXPECT_FALSE(s.plateOwner(QStringLiteral("A2"), QStringLiteral("000002")));                    // his own row keeps it
    EXPECT_EQ(s.plateOwner(QStringLiteral("A3"), QStringLiteral("000002")), std::optional<QString>(QStringLiteral("000003")));
    EXPECT_FALSE(s.plateOwner(QStringLiteral("N7")));
    EXPECT_FALSE(s.plateOwner(QString())); // an empty plate is never taken
}

TEST_P(WorkOrderStoreTest, SearchesIgnoreCase)
{
    WorkOrderStore s(db());
    // Latin letters are needed, because the seeded Chinese names have no upper and lower case to
    // tell apart.
    addSubscriber(db(), {"000011", "Zhang Wei", "Z1", "城北", "North Rd 5", "7771", "居民"});
    db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"名称\", \"地址\") VALUES (?, ?, ?, ?, ?)"),
              {QStringLiteral("0001"), QStringLiteral("000011"), QStringLiteral("迁户"), QStringLiteral("Zhang Wei"), QStringLiteral("North Rd 5")});
    db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"名称\", \"地址\") VALUES (?, ?, ?, ?, ?)"),
              {QStringLiteral("AB_7"), QStringLiteral("000001"), QStringLiteral("开户"), QStringLiteral("张三"), QStringLiteral("东街1号")});
    bool capped = false;
    // Part of a name, the whole name in capitals and mixed case must all find the same row, for
    // subscribers and for orders alike.
    for (const char* typed : {"zhang", "ZHANG WEI", "wEi"}) {
        const auto users = s.searchSubscribers(QString::fromUtf8(typed), 1000, &capped);
        ASSERT_EQ(users.size(), 1) << typed;
        EXPECT_EQ(users[0].huHao, QStringLiteral("000011")) << typed;
        const auto orders = s.searchOrders(QString::fromUtf8(typed), 10000, &capped);
        ASSERT_EQ(orders.size(), 1) << typed;
        EXPECT_EQ(orders[0].number, QStringLiteral("0001")) << typed;
    }
    EXPECT_EQ(s.searchSubscribers(QStringLiteral("north rd"), 1000, &capped).size(), 1); // the address, in turn
    // The number, in any case; a typed _ stays a literal character.
    const auto byNumber = s.searchOrders(QStringLiteral("ab_"), 10000, &capped);
    ASSERT_EQ(byNumber.size(), 1);
    EXPECT_EQ(byNumber[0].number, QStringLiteral("AB_7"));
    // As a wildcard the underscore would stand for the B, and a_ would match AB_7. Taken
    // literally, it finds nothing, as no field holds an a directly before an underscore.
    EXPECT_TRUE(s.searchOrders(QStringLiteral("a_"), 10000, &capped).isEmpty());
}

// The effect asks for 9 sets, a value unlike the stored 1, so that a write by mistake would be
// visible. The order itself is still stored.
TEST_P(WorkOrderStoreTest, OpeningChangesNothing)
{
    WorkOrderStore s(db());
    s.saveNew(orderFor(QStringLiteral("000001"), QStringLiteral("开户")), 2, QStringLiteral("0000001"),
              effectFor(QStringLiteral("000001"), QStringLiteral("开户"), 1, QStringLiteral("9")), {});
    EXPECT_EQ(field(db(), QStringLiteral("000001"), QStringLiteral("主机数")).toInt(), 1);
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 1);
}

// Target and order may name different subscribers: the key typed decides whose connection is
// switched, while huHao stays the one the order was started on.
TEST_P(WorkOrderStoreTest, PlateKeySwitchesThatSubscriber)
{
    WorkOrderStore s(db());
    // The order was started on 000002, but the key typed is 000001's plate: that one is switched.
    OrderEffect e = effectFor(QStringLiteral("000002"), QStringLiteral("报停"), 1, QStringLiteral("1"));
    e.key = QStringLiteral("A1");
    const PreparedEffect p = prepareEffect(s, e, Clock::today());
    // prepareEffect resolves the plate A1 to the number 000001, and saveNew is handed this target
    // rather than the typed key.
    EXPECT_EQ(p.target, QStringLiteral("000001"));
    // A reconnection finds him by his plate too.
    tvtest::dialogs().type(QStringLiteral("2026-12-31"));
    // The effect names 000003, but the key again decides. The end date had to be queued first,
    // because a reconnection asks for it during preparation.
    OrderEffect r = effectFor(QStringLiteral("000003"), QStringLiteral("复机"), 2, QStringLiteral("2"));
    r.key = QStringLiteral("A1");
    EXPECT_EQ(prepareEffect(s, r, Clock::today()).target, QStringLiteral("000001"));
}

// Three failures at different depths: before the transaction, inside it after earlier writes, and
// on the count text.
TEST_P(WorkOrderStoreTest, FailedEffectLeavesNothing)
{
    WorkOrderStore s(db());
    // A reconnection whose key matches nobody: told twice, then the save fails as a whole.
    OrderEffect e = effectFor(QStringLiteral("000003"), QStringLiteral("复机"), 2, QStringLiteral("2"));
    e.key = QStringLiteral("nobody");
    // One answer for each of the two message boxes.
    tvtest::dialogs().answer(Answer::OK).answer(Answer::OK);
    try {
        // The key is looked up during preparation, so an unknown one fails before saveNew is ever
        // called.
        prepareEffect(s, e, Clock::today());
        FAIL() << "no error";
    } catch (const AppError& err) {
        EXPECT_EQ(err.number(), ErrNo::NoCurrentRecord);
    }
    EXPECT_EQ(tvtest::dialogs().messages(),
              QStringList({QStringLiteral("没有找到户号为'nobody'的用户，不能更新其接通状态!"), QStringLiteral("请记下编号为 'nobody' 无法重置其接通状态!")}));
    EXPECT_EQ(tvtest::dialogs().beeps(), 1);

    // A split whose new plate is taken: the order, the old row's sets and the counter roll back.
    OrderEffect m = effectFor(QStringLiteral("000002"), QStringLiteral("迁户"), 3, QStringLiteral("1"));
    m.movingText = QStringLiteral("2");
    // A1 belongs to 000001. The counts are valid, 2 of 3 moving, so the save gets as far as the
    // new row before it fails.
    m.newPlate = QStringLiteral("A1");
    try {
        s.saveNew(orderFor(m.huHao, m.type), 2, QStringLiteral("0000001"), m, {m.huHao, {}});
        FAIL() << "no error";
    } catch (const AppError& err) {
        EXPECT_EQ(err.number(), ErrNo::DuplicateKey);
    }
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("用户资料")), 3);
    EXPECT_EQ(liushuihao(db()), 42);
    // Still 3, not the 1 that would stay after the split: the old row's change has gone with the
    // failed insert.
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 3);

    // A set count that is no number is a conversion error, and nothing is stored either.
    try {
        s.saveNew(orderFor(QStringLiteral("000002"), QStringLiteral("增机")), 2, QStringLiteral("0000001"),
                  effectFor(QStringLiteral("000002"), QStringLiteral("增机"), 3, QStringLiteral("两台")), {QStringLiteral("000002"), {}});
        FAIL() << "no error";
    } catch (const AppError& err) {
        EXPECT_EQ(err.number(), ErrNo::Conversion);
    }
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
}

TEST_P(WorkOrderStoreTest, EditWritesSetsOnlyWhenAsked)
{
    WorkOrderStore s(db());
    // The order row is saved as 复机 while the effect is of type 开户, so an editable order exists and
    // the subscriber keeps his three sets and his flag.
    s.saveNew(orderFor(QStringLiteral("000002"), QStringLiteral("复机")), 2, QStringLiteral("0000001"),
              effectFor(QStringLiteral("000002"), QStringLiteral("开户"), 3, QStringLiteral("3")), {});
    const WorkOrder loaded = *s.order(QStringLiteral("0000002"));
    WorkOrder o = loaded;
    o.contact = QStringLiteral("联系");
    // Without a subscriber and a count the edit touches the order row alone.
    s.updateOrder(loaded, o);
    EXPECT_EQ(s.order(o.number)->contact, QStringLiteral("联系"));
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 3);
    // The first argument must be the row as it is stored now. The contact was changed above, so
    // passing loaded again would count as a change made by somebody else.
    s.updateOrder(o, o, QStringLiteral("000002"), QStringLiteral("4"));
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 4);
}

// An edit of an order another desk stored its edit of meanwhile writes nothing: neither the row
// nor the subscriber's sets.
TEST_P(WorkOrderStoreTest, AnEditOfAnOrderChangedMeanwhileStoresNothing)
{
    WorkOrderStore s(db());
    s.saveNew(orderFor(QStringLiteral("000002"), QStringLiteral("复机")), 2, QStringLiteral("0000001"),
              effectFor(QStringLiteral("000002"), QStringLiteral("开户"), 3, QStringLiteral("3")), {});
    const WorkOrder loaded = *s.order(QStringLiteral("0000002"));
    {
        // A second connection to the same database plays the other desk. The block ends its life
        // before the first connection goes on.
        const std::unique_ptr<Db> other = temp().openAnother();
        WorkOrderStore b(*other);
        WorkOrder theirs = loaded;
        theirs.contact = QStringLiteral("乙");
        b.updateOrder(loaded, theirs);
    }
    WorkOrder mine = loaded;
    mine.remark = QStringLiteral("甲");
    // The two edits touch different fields, contact and remark, yet the second is refused: the
    // stored row no longer equals loaded, and that comparison covers the contact too.
    EXPECT_THROW(s.updateOrder(loaded, mine, QStringLiteral("000002"), QStringLiteral("4")), OrderChanged);
    EXPECT_EQ(s.order(loaded.number)->contact, QStringLiteral("乙"));
    EXPECT_TRUE(s.order(loaded.number)->remark.isEmpty());
    // The requested 4 was not written, so the sets belong to the same unit as the order row.
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 3);
}

// A text search tries one field after another and stops at the first that matches anything, so
// results from different fields are not mixed.
TEST_P(WorkOrderStoreTest, SubscriberLookups)
{
    WorkOrderStore s(db());
    addSubscriber(db(), {"000010", "东街张", "B1", "城西", "北街", "7770", "居民"});
    EXPECT_EQ(s.subscriberByHuHao(QStringLiteral("000001"))->name, QStringLiteral("张三"));
    EXPECT_EQ(s.subscriberByPlate(QStringLiteral("A3"))->huHao, QStringLiteral("000003"));
    // Starts as true to show that the search sets the flag to false itself and does not merely
    // leave it alone.
    bool capped = true;
    // 名称 first: "东街" is in an address too, but a name has it.
    auto rows = s.searchSubscribers(QStringLiteral("东街"), 1000, &capped);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].huHao, QStringLiteral("000010"));
    EXPECT_FALSE(capped);
    // No name has it: the region search answers and the later ones are not tried.
    rows = s.searchSubscribers(QStringLiteral("城东"), 1000, &capped);
    // 000001 and 000003 are in 城东. The extra subscriber is in 城西 and stays out.
    ASSERT_EQ(rows.size(), 2);
    // Typed wildcards are literal.
    EXPECT_TRUE(s.searchSubscribers(QStringLiteral("%"), 1000, &capped).isEmpty());
    // Three phones contain 555, 5551 to 5553, and the limit is 2, so two rows come back and the
    // flag reports that more exist.
    rows = s.searchSubscribers(QStringLiteral("555"), 2, &capped); // only the phones have it
    EXPECT_EQ(rows.size(), 2);
    EXPECT_TRUE(capped);
}

TEST_P(WorkOrderStoreTest, OrderSearchTriesTheFieldsInTurn)
{
    WorkOrderStore s(db());
    // Inserts rows directly instead of through saveNew, because the tests need fixed numbers and
    // one name that is missing.
    auto add = [&](const char* number, const char* name, const char* type, const char* address) {
        WorkOrder o = orderFor(QStringLiteral("000001"), QString::fromUtf8(type));
        o.number = QString::fromUtf8(number);
        o.name = QString::fromUtf8(name);
        o.address = QString::fromUtf8(address);
        // A null pointer becomes SQL NULL, not an empty string. The search with empty text below
        // depends on that difference.
        db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"名称\", \"地址\") VALUES (?, ?, ?, ?, ?)"),
                  {o.number, o.huHao, o.type, name ? QVariant(o.name) : QVariant(), o.address});
    };
    add("0001", "张东", "迁户", "西街");
    add("0002", "李四", "报停", "东街");
    add("0003", nullptr, "迁户", "南街");
    bool capped = false;
    auto rows = s.searchOrders(QStringLiteral("东"), 10000, &capped);
    ASSERT_EQ(rows.size(), 1); // the name, though an address has it too
    EXPECT_EQ(rows[0].number, QStringLiteral("0001"));
    rows = s.searchOrders(QStringLiteral("迁户"), 10000, &capped);
    // No name contains 迁户, so the type answers, and that includes 0003, which has no name.
    EXPECT_EQ(rows.size(), 2);
    rows = s.searchOrders(QString(), 10000, &capped);
    // Empty text matches 0001 and 0002 by name. The NULL name of 0003 does not match, and as the
    // name search found rows, no other field is tried.
    EXPECT_EQ(rows.size(), 2); // every order with a name
    rows = s.searchOrders(QStringLiteral("0003"), 10000, &capped);
    ASSERT_EQ(rows.size(), 1);
    // The NULL name reads back as an empty string, so callers need no separate case for it.
    EXPECT_EQ(rows[0].name, QString());
    rows = s.searchOrders(QString(), 1, &capped);
    EXPECT_EQ(rows.size(), 1);
    // Two orders match and the limit is 1, so the flag is set.
    EXPECT_TRUE(capped);
    // Deleting and walking on.
    EXPECT_EQ(s.nextOrder(QStringLiteral("0001"))->number, QStringLiteral("0002"));
    // 0003 is the highest number, so walking on ends with an empty result rather than starting
    // over.
    EXPECT_FALSE(s.nextOrder(QStringLiteral("0003")));
    s.deleteAll();
    EXPECT_FALSE(s.firstOrder());
}

// The TEST_P tests above run only through this instantiation, once per database; the plain TEST
// ones need none.
TV_INSTANTIATE_DB_TEST(WorkOrderStoreTest);
