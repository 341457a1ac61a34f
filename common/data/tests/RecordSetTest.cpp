// The client-side recordset on both backends: cursor, find, bookmarks and written-through edits.

#include "RecordSet.h"
#include "AppError.h"
#include "TestDb.h"

using tv::AppError;
using tv::EditMode;
using tv::RecordSet;
namespace ErrNo = tv::ErrNo;

namespace {

// Gives each case the same three subscribers in a new order-free table, and lets the same test
// bodies run over rows held in memory or read by pages. Cases rely on 000001, 000002 and 000003
// standing at positions 0, 1 and 2.
class RecordSetTest : public tvtest::DbTest {
protected:
    void SetUp() override {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the inserts below would run all the same.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Three regions and three subscribers; the second subscriber has no name.
        for (const char* r : {"城区", "东乡", "西乡"})
            db().execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"),
                         {QString::fromUtf8(r)});
        addUser(QStringLiteral("000001"), QStringLiteral("张三"), QStringLiteral("城区"), QDate(2003, 12, 31),
                1);
        addUser(QStringLiteral("000002"), QVariant(), QStringLiteral("东乡"), QDate(2004, 6, 30), 0);
        // An invalid QDate stands for a missing end date; the tests expect it to be stored as
        // Null.
        addUser(QStringLiteral("000003"), QStringLiteral("李四"), QStringLiteral("城区"), QDate(), 1);
    }
    // bindDate puts the date into the form the backend takes. Every subscriber gets the same fee,
    // 12.5, which the value test expects as 1250 fen and as the text "12.5".
    void addUser(const QString& no, const QVariant& name, const QString& area, const QDate& end, int state) {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"终止日期\", "
                                    "\"接通状态\", \"主机维护费\") "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {no, name, area, db().bindDate(end), state, QStringLiteral("12.5")});
    }
    // The "Paged" instantiation runs every case over the table read by pages.
    static bool paged() {
        // The suite name begins with the instantiation prefix, as in "Paged/RecordSetTest". rfind
        // with position 0 can match only at the start, so this is a plain "starts with" test.
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        return suite.rfind("Paged/", 0) == 0;
    }
    // Both forms must give the rows in 户号 order, as the tests name rows by position. The last
    // argument of the in-memory form is the table that edits are written to; a set opened without
    // it refuses addNew.
    RecordSet users() {
        if (paged())
            return RecordSet::openPaged(db(), QStringLiteral("用户资料"));
        return RecordSet(db(), QStringLiteral("SELECT * FROM \"用户资料\" ORDER BY \"户号\""), {},
                         QStringLiteral("用户资料"));
    }
    // Asks the database and not a recordset, so a test can tell a row that was stored from one
    // that is merely held.
    int count(const QString& table) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM ") + tv::qid(table)).toInt();
    }
};

// Positions run from 0 to recordCount - 1, and EOF reads as -1. One step beyond either end is
// allowed and sets eof or bof; a second step the same way throws.
TEST_P(RecordSetTest, CursorMovesLikeARecordset) {
    RecordSet rs = users();
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("000001"));

    rs.moveLast();
    EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("000003"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    // A try block is used where the error number matters, as EXPECT_THROW checks only the type.
    // FAIL catches the case where nothing is thrown.
    try {
        rs.value(QStringLiteral("户号"));
        FAIL() << "read at EOF";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::NoCurrentRecord);
    }
    EXPECT_THROW(rs.moveNext(), AppError);
    // From EOF a step back lands on the last row, index 2 of three.
    rs.movePrevious();
    EXPECT_EQ(rs.absolutePosition(), 2);
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_THROW(rs.movePrevious(), AppError);

    // The cursor is at BOF here, and a valid position brings it back onto a row.
    rs.setAbsolutePosition(1);
    EXPECT_EQ(rs.text(QStringLiteral("区域")), QStringLiteral("东乡"));
    // With three rows the highest position is 2, so 3 is the first bad one.
    EXPECT_THROW(rs.setAbsolutePosition(3), AppError);
    EXPECT_EQ(rs.absolutePosition(), 1) << "a bad position leaves the row";
    EXPECT_THROW(rs.value(QStringLiteral("没有这个字段")), AppError);

    // No 户号 equals "x". An empty set is at both ends at once, and moveFirst on it must not throw,
    // so callers can loop until eof without testing the count first.
    RecordSet none(db(), QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"户号\" = ?"),
                   {QStringLiteral("x")});
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_TRUE(none.bof());
    EXPECT_TRUE(none.eof());
    none.moveFirst();
    EXPECT_TRUE(none.eof());
}

