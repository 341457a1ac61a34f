/*
 * Drives the query window against a test database. ClsHZ::ShowGetSql opens the window for a table,
 * the tests set its controls and call its handlers, and the outcome comes back through the
 * FindUnload signal as a whole SELECT and its WHERE part. Several tests then run that SELECT, so
 * that its effect on the rows counts as well as its text. The window object outlives a close and
 * is reused by the next ShowGetSql. Answers to message boxes must be queued before the action that
 * raises them; the texts shown are compared afterwards.
 */
#include "VzFixture.h"

#include "HostileTexts.h"
#include "Underneath.h"

#include "ClsHZ.h"
#include "fFind.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <optional>

using namespace tv;
using namespace tv::vuzevuz;
using tvtest::dialogs;

namespace {

// One FindUnload as received: the full statement and its WHERE clause. Both are empty when the
// window closed without building a query.
struct Event {
    QString all, where;
};

// Adds three known rows to 工资甲 and helpers that fill in the window the way a clerk would.
class QueryWindowTest : public vztest::VzTest {
protected:
    void SetUp() override {
        vztest::VzTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be looked for here before rows are added.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows are picked to tell near misses apart: a name with a quote, one with a real
        // underscore and one without, amounts above, below and at zero, and three consecutive
        // dates.
        addJia(QStringLiteral("001"), QStringLiteral("O'Neil"), QStringLiteral("100.5"), QDate(2002, 9, 30),
               true, 1, 3);
        addJia(QStringLiteral("002"), QStringLiteral("张_三"), QStringLiteral("-20"), QDate(2002, 10, 2),
               false, 2, 5);
        addJia(QStringLiteral("003"), QStringLiteral("张三丰"), QStringLiteral("0"), QDate(2002, 10, 1), true,
               3, 7);
    }
    // Connects an object's FindUnload to a list of received events.
    void listen(ClsHZ& hz, std::vector<Event>& got, short setCancel = 0) {
        QObject::connect(&hz, &clsHZ::FindUnload, &hz,
                         [&got, setCancel](const QString& a, const QString& w, short& cancel) {
                             got.push_back({a, w});
                             // The handler answers through this reference: 0 lets the window
                             // close, another value such as 1 keeps it open. The event is recorded
                             // either way.
                             cancel = setCancel;
                         });
    }
    // Selecting an item from code is not a click, so the click handler is called by hand. A failed
    // ASSERT here leaves just this helper, and the calling test goes on.
    void pickField(fFind* f, const QString& name) {
        const auto items = f->ListFindItem->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        f->ListFindItem->setCurrentItem(items.first());
        f->ListFindItem_Click();
    }
    // The field comes first because picking it sets which comparisons are enabled. Nothing here
    // tells whether the condition was accepted; callers look at LvwFind or at the messages.
    void addCondition(fFind* f, const QString& field, QRadioButton* cmp, const QString& value) {
        pickField(f, field);
        cmp->setChecked(true);
        f->TxtTiaoJianZhi->setText(value);
        f->CmdFindAdd_Click();
    }
    QStringList fieldList(fFind* f) {
        QStringList s;
        for (int i = 0; i < f->ListFindItem->count(); ++i)
            s << f->ListFindItem->item(i)->text();
        return s;
    }
};

// Follows one query from the window to the rows: three conditions joined by OR and a descending
// sort key go in, and both the exact statement and its result are checked.
TEST_P(QueryWindowTest, BuildsAStatementTheDatabaseRuns) {
    ClsHZ hz;
    std::vector<Event> got;
    listen(hz, got);
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(hz.findTable(), QStringLiteral("工资甲"));
    EXPECT_EQ(fieldList(f),
              (QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("金额"),
                           QStringLiteral("日期"), QStringLiteral("在职"), QStringLiteral("级"),
                           QStringLiteral("人数"), QStringLiteral("性别")}));
    // The table list leaves out names that begin with a Latin letter.
    EXPECT_EQ(f->CboView->findText(QStringLiteral("SysUser")), -1);
    EXPECT_GE(f->CboView->findText(QStringLiteral("工资乙")), 0);

