// Contains-searches: the trigram index finds exactly the rows a scan of the column finds, for
// texts of every length and with the characters LIKE treats specially, and follows every change.
#include "ContainsSearch.h"
#include "AppError.h"
#include "DbSetup.h"
#include "TestDb.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

class ContainsSearchTest : public tvtest::DbTest {
protected:
    void add(const QString& huHao, const QString& name, const QString& address)
    {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"地址\") VALUES (?, ?, ?)"),
                     {huHao, name, address});
    }
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QStringList names = {QStringLiteral("张三"), QStringLiteral("张三丰"), QStringLiteral("李四海淀区分店"),
                                   QStringLiteral("100%满意"), QStringLiteral("A_B商店"), QStringLiteral("AxB商店"),
                                   QStringLiteral("O'Brien"), QStringLiteral("o'brien家"), QStringLiteral("say \"hi\""),
                                   QStringLiteral("12345"), QStringLiteral("王五"), QString()};
        tv::Transaction tx(db());
        int i = 0;
        for (const QString& n : names) {
            ++i;
            add(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), n,
                QStringLiteral("北京市海淀区%1号").arg(i * 111));
        }
        tx.commit();
    }
    // 户号 of the rows the condition finds.
    QStringList found(const QString& column, const QString& typed)
    {
        QVariantList binds;
        const QString cond = tv::containsCondition(db(), QStringLiteral("用户资料"), QStringLiteral("u"), column, typed, binds);
        QSqlQuery q = db().exec(QStringLiteral("SELECT u.\"户号\" FROM \"用户资料\" u WHERE %1 ORDER BY u.\"户号\"").arg(cond), binds);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The same by a scan, with the rules of SQLite's LIKE (ASCII letters without regard to case).
    QStringList scanned(const QString& column, const QString& typed)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"户号\", \"%1\" FROM \"用户资料\" ORDER BY \"户号\"").arg(column));
        QStringList out;
        auto fold = [](QString s) {
            for (QChar& c : s)
                if (c.unicode() < 128)
                    c = c.toLower();
            return s;
        };
        while (q.next())
            if (!q.value(1).isNull() && fold(q.value(1).toString()).contains(fold(typed)))
                out << q.value(0).toString();
        return out;
    }
};

TEST_P(ContainsSearchTest, IndexFindsWhatAScanFinds)
{
    const QString terms[] = {QStringLiteral("张"),      QStringLiteral("张三"),    QStringLiteral("海淀区分店"),
                             QStringLiteral("海淀区"),  QStringLiteral("234"),     QStringLiteral("12"),
                             QStringLiteral("0%满"),    QStringLiteral("%"),       QStringLiteral("A_B"),
                             QStringLiteral("_B商"),    QStringLiteral("o'bri"),   QStringLiteral("O'BRIEN"),
                             QStringLiteral("\"hi\""),  QStringLiteral("y \"h"),   QStringLiteral("没有的名字"),
                             QStringLiteral("\\")};
    for (const QString& t : terms) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(found(QStringLiteral("名称"), t), scanned(QStringLiteral("名称"), t));
    }
    EXPECT_EQ(found(QStringLiteral("地址"), QStringLiteral("海淀区3")), scanned(QStringLiteral("地址"), QStringLiteral("海淀区3")));
    EXPECT_EQ(found(QStringLiteral("名称"), QStringLiteral("A_B")), QStringList{QStringLiteral("000005")});
    EXPECT_EQ(found(QStringLiteral("名称"), QStringLiteral("o'brien")).size(), 2);
}

TEST_P(ContainsSearchTest, ATextNoSearchTakesIsRefusedBeforeAnyStatement)
{
    // A caller that did not ask the box first still gets no SQL error and no row: the refusal names
    // the column. 16,000 characters are searched; one more is refused.
    const struct {
        QString typed;
        const char* refusal; // nullptr: searched
    } cases[] = {
        {QString(QChar(u'\0')), "名称的条件值含有不可见的控制字符。"},
        {QStringLiteral("张") + QChar(u'\0'), "名称的条件值含有不可见的控制字符。"},
        {QStringLiteral("张") + QChar(0x7F), "名称的条件值含有不可见的控制字符。"},
        {QString(16000, QChar(u'张')), nullptr},
        {QString(16001, QChar(u'a')), "名称的条件值太长，最多16000个字符。"},
        {QString(50001, QChar(u'a')), "名称的条件值太长，最多16000个字符。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.left(8).toStdString());
        if (!c.refusal) {
            EXPECT_EQ(found(QStringLiteral("名称"), c.typed), QStringList{});
            continue;
        }
        try {
            (void)found(QStringLiteral("名称"), c.typed);
            ADD_FAILURE() << "searched";
        } catch (const tv::AppError& e) {
            EXPECT_EQ(e.number(), tv::ErrNo::Refused);
            EXPECT_EQ(e.description(), QString::fromUtf8(c.refusal));
        }
    }
}

TEST_P(ContainsSearchTest, IndexFollowsEveryChange)
{
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"名称\" = ? WHERE \"户号\" = ?"),
                 {QStringLiteral("赵六海淀区"), QStringLiteral("000011")});
    db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = ?"), {QStringLiteral("000003")});
    add(QStringLiteral("000099"), QStringLiteral("新海淀区用户"), QStringLiteral("海淀"));
    // An update of another column leaves the index as it was.
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"电话\" = ? WHERE \"户号\" = ?"),
                 {QStringLiteral("5551000"), QStringLiteral("000099")});
    EXPECT_EQ(found(QStringLiteral("名称"), QStringLiteral("海淀区")),
              (QStringList{QStringLiteral("000011"), QStringLiteral("000099")}));
    EXPECT_EQ(found(QStringLiteral("名称"), QStringLiteral("王五")), QStringList{});
    EXPECT_EQ(found(QStringLiteral("地址"), QStringLiteral("海淀区333号")), QStringList{});
}

