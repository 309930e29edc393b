#pragma once

#include "RemoteConnection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The small TDS endpoint of the tests (tests/support/tds-endpoint.py) on a
// free loopback port: it stands in for SQL Server so that the real client
// path (QODBC, unixODBC, FreeTDS) runs, and it logs what arrives.
class TdsEndpoint
{
public:
    explicit TdsEndpoint(const QStringList& options = {})
    {
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("QUILLMESA_KEEP_TDS_LOG"));
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("python3"),
                        QStringList{qEnvironmentVariable("QUILLMESA_SOURCE_DIR") +
                                        QStringLiteral("/tests/support/tds-endpoint.py"),
                                    QStringLiteral("--log"), logPath()} +
                            options);
        if (!m_process.waitForStarted(10000))
            return;
        // "port N" once it listens
        while (m_process.state() == QProcess::Running && !m_process.canReadLine())
            m_process.waitForReadyRead(200);
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("port "))
            m_port = line.mid(5).toInt();
    }
    ~TdsEndpoint()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    TdsEndpoint(const TdsEndpoint&) = delete;
    TdsEndpoint& operator=(const TdsEndpoint&) = delete;

    int port() const { return m_port; }
    QString why() const { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    RemoteConnection::Settings settings() const
    {
        RemoteConnection::Settings s;
        s.kind = RemoteConnection::ServerKind::SqlServer;
        s.server = QStringLiteral("127.0.0.1");
        s.port = m_port;
        s.database = QStringLiteral("logs");
        s.user = QStringLiteral("sa");
        s.password = QStringLiteral("secret");
        s.loginTimeoutSeconds = 5;
        s.queryTimeoutSeconds = 5;
        return s;
    }

    // Every event logged so far, oldest first; with a kind, only those.
    QList<QJsonObject> events(const QString& kind = QString()) const
    {
        QList<QJsonObject> out;
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return out;
        while (!f.atEnd()) {
            const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
            if (kind.isEmpty() || o.value(QStringLiteral("event")).toString() == kind)
                out.append(o);
        }
        return out;
    }

    // The statement texts that arrived, as batches or in RPC calls (sp_prepexec,
    // sp_executesql, sp_cursoropen), in order.
    QStringList statements() const
    {
        QStringList out;
        for (const QJsonObject& e : events()) {
            const QString kind = e.value(QStringLiteral("event")).toString();
            if (kind == QLatin1String("batch"))
                out << e.value(QStringLiteral("sql")).toString();
            else if (kind == QLatin1String("rpc") && !statementOf(e).isEmpty())
                out << statementOf(e);
        }
        return out;
    }

    // The statement text of an RPC call that prepares or runs one.
    static QString statementOf(const QJsonObject& rpc)
    {
        const QString proc = rpc.value(QStringLiteral("proc")).toString();
        const QJsonArray params = rpc.value(QStringLiteral("params")).toArray();
        int at = -1;
        if (proc == QLatin1String("sp_prepexec") || proc == QLatin1String("sp_prepare"))
            at = 2; // @handle, @params, @stmt
        else if (proc == QLatin1String("sp_cursoropen"))
            at = 1; // @cursor, @stmt
        else if (proc == QLatin1String("sp_executesql"))
            at = 0;
        return at >= 0 && at < params.size()
                   ? params.at(at).toObject().value(QStringLiteral("value")).toString()
                   : QString();
    }

private:
    QString logPath() const { return m_dir.path() + QStringLiteral("/tds.jsonl"); }

    QTemporaryDir m_dir;
    mutable QProcess m_process;
    int m_port = 0;
};