// The backends may store dates, money and flags differently; the recordset has to hand out the
// same types and texts for both.
TEST_P(RecordSetTest, ValuesReadTheSameOnBothBackends) {
    RecordSet rs = users();
    EXPECT_EQ(rs.value(QStringLiteral("终止日期")), QVariant(QDate(2003, 12, 31)));
    // 12.5 is 1250 fen, while the text form keeps no padding zero, so it is "12.5" and not
    // "12.50".
    EXPECT_EQ(rs.money(QStringLiteral("主机维护费")), tv::Money::fen(1250));
    EXPECT_EQ(rs.text(QStringLiteral("主机维护费")), QStringLiteral("12.5"));
    EXPECT_EQ(rs.value(QStringLiteral("接通状态")), QVariant(1));
    EXPECT_EQ(rs.fieldKind(QStringLiteral("终止日期")), tv::FieldKind::Date);
    EXPECT_EQ(rs.fieldNames().first(), QStringLiteral("户号"));
    rs.moveNext();
    // text gives an empty string for a Null, so only isNull tells a missing name from an empty
    // one.
    EXPECT_TRUE(rs.isNull(QStringLiteral("名称")));
    EXPECT_EQ(rs.text(QStringLiteral("名称")), QString());
    rs.moveNext();
    EXPECT_TRUE(rs.isNull(QStringLiteral("终止日期")));
    EXPECT_FALSE(rs.date(QStringLiteral("终止日期")).isValid());

    RecordSet sys = RecordSet::openTable(db(), QStringLiteral("SysUser"));
    EXPECT_TRUE(sys.flag(QStringLiteral("用户管理")));
    EXPECT_EQ(sys.value(QStringLiteral("安全控制")), QVariant(true));
}

// findFirst searches from the start wherever the cursor is, findNext from the row after the
// current one. For 城区 this gives 000001, then 000003, then nothing, and the failed search leaves
// the cursor at EOF.
TEST_P(RecordSetTest, FindAndBookmarks) {
    RecordSet rs = users();
    EXPECT_TRUE(rs.findFirst(QStringLiteral("区域"), QStringLiteral("城区")));
    EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("000001"));
    EXPECT_TRUE(rs.findNext(QStringLiteral("区域"), QStringLiteral("城区")));
    EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("000003"));
    EXPECT_FALSE(rs.findNext(QStringLiteral("区域"), QStringLiteral("城区")));
    EXPECT_TRUE(rs.eof());

    EXPECT_TRUE(rs.findFirst(QStringLiteral("终止日期"), QStringLiteral("2004-06-30")))
        << "a date found by its text";
    EXPECT_EQ(rs.absolutePosition(), 1);
    // Only 000002 was added with state 0, so the match must be at position 1.
    EXPECT_TRUE(rs.findFirst(QStringLiteral("接通状态"), 0));
    EXPECT_EQ(rs.absolutePosition(), 1);
    // "00000" begins all three numbers, so a prefix match would wrongly succeed here.
    EXPECT_FALSE(rs.findFirst(QStringLiteral("户号"), QStringLiteral("00000"))) << "texts match exactly";
    EXPECT_FALSE(rs.findFirst(QStringLiteral("户号"), 1)) << "a number is not the text 000001";

    // The predicate form gets a Row, which is called with a field name to read a value, so
    // conditions other than equality can be searched.
    EXPECT_TRUE(rs.findFirst(
        [](const RecordSet::Row& r) { return r(QStringLiteral("名称")).toString().contains(u'四'); }));
    // For a table with a key the bookmark is the key value, not a position. It therefore still
    // finds the row after the cursor has moved.
    const QVariant mark = rs.bookmark();
    EXPECT_EQ(mark, QVariant(QStringLiteral("000003")));
    rs.moveFirst();
    EXPECT_TRUE(rs.moveToBookmark(mark));
    EXPECT_EQ(rs.text(QStringLiteral("名称")), QStringLiteral("李四"));
    EXPECT_FALSE(rs.moveToBookmark(QStringLiteral("999999")));
    EXPECT_EQ(rs.absolutePosition(), 2) << "an unknown bookmark leaves the row";

    // The backward search from position 2 has to stop at 东乡 in position 1.
    rs.moveLast();
    EXPECT_TRUE(rs.findPrevious(
        [](const RecordSet::Row& r) { return r(QStringLiteral("区域")).toString() == u"东乡"; }));
    EXPECT_EQ(rs.absolutePosition(), 1);
}