    // The underscore is a wildcard in LIKE, so this value shows whether it gets escaped on the
    // way.
    addCondition(f, QStringLiteral("姓名"), f->OptCenter, QStringLiteral("_"));
    EXPECT_TRUE(f->fraConnector->isVisibleTo(f));
    f->OptOR->setChecked(true);
    // The click sends the clicked signal, which setChecked does not; a radio button that is
    // already checked stays checked.
    f->OptOR->click();
    addCondition(f, QStringLiteral("金额"), f->OptXiaoYu, QStringLiteral("0"));
    addCondition(f, QStringLiteral("日期"), f->OptDongYu, QStringLiteral("2002-10-1"));
    // Each condition is followed by a connector row, so three conditions make six rows: conditions
    // at 0, 2 and 4, connectors at 1, 3 and 5. The last connector has nothing to join yet and
    // leaves no trace in the statement.
    ASSERT_EQ(f->LvwFind->topLevelItemCount(), 6);
    EXPECT_EQ(f->LvwFind->topLevelItem(1)->text(0), QStringLiteral("或"));
    EXPECT_EQ(f->LvwFind->topLevelItem(3)->text(0), QStringLiteral("或"));
    // The list shows what was typed, in the clerk's notation.
    EXPECT_EQ(f->LvwFind->topLevelItem(0)->text(1), QStringLiteral(" LIKE '*_*'"));
    EXPECT_EQ(f->LvwFind->topLevelItem(4)->text(1), QStringLiteral(" = # 2002-10-1 #"));

    pickField(f, QStringLiteral("金额"));
    f->CmdSorted_Click();
    f->CboSorted[0]->setCurrentIndex(1);
    // setCurrentIndex does not send activated, which Qt reserves for a choice by the user, so the
    // signal is raised by hand. Entry 1 of this list is the descending order.
    emit f->CboSorted[0]->activated(1);
    f->CmdFind_Click();

    ASSERT_EQ(got.size(), 1u);
    // 003 qualifies by its date alone and 002 by its underscore and its negative amount. 001 fails
    // all three tests. Sorted by amount downwards, 0 comes before -20, so 003 is listed first.
    const QString where = QStringLiteral(" WHERE (\"姓名\" LIKE '%\\_%' ESCAPE '\\') OR (\"金额\" < 0) OR "
                                         "(\"日期\" = '2002-10-01')");
    EXPECT_EQ(got[0].where, where);
    EXPECT_EQ(got[0].all,
              QStringLiteral("SELECT * FROM \"工资甲\"") + where + QStringLiteral(" ORDER BY \"金额\" DESC"));
    EXPECT_FALSE(f->isVisible());
    // The underscore is a character, not a wildcard: 张三丰 does not match, the date does.
    EXPECT_EQ(rowsOf(got[0].all, 1), (QStringList{QStringLiteral("003"), QStringLiteral("002")}));
}

// The statements are run, not just compared, so a quote that ended its literal early or a date in
// the wrong form would show in the rows.
TEST_P(QueryWindowTest, QuotesAndDatesReachTheDatabaseAsLiterals) {
    ClsHZ hz;
    std::vector<Event> got;
    listen(hz, got);
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    addCondition(f, QStringLiteral("姓名"), f->OptDongYu, QStringLiteral("O'Neil"));
    addCondition(f, QStringLiteral("日期"), f->OptXiaoYu, QStringLiteral("2002/10/1"));
    // No connector is chosen in this test. If OR stood before this last condition, 003 would be
    // found too, since its 在职 is also true.
    addCondition(f, QStringLiteral("在职"), f->OptDongYu, QStringLiteral("1"));
    f->CmdFind_Click();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(rowsOf(got[0].all, 2), QStringList{QStringLiteral("001|O'Neil")});

    // A number field compared by its text.
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    // The window starts without the earlier conditions: 003 could not be found if the search for
    // O'Neil were still in force. Its 级 is 3, and the comparison runs on the number's text.
    addCondition(f, QStringLiteral("级"), f->OptRight, QStringLiteral("3"));
    f->CmdFind_Click();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(rowsOf(got[1].all, 1), QStringList{QStringLiteral("003")});
}

