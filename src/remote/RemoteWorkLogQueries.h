#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

// The statements the viewer of everybody's work logs runs on the team server;
// every typed value is a bound parameter.
namespace RemoteWorkLogQueries {

struct Statement
{
    QString sql;
    QVariantList params;
};

struct SearchCriteria
{
    QString keyword;  // any part of the text, taken literally
    QString person;   // the person key, exactly
    QString category; // used when not empty
    QDate from, to;   // used when valid
};

Statement years();
Statement months(const QString& year);
Statement days(const QString& year, const QString& month);
Statement persons(const QString& day);
Statement entry(const QString& person, const QString& day);
Statement categories();
// Ordered by person, then day.
Statement search(const SearchCriteria& c);

} // namespace RemoteWorkLogQueries