// Goes through a cancelled add, a saved add, an edit and two deletes on one recordset, then opens
// a second one to see what really reached the table.
TEST_P(RecordSetTest, AddEditDeleteAreWrittenThrough) {
    RecordSet rs = users();
    rs.setAbsolutePosition(1);
    rs.addNew();
    EXPECT_EQ(rs.editMode(), EditMode::Adding);
    rs.setValue(QStringLiteral("户号"), QStringLiteral("000004"));
    rs.setValue(QStringLiteral("名称"), QStringLiteral("王五"));
    rs.setValue(QStringLiteral("报装日期"), QDate(2003, 11, 13));
    // 1234567 fen is 12345.67, passed as a Money value inside the QVariant.
    rs.setValue(QStringLiteral("主机初装费"), QVariant::fromValue(tv::Money::fen(1234567)));
    rs.cancelUpdate();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(rs.absolutePosition(), 1) << "cancel returns to the row it left";
    EXPECT_EQ(rs.recordCount(), 3);

    // The same number is entered again after the cancel. Had the cancelled row been stored, this
    // update would fail as a duplicate.
    rs.addNew();
    rs.setValue(QStringLiteral("户号"), QStringLiteral("000004"));
    rs.setValue(QStringLiteral("名称"), QStringLiteral("王五"));
    rs.setValue(QStringLiteral("报装日期"), QDate(2003, 11, 13));
    rs.setValue(QStringLiteral("主机初装费"), QVariant::fromValue(tv::Money::fen(1234567)));
    rs.update();
    EXPECT_EQ(rs.recordCount(), 4);
    // After a saved add the cursor stands on the new row.
    EXPECT_EQ(rs.text(QStringLiteral("名称")), QStringLiteral("王五"));

    ASSERT_TRUE(rs.findFirst(QStringLiteral("户号"), QStringLiteral("000001")));
    rs.edit();
    rs.setValue(QStringLiteral("终止日期"), QDate(2004, 12, 31));
    // An empty QVariant clears the field to Null; the second recordset below checks that it was
    // stored so.
    rs.setValue(QStringLiteral("名称"), QVariant());
    EXPECT_EQ(rs.value(QStringLiteral("终止日期")), QVariant(QDate(2004, 12, 31)))
        << "pending value is read back";
    rs.update();

    // The set now holds 000001 to 000004, so position 1 is 000002. After the delete the same
    // position holds 000003.
    rs.setAbsolutePosition(1);
    rs.remove();
    EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("000003")) << "stands on the row that followed";
    // The last row is 000004, and no row follows it, so the delete leaves the cursor at EOF.
    rs.moveLast();
    rs.remove();
    EXPECT_TRUE(rs.eof());

    // Read anew from the table: only 000001 and 000003 are left, and fields the edit did not set
    // keep their values.
    RecordSet again = users();
    ASSERT_EQ(again.recordCount(), 2);
    EXPECT_TRUE(again.isNull(QStringLiteral("名称")));
    EXPECT_EQ(again.date(QStringLiteral("终止日期")), QDate(2004, 12, 31));
    EXPECT_EQ(again.text(QStringLiteral("区域")), QStringLiteral("城区")) << "unchanged fields untouched";
    again.moveNext();
    EXPECT_EQ(again.text(QStringLiteral("户号")), QStringLiteral("000003"));
}

