#include "Alarms.h"

#include "Dialogs.h"
#include "ModalRunner.h"
#include "Query.h"
#include "Tables.h"
#include "TimeSource.h"
#include "AlarmMessageDialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QUrl>

namespace Alarms {
namespace {
QString field(const Query& q, const char* name)
{
    return q.field(QLatin1String(name)).asString();
}
} // namespace

Actions desktopActions(QWidget* owner)
{
    Actions a;
    a.openFile = [](const QString& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    };
    a.showMessage = [owner](const QString& message) {
        AlarmMessageDialog f(owner);
        f.m_message->setPlainText(message);
        ModalRunner::run(f);
    };
    return a;
}

QString firedKey(const QDateTime& now, const QString& time, const QString& message, const QString& file)
{
    return now.toString(QStringLiteral("yyyyMMdd")) + time + QLatin1Char('\x1f') + message + QLatin1Char('\x1f') +
           file;
}

QString check(Query& alarms, QStringList& firedKeys, const Actions& actions)
{
    using namespace AlarmTable;
    if (!alarms.isOpen())
        alarms.openTable(QLatin1String(Name), QLatin1String(Enabled) + QStringLiteral("=1"));
    const QDateTime now = TimeSource::now();
    const QString minute = now.toString(QStringLiteral("HH:mm"));
    for (alarms.first(); !alarms.eof(); alarms.next()) {
        // An alarm switched off by an earlier check stays in the open query.
        if (field(alarms, Enabled) != QLatin1String("1"))
            continue;
        const QString time = field(alarms, Time);
        if (time != minute)
            continue;
        const QString key = firedKey(now, time, field(alarms, Message), field(alarms, File));
        if (firedKeys.contains(key))
            continue;
        firedKeys << key;

        const int pos = alarms.recNo();
        const qint64 seq = alarms.field(QLatin1String(Seq)).asInt();
        const bool once = field(alarms, Kind) == QLatin1String("0");
        const QString file = field(alarms, File).trimmed();
        const QString message = field(alarms, Message).trimmed();
        // A file that is not there is passed over without a word.
        if (!file.isEmpty() && QFileInfo::exists(file) && actions.openFile)
            actions.openFile(file);
        if (!message.isEmpty() && actions.showMessage)
            actions.showMessage(message);
        // The message window runs an event loop: switch the alarm off only if
        // the query still stands on the same row.
        if (once && alarms.isOpen() && alarms.recNo() == pos && !alarms.eof() &&
            alarms.field(QLatin1String(Seq)).asInt() == seq && field(alarms, Time) == time) {
            alarms.edit();
            alarms.setValue(QLatin1String(Enabled), 0);
            alarms.post();
        }
        return key;
    }
    return {};
}

} // namespace Alarms
