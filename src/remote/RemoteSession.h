#pragma once

#include "RemoteConnection.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One connection to the team server, owned by the thread that created it
// (Qt SQL connections must stay on their thread). Every statement takes its
// values as bound parameters. Failures are raised as UserError.
class RemoteSession
{
public:
    explicit RemoteSession(RemoteConnection::Settings settings);
    ~RemoteSession();
    RemoteSession(const RemoteSession&) = delete;
    RemoteSession& operator=(const RemoteSession&) = delete;

    // Connects with the login timeout and sets the query timeout; false with
    // the client's message in *error when that fails.
    bool open(QString* error = nullptr);
    bool isOpen() const;
    void close();
    const RemoteConnection::Settings& settings() const { return m_settings; }
    QSqlDatabase database() const;

    // True when the server has a table of that name (any case, schema left aside).
    bool tableExists(const QString& name);
    // Runs a statement that returns no rows; the affected-row count. On a
    // failure: rolled back when in its own transaction; when "test.txt"
    // stands in the program home, the message and the statement are written
    // to "test.sql" there; then with raiseOnError UserError("数据库错误!\r\n" +
    // message + "\r\n" + statement), else 0.
    int execSql(const QString& statement, const QVariantList& params, bool useTransaction, bool raiseOnError);
    // The rows of a query, each field by its lower-case name.
    QList<QVariantMap> select(const QString& statement, const QVariantList& params = {});

    // Statements run many times (a day after another): prepared once per
    // connection and run again with new values, which spares the server two
    // round trips each time. The affected-row count, or the rows; UserError
    // with the driver's text on a failure.
    int execRepeated(const QString& statement, const QVariantList& params);
    QList<QVariantMap> selectRepeated(const QString& statement, const QVariantList& params);

private:
    QSqlQuery& repeated(const QString& statement, const QVariantList& params);

    RemoteConnection::Settings m_settings;
    QString m_name;
    QHash<QString, QSqlQuery> m_repeated; // of the open connection
};