// The pending row is kept apart from the cursor. Moving the cursor shows stored rows, while
// setValue and update go on working on the pending row until it is saved or dropped.
TEST_P(RecordSetTest, APendingRowBelongsToTheWindowThatStartedIt) {
    const QString no = QStringLiteral("户号"), name = QStringLiteral("名称");
    RecordSet rs = users();

    // An edit started on 000001; another reader pages through the set meanwhile.
    rs.edit();
    rs.setValue(name, QStringLiteral("改名"));
    QStringList seen;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        seen << rs.text(no) + QLatin1Char(':') + rs.text(name);
    EXPECT_EQ(seen, (QStringList{"000001:张三", "000002:", "000003:李四"})) << "stored rows, not the edit";
    EXPECT_FALSE(rs.onPendingRow());
    // The save goes to the row the edit started on, wherever the cursor stands.
    rs.setAbsolutePosition(2);
    // The cursor stands on 000003, but the edit begun on 000001 is still open, so the address
    // belongs to 000001. The checks on the last row below prove that 000003 got neither value.
    rs.setValue(QStringLiteral("地址"), QStringLiteral("新街"));
    rs.moveLast();
    rs.update();
    // update takes the cursor back to the row it saved.
    EXPECT_EQ(rs.text(no), QStringLiteral("000001"));
    RecordSet after = users();
    EXPECT_EQ(after.text(name), QStringLiteral("改名"));
    EXPECT_EQ(after.text(QStringLiteral("地址")), QStringLiteral("新街"));
    after.moveLast();
    EXPECT_EQ(after.text(name), QStringLiteral("李四"));
    EXPECT_TRUE(after.isNull(QStringLiteral("地址")));

    // A new entry is not what other readers find at any position.
    rs.addNew();
    rs.setValue(no, QStringLiteral("000004"));
    seen.clear();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        seen << rs.text(no);
    EXPECT_EQ(seen, (QStringList{"000001", "000002", "000003"}));
    // The walk above ended at EOF; this call puts the cursor on the unsaved row again, so its
    // entered values can be read.
    rs.returnToPending();
    EXPECT_EQ(rs.text(no), QStringLiteral("000004"));
    // The cursor is moved off the new row once more, so that update has to store it from elsewhere
    // and then stand on it.
    rs.moveFirst();
    rs.update();
    EXPECT_EQ(rs.text(no), QStringLiteral("000004"));
    EXPECT_EQ(count(QStringLiteral("用户资料")), 4);

    // Deleting another row under a pending edit keeps the edit on its own row.
    rs.setAbsolutePosition(2);
    // Position 2 is 000003. Deleting 000001 moves it to position 1, so an edit remembered by its
    // old index would be saved to 000004 instead.
    rs.edit();
    rs.setValue(name, QStringLiteral("李四改"));
    rs.moveFirst();
    rs.remove(); // 000001
    rs.update();
    // Read by key in a separate set, so the result does not depend on positions in rs.
    RecordSet last(db(), QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"户号\" = ?"), {QStringLiteral("000003")});
    EXPECT_EQ(last.text(name), QStringLiteral("李四改"));
    EXPECT_EQ(count(QStringLiteral("用户资料")), 3);
}

