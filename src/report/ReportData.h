#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The data a template is rendered over: rows of named fields, plus single
// values. The caller says which fields there are and what they are called;
// the report layer knows no field of its own.
struct ReportData
{
    QList<QVariantMap> rows; // in order
    QStringList fields;      // field names in column order (spreadsheet header, designer field list)
    // field -> caption ("rq" -> "日期"); the field name when missing. Every
    // captioned field is a name a template may use, also when no row holds it.
    QHash<QString, QString> captions;
    QVariantMap values; // extra single values (for example a title)
    bool open = true;   // false: the data set is closed

    // The row fields the computed sections read. A field no row holds leaves
    // its part empty (one group with an empty key, no hours).
    struct SectionFields
    {
        QString day;     // "weekday", "by_day", each person's "days", the week grid's columns
        QString hours;   // "hours" of the groups, "total_hours", the week grid's cells
        QString project; // "by_project", the week grid's rows
        QString person;  // "people"
    } sections;

    QString caption(const QString& field) const { return captions.value(field, field); }
};
