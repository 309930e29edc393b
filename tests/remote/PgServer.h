#pragma once

#include "RemoteConnection.h"
#include "RemoteSession.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTextStream>

#include <optional>

#include <signal.h>

// The throw-away PostgreSQL server that ctest starts for these tests
// (scripts/pg-test-server, fixture "pg"). QUILLMESA_PG_STATE names its state
// folder; under ctest a missing server is a failure, run by hand without the
// variable the tests are skipped.
struct PgServer
{
    QString state, host, user, password, database;
    int port = 0;

    static bool requested() { return qEnvironmentVariableIsSet("QUILLMESA_PG_STATE"); }

    static std::optional<PgServer> find(QString* why)
    {
        PgServer s;
        s.state = qEnvironmentVariable("QUILLMESA_PG_STATE");
        QFile f(s.state + QStringLiteral("/pg.env"));
        if (!f.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("no test server: ") + f.fileName() + QStringLiteral(" is missing");
            return std::nullopt;
        }
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString key = line.left(eq), value = line.mid(eq + 1);
            if (key == QLatin1String("PG_HOST"))
                s.host = value;
            else if (key == QLatin1String("PG_PORT"))
                s.port = value.toInt();
            else if (key == QLatin1String("PG_USER"))
                s.user = value;
            else if (key == QLatin1String("PG_PASSWORD"))
                s.password = value;
            else if (key == QLatin1String("PG_DATABASE"))
                s.database = value;
        }
        return s;
    }

    RemoteConnection::Settings settings(bool viaOdbc = false) const
    {
        RemoteConnection::Settings s;
        s.kind = RemoteConnection::ServerKind::PostgreSql;
        s.server = host;
        s.port = port;
        s.database = database;
        s.user = user;
        s.password = password;
        s.viaOdbc = viaOdbc;
        s.loginTimeoutSeconds = 5;
        return s;
    }

    // A fresh database of the test's own, so test programs running side by
    // side do not share a table. Empty when that worked, else the message.
    QString freshDatabase(const QString& name)
    {
        RemoteSession admin(settings());
        QString error;
        if (!admin.open(&error))
            return error;
        try {
            admin.execSql(QStringLiteral("drop database if exists ") + name, {}, false, true);
            admin.execSql(QStringLiteral("create database ") + name, {}, false, true);
        } catch (const std::exception&) {
            return QStringLiteral("cannot create database ") + name;
        }
        database = name;
        return QString();
    }

    // The server processes that serve connections to the database, ready for
    // statements (logged in), other than the asking one's.
    QList<qint64> backends(RemoteSession& admin) const
    {
        QList<qint64> pids;
        for (const QVariantMap& r :
             admin.select(QStringLiteral("select pid from pg_stat_activity where datname = ? and "
                                         "pid <> pg_backend_pid() and state is not null"),
                          {database}))
            pids << r.value(QStringLiteral("pid")).toLongLong();
        return pids;
    }
    // Stops (SIGSTOP) or continues (SIGCONT) server processes: a stopped one
    // keeps its connection open and answers nothing, as a server that hangs.
    static bool signalAll(const QList<qint64>& pids, int signal)
    {
        bool ok = !pids.isEmpty();
        for (qint64 pid : pids)
            ok = ::kill(pid_t(pid), signal) == 0 && ok;
        return ok;
    }

    // Stops the processes for as long as it lives, however the test ends.
    class Frozen
    {
    public:
        Frozen() = default;
        explicit Frozen(QList<qint64> pids) { freeze(std::move(pids)); }
        ~Frozen() { thaw(); }
        Frozen(const Frozen&) = delete;
        Frozen& operator=(const Frozen&) = delete;
        bool freeze(QList<qint64> pids)
        {
            m_pids = std::move(pids);
            return signalAll(m_pids, SIGSTOP);
        }
        void thaw()
        {
            signalAll(m_pids, SIGCONT);
            m_pids.clear();
        }
        bool isFrozen() const { return !m_pids.isEmpty(); }

    private:
        QList<qint64> m_pids;
    };

    // pause / resume the server (same port, same data).
    bool control(const QString& command) const
    {
        QProcess p;
        p.start(QStringLiteral("bash"),
                {qEnvironmentVariable("QUILLMESA_SOURCE_DIR") + QStringLiteral("/scripts/pg-test-server"),
                 command, state});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
};
