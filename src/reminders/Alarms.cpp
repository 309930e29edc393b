#include "Alarms.h"

#include "Dialogs.h"
#include "ModalRunner.h"
#include "Query.h"
#include "UserError.h"
#include "TimeSource.h"
#include "AlarmMessageDialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

namespace Alarms {
namespace {
const QString SjField = QStringLiteral("sj");
const QString XhField = QStringLiteral("xh");
const QString SybjField = QStringLiteral("sybj");
} // namespace

Actions desktopActions(QWidget* owner)
{
    Actions a;
    a.openFile = [](const QString& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    };
    a.showMessage = [owner](const QString& message) {
        AlarmMessageDialog f(owner);
        f.Memo1->setPlainText(message);
        ModalRunner::run(f);
    };
    return a;
}

QString firedKey(const QDateTime& now, const QString& sj, const QString& xx, const QString& fn)
{
    return now.toString(QStringLiteral("yyyyMMdd")) + sj + QLatin1Char('\x1f') + xx + QLatin1Char('\x1f') + fn;
}

QString check(Query& qry, QStringList& firedAlarms, const Actions& actions)
{
    if (!qry.isOpen())
        qry.openTable(QStringLiteral("nzsz"), QStringLiteral("sybj=1"));
    const QDateTime now = TimeSource::now();
    const QString time = now.toString(QStringLiteral("HH:mm"));
    for (qry.first(); !qry.eof(); qry.next()) {
        // An alarm switched off by an earlier check stays in the open query.
        if (qry.field(SybjField).asString() != QLatin1String("1"))
            continue;
        const QString sj = qry.field(SjField).asString();
        if (sj != time)
            continue;
        const QString key = firedKey(now, sj, qry.field(QStringLiteral("xx")).asString(),
                                     qry.field(QStringLiteral("fn")).asString());
        if (firedAlarms.contains(key))
            continue;
        firedAlarms << key;

        const int pos = qry.recNo();
        const qint64 xh = qry.field(XhField).asInt();
        const bool once = qry.field(QStringLiteral("xxlx")).asString() == QLatin1String("0");
        const QString file = qry.field(QStringLiteral("fn")).asString().trimmed();
        const QString message = qry.field(QStringLiteral("xx")).asString().trimmed();
        // A file that is not there is passed over without a word.
        if (!file.isEmpty() && QFileInfo::exists(file) && actions.openFile)
            actions.openFile(file);
        if (!message.isEmpty() && actions.showMessage)
            actions.showMessage(message);
        // The message window runs an event loop: switch the alarm off only if
        // the query still stands on the same row.
        if (once && qry.isOpen() && qry.recNo() == pos && !qry.eof() && qry.field(XhField).asInt() == xh &&
            qry.field(SjField).asString() == sj) {
            qry.edit();
            qry.setValue(SybjField, 0);
            qry.post();
        }
        return key;
    }
    return {};
}

void Timer2Timer(QTimer& timer2, const bool& alarmChecking, Query& qry, QStringList& firedAlarms,
                 const Actions& actions, QWidget* owner)
{
    timer2.stop();
    if (!alarmChecking)
        return;
    try {
        check(qry, firedAlarms, actions);
    } catch (const UserError& e) {
        qry.close();
        Ui::warning(e.message(), owner);
    }
    if (alarmChecking)
        timer2.start();
}

} // namespace Alarms