// Another connection to a local file, with nothing set up on it.
class OtherDesk {
public:
    explicit OtherDesk(const QString& path) : name_(QStringLiteral("other-desk"))
    {
        QSqlError error;
        EXPECT_TRUE(tv::openSqliteConnection(name_, path, false, wait_, &error)) << error.text().toStdString();
    }
    ~OtherDesk()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    void run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

private:
    QString name_;
    tv::SqliteWait wait_;
};

// What a search asks of a local file (whether it keeps the trigram table, how the dates spread) is
// asked once, and asked again once the file changed under it, whichever desk changed it: the
// table dropped or made again by another desk, dated rows added by another desk. Read off the
// file's header in rollback-journal mode, the program's; in WAL mode, whose header does not tell,
// by a statement.
TEST_P(ContainsSearchTest, WhatASearchKnowsOfTheFileFollowsOtherDesksChanges)
{
    if (!isLocal())
        GTEST_SKIP() << "the server's searches ask nothing of its catalogue";
    const QString column = QStringLiteral("名称"), term = QStringLiteral("海淀区");
    const QStringList expected = {QStringLiteral("000003")};
    auto byIndex = [&] {
        QVariantList binds;
        return tv::containsCondition(db(), QStringLiteral("用户资料"), QStringLiteral("u"), column, term, binds)
            .contains(QStringLiteral("用户资料_trgm"));
    };
    auto offDateIndex = [&] {
        QVariantList binds;
        return tv::dateSpanCondition(db(), QStringLiteral("用户资料"), QStringLiteral("\"报装日期\""),
                                     QStringLiteral("报装日期"), QDate(2024, 6, 1), QDate(2024, 12, 31), binds)
            .startsWith(u'+');
    };
    QStringList remake;
    for (const QString& line : tv::setup::script(tv::Backend::SQLite, tv::setup::Target::Main).split(u'\n'))
        if (line.startsWith(QStringLiteral("CREATE")) && line.contains(QStringLiteral("\"用户资料_trgm")))
            remake << line.chopped(1);
    ASSERT_EQ(remake.size(), 4); // the table and its three triggers

    for (const char* mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        db().exec(QStringLiteral("PRAGMA journal_mode=%1").arg(QString::fromLatin1(mode)));
        EXPECT_TRUE(byIndex());
        EXPECT_TRUE(offDateIndex()); // no row has a date outside the span
        QStringList sent;
        db().setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (!sql.startsWith(QStringLiteral("SELECT schema_version"))) // the counters, in WAL mode
                sent << sql;
        });
        EXPECT_TRUE(byIndex());
        EXPECT_TRUE(offDateIndex());
        db().setStatementObserver({});
        EXPECT_EQ(sent, QStringList()) << "asked again";
        EXPECT_EQ(found(column, term), expected);

        // Another desk (a bare connection: the program's own would put the file back into
        // rollback-journal mode) drops the trigram table: the next search scans, and finds the
        // same rows.
        OtherDesk other(temp().name());
        for (const char* trigger : {"用户资料_trgm_ai", "用户资料_trgm_ad", "用户资料_trgm_au"})
            other.run(QStringLiteral("DROP TRIGGER %1").arg(tv::qid(QString::fromUtf8(trigger))));
        other.run(QStringLiteral("DROP TABLE \"用户资料_trgm\""));
        EXPECT_EQ(found(column, term), expected);
        EXPECT_FALSE(byIndex());

        // It makes the table again: the search takes it again.
        for (const QString& sql : remake)
            other.run(sql);
        other.run(QStringLiteral("INSERT INTO \"用户资料_trgm\" (\"用户资料_trgm\") VALUES ('rebuild')"));
        EXPECT_TRUE(byIndex());
        EXPECT_EQ(found(column, term), expected);

        // It adds rows dated outside the span: the span no longer holds nearly every date.
        other.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
                                 "INSERT INTO \"用户资料\" (\"户号\", \"报装日期\") SELECT printf('9%05d', i), '2001-01-01' FROM n"));
        EXPECT_FALSE(offDateIndex());
        other.run(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" LIKE '9%'"));
    }
}

TV_INSTANTIATE_DB_TEST(ContainsSearchTest);

} // namespace
