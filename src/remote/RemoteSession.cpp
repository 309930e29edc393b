#include "RemoteSession.h"

#include "Files.h"
#include "ProgramHome.h"
#include "SqlServerText.h"
#include "UserError.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QtGlobal>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <mutex>

namespace {
constexpr auto TraceSwitchFile = "test.txt";
constexpr auto TraceFile = "test.sql";

QAtomicInt sessionCounter;

// The SQL drivers echo on stderr what they also hand back as the error
// ("QODBCResult::exec: Unable to execute statement: ...") and warn when they
// cannot free a statement on a connection that is already broken ("Unable to
// free statement: ..."). The failure reaches the user through the error; the
// echo is dropped, every other message goes on to the handler that was there
// before.
QtMessageHandler previousHandler = nullptr;

bool isDriverEcho(const QString& message)
{
    return message.startsWith(QLatin1String("QODBC")) || message.startsWith(QLatin1String("QPSQL")) ||
           message.contains(QLatin1String("Unable to free statement"));
}

void dropCleanupNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isDriverEcho(message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

void installNoiseFilter()
{
    static std::once_flag once;
    std::call_once(once, [] { previousHandler = qInstallMessageHandler(dropCleanupNoise); });
}

// With "必须加密" the client refuses a server without TLS in words of its
// own: libpq names SSL, FreeTDS only says the connection failed (a refused
// login says so instead).
bool refusedForEncryption(const RemoteConnection::Settings& s, const QString& message)
{
    if (s.encryption != RemoteConnection::Encryption::Require)
        return false;
    if (s.kind == RemoteConnection::ServerKind::PostgreSql)
        return message.contains(QLatin1String("SSL"), Qt::CaseInsensitive);
    return message.contains(QLatin1String("connection failed"), Qt::CaseInsensitive) &&
           !message.contains(QLatin1String("Login failed"), Qt::CaseInsensitive);
}

// Half the query timeout, at least one second.
int sqlServerLockTimeoutMs(const RemoteConnection::Settings& s)
{
    return qMax(1000, qMax(1, s.queryTimeoutSeconds) * 500);
}

QString errorText(const QSqlError& e)
{
    QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("未知错误") : t;
}

void trace(const QString& message, const QString& statement)
{
    const QString home = programHome();
    if (!QFileInfo::exists(home + QLatin1String(TraceSwitchFile)))
        return;
    try {
        saveTextFile((message + QStringLiteral("\r\n") + statement).toUtf8(),
                     home + QLatin1String(TraceFile));
    } catch (...) {
        // the trace is a help for finding faults; it never hides the fault itself
    }
}

QSqlQuery executed(const QSqlDatabase& db, const QString& statement, const QVariantList& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        // Statements without values run as they are: some servers cannot
        // prepare a table definition.
        if (!q.exec(statement))
            throw UserError(errorText(q.lastError()));
        return q;
    }
    if (!q.prepare(statement))
        throw UserError(errorText(q.lastError()));
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec())
        throw UserError(errorText(q.lastError()));
    return q;
}

// The statement and values as they go to that kind of server: SQL Server
// gets its texts as Unicode (SqlServerText).
SqlServerText::Bound forServer(RemoteConnection::ServerKind kind, const QString& statement,
                               const QVariantList& params)
{
    if (kind != RemoteConnection::ServerKind::SqlServer)
        return {statement, params};
    return SqlServerText::unicodeParameters(statement, params);
}

QSqlQuery prepared(const QSqlDatabase& db, const QString& statement, const QVariantList& params,
                   RemoteConnection::ServerKind kind)
{
    const SqlServerText::Bound bound = forServer(kind, statement, params);
    return executed(db, bound.statement, bound.params);
}
} // namespace

RemoteSession::RemoteSession(RemoteConnection::Settings settings)
    : m_settings(std::move(settings)),
      m_name(QStringLiteral("quillmesa-remote-%1").arg(sessionCounter.fetchAndAddRelaxed(1)))
{
    installNoiseFilter();
}

RemoteSession::~RemoteSession()
{
    close();
}

