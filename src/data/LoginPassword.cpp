/*
 * Hashes and checks the login password with libsodium's Argon2 string format, and applies the
 * login and change-password rules to the first row of the password table through Query. hash() and
 * verify() start libsodium on demand. attempt() counts tries, writes the first password into an
 * empty table, and rewrites a stored plain password as its hash once it matches. Both entry points
 * turn a UserError into a result code and pass its message out.
 */
#include "LoginPassword.h"

#include "LocalDb.h"
#include "Query.h"
#include "Tables.h"
#include "UserError.h"

#include <sodium.h>

namespace LoginPassword {

namespace {
void ensureSodium()
{
    // The static local runs sodium_init once per process, and the C++ runtime makes that first run
    // thread-safe; later calls only reuse the stored outcome, so a failed start fails every time.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw UserError(QStringLiteral("libsodium init failed"));
}
} // namespace

bool isHash(const QString& stored)
{
    // Any stored text with this prefix is treated as a hash; anything else is compared as plain
    // text.
    return stored.startsWith(QLatin1String("$argon2"));
}

QString hash(const QString& password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // A nonzero return from crypto_pwhash_str is reported as memory exhaustion, the resource that
    // the MEMLIMIT setting asks for.
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw UserError(QStringLiteral("out of memory while hashing the password"));
    // The output is a NUL-terminated ASCII string, so the Latin-1 conversion keeps it byte for
    // byte.
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& typed)
{
    if (!isHash(stored))
        return stored == typed;
    ensureSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

} // namespace LoginPassword

LoginLogic::Result LoginLogic::attempt(QString* typed, QString* error)
{
    *typed = typed->trimmed();
    ++m_attempts;
    // The counter rises before this check, so calls one to three are checked and the fourth and
    // every later one return TooManyAttempts without reading the table.
    if (m_attempts > 3)
        return Result::TooManyAttempts;
    try {
        Query q(m_db);
        q.openTable(storedName(LoginPasswordTable::Name));
        if (q.isEmpty()) {
            // The first login on an empty table sets the password.
            q.append();
            q.setValue(storedName(LoginPasswordTable::Password), LoginPassword::hash(*typed));
            q.post();
            return Result::Success;
        }
        q.first();
        const QString stored = q.field(storedName(LoginPasswordTable::Password)).asString();
        if (!LoginPassword::verify(stored, *typed))
            return Result::WrongPassword;
        // Only a plain value reaches this branch, and only after it matched; it is replaced by its
        // hash, so the next login takes the hash path.
        if (!LoginPassword::isHash(stored)) {
            q.edit();
            q.setValue(storedName(LoginPasswordTable::Password), LoginPassword::hash(*typed));
            q.post();
        }
        return Result::Success;
    } catch (const UserError& e) {
        if (error)
            *error = e.message();
        return Result::DatabaseError;
    }
}

namespace ChangePassword {

Result change(LocalDb& db, const QString& current, const QString& oldTyped, QString* newPassword,
              const QString& confirm, QString* error)
{
    // This is checked first, on the untrimmed text, so " abc" against "abc" is a Mismatch even
    // though both trim to the same password.
    if (*newPassword != confirm)
        return Result::Mismatch;
    if (oldTyped != current)
        return Result::WrongOld;
    *newPassword = newPassword->trimmed();
    try {
        Query q(db);
        q.openTable(storedName(LoginPasswordTable::Name));
        if (q.isEmpty())
            q.append();
        else
            q.edit();
        q.setValue(storedName(LoginPasswordTable::Password), LoginPassword::hash(*newPassword));
        q.post();
        return Result::Success;
    } catch (const UserError& e) {
        if (error)
            *error = e.message();
        return Result::SaveFailed;
    }
}

} // namespace ChangePassword
