/*
 * Runs the import of the old system's tables against a fresh database. Each run builds a small old
 * data file with three tables and fixed rows, queues the clerk's file choice and answers, calls
 * importOldData, and then checks the dialogs shown and the rows stored. Answers must be queued
 * before the call, because the import asks its questions while it runs. Failure tests check that
 * the destination table holds nothing from the import, even when an earlier row was good. The last
 * tests go below the dialogs, to the row reader interface and to the recognition of the file
 * format.
 */
#include "AdminFixture.h"

#include "Db.h"
#include "OldDataImport.h"
#include "RegisterAdmin.h"
#include "Shared.h"

#include "AppError.h"
#include "Transaction.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tv;
using namespace tv::admin;
using namespace tv::kalmor;
using tvtest::dialogs;

// Fixture that adds an old data file to the administration fixture. The expected numbers and texts
// in the tests follow from the rows inserted in SetUp, so a changed row there changes the
// expectations of several tests.
class ImportTest : public admintest::AdminTest {
protected:
    void SetUp() override {
        admintest::AdminTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone. Without
        // this check the code below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        oldFile = oldDir.filePath(QStringLiteral("old.mdb"));
        auto old = Db::createLocal(oldFile);
        // The rows differ where the import has to choose. Subscriber 0001 has TH NULL and a
        // remark, 0002 has TH 1 and NULL in several text columns. BT 17 has NULL in HFRQ and
        // HFZJS, BT 18 has both filled. SF 77 carries 2.5 in ZNJ, SF 78 carries 30 in WXFB and 5
        // in HKF.
        old->execScript(QStringLiteral(
            "CREATE TABLE YH (BH TEXT, XM TEXT, QY TEXT, MPH TEXT, DZ TEXT, DH TEXT, SFZ TEXT, GZH TEXT, FDQ "
            "TEXT, "
            "LB TEXT, AZY TEXT, KHRQ TEXT, ZJS INTEGER, FJS INTEGER, ZJCZF NUMERIC, FJCZF NUMERIC, ZJCLF "
            "NUMERIC, "
            "FJCLF NUMERIC, JZRQ TEXT, TH INTEGER, BZ TEXT);\n"
            "CREATE TABLE BT (ID INTEGER, BH TEXT, RQ TEXT, BTRQ TEXT, BTZJS INTEGER, HFRQ TEXT, HFZJS "
            "INTEGER);\n"
            "CREATE TABLE SF (SJH TEXT, BH TEXT, RQ TEXT, KSRQ TEXT, JZRQ TEXT, WXFA NUMERIC, WXFB NUMERIC, "
            "ZNJ NUMERIC, "
            "HKF NUMERIC, SKY TEXT);\n"
            "INSERT INTO YH VALUES ('0001', '甲', '城区', 'P1', '东街1号', '555', 'X', 'G', 'F', '普通', "
            "'王', "
            "'2001-05-02', 1, 0, 300, 0, 50, 0, '2003-12-31', NULL, '老户');\n"
            "INSERT INTO YH VALUES ('0002', '乙', '城区', NULL, NULL, NULL, NULL, NULL, NULL, '普通', NULL, "
            "'2001-06-01', 1, 1, 300, 100, 50, 20, '2003-06-30', 1, NULL);\n"
            "INSERT INTO BT VALUES (17, '0002', '2003-07-01', '2003-07-02', 1, NULL, NULL);\n"
            "INSERT INTO BT VALUES (18, '0001', '2003-08-01', '2003-08-02', 2, '2003-09-01', 1);\n"
            "INSERT INTO SF VALUES ('77', '0001', '2003-01-05', '2003-01-01', '2003-12-31', 180, 0, 2.5, 0, "
            "'李');\n"
            "INSERT INTO SF VALUES ('78', '0002', '2003-01-06', '2003-01-01', '2003-06-30', 90, 30, 0, 5, "
            "'李');\n"));
    }
    // Reads one column of the row whose key column equals keyValue. Table and column names cannot
    // be bound as parameters, so they go through qid into the text, while the key value is bound.
    QVariant cell(const QString& table, const QString& key, const QString& keyValue, const QString& column) {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(qid(column), qid(table), qid(key)),
            {keyValue});
    }
    // The folder and everything in it are removed when the fixture is destroyed, so files that
    // tests add here need no clean-up of their own.
    QTemporaryDir oldDir;
    QString oldFile;
};

