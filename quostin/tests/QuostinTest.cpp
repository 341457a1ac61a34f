// The duplicate checker on desktop data files made as tvdb makes them: the repeats it finds, that
// it writes nothing, its password, its settings and its window.

#include "AppError.h"
#include "DbSetup.h"
#include "DupCheck.h"
#include "Form1.h"
#include "Settings.h"
#include "TestSupport.h"
#include "Transaction.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The mixed letter case and the blank inside let the password test tell near misses from the real
// one.
const QString kDataPassword = QStringLiteral("文件 Pw1");

QStringList listed(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList itemsOf(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Gives an empty array when the file cannot be opened. A missing file therefore compares equal to
// a missing file, which the start path test uses; a test that needs the file itself has to check
// that the hash is not empty.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// A desktop data file made once per test program as `tvdb create-desktop` makes it; each test
// works on its own copy, with rows written through an ordinary connection that is closed again.
class QuostinTest : public tvtest::DialogTest {
protected:
    // Runs once for each suite. Form1Test inherits it and so gets a master of its own, after
    // TearDownTestSuite has removed the one before.
    static void SetUpTestSuite() {
        master_ = new QTemporaryDir;
        masterFile_ = master_->filePath(QStringLiteral("TV.Dat"));
        tv::setup::createDesktop(masterFile_, QStringLiteral("管理 pw"), kDataPassword);
    }
    static void TearDownTestSuite() {
        // Deleting the object also removes the folder and the master file from the disk.
        delete master_;
        master_ = nullptr;
    }
    void SetUp() override {
        DialogTest::SetUp();
        folder_ = dir_.filePath(QStringLiteral("data"));
        QDir().mkpath(folder_);
        path_ = folder_ + QStringLiteral("/TV.Dat");
        // When the copy fails, the assertion ends SetUp and the test body is not run.
        ASSERT_TRUE(QFile::copy(masterFile_, path_));
        // write() has to change the copy, so the owner gets write permission whatever permissions
        // came over with the file.
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override {
        // Some tests save this setting; without the removal the next test would find their path.
        tv::Settings::remove(tv::kQuostinApp, QStringLiteral("App"), QStringLiteral("DataPath"));
        DialogTest::TearDown();
    }

    // Uses a connection of its own, closed on return, so a test can change the file while its
    // DupCheck stays open. The commit is reached only when `body` returns without throwing.
    void write(const std::function<void(tv::Db&)>& body) {
        auto db = tv::Db::openLocal(path_);
        tv::Transaction tx(*db);
        body(*db);
        tx.commit();
    }
    // Subscribers in record order: cable number, name, phone, balance, install date.
    void addSubscribers(const QList<QVariantList>& rows) {
        // Each row needs five values, one for each placeholder. An invalid QVariant is stored as
        // Null.
        write([&](tv::Db& db) {
            for (const QVariantList& r : rows)
                db.execute(QStringLiteral(
                               "INSERT INTO \"用户资料\" (\"有线编号\", \"名称\", \"电话\", \"当前余额\", "
                               "\"安装日期\") VALUES (?, ?, ?, ?, ?)"),
                           r);
        });
    }
    std::unique_ptr<tv::DupCheck> openUnlocked() {
        auto check = tv::DupCheck::open(path_);
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
        EXPECT_TRUE(check->unlock(kDataPassword));
        return check;
    }
    // Hidden and system files are listed too, so that a journal or other side file would show. The
    // names come sorted, which lets two listings be compared directly.
    QStringList folderFiles() const {
        return QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir dir_;
    // A subfolder of dir_ that starts with just the data file, so folderFiles() shows what appears
    // beside it; other files a test makes go into dir_ itself.
    QString folder_;
    QString path_;
    static QTemporaryDir* master_;
    static QString masterFile_;
};
QTemporaryDir* QuostinTest::master_ = nullptr;
QString QuostinTest::masterFile_;

// Each case refills one small table and compares the list exactly, order and letter case included.
// In the first case A and b are new, then a and A repeat A, and B repeats b, which gives a, A, B.
TEST_F(QuostinTest, RepeatsOfAField) {
    struct Case {
        const char* what;
        QVariantList values; // in record order; an invalid QVariant is Null
        QStringList repeats;
    };
    const QVariant null;
    const QList<Case> cases = {
        {"letter case: each repeat with its own text", {"A", "b", "a", "A", "B"}, {"a", "A", "B"}},
        {"Nulls are passed over", {null, "K01", null, "K01", null}, {"K01"}},
        {"all different", {"K01", "K02", "K03"}, {}},
        {"no records", {}, {}},
        {"a value met n times is listed n - 1 times", {"王芳", "李明", "王芳", "王芳"}, {"王芳", "王芳"}},
        {"blanks make another value", {"张三", "张三 ", " 张三", "张 三"}, {}},
        {"an empty text counts like any value", {"", "K01", "", ""}, {"", ""}},
        {"cable numbers differing in case only",
         {"dx0001", "DX0001", "Dx0001", "DX0002"},
         {"DX0001", "Dx0001"}},
    };
    // One DupCheck serves all cases, so the test also shows that repeats() sees records written
    // after the file was opened.
    auto check = openUnlocked();
    for (const Case& c : cases) {
        write([&](tv::Db& db) {
            // The records of the previous case go in the same transaction that writes the new
            // ones, so the cases do not mix.
            db.execute(QStringLiteral("DELETE FROM \"delBanHao\""));
            for (const QVariant& v : c.values)
                db.execute(QStringLiteral("INSERT INTO \"delBanHao\" (\"编号\") VALUES (?)"), {v});
        });
        // The check reads the file as it is now, through the one read-only connection.
        EXPECT_EQ(check->repeats(QStringLiteral("delBanHao"), QStringLiteral("编号")), c.repeats) << c.what;
    }
}

TEST_F(QuostinTest, RepeatsInRecordOrderAndNumbersAndDatesByText) {
    // 名称 has an index of its own: read through it, the repeats would come in sorted order
    // (A, B, a, b) and the second one would be listed as "b".
    addSubscribers({
        {"0001", "b", "5550001", 30, "2026-01-05"},
        {"0002", "A", "5550002", 30.0, "2026-01-05"},
        {"0003", "a", "5550001", 30.5, QVariant()},
        {"0004", "B", QVariant(), -12.25, "2026-02-01"},
        {"0005", "陈红", "5550003", -12.25, "2026-01-05"},
    });
    auto check = openUnlocked();
    const QString t = QStringLiteral("用户资料");
    // In record order b and A are new, a repeats A, and B repeats b.
    EXPECT_EQ(check->repeats(t, QStringLiteral("名称")), (QStringList{"a", "B"}));
    // The third record repeats the phone of the first; the Null in the fourth is no value at all.
    EXPECT_EQ(check->repeats(t, QStringLiteral("电话")), (QStringList{"5550001"}));
    // 30 and 30.0 both read as "30" and so are one value, while 30.5 is another; -12.25 occurs
    // twice.
    EXPECT_EQ(check->repeats(t, QStringLiteral("当前余额")), (QStringList{"30", "-12.25"}));
    // The date of the first record comes back in the second and the fifth, which gives two entries
    // with the same text.
    EXPECT_EQ(check->repeats(t, QStringLiteral("安装日期")), (QStringList{"2026-01-05", "2026-01-05"}));
    EXPECT_EQ(check->repeats(t, QStringLiteral("有线编号")), QStringList());
}

// The grouped query in the database gives what reading the values one by one and folding them in
// the program gives: the same case rule (Unicode letters, full-width ones included), numbers and
// reals by the text they read as, and a table without row ids read value by value.
TEST_F(QuostinTest, GroupedQueryFindsWhatReadingValueByValueFinds) {
    struct Case {
        const char* what;
        QVariantList values; // in record order
        QStringList repeats;
    };
    const QVariant null;
    // The full-width and Greek case needs more than SQLite's built-in case folding, which covers
    // ASCII letters only: Σ, σ and the final ς count as one letter, so the last two are listed as
    // repeats.
    const QList<Case> cases = {
        {"ASCII letter case", {"A", "b", "a", "A", "B"}, {"a", "A", "B"}},
        {"full-width and Greek letters", {"Ａｂ", "ａＢ", "Σ", "σ", "ς", "x"}, {"ａＢ", "σ", "ς"}},
        {"Chinese and mixed", {"王芳Dx", "王芳dX", "王芳", "王 芳", null, "王芳"}, {"王芳dX", "王芳"}},
        {"an integer and its text", {qint64(30), QStringLiteral("30"), 30.5, QStringLiteral("30.5"), 7}, {"30", "30.5"}},
        {"reals by the text they read as", {1e20, 1e20, 0.1, QStringLiteral("0.1"), 2.0, 2.0}, {"1e+20", "0.1", "2"}},
        {"empty texts and blanks", {"", " ", "", "a ", "A "}, {"", "A "}},
        {"many of one", {"k", "K", "k", "K", "k"}, {"K", "k", "K", "k"}},
    };
    write([](tv::Db& db) {
        // A column without a declared type keeps the kind of value it is given, so the integer 30
        // and the text "30" are stored differently and can match only by the text they read as.
        db.execute(QStringLiteral("CREATE TABLE \"mixed\" (\"v\")"));
        // This table has no row ids, so repeats() has to read it value by value; its key k keeps
        // the records in the order they were written.
        db.execute(QStringLiteral("CREATE TABLE \"keyed\" (\"k\" INTEGER PRIMARY KEY, \"v\") WITHOUT ROWID"));
    });
    auto check = openUnlocked();
    // Without these functions repeats() would itself read value by value, and the comparison below
    // would say nothing about the grouped query.
    ASSERT_TRUE(check->groupsInDatabase());
    // The reference result: every value goes through SeenValues in record order, and those it has
    // met before are listed.
    auto oneByOne = [&](const QString& table) {
        tv::SeenValues seen;
        QStringList found;
        check->forEachValue(table, QStringLiteral("v"), [&](const QString& s) {
            if (!seen.add(s))
                found << s;
        });
        return found;
    };
    // Repeats close together are read in one pass over their records; repeats far apart among
    // other records (here 50 distinct ones after each value) are looked up by row id.
    for (const int between : {0, 50}) {
        for (const Case& c : cases) {
            // A failure then names the case and the number of records in between, since the same
            // cases run twice.
            SCOPED_TRACE(QStringLiteral("%1, %2 other records after each").arg(QString::fromUtf8(c.what)).arg(between).toStdString());
            write([&](tv::Db& db) {
                db.execute(QStringLiteral("DELETE FROM \"mixed\""));
                db.execute(QStringLiteral("DELETE FROM \"keyed\""));
                int k = 0;
                for (const QVariant& v : c.values) {
                    db.execute(QStringLiteral("INSERT INTO \"mixed\" (\"v\") VALUES (?)"), {v});
                    // k grows by one with each value, so it serves as a key here and as the base
                    // of the filler texts below.
                    db.execute(QStringLiteral("INSERT INTO \"keyed\" (\"k\", \"v\") VALUES (?, ?)"), {++k, v});
                    // The numbers do not collide: after the first value they run from 1000 to
                    // 1049, after the second from 2000 to 2049. No filler is a repeat, so the
                    // expected list is the same with and without them.
                    for (int i = 0; i < between; ++i)
                        db.execute(QStringLiteral("INSERT INTO \"mixed\" (\"v\") VALUES (?)"),
                                   {QStringLiteral("其他%1").arg(k * 1000 + i)});
                }
            });
            const QStringList grouped = check->repeats(QStringLiteral("mixed"), QStringLiteral("v"));
            EXPECT_EQ(grouped, oneByOne(QStringLiteral("mixed")));
            // Comparing with the written list as well catches a mistake that both ways of reading
            // would share.
            EXPECT_EQ(grouped, c.repeats);
            // "keyed" gets no filler records, so it holds the same values in both rounds.
            EXPECT_EQ(check->repeats(QStringLiteral("keyed"), QStringLiteral("v")), c.repeats);
        }
    }
}

// Row ids are whatever the records were given, negative or far apart: the repeats come in their
// order all the same.
TEST_F(QuostinTest, RepeatsWhateverTheRowIds) {
    write([](tv::Db& db) {
        db.execute(QStringLiteral("CREATE TABLE \"ids\" (\"v\")"));
        // The two ends of the qint64 range are used as ids, and the distance between them does not
        // fit into a qint64. In id order x, a and b are new; A, a, B and X repeat them.
        const QList<std::pair<qint64, QString>> rows = {
            {std::numeric_limits<qint64>::min(), "x"}, {-5, "a"}, {-4, "A"}, {-3, "b"}, {-2, "a"},
            {7, "B"}, {std::numeric_limits<qint64>::max(), "X"}};
        for (const auto& [id, v] : rows)
            db.execute(QStringLiteral("INSERT INTO \"ids\" (rowid, \"v\") VALUES (?, ?)"), {id, v});
    });
    auto check = openUnlocked();
    EXPECT_EQ(check->repeats(QStringLiteral("ids"), QStringLiteral("v")), (QStringList{"A", "a", "B", "X"}));
    // Removing both ends leaves ids from -5 to 7, so the same values are now checked over a short
    // span of ids.
    write([](tv::Db& db) { db.execute(QStringLiteral("DELETE FROM \"ids\" WHERE \"v\" IN ('x', 'X')")); });
    EXPECT_EQ(check->repeats(QStringLiteral("ids"), QStringLiteral("v")), (QStringList{"A", "a", "B"}));
}

// Texts as the driver reads them, whichever way they are read: a byte-order mark stays part of
// the text, and bytes that are no UTF-8 are replaced as the driver replaces them.
TEST_F(QuostinTest, RepeatedTextsReadAsTheDriverReadsThem) {
    // The texts are written as hex and cast inside SQLite, because bytes that are not valid UTF-8
    // could not pass through a QString unchanged.
    write([](tv::Db& db) {
        db.execute(QStringLiteral("CREATE TABLE \"raw\" (\"v\")"));
        for (const char* bytes : {"EFBBBF6162", "EFBBBF4142", "61FF62", "41FF42", "C0AF", "C0AF", "ED A080", "EDA080"}) {
            // Blanks in the hex are dropped, so the last two entries store the same bytes.
            const QString hex = QString::fromLatin1(bytes).remove(u' ');
            db.execute(QStringLiteral("INSERT INTO \"raw\" (\"v\") VALUES (CAST(X'%1' AS TEXT))").arg(hex));
        }
    });
    auto check = openUnlocked();
    tv::SeenValues seen;
    QStringList oneByOne;
    check->forEachValue(QStringLiteral("raw"), QStringLiteral("v"), [&](const QString& s) {
        if (!seen.add(s))
            oneByOne << s;
    });
    const QString bad(QChar::ReplacementCharacter);
    // The last four records each read as a single replacement character: the first of them is new
    // and the other three are repeats. The values starting with a byte-order mark match each other
    // with the mark kept.
    EXPECT_EQ(oneByOne, (QStringList{QStringLiteral("\uFEFFAB"), QStringLiteral("A") + bad + QStringLiteral("B"), bad, bad, bad}));
    // The grouped query has to return the same texts, replacement characters included, as reading
    // through the driver does.
    EXPECT_EQ(check->repeats(QStringLiteral("raw"), QStringLiteral("v")), oneByOne);
}

TEST_F(QuostinTest, NamesAreQuotedAndAFieldMustBelongToItsTable) {
    write([](tv::Db& db) {
        // Inside a quoted SQL name a quote is written twice, so the table is called odd"name and
        // its first field a"b.
        db.execute(QStringLiteral("CREATE TABLE \"odd\"\"name\" (\"a\"\"b\" TEXT, \"x\" TEXT)"));
        for (const char* v : {"1", "2", "1"})
            db.execute(QStringLiteral("INSERT INTO \"odd\"\"name\" (\"a\"\"b\", \"x\") VALUES (?, ?)"),
                       {QString::fromUtf8(v), QStringLiteral("same")});
    });
    auto check = openUnlocked();
    const QString odd = QStringLiteral("odd\"name");
    EXPECT_TRUE(check->tables().contains(odd));
    EXPECT_EQ(check->fields(odd), (QStringList{"a\"b", "x"}));
    // Only the values 1, 2, 1 of the asked field count; the other field holds the same text in
    // every record and would give two entries.
    EXPECT_EQ(check->repeats(odd, QStringLiteral("a\"b")), QStringList{"1"});
    // SQLite would read a quoted name that is no column as a text, and every record would
    // "repeat" it.
    try {
        check->repeats(odd, QStringLiteral("nosuch"));
        // Reached only if repeats() returned instead of throwing. The try block is used so that
        // the message can be checked for the field's name.
        ADD_FAILURE() << "a field the table lacks was checked";
    } catch (const tv::AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("nosuch"))) << e.description();
    }
    EXPECT_THROW(check->fields(QStringLiteral("nosuch")), tv::AppError);
}

TEST_F(QuostinTest, TablesInTheFilesOrder) {
    auto check = openUnlocked();
    const QStringList tables = check->tables();
    // first() and last() must not be called on an empty list, so the test stops here if there are
    // no tables.
    ASSERT_FALSE(tables.isEmpty());
    EXPECT_EQ(tables.first(), QStringLiteral("SysUser"));
    // Sorted by name, FileKey would come before SysUser; these two lines tell the file's own order
    // from a sorted one.
    EXPECT_EQ(tables.last(), QStringLiteral("FileKey"));
    // Equal first and last positions mean that the table is not listed twice.
    EXPECT_EQ(tables.indexOf(QStringLiteral("用户资料")), tables.lastIndexOf(QStringLiteral("用户资料")));
    EXPECT_EQ(check->fields(QStringLiteral("System")), (QStringList{"liushuihao", "Month", "Date", "Star"}));
}

TEST_F(QuostinTest, TheFileIsNotChangedByAnything) {
    // Two records that agree in several fields give the checks below real repeats to find and
    // read.
    addSubscribers({{"0001", "王芳", "1", 1, "2026-01-05"}, {"0002", "王芳", "1", 1, "2026-01-05"}});
    const QByteArray before = fileHash(path_);
    const QStringList filesBefore = folderFiles();
    // An unreadable file would hash to an empty array both times, and the comparison at the end
    // would pass without showing anything.
    ASSERT_FALSE(before.isEmpty());
    {
        auto check = tv::DupCheck::open(path_);
        // A wrong password comes first on the same object: it must neither change the file nor
        // keep the right one from matching afterwards.
        EXPECT_FALSE(check->unlock(QStringLiteral("wrong")));
        EXPECT_TRUE(check->unlock(kDataPassword));
        EXPECT_TRUE(check->db().isReadOnly());
        int fields = 0;
        for (const QString& table : check->tables())
            for (const QString& field : check->fields(table)) {
                // The result does not matter here, only that a check of each field of each listed
                // table leaves the file alone.
                check->repeats(table, field);
                ++fields;
            }
        // Guards the loop itself: with few or no fields listed, the unchanged hash would prove
        // little.
        EXPECT_GT(fields, 50);
        // Even a statement that writes cannot: the file is open for reading only.
        EXPECT_THROW(check->db().execute(QStringLiteral("INSERT INTO \"delBanHao\" (\"编号\") VALUES (?)"),
                                         {QStringLiteral("X")}),
                     tv::AppError);
        EXPECT_THROW(check->db().execute(QStringLiteral("PRAGMA user_version = 7")), tv::AppError);
        EXPECT_EQ(folderFiles(), filesBefore); // no journal beside it while open
    }
    // Compared after the inner block has closed the checker, so a change made while closing would
    // show as well.
    EXPECT_EQ(fileHash(path_), before);
    EXPECT_EQ(folderFiles(), filesBefore);
}

TEST_F(QuostinTest, PasswordMustMatchBeforeAnythingIsRead) {
    struct Case {
        const char* what;
        QString typed;
        bool opens;
    };
    // "管理 pw" is the other password given to createDesktop for this file; it must not unlock the
    // data.
    const Case cases[] = {
        {"the password", kDataPassword, true},
        {"another password", QStringLiteral("管理 pw"), false},
        {"empty", QString(), false},
        {"other letter case", QStringLiteral("文件 pW1"), false},
        {"trailing blank", kDataPassword + u' ', false},
    };
    for (const Case& c : cases) {
        // A new object for each case, so a password that matched earlier cannot leave the next
        // case unlocked.
        auto check = tv::DupCheck::open(path_);
        EXPECT_EQ(check->unlock(c.typed), c.opens) << c.what;
        if (!c.opens) {
            // A checker that is still locked refuses with an AppError, both when listing tables
            // and when checking a field that does exist.
            EXPECT_THROW(check->tables(), tv::AppError) << c.what;
            EXPECT_THROW(check->repeats(QStringLiteral("用户资料"), QStringLiteral("名称")), tv::AppError)
                << c.what;
        }
    }
}

// Each of these paths must already fail in open(), before any password is typed, and with a
// message that tells the clerk which kind of problem it is.
TEST_F(QuostinTest, FilesThatCannotBeChecked) {
    const QString plain = dir_.filePath(QStringLiteral("Tv.mdb"));
    // A real database with a table in it, but without the data-file password that createDesktop
    // sets up. Being readable is not enough for open() to accept it.
    tv::Db::createLocal(plain)->execute(QStringLiteral("CREATE TABLE \"区域\" (\"名称\" TEXT)"));
    const QString text = dir_.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Plain text that has no database header, so the file exists but cannot be opened as one.
        f.write(QByteArray(4096, 'x'));
    }
    struct Case {
        const char* what;
        QString path;
        QString says;
    };
    const Case cases[] = {
        {"no path", QStringLiteral("  "), QStringLiteral("请先填写数据文件的路径")},
        {"missing", dir_.filePath(QStringLiteral("none/TV.Dat")), QStringLiteral("找不到数据文件")},
        {"a folder", folder_, QStringLiteral("不是文件")},
        {"not a database", text, QStringLiteral("不能打开数据文件")},
        {"a database without the data-file password", plain,
         QStringLiteral("不是有线电视收费系统（单机版）的数据文件")},
    };
    for (const Case& c : cases) {
        try {
            tv::DupCheck::open(c.path);
            ADD_FAILURE() << c.what << " opened";
        } catch (const tv::AppError& e) {
            // Only a part of the message is compared, so it may say more, such as the path.
            EXPECT_TRUE(e.description().contains(c.says)) << c.what << ": " << e.description();
        }
    }
}

TEST_F(QuostinTest, StartPathFromOwnSettingElseTheDesktopEditions) {
    // The desktop edition's file, where that program keeps it.
    const QString desktop = tv::Settings::root() + QStringLiteral("/Dunsel/Brevan有线电视收费系统.ini");
    const QString ownFile = tv::Settings::fileOf(tv::kQuostinApp);
    struct Case {
        const char* what;
        QString own;
        QString desktopSection; // empty: no desktop file
        QString desktopValue;
        QString expected;
    };
    const Case cases[] = {
        {"own setting", "/a/TV.Dat", "", "", "/a/TV.Dat"},
        {"desktop edition's", "", "App", "/b/TV.Dat", "/b/TV.Dat"},
        {"own before the desktop edition's", "/a/TV.Dat", "App", "/b/TV.Dat", "/a/TV.Dat"},
        {"section in other letter case", "", "app", "/c/TV.Dat", "/c/TV.Dat"},
        {"neither", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Value and files are all removed first, so each case starts with no setting anywhere,
        // whatever the previous one saved.
        tv::Settings::remove(tv::kQuostinApp, QStringLiteral("App"), QStringLiteral("DataPath"));
        QFile::remove(ownFile);
        QFile::remove(desktop);
        if (!c.own.isEmpty())
            tv::Settings::save(tv::kQuostinApp, QStringLiteral("App"), QStringLiteral("DataPath"), c.own);
        if (!c.desktopSection.isEmpty()) {
            // The QSettings object lives only in this block; its destructor writes the file, which
            // must be on the disk before startPath() looks for it.
            QSettings s(desktop, QSettings::IniFormat);
            s.setValue(c.desktopSection + QStringLiteral("/DataPath"), c.desktopValue);
        }
        // When the case has no desktop file this hash is empty, and the comparison below then
        // shows that none was created.
        const QByteArray desktopBefore = fileHash(desktop);
        EXPECT_EQ(tv::startPath(), c.expected) << c.what;
        // Reading writes nothing: no file appears, none changes.
        EXPECT_EQ(QFileInfo::exists(ownFile), !c.own.isEmpty()) << c.what;
        EXPECT_EQ(fileHash(desktop), desktopBefore) << c.what;
    }
}

// The window, driven as the clerk drives it.
class Form1Test : public QuostinTest {
protected:
    void SetUp() override {
        QuostinTest::SetUp();
        addSubscribers({
            {"0001", "b", "5550001", 30, "2026-01-05"},
            {"0002", "A", "5550002", 30, "2026-01-05"},
            {"0003", "a", "5550001", 30, "2026-01-06"},
            {"0004", "B", "5550004", 30, "2026-01-07"},
        });
        // Has to be saved before Form_Load(), which reads the path from the settings into the path
        // box.
        tv::Settings::save(tv::kQuostinApp, QStringLiteral("App"), QStringLiteral("DataPath"), path_);
        form_ = std::make_unique<tv::Form1>();
        form_->Form_Load();
        form_->show();
        form_->activateWindow();
        // The tests below check which control has the focus, and a window that is not active does
        // not report one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    void TearDown() override {
        // The window goes first and takes its open data file with it, before the base class clears
        // up.
        form_.reset();
        QuostinTest::TearDown();
    }
    // The password is queued before the click, because the click runs cmdOpen_Click to its end,
    // password box included.
    void open() {
        tvtest::dialogs().type(kDataPassword);
        QTest::mouseClick(form_->cmdOpen, Qt::LeftButton);
        ASSERT_EQ(form_->windowTitle(), QStringLiteral("已打开数据库!"));
    }
    void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so the signal is sent by hand; without it
        // cboTable_Click would not run and the field list would stay empty.
        emit box->activated(i);
    }
    tv::Form1& w() { return *form_; }
    std::unique_ptr<tv::Form1> form_;
};

TEST_F(Form1Test, OpenChooseAndCheck) {
    EXPECT_EQ(w().windowTitle(), QStringLiteral("检查重复数据"));
    EXPECT_EQ(w().txtpath->text(), path_);
    EXPECT_TRUE(w().cmdFind->isDefault());
    open();
    // The password box is the only dialog of a successful open; everything else is said in the
    // caption.
    ASSERT_EQ(tvtest::dialogs().shown().size(), 1u);
    EXPECT_EQ(tvtest::dialogs().shown()[0].text, QStringLiteral("请输入数据文件的密码："));
    const QStringList tables = itemsOf(w().cboTable);
    EXPECT_EQ(tables, w().data()->tables());
    EXPECT_EQ(w().cboTable->currentIndex(), -1);
    // Opening again lists each table once.
    open();
    // The list is cleared before it is filled again, so a second open does not append the tables
    // to those already there.
    EXPECT_EQ(itemsOf(w().cboTable), tables);

    choose(w().cboTable, QStringLiteral("用户资料"));
    EXPECT_EQ(w().windowTitle(), QStringLiteral("已找开表,并向列表加载数据"));
    EXPECT_EQ(itemsOf(w().cboField), w().data()->fields(QStringLiteral("用户资料")));
    EXPECT_EQ(w().cboField->currentIndex(), -1);
    choose(w().cboField, QStringLiteral("名称"));
    QTest::mouseClick(w().cmdFind, Qt::LeftButton);
    EXPECT_EQ(listed(w().List1), (QStringList{"a", "B"}));
    EXPECT_EQ(w().windowTitle(), QStringLiteral("已完成检查: 共有2项重复值!"));
    EXPECT_TRUE(w().cmdFind->isEnabled());
    // The button was disabled during the check and lost the focus; Busy has to give it back.
    EXPECT_TRUE(w().cmdFind->hasFocus());

    // Enter anywhere runs the check again, on the file as it is now.
    addSubscribers({{"0005", "a", "x", 1, "2026-01-05"}});
    // Taken after the extra record was written, so the comparison at the end covers only what the
    // window does from here on.
    const QByteArray before = fileHash(path_);
    // Enter in the path box presses the default button and leaves the path text, and so the lists,
    // as they are.
    QTest::keyClick(w().txtpath, Qt::Key_Return);
    // The names now read b, A, a, B, a, so the last record adds a third entry at the end.
    EXPECT_EQ(listed(w().List1), (QStringList{"a", "B", "a"}));
    EXPECT_EQ(w().windowTitle(), QStringLiteral("已完成检查: 共有3项重复值!"));

    choose(w().cboField, QStringLiteral("有线编号"));
    QTest::mouseClick(w().cmdFind, Qt::LeftButton);
    // All cable numbers differ, and the entries of the previous check must be gone as well.
    EXPECT_EQ(w().List1->count(), 0);
    EXPECT_EQ(w().windowTitle(), QStringLiteral("已完成检查: 共有0项重复值!"));

    // Esc does not close the window.
    QTest::keyClick(&w(), Qt::Key_Escape);
    EXPECT_TRUE(w().isVisible());
    // The window is destroyed first, so that closing the data file is covered by the hash too.
    form_.reset();
    EXPECT_EQ(fileHash(path_), before);
}

TEST_F(Form1Test, CheckBeforeChoosingLeadsTheClerk) {
    // Nothing open yet: 检查 opens the file in the path box, then waits for a table.
    tvtest::dialogs().type(kDataPassword);
    // cmdFind_Click calls cmdOpen_Click while the table list is empty, which is why one click on
    // this button asks for the password.
    QTest::mouseClick(w().cmdFind, Qt::LeftButton);
    EXPECT_EQ(w().windowTitle(), QStringLiteral("已打开数据库!"));
    EXPECT_GT(w().cboTable->count(), 0);
    EXPECT_TRUE(w().cboTable->hasFocus());
    // Tables listed, none chosen: no second open, the table list again.
    w().txtpath->setFocus();
    // No password is queued for this click. The focus was moved away before it, so finding it on
    // the table list is the work of the click.
    QTest::mouseClick(w().cmdFind, Qt::LeftButton);
    EXPECT_TRUE(w().cboTable->hasFocus());
    // A table but no field: the field list.
    choose(w().cboTable, QStringLiteral("用户资料"));
    QTest::mouseClick(w().cmdFind, Qt::LeftButton);
    EXPECT_TRUE(w().cboField->hasFocus());
    // Still the caption from choosing the table: without a field no check was started.
    EXPECT_EQ(w().windowTitle(), QStringLiteral("已找开表,并向列表加载数据"));
}

TEST_F(Form1Test, NewPathEmptiesTheListsButKeepsTheResult) {
    open();
    choose(w().cboTable, QStringLiteral("用户资料"));
    choose(w().cboField, QStringLiteral("电话"));
    QTest::mouseClick(w().cmdFind, Qt::LeftButton);
    // The third record has the phone of the first, and the other two phones are single.
    ASSERT_EQ(listed(w().List1), QStringList{"5550001"});
    // One typed character is enough to change the path, and the lists go at once, before anything
    // is opened.
    QTest::keyClicks(w().txtpath, QStringLiteral("x"));
    EXPECT_EQ(w().cboTable->count(), 0);
    EXPECT_EQ(w().cboField->count(), 0);
    EXPECT_EQ(listed(w().List1), QStringList{"5550001"});
    // The new path names no file: said in the caption, no password asked.
    w().cmdOpen->setFocus();
    QTest::mouseClick(w().cmdOpen, Qt::LeftButton);
    // Compared by its beginning, since more text may follow the message.
    EXPECT_TRUE(w().windowTitle().startsWith(QStringLiteral("找不到数据文件"))) << w().windowTitle();
    // The controls were locked meanwhile; the focus is back on the button, not in the list.
    EXPECT_TRUE(w().cmdOpen->hasFocus());
}

TEST_F(Form1Test, WrongOrCancelledPasswordOpensNothing) {
    open();
    choose(w().cboTable, QStringLiteral("用户资料"));
    choose(w().cboField, QStringLiteral("名称"));
    const QStringList tables = itemsOf(w().cboTable);
    // Kept to show later that the window still holds the very same object and did not reopen the
    // file.
    tv::DupCheck* before = w().data();

    // Two replies are queued because a wrong password leads to two dialogs: the password box and
    // then the message box.
    tvtest::dialogs().type(QStringLiteral("wrong")).answer(tv::Answer::OK);
    QTest::mouseClick(w().cmdOpen, Qt::LeftButton);
    const QString wrong = QStringLiteral("数据文件的密码不对，数据文件没有打开。");
    EXPECT_EQ(w().windowTitle(), wrong);
    EXPECT_EQ(tvtest::dialogs().messages().value(0), wrong);
    EXPECT_EQ(tvtest::dialogs().shown().back().icon, tv::Icon::Exclamation);

    // Forgets the dialogs of the first attempt, so the check for messages below sees only the
    // cancelled one.
    tvtest::dialogs().clearShown();
    tvtest::dialogs().cancelInput();
    QTest::mouseClick(w().cmdOpen, Qt::LeftButton);
    EXPECT_EQ(w().windowTitle(), QStringLiteral("没有输入密码，数据文件没有打开。"));
    // Cancelling is reported in the caption alone, without a message box.
    EXPECT_TRUE(tvtest::dialogs().messages().isEmpty());

    // The lists and the file opened before stay as they were.
    EXPECT_EQ(w().data(), before);
    EXPECT_EQ(itemsOf(w().cboTable), tables);
    EXPECT_EQ(w().cboField->currentText(), QStringLiteral("名称"));
    // The earlier file must still be usable, not merely shown: the check runs on it and finds a
    // and B.
    QTest::mouseClick(w().cmdFind, Qt::LeftButton);
    EXPECT_EQ(listed(w().List1), (QStringList{"a", "B"}));
}

// The same refusal with no earlier file to fall back on, started from the check button: the window
// must be left without a data file and with empty lists.
TEST_F(Form1Test, WrongPasswordOnAFreshStartListsNothing) {
    tvtest::dialogs().type(QStringLiteral("wrong")).answer(tv::Answer::OK);
    QTest::mouseClick(w().cmdFind, Qt::LeftButton);
    EXPECT_EQ(w().windowTitle(), QStringLiteral("数据文件的密码不对，数据文件没有打开。"));
    EXPECT_EQ(w().data(), nullptr);
    EXPECT_EQ(w().cboTable->count(), 0);
    EXPECT_EQ(w().List1->count(), 0);
}

} // namespace
