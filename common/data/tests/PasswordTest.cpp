// The password rule: hashes, older plain values, empty Ids.

#include "Password.h"
#include "TestDb.h"

namespace pw = tv::password;

namespace {

// Each row pairs a stored Id with a typed text and the expected answer. One function, matches, has
// to serve hashes and older plain values alike, so both forms sit in the same table.
TEST(PasswordTest, StoredValueAgainstTypedPassword) {
    // The blank, the mixed case and the full-width digit are there on purpose: if trimming, case
    // folding or width folding crept in, one of the false rows below would turn true.
    const QString hashed = pw::hash(QStringLiteral("Ab 1２"));
    // stored is a QVariant and not a QString so that a Null Id can be told from an empty one. Both
    // must refuse an empty typed password.
    struct Case {
        const char* what;
        QVariant stored;
        QString typed;
        bool match;
    };
    const Case cases[] = {
        {"hash, same text", hashed, QStringLiteral("Ab 1２"), true},
        {"hash, other case", hashed, QStringLiteral("ab 1２"), false},
        {"hash, trailing blank", hashed, QStringLiteral("Ab 1２ "), false},
        {"hash, half-width digit for full-width", hashed, QStringLiteral("Ab 12"), false},
        {"plain, same text", QStringLiteral("abc"), QStringLiteral("abc"), true},
        {"plain, other case", QStringLiteral("abc"), QStringLiteral("ABC"), false},
        {"plain, prefix", QStringLiteral("abc"), QStringLiteral("ab"), false},
        {"plain Chinese", QStringLiteral("口令"), QStringLiteral("口令"), true},
        {"empty Id, empty typed", QStringLiteral(""), QString(), false},
        {"empty Id, empty string typed", QStringLiteral(""), QStringLiteral(""), false},
        {"Null Id, empty typed", QVariant(), QString(), false},
        {"typed Null-like text", QVariant(QMetaType::fromType<QString>()), QStringLiteral(""), false},
    };
    // EXPECT lets the remaining rows run after a failure, and c.what names the row that failed.
    for (const Case& c : cases)
        EXPECT_EQ(pw::matches(c.stored, c.typed), c.match) << c.what;
}

// Because equal passwords give different hashes, a stored hash can't be checked by hashing the
// typed text again and comparing strings; matches has to do it.
TEST(PasswordTest, HashIsSaltedAndNotThePassword) {
    const QString a = pw::hash(QStringLiteral("secret"));
    const QString b = pw::hash(QStringLiteral("secret"));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("secret")));
    EXPECT_TRUE(pw::isHash(a));
    EXPECT_FALSE(pw::isHash(QStringLiteral("secret")));
    EXPECT_LE(a.size(), 255) << "fits SysUser.Id";
}

class PasswordDbTest : public tvtest::DbTest {};

TEST_P(PasswordDbTest, PlainValueHonouredUntilThePasswordIsSetAgain) {
    // Five values fill the first two rows and the Name of the third, whose Id is a literal NULL.
    db().execute(
        QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\") VALUES (?, ?), (?, ?), (?, NULL)"),
        {QStringLiteral("老张"), QStringLiteral("1234"), QStringLiteral("小李"), QStringLiteral(""),
         QStringLiteral("无名")});
    EXPECT_TRUE(pw::checkOperator(db(), QStringLiteral("老张"), QStringLiteral("1234")));
    EXPECT_FALSE(pw::checkOperator(db(), QStringLiteral("小李"), QString()));
    EXPECT_FALSE(pw::checkOperator(db(), QStringLiteral("无名"), QString()));
    EXPECT_FALSE(pw::checkOperator(db(), QStringLiteral("没有"), QString()));
    // This operator is not inserted above; the test database brings him along.
    EXPECT_TRUE(pw::checkOperator(db(), QStringLiteral("管理员"), tvtest::kTestAdminPassword));

    // Setting the very same password still has to replace the plain value by a hash.
    ASSERT_TRUE(pw::setForOperator(db(), QStringLiteral("老张"), QStringLiteral("1234")));
    // The column is read directly, since checkOperator accepts both forms and could not show which
    // one is stored.
    const QString stored = db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"),
                                       {QStringLiteral("老张")})
                               .toString();
    EXPECT_TRUE(pw::isHash(stored));
    EXPECT_TRUE(pw::checkOperator(db(), QStringLiteral("老张"), QStringLiteral("1234")));
    EXPECT_FALSE(pw::setForOperator(db(), QStringLiteral("没有"), QStringLiteral("x")));
}

TEST_P(PasswordDbTest, AnUpgradeComparesInTheProgramAndSendsOnlyTheHash) {
    const QString plain = QStringLiteral("old pw 1");
    // Inserted before the observer is set, because this statement carries the plain text as a bind
    // and would fail the last check.
    db().execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"Id\") VALUES (?, ?)"), {QStringLiteral("老张"), plain});
    QStringList sent;
    // Each statement becomes one line of SQL and binds joined by " | ", so a password sent either
    // way would show. The lambda holds sent by reference and is removed once the upgrades are
    // done.
    db().setStatementObserver([&](const QString& sql, const QVariantList& binds) {
        QStringList line{sql};
        for (const QVariant& v : binds)
            line << v.toString();
        sent << line.join(QStringLiteral(" | "));
    });
    // A typed password that is not his changes nothing; his own is replaced by its hash once.
    EXPECT_FALSE(pw::upgradePlain(db(), QStringLiteral("老张"), QStringLiteral("old pw 2")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("老张")}).toString(),
              plain);
    EXPECT_TRUE(pw::upgradePlain(db(), QStringLiteral("老张"), plain));
    // The stored value is a hash by now, so there is nothing left to upgrade, though the password
    // is right.
    EXPECT_FALSE(pw::upgradePlain(db(), QStringLiteral("老张"), plain));
    db().setStatementObserver({});
    // The salt makes the hash unpredictable, so it is read back to build the expected UPDATE line.
    const QString id =
        db().scalar(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("老张")}).toString();
    EXPECT_TRUE(pw::isHash(id));
    EXPECT_TRUE(pw::checkOperator(db(), QStringLiteral("老张"), plain));
    EXPECT_FALSE(db().inTransaction());
    // The watch saw the hash written by the operator's key, and no statement held either typed text.
    EXPECT_EQ(sent.filter(QStringLiteral("UPDATE \"SysUser\" SET \"Id\" = ? WHERE \"Name\" = ? | ") + id + QStringLiteral(" | 老张"))
                  .size(),
              1)
        << sent.join(u'\n').toStdString();
    // "old pw" begins both the wrong and the right typed text, so one search covers the two.
    for (const QString& line : sent) {
        EXPECT_FALSE(line.contains(QStringLiteral("old pw"))) << line.toStdString();
    }
}

TV_INSTANTIATE_DB_TEST(PasswordDbTest);

} // namespace
