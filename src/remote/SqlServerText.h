#pragma once

#include <QString>
#include <QVariantList>

// Unicode text for SQL Server through Qt's ODBC driver and FreeTDS.
//
// Qt's ODBC driver binds every string as narrow text (SQL_C_CHAR, VARCHAR)
// when the driver is FreeTDS, and FreeTDS re-encodes such a value into the
// code page of the database's collation: Chinese on a Latin collation, or an
// emoji on any code page, arrives as "?" or is refused. So each text value
// travels as its UTF-16LE bytes (VARBINARY) and the statement turns them back
// into NVARCHAR on the server, where the bytes are read as UTF-16LE on every
// collation and every version of the server.
namespace SqlServerText {

struct Bound
{
    QString statement;
    QVariantList params;
};

// The statement with every "?" whose value is a string replaced by the
// server-side conversion, and those values as UTF-16LE bytes (a null string
// stays NULL, an empty one stays empty). A "?" inside a quoted literal,
// a quoted name or a comment is left alone.
Bound unicodeParameters(const QString& statement, const QVariantList& params);

// The conversion that stands for one text parameter.
QString unicodePlaceholder();

} // namespace SqlServerText