// A refused save must lose nothing the user typed: the mode stays, the row stays pending, and a
// corrected value can be saved with a second update.
TEST_P(RecordSetTest, FailedUpdateKeepsThePendingRow) {
    RecordSet rs = users();
    rs.addNew();
    rs.setValue(QStringLiteral("户号"), QStringLiteral("000001")); // taken
    try {
        rs.update();
        FAIL() << "duplicate stored";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::DuplicateKey);
    }
    EXPECT_EQ(rs.editMode(), EditMode::Adding);
    // The pending row is not counted until it is stored.
    EXPECT_EQ(rs.recordCount(), 3);
    // Only the number is set again; the same pending row then goes in as the fourth.
    rs.setValue(QStringLiteral("户号"), QStringLiteral("000005"));
    rs.update();
    EXPECT_EQ(count(QStringLiteral("用户资料")), 4);

    rs.moveFirst();
    // setValue without a prior edit starts one by itself, hence the Editing mode at the end. The
    // wrong text is accepted here and refused only by update, with a conversion error; a throw
    // from setValue would fall outside the try block.
    rs.setValue(QStringLiteral("主机数"), QStringLiteral("两台"));
    try {
        rs.update();
        FAIL() << "text stored in a number column";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Conversion);
    }
    EXPECT_EQ(rs.editMode(), EditMode::Editing);
}

// With no key to name a row, a save or delete still has to touch exactly one row, even when
// another row has the same values.
TEST_P(RecordSetTest, TablesWithoutKeyChangeOneRowAtATime) {
    RecordSet sys = RecordSet::openTable(db(), QStringLiteral("System"));
    ASSERT_EQ(sys.recordCount(), 1);
    sys.setValue(QStringLiteral("liushuihao"), 38);
    sys.setValue(QStringLiteral("Month"), 311);
    sys.setValue(QStringLiteral("Date"), QDate(2003, 11, 13));
    sys.update();
    // Reads the row again from the table, so the checks see stored values and not the copy just
    // edited.
    sys.requery();
    EXPECT_EQ(sys.integer(QStringLiteral("liushuihao")), 38);
    EXPECT_EQ(sys.date(QStringLiteral("Date")), QDate(2003, 11, 13));

    // Two identical log rows: deleting one leaves the other.
    RecordSet log = RecordSet::openTable(db(), QStringLiteral("上机日志"));
    // Both passes write the same four values, so the rows can't be told apart by their contents.
    for (int i = 0; i < 2; ++i) {
        log.addNew();
        log.setValue(QStringLiteral("操作员"), QStringLiteral("管理员"));
        log.setValue(QStringLiteral("操作"), QStringLiteral("交接班"));
        log.setValue(QStringLiteral("是否完成"), true);
        log.setValue(QStringLiteral("时间"), QDateTime(QDate(2003, 11, 13), QTime(8, 30)));
        log.update();
    }
    log.moveFirst();
    // A delete that compared column values alone would take both rows, and the count below would
    // be 0.
    log.remove();
    EXPECT_EQ(count(QStringLiteral("上机日志")), 1);
    log.requery();
    EXPECT_EQ(log.dateTime(QStringLiteral("时间")), QDateTime(QDate(2003, 11, 13), QTime(8, 30)));
    EXPECT_TRUE(log.flag(QStringLiteral("是否完成")));
}

// A recordset is a view from the time it was read: a row added through a second connection leaves
// the count at 3 until requery makes it 4.
TEST_P(RecordSetTest, RequeryShowsOtherWorkstationsRows) {
    RecordSet rs = users();
    EXPECT_EQ(rs.recordCount(), 3);
    auto other = temp().openAnother();
    other->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\") VALUES (?)"),
                   {QStringLiteral("000009")});
    EXPECT_EQ(rs.recordCount(), 3);
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 4);

    // This set names no table to write to, so starting a new row throws at once and not at update.
    RecordSet readOnly(db(), QStringLiteral("SELECT \"户号\" FROM \"用户资料\""));
    EXPECT_THROW(readOnly.addNew(), AppError);
}