QSqlDatabase RemoteSession::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool RemoteSession::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void RemoteSession::close()
{
    m_repeated.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool RemoteSession::open(QString* error)
{
    close();
    using Kind = RemoteConnection::ServerKind;
    const RemoteConnection::Settings& s = m_settings;
    const int login = qMax(1, s.loginTimeoutSeconds);
    const bool postgres = s.kind == Kind::PostgreSql;
    const int query = qMax(1, s.queryTimeoutSeconds);
    if (postgres && !RemoteConnection::endpoint(s).instance.isEmpty()) {
        // "host\NAME" names a SQL Server instance; PostgreSQL has none.
        if (error)
            *error = QStringLiteral(
                "PostgreSQL 没有命名实例(named instance):请去掉服务器地址中\"\\\"及其后的实例名,"
                "需要时填写端口");
        return false;
    }
    bool ok = false;
    QString message = postgres ? QString() : RemoteConnection::sqlServerUncarriableValue(s);
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    {
        QSqlDatabase db;
        if (postgres && !s.viaOdbc) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
            const RemoteConnection::Endpoint e = RemoteConnection::endpoint(s);
            db.setHostName(e.host);
            db.setPort(e.port > 0 ? e.port : 5432);
            db.setDatabaseName(s.database);
            db.setUserName(s.user);
            db.setPassword(s.password);
            // A server that vanishes from the network (no answer to the
            // client's data or keep-alives) breaks the connection instead of
            // holding it for ever; the statement timeout is set below.
            db.setConnectOptions(
                QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;"
                               "keepalives_interval=5;keepalives_count=3;tcp_user_timeout=%2;"
                               "application_name=quillmesa")
                    .arg(login)
                    .arg((query + login) * 1000) +
                QLatin1Char(';') + RemoteConnection::postgresSslOption(s.encryption));
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
            db.setDatabaseName(postgres ? RemoteConnection::postgresOdbcString(s)
                                        : RemoteConnection::sqlServerOdbcString(s));
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%2")
                                     .arg(login)
                                     .arg(qMax(1, s.queryTimeoutSeconds)));
        }
        ok = db.open();
        if (!ok) {
            message = errorText(db.lastError());
        } else if (postgres) {
            // A statement the server cannot finish in time is cancelled by the server.
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("set statement_timeout = %1").arg(query * 1000)) ||
                !q.exec(QStringLiteral("set lock_timeout = %1").arg(query * 1000))) {
                ok = false;
                message = errorText(q.lastError());
            }
        } else if (s.kind == Kind::SqlServer) {
            // A statement waiting for another session's lock gives up with the
            // server's message well before the client's query timeout ends the wait.
            QSqlQuery q(db);
            q.setForwardOnly(true); // a plain batch, no server cursor
            if (!q.exec(QStringLiteral("set lock_timeout %1").arg(sqlServerLockTimeoutMs(s)))) {
                ok = false;
                message = errorText(q.lastError());
            }
        }
    }
    if (!ok) {
        close();
        if (refusedForEncryption(s, message))
            message = QStringLiteral("服务器不支持加密连接,而“加密连接”设为必须加密\n") + message;
        if (error)
            *error = message;
    }
    return ok;
}

bool RemoteSession::tableExists(const QString& name)
{
    const QString wanted = name.toLower();
    const QStringList tables = database().tables(QSql::Tables);
    for (QString t : tables) {
        t.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        t = t.toLower();
        const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
        if (t == wanted || (dot >= 0 && t.mid(dot + 1) == wanted))
            return true;
    }
    return false;
}

int RemoteSession::execSql(const QString& statement, const QVariantList& params, bool useTransaction,
                           bool raiseOnError)
{
    QSqlDatabase db = database();
    bool began = false;
    try {
        if (!db.isOpen())
            throw UserError(QStringLiteral("远程数据库未连接"));
        if (useTransaction) {
            if (!db.transaction())
                throw UserError(errorText(db.lastError()));
            began = true;
        }
        QSqlQuery q = prepared(db, statement, params, m_settings.kind);
        const int rows = q.numRowsAffected();
        q.finish();
        if (began && !db.commit())
            throw UserError(errorText(db.lastError()));
        return rows;
    } catch (const UserError& e) {
        if (began)
            db.rollback();
        trace(e.message(), statement);
        if (raiseOnError)
            throw UserError(QStringLiteral("数据库错误!\r\n") + e.message() + QStringLiteral("\r\n") +
                            statement);
        return 0;
    }
}

QSqlQuery& RemoteSession::repeated(const QString& givenStatement, const QVariantList& givenParams)
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        throw UserError(QStringLiteral("远程数据库未连接"));
    const SqlServerText::Bound bound = forServer(m_settings.kind, givenStatement, givenParams);
    const QString& statement = bound.statement;
    const QVariantList& params = bound.params;
    auto it = m_repeated.find(statement);
    if (it == m_repeated.end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(statement))
            throw UserError(errorText(q.lastError()));
        it = m_repeated.insert(statement, q);
    }
    QSqlQuery& q = it.value();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        const QString message = errorText(q.lastError());
        m_repeated.erase(it);
        trace(message, statement);
        throw UserError(message);
    }
    return q;
}

int RemoteSession::execRepeated(const QString& statement, const QVariantList& params)
{
    QSqlQuery& q = repeated(statement, params);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QList<QVariantMap> RemoteSession::selectRepeated(const QString& statement, const QVariantList& params)
{
    QSqlQuery& q = repeated(statement, params);
    QList<QVariantMap> rows;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i).toLower(), q.value(i));
        rows.append(row);
    }
    q.finish();
    return rows;
}

QList<QVariantMap> RemoteSession::select(const QString& statement, const QVariantList& params)
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        throw UserError(QStringLiteral("远程数据库未连接"));
    QSqlQuery q = prepared(db, statement, params, m_settings.kind);
    QList<QVariantMap> rows;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i).toLower(), q.value(i));
        rows.append(row);
    }
    return rows;
}
