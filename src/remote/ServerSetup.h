#pragma once

#include "RemoteConnection.h"

#include <QString>

// What a team lead runs once on a new team server: the shared work-log table
// with its key, exactly as the synchronisation would create it, and a login
// that may only read, add and change that table's rows.
namespace ServerSetup {

// Stand-ins the lead replaces before running the script; left in place they
// make the script fail instead of creating a login with a known password.
inline constexpr char RolePlaceholder[] = "<ROLE>";
inline constexpr char PasswordPlaceholder[] = "<PASSWORD>";

// The script for that kind of server: comments, then one statement a line
// (each ending in ";").
QString script(RemoteConnection::ServerKind kind);

} // namespace ServerSetup