TEST_P(ImportTest, SubscribersCopiedWithStatusAndLateFee) {
    // Queued in the order the import asks: the file, Yes to the question with the row count, OK to
    // the closing notice.
    dialogs().file(oldFile).answer(Answer::Yes).answer(Answer::OK);
    importOldData(OldTable::YH);
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("共完成导入用户2户, 确认导入操作吗？"),
                                                 QStringLiteral("现在系统将退出，请重新启动本系统！")}));
    const QString t = QStringLiteral("用户资料"), k = QStringLiteral("户号");
    // The state is the reverse of TH: NULL for 0001 becomes 1, and 1 for 0002 becomes 0.
    EXPECT_EQ(cell(t, k, QStringLiteral("0001"), QStringLiteral("接通状态")).toInt(), 1);
    EXPECT_EQ(cell(t, k, QStringLiteral("0002"), QStringLiteral("接通状态")).toInt(), 0);
    EXPECT_EQ(Db::readMoney(cell(t, k, QStringLiteral("0002"), QStringLiteral("滞纳金"))), Money());
    // The old table has no late fee column. The amount check above is paired with this one so that
    // a stored zero is told apart from NULL.
    EXPECT_FALSE(cell(t, k, QStringLiteral("0002"), QStringLiteral("滞纳金")).isNull());
    EXPECT_EQ(Db::readDate(cell(t, k, QStringLiteral("0001"), QStringLiteral("终止日期"))),
              QDate(2003, 12, 31));
    EXPECT_EQ(Db::readMoney(cell(t, k, QStringLiteral("0002"), QStringLiteral("分机材料费"))),
              Money::yuan(20));
    EXPECT_EQ(cell(t, k, QStringLiteral("0001"), QStringLiteral("备注")).toString(), QStringLiteral("老户"));
}

TEST_P(ImportTest, SuspensionsAndCharges) {
    dialogs().file(oldFile).answer(Answer::Yes).answer(Answer::OK);
    importOldData(OldTable::BT);
    EXPECT_EQ(dialogs().messages().front(), QStringLiteral("共完成导入业务报停资料2户, 确认导入操作吗？"));
    // The work order number is the table name followed by the old ID, so ID 17 is looked up as
    // BT17. Charges follow the same pattern with SJH: 77 becomes SF77.
    const QString w = QStringLiteral("工程申请"), wk = QStringLiteral("工单编号");
    EXPECT_EQ(cell(w, wk, QStringLiteral("BT17"), QStringLiteral("备注")).toString(),
              QStringLiteral("报停主机数:1"));
    // The part about the resumption is appended when the old row has it. BT17, with both columns
    // NULL, ends after the number of main sets.
    EXPECT_EQ(cell(w, wk, QStringLiteral("BT18"), QStringLiteral("备注")).toString(),
              QStringLiteral("报停主机数:2恢得日期2003-09-01恢复主机数1"));
    EXPECT_EQ(cell(w, wk, QStringLiteral("BT17"), QStringLiteral("业务类型")).toString(),
              QStringLiteral("报停"));

    // Empties the record of shown dialogs, so that front() below is the question of the second
    // import and not that of the first.
    dialogs().clearShown();
    dialogs().file(oldFile).answer(Answer::Yes).answer(Answer::OK);
    importOldData(OldTable::SF);
    EXPECT_EQ(dialogs().messages().front(), QStringLiteral("共完成导入收费资料2笔, 确认导入操作吗？"));
    const QString s = QStringLiteral("收费资料"), sk = QStringLiteral("收费编号");
    // HKF is 0 in this row, so no remark is written. Row SF78 has 5 there and gets the remark
    // checked below.
    EXPECT_EQ(cell(s, sk, QStringLiteral("SF77"), QStringLiteral("备注")).toString(), QString());
    // The total includes the late fee: 180 + 0 + 2.5 + 0 = 182.5.
    EXPECT_EQ(Db::readMoney(cell(s, sk, QStringLiteral("SF77"), QStringLiteral("合计"))),
              Money::fromText(QStringLiteral("182.5")));
    EXPECT_EQ(cell(s, sk, QStringLiteral("SF78"), QStringLiteral("备注")).toString(),
              QStringLiteral("含换卡费:5"));
    // The total also includes HKF: 90 + 30 + 0 + 5 = 125.
    EXPECT_EQ(Db::readMoney(cell(s, sk, QStringLiteral("SF78"), QStringLiteral("合计"))), Money::yuan(125));
    // Built from KSRQ 2003-01-01 and JZRQ 2003-06-30, keeping year and month and dropping the day.
    EXPECT_EQ(cell(s, sk, QStringLiteral("SF78"), QStringLiteral("维护费起止日期")).toString(),
              QStringLiteral("2003.01-2003.06"));
}

