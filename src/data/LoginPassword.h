#pragma once

#include <QString>

class LocalDb;

// The login password of table reg_pswd (first row), kept as a salted hash.
// A row from an older database may still hold the password itself; it is
// accepted once and then replaced by its hash.
namespace LoginPassword {

// True when the stored value is a hash written by hash().
bool isHash(const QString& stored);
QString hash(const QString& password);
bool verify(const QString& stored, const QString& typed);

} // namespace LoginPassword

// The rules of the login window, without the window: trimming, the attempt
// counter, the first login on an empty table setting the password.
class LoginLogic
{
public:
    enum class Result { Success, WrongPassword, TooManyAttempts, DatabaseError };

    explicit LoginLogic(LocalDb& db) : m_db(db) {}
    // *typed is trimmed in place (the window shows the trimmed text). On a
    // database failure *error holds the engine's text.
    Result attempt(QString* typed, QString* error = nullptr);
    int attempts() const { return m_attempts; }

private:
    LocalDb& m_db;
    int m_attempts = 0;
};

// The rules of the change-password window.
namespace ChangePassword {
enum class Result { Success, Mismatch, WrongOld, SaveFailed };
// current: the password of the logged-in user (dm->LoginPassword).
// newPassword is trimmed before it is stored, as the login trims what is typed.
Result change(LocalDb& db, const QString& current, const QString& oldTyped, QString* newPassword,
              const QString& confirm, QString* error = nullptr);
} // namespace ChangePassword
