#pragma once

#include <QString>

// A new database password: the database is re-encrypted with the new key
// (empty: decrypted) into DataModule::pendingKeyChangeFile, verified, then the
// scrambled password is written into the program settings file, then the copy
// is renamed over the database. An interruption anywhere leaves a database
// that opens with the settings file as it stands (DataModule::connect finishes
// or discards a change stopped between the last two steps). The database must
// not be open elsewhere. Raises UserError with the reason.
namespace KeyChange {

void change(const QString& newPassword);

} // namespace KeyChange
