#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The named entry of a zip file (stored or deflated), read with zlib; empty
// when the file or the entry is missing.
QByteArray zipEntry(const QString& zipFile, const QByteArray& name);

// The texts of the first worksheet's row `row` (1-based) of a spreadsheet the
// report layer wrote (inline strings and numbers), in column order.
QStringList xlsxRow(const QString& xlsxFile, int row);
