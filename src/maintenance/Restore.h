#pragma once

#include <QString>

// Puts a backup back in place of the program's database. The file must open
// with the current database key, pass the integrity check and be shaped like
// this program's database (not newer); a safety copy of the current database
// is kept first (program home, "<name>-before-restore-<time>.<ext>"). The
// file comes in through a verified copy renamed over the database. The
// database must not be open elsewhere. Returns the safety copy's path (empty
// when there was no database to keep); raises UserError with the reason.
namespace Restore {

QString restore(const QString& file);

} // namespace Restore