TEST_P(QueryWindowTest, ATimeOfDayCountsAgainstADateOnlyField) {
    // 001 on 2002-09-30, 002 on 2002-10-02, 003 on 2002-10-01.
    struct Case {
        // A pointer to member, because the table of cases is written before the window and its
        // buttons exist.
        QRadioButton* fFind::*cmp;
        QString value;
        QString shown;
        QStringList rows;
    };
    // 003 is dated 2002-10-01 and counts as midnight of that day. It is therefore before 10:00,
    // not after it and not equal to it, while against 0:00 it is no longer before, which leaves
    // 001 alone.
    const Case cases[] = {
        {&fFind::OptXiaoYu, QStringLiteral("2002-10-01 10:00"), QStringLiteral(" < # 2002-10-01 10:00 #"),
         {QStringLiteral("001"), QStringLiteral("003")}},
        {&fFind::OptDaYu, QStringLiteral("2002-10-01 10:00"), QStringLiteral(" > # 2002-10-01 10:00 #"),
         {QStringLiteral("002")}},
        {&fFind::OptDongYu, QStringLiteral("2002-10-01 10:00"), QStringLiteral(" = # 2002-10-01 10:00 #"), {}},
        {&fFind::OptXiaoYu, QStringLiteral("2002-10-01 0:00"), QStringLiteral(" < # 2002-10-01 0:00 #"),
         {QStringLiteral("001")}},
        {&fFind::OptDongYu, QStringLiteral("2002/10/1"), QStringLiteral(" = # 2002/10/1 #"),
         {QStringLiteral("003")}},
    };
    ClsHZ hz;
    std::vector<Event> got;
    listen(hz, got);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        got.clear();
        hz.ShowGetSql(db(), QStringLiteral("工资甲"));
        auto* f = qobject_cast<fFind*>(hz.frmFind());
        addCondition(f, QStringLiteral("日期"), f->*c.cmp, c.value);
        ASSERT_EQ(f->LvwFind->topLevelItemCount(), 2);
        EXPECT_EQ(f->LvwFind->topLevelItem(0)->text(1), c.shown);
        f->CmdFind_Click();
        ASSERT_EQ(got.size(), 1u);
        QStringList rows = rowsOf(got[0].all, 1);
        // The statement has no sort key, so the database may return the rows in any order.
        rows.sort();
        EXPECT_EQ(rows, c.rows) << got[0].all.toStdString();
    }
}

// Picking a field re-sets the comparison buttons and the sort button: a yes/no field offers
// equality and no sorting, an amount offers greater and less but no contains.
TEST_P(QueryWindowTest, ComparisonsFollowTheFieldType) {
    ClsHZ hz;
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    pickField(f, QStringLiteral("在职"));
    EXPECT_TRUE(f->OptDongYu->isEnabled());
    EXPECT_FALSE(f->OptDaYu->isEnabled());
    EXPECT_FALSE(f->OptLeft->isEnabled());
    EXPECT_FALSE(f->CmdSorted->isEnabled());
    pickField(f, QStringLiteral("金额"));
    EXPECT_TRUE(f->OptDaYu->isEnabled());
    EXPECT_FALSE(f->OptCenter->isEnabled());
    EXPECT_TRUE(f->CmdSorted->isEnabled());

    // A selected comparison that the field does not offer is refused.
    f->OptDaYu->setChecked(true);
    pickField(f, QStringLiteral("编号"));
    f->TxtTiaoJianZhi->setText(QStringLiteral("1"));
    // The value is acceptable for a text field, so the message can come only from the comparison,
    // which was checked while an amount was picked and does not fit 编号.
    dialogs().answer(Answer::OK);
    f->CmdFindAdd_Click();
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("必须指定比较符。"));
    EXPECT_EQ(f->LvwFind->topLevelItemCount(), 0);
}

// Covers the two ways a value fails: a refusal, which asks for a new value and lets the clerk keep
// or clear the old one, and an error raised while checking, which appears in a critical box.
TEST_P(QueryWindowTest, RefusedValuesAreNotAdded) {
    ClsHZ hz;
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    f->OptDongYu->setChecked(true);

    // OK keeps the value for correcting, Cancel empties the box.
    pickField(f, QStringLiteral("性别"));
    f->TxtTiaoJianZhi->setText(QStringLiteral("2"));
    dialogs().answer(Answer::OK);
    f->CmdFindAdd_Click();
    EXPECT_EQ(f->TxtTiaoJianZhi->text(), QStringLiteral("2"));
    pickField(f, QStringLiteral("人数"));
    f->TxtTiaoJianZhi->setText(QStringLiteral("2.5"));
    dialogs().answer(Answer::Cancel);
    // The result is false although Cancel has emptied the box: it reports on the value that was
    // there, not on what is left.
    EXPECT_FALSE(f->TxtTiaoJianZhi_Validate());
    EXPECT_EQ(f->TxtTiaoJianZhi->text(), QString());
    // The window puts the field's name before the refusal text and the request for a new value
    // after it.
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("性别只能是“0”（男)或“1”（女）。请重新输入条件值!"),
                           QStringLiteral("人数只能是整数!请重新输入条件值!")}));
    EXPECT_EQ(dialogs().beeps(), 2);

    // A number out of the Integer range is an error box: description and the client's text.
    ModHZ::sWizErrMsg = QStringLiteral("如有问题，请与程序开发商联系!");
    // 99999 is a whole number but exceeds 32767, so the check throws instead of refusing, and the
    // box joins the error's description and sWizErrMsg with nothing between them.
    f->TxtTiaoJianZhi->setText(QStringLiteral("99999"));
    dialogs().answer(Answer::OK);
    f->CmdFindAdd_Click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("溢出如有问题，请与程序开发商联系!"));
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Critical);
    EXPECT_EQ(f->LvwFind->topLevelItemCount(), 0);
}

