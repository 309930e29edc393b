/*
 * Runs one alarm check in two passes over the query of enabled alarms. The first pass collects the
 * rows that are due at the current minute and not yet fired. The second pass fires them and
 * switches off the once-only ones. Collecting first keeps firing and switchOff, which moves the
 * query's cursor, out of the loop that walks the rows.
 */
#include "Alarms.h"

#include "Query.h"
#include "Tables.h"
#include "TimeSource.h"

#include <QFileInfo>

#include <vector>

namespace Alarms {
namespace {
QString field(const Query& q, const char* name)
{
    return q.field(storedName(name)).asString();
}
} // namespace

QString firedKey(const QDateTime& now, const QString& time, const QString& message, const QString& file)
{
    // The '\x1f' separators keep the fields apart. For example, message "a" with file "bc" and
    // message "ab" with file "c" produce different keys.
    return now.toString(QStringLiteral("yyyyMMdd")) + time + QLatin1Char('\x1f') + message +
           QLatin1Char('\x1f') + file;
}

namespace {
struct DueAlarm
{
    qint64 number = 0;
    QString time;
    QString message;
    QString file;
    QString key;
    bool once = false;
};

void openEnabled(Query& alarms)
{
    using namespace AlarmTable;
    // Only a closed query is opened. An open one is used as it stands, so table changes are not
    // seen until someone closes it.
    if (!alarms.isOpen())
        alarms.openTable(storedName(Name), storedName(Enabled) + QStringLiteral("=1"));
}

// Switches a once-only alarm off, found again in the query: the row it was
// read from, unless someone changed it meanwhile.
void switchOff(Query& alarms, const DueAlarm& due)
{
    using namespace AlarmTable;
    openEnabled(alarms);
    for (alarms.first(); !alarms.eof(); alarms.next()) {
        // All five fields must still match. If the row was changed or is already off, no row
        // matches and nothing is written.
        if (alarms.field(storedName(Seq)).asInt() == due.number && field(alarms, Time) == due.time &&
            field(alarms, Message) == due.message && field(alarms, File) == due.file &&
            field(alarms, Enabled) == QLatin1String("1")) {
            alarms.edit();
            alarms.setValue(storedName(Enabled), 0);
            alarms.post();
            return;
        }
    }
}
} // namespace

QStringList check(Query& alarms, QStringList& firedKeys, const Actions& actions)
{
    using namespace AlarmTable;
    openEnabled(alarms);
    const QDateTime now = TimeSource::now();
    const QString minute = now.toString(QStringLiteral("HH:mm"));
    std::vector<DueAlarm> due;
    QStringList dueKeys;
    for (alarms.first(); !alarms.eof(); alarms.next()) {
        // An alarm switched off by an earlier check stays in the open query.
        if (field(alarms, Enabled) != QLatin1String("1"))
            continue;
        DueAlarm a;
        a.time = field(alarms, Time);
        // This is an exact text comparison with "HH:mm", so a stored "7:30" never equals "07:30".
        if (a.time != minute)
            continue;
        a.message = field(alarms, Message);
        a.file = field(alarms, File);
        a.key = firedKey(now, a.time, a.message, a.file);
        // Two identical rows fire once.
        if (firedKeys.contains(a.key) || dueKeys.contains(a.key))
            continue;
        // The number and kind are read only for due rows, since switchOff and the once-only test
        // need them.
        a.number = alarms.field(storedName(Seq)).asInt();
        // Only the kind text "0" counts as once-only; any other value keeps the alarm enabled
        // after it fires.
        a.once = field(alarms, Kind) == QLatin1String("0");
        dueKeys << a.key;
        due.push_back(std::move(a));
    }

    QStringList fired;
    for (const DueAlarm& a : due) {
        // The key is recorded before the file or message actions run. If a later step throws, the
        // next check does not fire this alarm again.
        firedKeys << a.key;
        fired << a.key;
        const QString file = a.file.trimmed();
        const QString message = a.message.trimmed();
        // A file that is not there is passed over without a word.
        if (!file.isEmpty() && QFileInfo::exists(file) && actions.openFile)
            actions.openFile(file);
        if (!message.isEmpty() && actions.showMessage)
            actions.showMessage(message);
        if (a.once)
            switchOff(alarms, a);
    }
    return fired;
}

} // namespace Alarms