// Reading one row again must refresh, add or drop that row alone. The table is changed behind the
// back of rs, and rereadRow is then called for a changed, a new, a deleted and a renumbered row in
// turn.
TEST_P(RecordSetTest, RereadRowReadsThatRowAloneAsStoredNow) {
    RecordSet rs = users();
    // These statements go through the test's own connection; what matters is that rs is not told
    // about them.
    auto other = [&](const QString& sql) { db().execute(sql); };
    // Another workstation changes one row, adds one, deletes one and renumbers one.
    other(QStringLiteral("UPDATE \"用户资料\" SET \"名称\" = '王五' WHERE \"户号\" = '000002'"));
    addUser(QStringLiteral("000004"), QStringLiteral("赵六"), QStringLiteral("西乡"), QDate(2005, 1, 31), 1);
    other(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = '000003'"));
    other(QStringLiteral("UPDATE \"用户资料\" SET \"户号\" = '000009' WHERE \"户号\" = '000001'"));

    // The return value says whether the row still exists. If it does, the cursor stands on it, so
    // text can be read straight away.
    ASSERT_TRUE(rs.rereadRow(QStringLiteral("户号"), QStringLiteral("000002")));
    EXPECT_EQ(rs.text(QStringLiteral("名称")), QStringLiteral("王五"));
    EXPECT_EQ(rs.text(QStringLiteral("区域")), QStringLiteral("东乡"));
    // Only the in-memory set is held to its old copies. A set read by pages may fetch the other
    // rows again and show the changes sooner.
    if (!paged()) {
        EXPECT_EQ(rs.recordCount(), 3) << "the other rows are not read again";
        rs.moveFirst();
        EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("000001")) << "an untouched copy stays as read";
    }

    // A row that came since: added to the set and stood on.
    ASSERT_TRUE(rs.rereadRow(QStringLiteral("户号"), QStringLiteral("000004")));
    EXPECT_EQ(rs.text(QStringLiteral("名称")), QStringLiteral("赵六"));

    // A row gone: its copy is dropped, and the position stays on the row it was on.
    rs.moveFirst();
    // Taken from the set and not written as a fixed number: the in-memory copy still begins with
    // 000001, while the table itself now begins with 000002.
    const QString first = rs.text(QStringLiteral("户号"));
    EXPECT_FALSE(rs.rereadRow(QStringLiteral("户号"), QStringLiteral("000003")));
    ASSERT_TRUE(rs.hasCurrent());
    EXPECT_EQ(rs.text(QStringLiteral("户号")), first);
    EXPECT_FALSE(rs.findFirst(QStringLiteral("户号"), QStringLiteral("000003")));

    // Found by another column that identifies the row: the copy takes its new number.
    ASSERT_TRUE(rs.rereadRow(QStringLiteral("名称"), QStringLiteral("张三")));
    EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("000009"));
    EXPECT_FALSE(rs.findFirst(QStringLiteral("户号"), QStringLiteral("000001")));
}

TV_INSTANTIATE_DB_TEST(RecordSetTest);
// The prefix is what paged() looks for. If it were renamed here alone, these cases would still
// pass but run over rows in memory a second time.
INSTANTIATE_TEST_SUITE_P(Paged, RecordSetTest, ::testing::Values(tv::Backend::SQLite, tv::Backend::PostgreSQL),
                         ::tvtest::backendParamName);