TEST_P(QueryWindowTest, AContainsValueRunsOnBothDatabasesOrIsRefused) {
    ClsHZ hz;
    std::vector<Event> got;
    listen(hz, got);
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    ASSERT_TRUE(f);
    // What the box takes at most runs as a contains-search, also in the widest characters of UTF-8
    // and with every % escaped.
    const QString longest = QString(kMaxValueLength - 2, QChar(u'张')) + QStringLiteral("%丰");
    // One character too many is cut off by the box itself, so no message appears.
    f->TxtTiaoJianZhi->setText(longest + QStringLiteral("多"));
    EXPECT_EQ(f->TxtTiaoJianZhi->text(), longest);
    addCondition(f, QStringLiteral("姓名"), f->OptCenter, longest);
    f->CmdFind_Click();
    ASSERT_EQ(got.size(), 1u);
    // No row can match. What counts is that the database runs the pattern without an error.
    EXPECT_EQ(rowsOf(got[0].all, 1), QStringList());
    EXPECT_TRUE(dialogs().messages().isEmpty());

    // A longer value (here as long as an unlimited box takes) is answered with a message naming the
    // field; nothing reaches the database.
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    // Lifts the box's own limit so that the length check behind it is reached.
    f->TxtTiaoJianZhi->setMaxLength(32767);
    dialogs().answer(Answer::OK);
    addCondition(f, QStringLiteral("姓名"), f->OptCenter, QString(32767, QChar(u'张')));
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("姓名的条件值太长，最多%1个字符。请重新输入条件值!").arg(kMaxValueLength)});
    EXPECT_EQ(f->LvwFind->topLevelItemCount(), 0);
    EXPECT_FALSE(f->CmdFind->isEnabled());
}

// Stores each awkward name as a row and searches for it through the window, then tries the table's
// name as another way in for a control character.
TEST_P(QueryWindowTest, HostileValuesAreFoundLiterallyOrRefused) {
    // The three rows from SetUp go first, so that a name found comes from the list of hostile
    // names.
    db().execute(QStringLiteral("DELETE FROM \"工资甲\""));
    for (int i = 0; i < tvtest::hostileNames().size(); ++i)
        addJia(QStringLiteral("%1").arg(i), tvtest::hostileNames()[i], QStringLiteral("1"), QDate(2002, 9, 30), true, 1, 1);
    ClsHZ hz;
    std::vector<Event> got;
    listen(hz, got);
    fFind* f = nullptr;
    // The search is handed over as two callbacks: the first types a value and returns what the box
    // holds afterwards, the second presses the buttons and returns the names found. The second
    // uses the window pointer the first one set, so typing has to come first.
    tvtest::SearchPath path{
        "query builder, 姓名 contains", QStringLiteral("姓名"),
        [&](const QString& typed) {
            hz.ShowGetSql(db(), QStringLiteral("工资甲"));
            f = qobject_cast<fFind*>(hz.frmFind());
            // The box takes 16,000 characters as typed; lifted as far as a box goes, a longer value
            // is refused behind it.
            f->TxtTiaoJianZhi->setMaxLength(32767);
            pickField(f, QStringLiteral("姓名"));
            f->OptCenter->setChecked(true);
            f->TxtTiaoJianZhi->setText(typed);
            return f->TxtTiaoJianZhi->text();
        },
        [&] {
            got.clear();
            f->CmdFindAdd_Click();
            // A refused condition leaves this button disabled. Then nothing is sent, got stays
            // empty and so does the list of names.
            if (f->CmdFind->isEnabled())
                f->CmdFind->click();
            // Rows arrive as number|name. Taking everything after the first bar keeps a name whole
            // that contains a bar itself.
            QStringList names;
            for (const Event& e : got)
                for (const QString& row : rowsOf(e.all, 2))
                    names << row.section(u'|', 1);
            return names;
        }};
    path.after = QStringLiteral("请重新输入条件值!");
    tvtest::checkHostileTexts({path});

    // The table's name is typed into an editable list too: one holding a pasted NUL builds nothing.
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    f = qobject_cast<fFind*>(hz.frmFind());
    f->CboView->setEditText(QStringLiteral("工资甲") + QChar(u'\0'));
    addCondition(f, QStringLiteral("姓名"), f->OptCenter, QStringLiteral("张"));
    // The condition is in order, so the button is enabled; the table's name is rejected later,
    // when the statement is built. The window then stays open and no event is sent.
    ASSERT_TRUE(f->CmdFind->isEnabled());
    got.clear();
    dialogs().clearShown();
    dialogs().answer(Answer::OK);
    f->CmdFind->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("查询资料含有不可见的控制字符。")});
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(f->isVisible());
}