TEST_P(ImportTest, AnswerNoOrAFailureKeepsNothing) {
    dialogs().file(oldFile).answer(Answer::No).answer(Answer::OK);
    importOldData(OldTable::YH);
    // The notice that the program will exit comes after a No as well, so an OK has to be queued
    // for it.
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("现在系统将退出，请重新启动本系统！"));
    EXPECT_EQ(count(QStringLiteral("用户资料")), 0);

    // The second subscriber is already there: the first one is not kept either.
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\") VALUES ('0002')"));
    dialogs().clearShown();
    // No Yes is queued here: the duplicate key stops the copying before the question is reached.
    // The two entries are the file choice and the error box.
    dialogs().file(oldFile).answer(Answer::OK);
    importOldData(OldTable::YH);
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].icon, Icon::Critical);
    // The one row is the 0002 inserted by this test. A count of 2 would mean that 0001 had
    // survived the failure of the row after it.
    EXPECT_EQ(count(QStringLiteral("用户资料")), 1);

    // A cancelled file choice is a failure too.
    dialogs().clearShown();
    dialogs().file(QString()).answer(Answer::OK);
    importOldData(OldTable::YH);
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Critical);
}

// The clerk's answer is not waited for inside a transaction: while the question is up the shared
// connection holds none, and another workstation writes to the same table; Yes then copies.
TEST_P(ImportTest, TheQuestionWaitsOutsideAnyTransaction) {
    int asked = 0;
    // The lambda runs while a message containing this text is up, which is the moment the clerk
    // would be thinking.
    tvtest::WhileAsked whileAsked(QStringLiteral("确认导入操作吗"), [&] {
        ++asked;
        EXPECT_FALSE(Shared::cnn->inTransaction());
        // A separate connection to the same database plays the other workstation. Its insert has
        // to go through before the question is answered.
        std::unique_ptr<Db> otherDesk = temp().openAnother();
        otherDesk->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\") VALUES ('0009')"));
        otherDesk->close();
    });
    dialogs().file(oldFile).answer(Answer::Yes).answer(Answer::OK);
    importOldData(OldTable::YH);
    // Without this check the test could pass with the lambda never called, and then none of the
    // expectations inside it would have been tried.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("共完成导入用户2户, 确认导入操作吗？"),
                                                 QStringLiteral("现在系统将退出，请重新启动本系统！")}));
    // Two imported subscribers plus 0009 from the other desk. The foreign row must neither be lost
    // nor stop the copying.
    EXPECT_EQ(count(QStringLiteral("用户资料")), 3);
    EXPECT_EQ(cell(QStringLiteral("用户资料"), QStringLiteral("户号"), QStringLiteral("0001"), QStringLiteral("名称"))
                  .toString(),
              QStringLiteral("甲"));
}

