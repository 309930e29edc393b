/*
 * Compacts a database by writing a copy beside it, verifying that copy against row counts taken
 * from the original, and renaming it over the original. The source connection is closed before any
 * check or rename, and a failed check removes the copy.
 */
#include "Compaction.h"

#include "DatabaseCheck.h"
#include "DatabaseCopy.h"
#include "DatabaseFiles.h"
#include "LocalDb.h"
#include "UserError.h"

#include <QFile>
#include <QFileInfo>

namespace Compaction {

QString temporaryFileOf(const QString& databaseFile)
{
    const QFileInfo info(databaseFile);
    // For example, "/data/Quillmesa.db" gives "/data/NewQuillmesa.db", in the same folder, so the
    // final replace stays within one folder.
    return info.absolutePath() + QStringLiteral("/New") + info.fileName();
}

void compact(const QString& databaseFile, const QString& key)
{
    const QString temporary = temporaryFileOf(databaseFile);
    DatabaseFiles::removeWithCompanions(temporary);
    DatabaseCheck::TableCounts counts;
    {
        LocalDb source;
        source.open(databaseFile, key, LocalDb::OpenMode::ExistingReadWrite);
        counts = DatabaseCheck::tableCounts(source);
        DatabaseCopy::compactedCopy(source, temporary, key);
    }
    try {
        DatabaseCheck::verifyCopy(temporary, key, counts);
        // The copy takes on the original's permission bits; the return value is not checked.
        QFile::setPermissions(temporary, QFile::permissions(databaseFile));
        DatabaseFiles::replace(temporary, databaseFile);
    } catch (...) {
        DatabaseFiles::removeWithCompanions(temporary);
        throw;
    }
}

} // namespace Compaction