TEST_P(QueryWindowTest, SortKeys) {
    ClsHZ hz;
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    // Two answers for the two boxes that follow: sorting with no field chosen, and choosing the
    // first key a second time.
    dialogs().answer(Answer::OK).answer(Answer::OK);
    f->CmdSorted_Click(); // no field chosen
    pickField(f, QStringLiteral("金额"));
    f->CmdSorted_Click();
    pickField(f, QStringLiteral("金额"));
    f->CmdSorted_Click(); // the first key again
    pickField(f, QStringLiteral("日期"));
    f->CmdSorted_Click();
    pickField(f, QStringLiteral("人数"));
    f->CmdSorted_Click(); // a third key replaces the second
    // The first key stays as it was, and the newest choice takes the second place.
    EXPECT_EQ(f->TxtSortedOne->text(), QStringLiteral("金额"));
    EXPECT_EQ(f->TxtSortedTwo->text(), QStringLiteral("人数"));
    EXPECT_FALSE(f->CmdSorted->isEnabled());
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("请选择排序项目!"), QStringLiteral("已经选择了以 '金额' 排序!")}));
}

// Changing the table would make the listed conditions meaningless, so the window asks first. No
// restores the old name and keeps the condition with its connector row; Yes clears the list and
// loads the new fields.
TEST_P(QueryWindowTest, ChangingTheTableAsksBeforeDroppingConditions) {
    ClsHZ hz;
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    addCondition(f, QStringLiteral("编号"), f->OptDongYu, QStringLiteral("001"));
    dialogs().answer(Answer::No);
    f->CboView->setEditText(QStringLiteral("工资乙"));
    EXPECT_EQ(f->CboView->currentText(), QStringLiteral("工资甲"));
    EXPECT_EQ(f->LvwFind->topLevelItemCount(), 2);
    dialogs().answer(Answer::Yes);
    f->CboView->setEditText(QStringLiteral("工资乙"));
    EXPECT_EQ(f->LvwFind->topLevelItemCount(), 0);
    EXPECT_EQ(fieldList(f),
              (QStringList{QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("系数")}));
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("放弃查询吗?"), QStringLiteral("放弃查询吗?")}));
    // A name being typed that is no table keeps the fields of the last one.
    f->CboView->setEditText(QStringLiteral("工资"));
    EXPECT_EQ(fieldList(f).size(), 3);
}

// A table whose fields cannot be read (the data file held by another copy, the server gone) is
// told, and no fields of the table shown before are offered under its name.
TEST_P(QueryWindowTest, ATableWhoseFieldsCannotBeReadIsToldAndOffersNoFields) {
    ClsHZ hz;
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    ASSERT_EQ(fieldList(f).size(), 8);
    dialogs().clearShown();
    {
        // Optionals let one test body hold either obstacle, a table held through a second
        // connection or a server that is gone. Both end with this block, so the table is readable
        // again afterwards.
        std::optional<tvtest::TableHeld> held;
        std::optional<tvtest::ServerGone> gone;
        if (isLocal())
            held.emplace(temp().openAnother(), QStringLiteral("工资乙"), db());
        else
            gone.emplace(temp().name());
        dialogs().answer(Answer::OK);
        f->CboView->setEditText(QStringLiteral("工资乙"));
    }
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages()[0].startsWith(isLocal() ? QStringLiteral("数据文件正被其他工作站使用，请稍后再试。")
                                                             : QStringLiteral("与数据库服务器")))
        << dialogs().messages()[0].toStdString();
    EXPECT_EQ(fieldList(f), QStringList());
    // Once it can be read, its fields are offered.
    f->CboView->setEditText(QStringLiteral("工资甲"));
    // The detour through 工资甲 is needed because setting the same text again changes nothing and
    // would send no signal.
    f->CboView->setEditText(QStringLiteral("工资乙"));
    EXPECT_EQ(fieldList(f),
              (QStringList{QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("系数")}));
}

