/*
 * Provides the checks behind "the copy is good": row counts per table, read by listing the schema
 * catalogue; the engine's integrity check gathered as text; and a comparison of a file's tables
 * and columns with a schema built afresh in memory. verifyCopy chains opening, integrity and
 * counts, and raises at the first failure.
 */
#include "DatabaseCheck.h"

#include "LocalDb.h"
#include "Schema.h"
#include "UserError.h"

#include <QSet>

namespace DatabaseCheck {

namespace {
QString quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // Inner quotes are doubled, so a"b becomes "a""b" and any table name works as an identifier.
    return QLatin1Char('"') + n + QLatin1Char('"');
}
} // namespace

TableCounts tableCounts(LocalDb& db)
{
    QStringList tables;
    {
        Statement st(db, QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
        while (st.step())
            tables << st.value(0).toString();
    }
    TableCounts out;
    for (const QString& t : tables)
        out.insert(t, db.scalar(QStringLiteral("select count(*) from ") + quoted(t)).toLongLong());
    return out;
}

QStringList integrityProblems(LocalDb& db)
{
    QStringList out;
    try {
        Statement st(db, QStringLiteral("pragma integrity_check"));
        while (st.step()) {
            const QString line = st.value(0).toString();
            // A passing check yields the single row "ok"; otherwise each row describes one
            // problem.
            if (line != QLatin1String("ok"))
                out << line;
        }
    } catch (const UserError& e) {
        // Some damage stops the check itself.
        out << e.message();
    }
    return out;
}

QStringList shapeProblems(LocalDb& db)
{
    QStringList out;
    const int version = Schema::version(db);
    // A newer file stops the checks here; its tables are not compared at all.
    if (version > Schema::CurrentVersion) {
        out << QStringLiteral("数据库版本(%1)高于本程序支持的版本(%2)")
                   .arg(version)
                   .arg(Schema::CurrentVersion);
        return out;
    }
    // The layout this program builds, laid out afresh in memory, is the measure.
    LocalDb reference;
    // The reference is an unkeyed in-memory database, so it leaves no file behind.
    reference.open(QStringLiteral(":memory:"), QString(), LocalDb::OpenMode::CreateIfMissing);
    Schema::create(reference);
    for (int i = 0; i < Schema::tableCount(); ++i) {
        const QString table = QString::fromUtf8(Schema::tableNames()[i]);
        const QStringList have = Schema::columnsOf(db, table);
        // An empty column list is taken to mean that the table is missing.
        if (have.isEmpty()) {
            out << QStringLiteral("缺少数据表 %1").arg(table);
            continue;
        }
        const QSet<QString> present(have.begin(), have.end());
        // For a file with an older version, only missing tables are reported.
        for (const QString& column : Schema::columnsOf(reference, table)) {
            // Columns a migration adds are not required of an older file.
            if (!present.contains(column) && version == Schema::CurrentVersion)
                out << QStringLiteral("数据表 %1 缺少字段 %2").arg(table, column);
        }
    }
    return out;
}

void verifyCopy(const QString& path, const QString& key, const TableCounts& expected)
{
    LocalDb copy;
    try {
        copy.open(path, key, LocalDb::OpenMode::ReadOnly);
    } catch (const UserError& e) {
        throw UserError(QStringLiteral("副本无法打开:") + e.message());
    }
    const QStringList problems = integrityProblems(copy);
    // Only the first problem goes into the message.
    if (!problems.isEmpty())
        throw UserError(QStringLiteral("副本完整性检查未通过:") + problems.first());
    const TableCounts actual = tableCounts(copy);
    // QMap keys come sorted, so any extra or missing table fails here before the counts are
    // compared.
    if (actual.keys() != expected.keys())
        throw UserError(QStringLiteral("副本的数据表与原数据库不同"));
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (actual.value(it.key()) != it.value())
            throw UserError(QStringLiteral("副本数据表 %1 的记录数(%2)与原数据库(%3)不同")
                                .arg(it.key())
                                .arg(actual.value(it.key()))
                                .arg(it.value()));
    }
}

} // namespace DatabaseCheck