// A register of several pages read by pages: what a window sees is the same as over the rows
// held in memory, whichever way the cursor travels.
class PagedRecordSetTest : public tvtest::DbTest {
protected:
    static constexpr int kRows = 2500; // more pages than are held at once
    // The number for i is (i * 7919) mod 2500 + 1, so 1 gives 420 and 2 gives 839. As 7919 and
    // 2500 share no factor, each number from 1 to 2500 comes up exactly once, out of order. A new
    // kRows must keep that, or the keys would repeat. Numbers divisible by 1000, here 1000 and
    // 2000, get 东乡. The doubled percent signs become single ones after arg has filled in the
    // count.
    void SetUp() override {
        tvtest::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Inserted out of key order: the set reads in key order all the same.
        db().execute(isLocal()
                         ? QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < %1) "
                                          "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\") "
                                          "SELECT substr('00000' || ((i * 7919) %% %1 + 1), -6), '用户' || ((i * 7919) %% %1 + 1), "
                                          "CASE WHEN ((i * 7919) %% %1 + 1) %% 1000 = 0 THEN '东乡' ELSE '城区' END FROM g")
                               .arg(kRows)
                               .replace(QStringLiteral("%%"), QStringLiteral("%"))
                         : QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\") "
                                          "SELECT lpad(((g * 7919) %% %1 + 1)::text, 6, '0'), '用户' || ((g * 7919) %% %1 + 1), "
                                          "CASE WHEN ((g * 7919) %% %1 + 1) %% 1000 = 0 THEN '东乡' ELSE '城区' END "
                                          "FROM generate_series(1, %1) g")
                               .arg(kRows)
                               .replace(QStringLiteral("%%"), QStringLiteral("%")));
    }
    // Must pad as the SQL above does: 420 becomes "000420". Numbers start at 1 and positions at 0,
    // so position p holds no(p + 1).
    static QString no(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }
    RecordSet users() { return RecordSet::openPaged(db(), QStringLiteral("用户资料")); }
};

TEST_P(PagedRecordSetTest, WalksAndJumpsInKeyOrder) {
    RecordSet rs = users();
    // Without this the walk could pass over a set held in memory and prove nothing about pages.
    ASSERT_TRUE(rs.isPaged());
    ASSERT_EQ(rs.recordCount(), kRows);
    EXPECT_EQ(rs.fieldNames().first(), QStringLiteral("户号"));

    int i = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // ASSERT stops at the first wrong row; EXPECT could print thousands of failures that all
        // follow from it.
        ASSERT_EQ(rs.text(QStringLiteral("户号")), no(i + 1)) << "forward at " << i;
        ASSERT_EQ(rs.absolutePosition(), i);
        ++i;
    }
    EXPECT_EQ(i, kRows);
    // i comes out of the forward walk as 2500. It is lowered before the compare, so the last row
    // is checked against no(2500) and the first against no(1), leaving 0.
    for (rs.moveLast(); !rs.bof(); rs.movePrevious()) {
        --i;
        ASSERT_EQ(rs.text(QStringLiteral("户号")), no(i + 1)) << "backward at " << i;
    }
    EXPECT_EQ(i, 0);

    // Jumps anywhere: a position, a bookmark far away, the last row, back to the start.
    for (int p : {1234, 0, kRows - 1, 199, 200, 1999, 801}) {
        rs.setAbsolutePosition(p);
        EXPECT_EQ(rs.text(QStringLiteral("户号")), no(p + 1)) << "position " << p;
    }
    // The bookmark is the key text "002222", which stands at position 2221. The step back then
    // reaches 2220, where the failed bookmark has to leave the cursor.
    EXPECT_TRUE(rs.moveToBookmark(no(2222)));
    EXPECT_EQ(rs.absolutePosition(), 2221);
    rs.movePrevious();
    EXPECT_EQ(rs.text(QStringLiteral("户号")), no(2221));
    EXPECT_FALSE(rs.moveToBookmark(QStringLiteral("999999")));
    EXPECT_EQ(rs.absolutePosition(), 2220) << "an unknown bookmark leaves the row";
    // The last valid position is 2499, so kRows itself is already out of range.
    EXPECT_THROW(rs.setAbsolutePosition(kRows), AppError);
}

