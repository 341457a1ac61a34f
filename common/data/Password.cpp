#include "Password.h"

#include "AppError.h"
#include "Db.h"
#include "TypedText.h"

#include <sodium.h>

namespace tv::password {

namespace {

void ensureSodium() {
    if (sodium_init() < 0)
        throw AppError(ErrNo::Generic, QStringLiteral("密码库初始化失败。"));
}

} // namespace

bool isHash(const QString& storedId) {
    return storedId.startsWith(QStringLiteral("$argon2id$")) ||
           storedId.startsWith(QStringLiteral("$argon2i$"));
}

QString hash(const QString& plain) {
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AppError(ErrNo::Generic, QStringLiteral("内存不足，不能保存密码。"));
    return QString::fromLatin1(out);
}

bool matches(const QVariant& storedId, const QString& typed) {
    if (!storedId.isValid() || storedId.isNull())
        return false;
    const QString stored = storedId.toString();
    if (stored.isEmpty())
        return false;
    ensureSodium();
    const QByteArray typedUtf8 = typed.toUtf8();
    if (isHash(stored)) {
        const QByteArray h = stored.toLatin1();
        return crypto_pwhash_str_verify(h.constData(), typedUtf8.constData(),
                                        static_cast<unsigned long long>(typedUtf8.size())) == 0;
    }
    // A plain value from an older database: exact, in constant time for equal lengths.
    const QByteArray storedUtf8 = stored.toUtf8();
    if (storedUtf8.size() != typedUtf8.size())
        return false;
    return sodium_memcmp(storedUtf8.constData(), typedUtf8.constData(), size_t(storedUtf8.size())) == 0;
}

bool setForOperator(Db& db, const QString& name, const QString& plain) {
    return db.execute(QStringLiteral("UPDATE \"SysUser\" SET \"Id\" = ? WHERE \"Name\" = ?"),
                      {hash(plain), name}) > 0;
}

bool checkOperator(Db& db, const QString& name, const QString& typed) {
    // The lists offer stored names only; a name from elsewhere is refused before the statement.
    requireText(QStringLiteral("操作员"), name, TextUse::Condition);
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?"), {name});
    if (!q.next())
        return false;
    QVariant id = q.value(0);
    q.finish();
    return matches(id, typed);
}

bool upgradePlain(Db& db, const QString& name, const QString& typed) {
    if (typed.isEmpty() || isHash(typed))
        return false;
    const QString read = QStringLiteral("SELECT \"Id\" FROM \"SysUser\" WHERE \"Name\" = ?");
    auto isPlainOf = [&](const QVariant& stored) {
        return stored.isValid() && !stored.isNull() && !isHash(stored.toString()) && matches(stored, typed);
    };
    // Most logins find a hash: nothing is locked or hashed for them.
    if (!isPlainOf(db.scalar(read, {name})))
        return false;
    // Hashed before the row is locked, so the lock is held only for the read and the write. The
    // typed password is compared here and only its hash is sent: the plain value never appears in
    // a statement (the server may log every one).
    const QString hashed = hash(typed);
    bool upgraded = false;
    db.writeTransaction([&] {
        upgraded = false;
        // Read again under lock: a password set meanwhile at another desk is left alone.
        const QVariant stored = db.scalar(read + (db.isLocal() ? QString() : QStringLiteral(" FOR UPDATE")), {name});
        if (!isPlainOf(stored))
            return;
        upgraded = db.execute(QStringLiteral("UPDATE \"SysUser\" SET \"Id\" = ? WHERE \"Name\" = ?"), {hashed, name}) > 0;
    });
    return upgraded;
}

bool dataFileMatches(Db& db, const QString& typed) {
    if (typed.isEmpty())
        return false;
    const QVariant stored = db.scalar(QStringLiteral("SELECT \"Hash\" FROM \"FileKey\""));
    if (stored.isNull() || !isHash(stored.toString()))
        return false;
    return matches(stored, typed);
}

} // namespace tv::password