// Goes through the ways out of the window and checks what the listener gets: a statement, an empty
// event or, when the close is called off, nothing yet.
TEST_P(QueryWindowTest, ClosingTheWindow) {
    ClsHZ hz;
    std::vector<Event> got;
    listen(hz, got);

    // Built once, then shown again and closed with the close box before anything is built.
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    auto* f = qobject_cast<fFind*>(hz.frmFind());
    addCondition(f, QStringLiteral("编号"), f->OptDongYu, QStringLiteral("001"));
    f->CmdFind_Click();
    // Without a table name the window opens with no table and no fields, and the statement built
    // before must not turn up again in the next event.
    hz.ShowGetSql(db());
    EXPECT_EQ(f->CboView->currentText(), QString());
    EXPECT_EQ(f->ListFindItem->count(), 0);
    f->close();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].where.isEmpty());
    EXPECT_TRUE(got[1].all.isEmpty() && got[1].where.isEmpty());

    // Close question: Cancel stays, No builds, Yes empties the statement.
    struct Case {
        Answer answer;
        bool stays;
        bool statement;
    };
    // The question is whether to give up the query, so No means the query is wanted and gets
    // built, Yes sends an empty event and Cancel leaves the window open.
    for (const Case c : {Case{Answer::Cancel, true, false}, Case{Answer::No, false, true},
                         Case{Answer::Yes, false, false}}) {
        got.clear();
        hz.ShowGetSql(db(), QStringLiteral("工资甲"));
        addCondition(f, QStringLiteral("编号"), f->OptDongYu, QStringLiteral("001"));
        dialogs().answer(c.answer);
        f->close();
        EXPECT_EQ(f->isVisible(), c.stays);
        EXPECT_EQ(dialogs().messages().last(), QStringLiteral("放弃条件查询吗?"));
        if (c.stays) {
            EXPECT_TRUE(got.empty());
            // Ends the turn that Cancel left open, this time with an empty event.
            f->CmdCanCel_Click();
            ASSERT_EQ(got.size(), 1u);
            EXPECT_TRUE(got[0].all.isEmpty() && got[0].where.isEmpty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(!got[0].all.isEmpty(), c.statement);
    }

    // After a reset nothing is listed and closing asks nothing.
    got.clear();
    dialogs().clearShown();
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    addCondition(f, QStringLiteral("编号"), f->OptDongYu, QStringLiteral("001"));
    f->CmdChongZhi_Click();
    EXPECT_FALSE(f->CmdFind->isEnabled());
    f->close();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    // The close is still reported once; with no condition listed it just raises no question.
    EXPECT_EQ(got.size(), 1u);
}

TEST_P(QueryWindowTest, AHandlerMayKeepTheWindowOpen) {
    ClsHZ hz;
    std::vector<Event> got;
    // The 1 is what the listener writes into cancel, asking for the window to stay.
    listen(hz, got, 1);
    hz.ShowGetSql(db(), QStringLiteral("工资甲"));
    hz.frmFind()->close();
    EXPECT_TRUE(hz.frmFind()->isVisible());
    EXPECT_EQ(got.size(), 1u);
}

// Both objects work on one window, so closing it through one raises FindUnload on the other as
// well.
TEST_P(QueryWindowTest, EveryLiveObjectHearsTheWindowClose) {
    std::vector<Event> first, second;
    auto one = std::make_unique<ClsHZ>();
    ClsHZ two;
    listen(*one, first);
    listen(two, second);
    one->ShowGetSql(db());
    two.ShowGetSql(db());
    two.frmFind()->close();
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);

    // Destroys one object while the window lives on. The next close must reach the remaining
    // object without touching the one that is gone.
    one.reset();
    two.ShowGetSql(db());
    two.frmFind()->close();
    EXPECT_EQ(second.size(), 2u);
}

} // namespace

// The TEST_P bodies above run only through this instantiation, which supplies the database
// parameter.
TV_INSTANTIATE_DB_TEST(QueryWindowTest);
