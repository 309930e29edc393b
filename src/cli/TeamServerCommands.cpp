/*
 * Implements the team-server commands. runConfig shows or edits the system configuration kept in
 * the local database through SystemConfigStore. runSync uses that same configuration to send
 * work-log days to the team server. runServerSetup only prints SQL and needs no database. Both
 * database commands start with SystemConfigStore::ensure and print its warning on one line. Exit
 * codes are 0 on success, 2 for bad arguments and 1 when stored or remote work fails.
 */
#include "TeamServerCommands.h"

#include "RemoteSession.h"
#include "ServerSetup.h"
#include "SystemConfigStore.h"
#include "UserError.h"
#include "WorkLogSync.h"

namespace Cli {

namespace {
// Surrounding spaces are trimmed and both bounds are inclusive. out is changed only on success: "
// 443 " gives 443, while "70000" fails for a port.
bool parseInt(const QString& text, int low, int high, int* out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *out = v;
    return true;
}
} // namespace

int runConfig(const QStringList& args, LocalDb& db, QTextStream& in, QTextStream& out, QTextStream& err)
{
    try {
        SystemConfigStore store(db);
        QString warning;
        SystemConfig c = store.ensure(&warning);
        if (!warning.isEmpty())
            err << "quillmesa: " << QString(warning).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
        if (args.isEmpty()) {
            // The password itself is never printed, only whether it is empty.
            out << "flag=" << c.userFlag << '\n'
                << "department=" << c.department << '\n'
                << "group=" << c.group << '\n'
                << "kind=" << SystemConfigStore::kindName(c.kind) << '\n'
                << "server=" << c.server << '\n'
                << "port=" << c.port << '\n'
                << "database=" << c.database << '\n'
                << "user=" << c.user << '\n'
                << "password=" << (c.password.isEmpty() ? "(empty)" : "(set)") << '\n'
                << "days=" << c.days << '\n'
                << "autosync=" << (c.autoSync ? 1 : 0) << '\n'
                << "tls=" << RemoteConnection::encryptionName(c.encryption) << '\n';
            return 0;
        }
        // Every pair is applied to the copy c, and nothing is stored until all pairs and the
        // checks below pass. One bad pair therefore leaves the stored configuration unchanged.
        // When a key repeats, the last value wins.
        for (const QString& a : args) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            // eq is -1 when there is no '=' and 0 for an empty key such as "=x". An empty value,
            // as in "server=", is accepted and clears the field.
            if (eq <= 0) {
                err << "quillmesa config: expected KEY=VALUE, got '" << a << "'\n";
                return 2;
            }
            const QString k = a.left(eq), v = a.mid(eq + 1);
            if (k == QLatin1String("flag")) {
                c.userFlag = v;
            } else if (k == QLatin1String("department")) {
                c.department = v;
            } else if (k == QLatin1String("group")) {
                c.group = v;
            } else if (k == QLatin1String("server")) {
                c.server = v;
            } else if (k == QLatin1String("database")) {
                c.database = v;
            } else if (k == QLatin1String("user")) {
                c.user = v;
            } else if (k == QLatin1String("port")) {
                if (!parseInt(v, 0, 65535, &c.port)) {
                    err << "quillmesa config: port must be 0..65535\n";
                    return 2;
                }
            } else if (k == QLatin1String("days")) {
                if (!parseInt(v, 0, 999, &c.days)) {
                    err << "quillmesa config: days must be 0..999\n";
                    return 2;
                }
            } else if (k == QLatin1String("autosync")) {
                if (v != QLatin1String("0") && v != QLatin1String("1")) {
                    err << "quillmesa config: autosync must be 0 or 1\n";
                    return 2;
                }
                c.autoSync = v == QLatin1String("1");
            } else if (k == QLatin1String("kind")) {
                // An empty kind is refused before any name lookup.
                const auto kind = v.isEmpty() ? std::nullopt : SystemConfigStore::kindFromName(v);
                if (!kind) {
                    err << "quillmesa config: kind must be sqlserver or postgresql\n";
                    return 2;
                }
                c.kind = *kind;
            } else if (k == QLatin1String("tls")) {
                const auto encryption = RemoteConnection::encryptionFromName(v);
                if (!encryption) {
                    err << "quillmesa config: 加密连接(tls)只能是 require、prefer 或 off\n";
                    return 2;
                }
                c.encryption = *encryption;
            } else if (k == QLatin1String("password")) {
                if (v == QLatin1String("-")) {
                    // Each "password=-" reads its own line, so two of them consume two lines of
                    // input.
                    c.password = in.readLine(); // one line; the line break is not part of it
                } else {
                    c.password = v;
                }
            } else {
                err << "quillmesa config: unknown key '" << k << "'\n";
                return 2;
            }
        }
        // Lengths are checked on the final values, after all pairs have been applied.
        const QString tooLong = SystemConfig::lengthProblem(c.userFlag, c.department, c.group);
        if (!tooLong.isEmpty()) {
            err << "quillmesa config: " << tooLong << '\n';
            return 2;
        }
        if (c.kind == RemoteConnection::ServerKind::SqlServer) {
            // This check runs only when the resulting kind is SQL Server, whichever pairs changed
            // it.
            const QString uncarriable = RemoteConnection::sqlServerUncarriableValue(c.remoteSettings());
            if (!uncarriable.isEmpty()) {
                err << "quillmesa config: " << uncarriable << '\n';
                return 2;
            }
        }
        // The configuration is saved once, after every check.
        store.save(c);
        return 0;
    } catch (const UserError& e) {
        err << "quillmesa config: " << e.message() << '\n';
        return 1;
    }
}

int runSync(LocalDb& db, QTextStream& out, QTextStream& err)
{
    try {
        QString warning;
        const SystemConfig c = SystemConfigStore(db).ensure(&warning);
        if (!warning.isEmpty())
            err << "quillmesa: " << QString(warning).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
        const RemoteConnection::Settings settings = c.remoteSettings();
        // Sends with the identity triple of flag, department and group. The run gives up after the
        // stall limit derived from the same settings.
        const WorkLogSync::Outcome o = WorkLogSync::runBounded(
            db, settings, {c.userFlag, c.department, c.group}, WorkLogSync::stallLimitSeconds(settings));
        // The count is printed whatever the outcome, so a failed run still reports how many days
        // went out.
        out << "sent: " << o.sent << '\n';
        using Kind = WorkLogSync::Outcome::Kind;
        switch (o.kind) {
        case Kind::NothingToSend:
        case Kind::Sent:
            return 0;
        case Kind::ConnectFailed:
        case Kind::Failed:
        case Kind::NotIdentified:
        case Kind::Stalled:
            err << "quillmesa sync: "
                << QString(o.message()).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) << '\n';
            return 1;
        case Kind::Stopped: // only a run given a stopping flag stops
            // Stopped breaks out to the final return and exits 1.
            break;
        }
    } catch (const UserError& e) {
        err << "quillmesa sync: " << e.message() << '\n';
    }
    return 1;
}

int runServerSetup(const QStringList& args, QTextStream& out, QTextStream& err)
{
    std::optional<RemoteConnection::ServerKind> kind;
    if (args.size() == 2 && args[0] == QLatin1String("--kind"))
        kind = args[1].trimmed().isEmpty() ? std::nullopt : SystemConfigStore::kindFromName(args[1]);
    if (!kind) {
        err << "quillmesa server-setup: 请用 --kind postgresql 或 --kind sqlserver 指定服务器类型\n";
        return 2;
    }
    out << ServerSetup::script(*kind);
    return 0;
}

} // namespace Cli