// The two matches lie 1000 rows apart, so a search has to go on past the rows it starts with.
// Searching by field value and by predicate must agree.
TEST_P(PagedRecordSetTest, FindsAcrossPages) {
    RecordSet rs = users();
    QStringList found;
    // Number and position are kept together, as in "001000@999", so a right row reported at a
    // wrong position is caught too.
    for (bool ok = rs.findFirst(QStringLiteral("区域"), QStringLiteral("东乡")); ok;
         ok = rs.findNext(QStringLiteral("区域"), QStringLiteral("东乡")))
        found << rs.text(QStringLiteral("户号")) + u'@' + QString::number(rs.absolutePosition());
    EXPECT_EQ(found, (QStringList{"001000@999", "002000@1999"}));
    EXPECT_TRUE(rs.eof());

    auto east = [](const RecordSet::Row& r) { return r(QStringLiteral("区域")).toString() == u"东乡"; };
    ASSERT_TRUE(rs.findFirst(east));
    EXPECT_EQ(rs.absolutePosition(), 999);
    ASSERT_TRUE(rs.findNext(east));
    EXPECT_EQ(rs.absolutePosition(), 1999);
    EXPECT_FALSE(rs.findNext(east));
    EXPECT_TRUE(rs.eof());
    // The last row is 城区, so the backward search has to pass 500 rows before it comes to 002000.
    rs.moveLast();
    ASSERT_TRUE(rs.findPrevious(east));
    EXPECT_EQ(rs.text(QStringLiteral("户号")), no(2000));
    rs.moveNext();
    EXPECT_EQ(rs.text(QStringLiteral("户号")), no(2001)) << "the cursor goes on from the match";
}

TEST_P(PagedRecordSetTest, WritesGoThroughAndTheCountFollows) {
    RecordSet rs = users();
    // Position 1500 is 001501. setValue opens the edit on it, and update has to return there after
    // the cursor was moved to the first row.
    rs.setAbsolutePosition(1500);
    rs.setValue(QStringLiteral("名称"), QStringLiteral("改名"));
    rs.moveFirst(); // another reader
    EXPECT_EQ(rs.text(QStringLiteral("名称")), QStringLiteral("用户1"));
    rs.update();
    EXPECT_EQ(rs.absolutePosition(), 1500);
    EXPECT_EQ(rs.text(QStringLiteral("名称")), QStringLiteral("改名"));

    // With 001501 gone, position 1500 holds 001502 and the row before it is still 001500.
    rs.remove();
    EXPECT_EQ(rs.recordCount(), kRows - 1);
    EXPECT_EQ(rs.text(QStringLiteral("户号")), no(1502)) << "stands on the row that followed";
    rs.movePrevious();
    EXPECT_EQ(rs.text(QStringLiteral("户号")), no(1500));

    rs.addNew();
    // The freed number is used again, so the new row belongs between 001500 and 001502 and not at
    // the end of the set.
    rs.setValue(QStringLiteral("户号"), QStringLiteral("001501"));
    rs.setValue(QStringLiteral("名称"), QStringLiteral("新户"));
    rs.update();
    EXPECT_EQ(rs.recordCount(), kRows);
    EXPECT_EQ(rs.absolutePosition(), 1500) << "the new row stands in key order";
    EXPECT_EQ(rs.text(QStringLiteral("名称")), QStringLiteral("新户"));
    rs.moveLast();
    EXPECT_EQ(rs.text(QStringLiteral("户号")), no(kRows));

    // Another workstation's rows: one found by its number is stood on, though it lies beyond the
    // count read before; all show at requery, and the pending edit of this one is dropped.
    auto other = temp().openAnother();
    // One key sorts before all rows and the other after them, so the set grows at both ends.
    for (const char* k : {"000000", "009999"})
        other->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\") VALUES (?)"), {QString::fromUtf8(k)});
    ASSERT_TRUE(rs.findFirst(QStringLiteral("户号"), QStringLiteral("009999")));
    EXPECT_TRUE(rs.hasCurrent());
    EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("009999"));
    // Finding the row has already brought the count up to date, before any requery: 2500 and the
    // two new rows.
    EXPECT_EQ(rs.recordCount(), kRows + 2);
    rs.edit();
    rs.requery();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(rs.recordCount(), kRows + 2);
    // requery starts again at the first row, which is now the other connection's 000000 and no
    // longer 000001.
    EXPECT_EQ(rs.text(QStringLiteral("户号")), QStringLiteral("000000"));
}

TV_INSTANTIATE_DB_TEST(PagedRecordSetTest);

} // namespace