// Spoils one value at a time in a copy of the old file and expects the error box to name the
// table, the row, and the column.
TEST_P(ImportTest, ValueThatDoesNotConvertFailsTheRowAndKeepsNothing) {
    // One spoiled value: the table to import, the statement that spoils it, the table that must
    // stay empty, and the pieces of text the error must contain.
    struct Case {
        OldTable table;
        const char* change;
        QString destination;
        QStringList named;
    };
    // Row numbers in the messages count from 1 in the order of the old rows, not by key: the BT
    // row with ID 18 is row 2. The date cases show that slashes, day-first dots and a month or day
    // without its leading zero (2003-7-2) are refused, not reinterpreted.
    const Case cases[] = {
        {OldTable::YH, "UPDATE YH SET KHRQ = '2001/06/01' WHERE BH = '0002'", QStringLiteral("用户资料"),
         {QStringLiteral("“YH”第2行"), QStringLiteral("“KHRQ”"), QStringLiteral("2001/06/01")}},
        {OldTable::YH, "UPDATE YH SET FJS = '两台' WHERE BH = '0002'", QStringLiteral("用户资料"),
         {QStringLiteral("“YH”第2行"), QStringLiteral("“FJS”")}},
        {OldTable::YH, "UPDATE YH SET TH = '停' WHERE BH = '0001'", QStringLiteral("用户资料"),
         {QStringLiteral("“YH”第1行"), QStringLiteral("“TH”")}},
        {OldTable::SF, "UPDATE SF SET WXFB = '三十' WHERE SJH = '78'", QStringLiteral("收费资料"),
         {QStringLiteral("“SF”第2行"), QStringLiteral("“WXFB”")}},
        {OldTable::SF, "UPDATE SF SET KSRQ = '01.01.2003' WHERE SJH = '77'", QStringLiteral("收费资料"),
         {QStringLiteral("“SF”第1行"), QStringLiteral("“KSRQ”")}},
        {OldTable::BT, "UPDATE BT SET BTRQ = '2003-7-2' WHERE ID = 18", QStringLiteral("工程申请"),
         {QStringLiteral("“BT”第2行"), QStringLiteral("“BTRQ”")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const QString copy = oldDir.filePath(QStringLiteral("case.mdb"));
        // QFile::copy does not overwrite, so the copy left by the previous case has to go first.
        // Starting from oldFile again keeps one case's change out of the next.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(oldFile, copy));
        // The connection lives for this statement only, so it is gone before the import opens the
        // copy.
        Db::openLocal(copy)->execute(QString::fromUtf8(c.change));
        dialogs().clearShown();
        dialogs().file(copy).answer(Answer::OK);
        importOldData(c.table);
        // Must hold before element 1 is read. As a fatal check it also ends the whole test, so
        // later cases do not run after it fails.
        ASSERT_EQ(dialogs().shown().size(), 2u);
        const auto& shown = dialogs().shown()[1];
        EXPECT_EQ(shown.icon, Icon::Critical);
        for (const QString& piece : c.named)
            EXPECT_TRUE(shown.text.contains(piece)) << shown.text.toStdString() << " lacks " << piece.toStdString();
        // In the cases that spoil row 2, row 1 was convertible, so zero also shows that the good
        // row was not kept.
        EXPECT_EQ(count(c.destination), 0);
    }
}

// Rows as the Jet reader yields them: every value text, dates with their time.
class ListedRows : public OldRowSource {
public:
    explicit ListedRows(std::vector<QHash<QString, QString>> rows) : rows_(std::move(rows)) {}
    // Starts before the first row, so one call is needed before value() may be used. With two rows
    // the position goes 0, 1, and then 2, which returns false.
    bool next() override { return ++pos_ < int(rows_.size()); }
    // A column the row does not list comes back as a null QVariant, like NULL in a table. That
    // lets the tests give just the columns they care about. Valid only after next() has returned
    // true.
    QVariant value(const QString& column) const override {
        const auto& row = rows_[size_t(pos_)];
        return row.contains(column) ? QVariant(row.value(column)) : QVariant();
    }

private:
    std::vector<QHash<QString, QString>> rows_;
    int pos_ = -1;
};

// Calls importOldTable directly with text values, without file or dialogs. Text has to convert to
// the same dates, numbers and amounts that typed columns give.
TEST_P(ImportTest, RowsInTheJetReadersFormsAreTakenAndOthersRefused) {
    ListedRows good({{{"BH", "0009"},
                      {"KHRQ", "2001-05-02 00:00:00"},
                      {"ZJS", "2"},
                      {"ZJCZF", "300.0000"},
                      {"JZRQ", "2003-12-31 00:00:00"},
                      {"TH", "1"}}});
    {
        // importOldTable is called inside a transaction that its caller opens and commits. It
        // returns the number of rows taken.
        tv::Transaction tx(db());
        EXPECT_EQ(importOldTable(good, db(), OldTable::YH), 1);
        tx.commit();
    }
    const QString t = QStringLiteral("用户资料"), k = QStringLiteral("户号");
    EXPECT_EQ(Db::readDate(cell(t, k, QStringLiteral("0009"), QStringLiteral("报装日期"))), QDate(2001, 5, 2));
    EXPECT_EQ(cell(t, k, QStringLiteral("0009"), QStringLiteral("主机数")).toInt(), 2);
    EXPECT_EQ(Db::readMoney(cell(t, k, QStringLiteral("0009"), QStringLiteral("主机初装费"))), Money::yuan(300));
    EXPECT_EQ(cell(t, k, QStringLiteral("0009"), QStringLiteral("接通状态")).toInt(), 0);

    // The reader's default date form (the workstation's) is not guessed at.
    ListedRows bad({{{"BH", "0010"}, {"KHRQ", "2001-05-02 00:00:00"}}, {{"BH", "0011"}, {"KHRQ", "05/02/01 00:00:00"}}});
    tv::Transaction tx(db());
    try {
        // The first row is in the accepted form, so the error must come from the second one and
        // name row 2.
        importOldTable(bad, db(), OldTable::YH);
        FAIL() << "a date in another form went in";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Conversion);
        EXPECT_TRUE(e.description().contains(QStringLiteral("表“YH”第2行的列“KHRQ”"))) << e.description().toStdString();
    }
}

// Separates three failures: a file that is no Jet database, a path with no file, and a file with
// the right beginning but no usable content.
TEST_P(ImportTest, FileThatIsNoOldDataFileIsNamed) {
    const QString junk = oldDir.filePath(QStringLiteral("junk.mdb"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'j'));
    }
    // The name ends in .mdb, so the test must be on the content. The fixture's own old file is
    // refused for the same reason: it is a local database created by Db, not a Jet file.
    EXPECT_FALSE(isJetFile(junk));
    EXPECT_FALSE(isJetFile(oldFile));
    struct Case {
        QString path;
        QString said;
    };
    for (const Case& c : {Case{junk, QStringLiteral("不是旧系统的数据文件")},
                          Case{oldDir.filePath(QStringLiteral("none.mdb")), QStringLiteral("找不到旧系统数据文件")}}) {
        try {
            openOldTable(c.path, OldTable::YH);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const AppError& e) {
            // The path is part of the message in both cases, so the clerk can see which file was
            // meant.
            EXPECT_TRUE(e.description().contains(c.path));
            EXPECT_TRUE(e.description().contains(c.said)) << e.description().toStdString();
        }
    }
    // A file that begins like a Jet database but holds nothing readable.
    const QString fake = oldDir.filePath(QStringLiteral("fake.mdb"));
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray page(4096 * 4, '\0');
        // The length is given because the text contains NUL bytes and would otherwise end at the
        // first one. It counts 4 bytes, then 15 for the name, then the closing NUL: 20. The rest
        // of the four pages stays zero.
        page.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
        f.write(page);
    }
    EXPECT_TRUE(isJetFile(fake));
    // Passing isJetFile is no promise that the file opens. The later failure must still arrive as
    // an AppError.
    EXPECT_THROW(openOldTable(fake, OldTable::YH), AppError);
}

// TEST_P cases run only when the suite is instantiated with parameters, so this line has to stay
// with the tests.
TV_INSTANTIATE_DB_TEST(ImportTest);
