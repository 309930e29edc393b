#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The data a template is rendered over: rows of named fields, plus single values.
struct ReportData
{
    QList<QVariantMap> rows;          // in order
    QStringList fields;               // field names in column order (spreadsheet header, designer field list)
    QHash<QString, QString> captions; // field -> caption ("rq" -> "日期"); the field name when missing
    QVariantMap values;               // extra single values (for example a title)
    bool open = true;                 // false: the data set is closed

    QString caption(const QString& field) const { return captions.value(field, field); }
};

namespace Reports {
// Captions of the work-log fields, for the spreadsheet header and the designer's field list.
QHash<QString, QString> workLogCaptions();
} // namespace Reports
