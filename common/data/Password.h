#pragma once
// The operators' password rule. SysUser."Id" holds a salted Argon2id hash of the password
// (libsodium's crypto_pwhash_str text, "$argon2id$..."). A value that is not such a hash was stored
// as plain text by an older database: it still matches a typed password equal to it character for
// character (compared in constant time), and is replaced by a hash the next time that operator's
// password is set. An empty or Null Id matches nothing, not even the empty password.

#include "TvDataExport.h"

#include <QString>
#include <QVariant>

namespace tv {

class Db;

namespace password {

// The text to store in Id for a password. Throws AppError when hashing fails (out of memory).
TVDATA_EXPORT QString hash(const QString& plain);
// True when `storedId` (as read from SysUser."Id", Null allowed) accepts the typed password.
TVDATA_EXPORT bool matches(const QVariant& storedId, const QString& typed);
// True when the stored value is a hash of ours (as opposed to an older plain value).
TVDATA_EXPORT bool isHash(const QString& storedId);

// Stores the hash of `plain` in the Id of operator `name`; returns false when no such operator.
TVDATA_EXPORT bool setForOperator(Db& db, const QString& name, const QString& plain);
// Checks a typed password against the stored Id of operator `name` (false when no such operator).
TVDATA_EXPORT bool checkOperator(Db& db, const QString& name, const QString& typed);
// After `typed` was accepted for operator `name`: when his Id still holds that password as plain
// text (an older database), replaces it by its hash. True when it did. Only a plain Id equal to
// `typed` is replaced, so a password changed meanwhile at another desk is left alone: the row is
// read again under lock in the transaction that writes the hash. The comparison is made here; no
// statement carries the typed password or the plain value stored.
TVDATA_EXPORT bool upgradePlain(Db& db, const QString& name, const QString& typed);

// True when `typed` is the desktop data file's password, kept there as a salted hash in FileKey.
// False for an empty typed text, a file without a stored password, or a stored value that is not
// a hash of ours (the file is made with one, so a plain value was put there by hand). A file that
// is not a desktop data file (no FileKey table) raises AppError, as any failed read does. Reads
// only, so it serves a file opened read-only.
TVDATA_EXPORT bool dataFileMatches(Db& db, const QString& typed);

} // namespace password
} // namespace tv
