// quillmesa-rtf: the RTF commands of the command-line companion, run by
// "quillmesa rtf2txt", "quillmesa rtf-roundtrip" and "quillmesa rtf-rewrite". Kept apart because the
// RTF reader links Qt's text classes and, through them, the graphics stack.

#include "DayTextMerge.h"
#include "RtfCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

namespace {
// "worklog-merge", run by "quillmesa worklog add-item" for a day that holds
// the user's rich text: standard input {"rtf": base64, "previous": text,
// "summary": text}, standard output {"rtf": base64, "text": plain text}.
int mergeWorkLogDay(QTextStream& out, QTextStream& err)
{
    QFile standardInput;
    if (!standardInput.open(stdin, QIODevice::ReadOnly)) {
        err << "quillmesa-rtf: cannot read standard input\n";
        return 2;
    }
    const QJsonObject request = QJsonDocument::fromJson(standardInput.readAll()).object();
    WorkLogDay stored;
    stored.content = QByteArray::fromBase64(request.value(QStringLiteral("rtf")).toString().toLatin1());
    const WorkLogDayContent merged =
        DayTextMerge::rebuilt(stored, request.value(QStringLiteral("previous")).toString(),
                              request.value(QStringLiteral("summary")).toString());
    QJsonObject answer;
    answer.insert(QStringLiteral("rtf"), QString::fromLatin1(merged.content.toBase64()));
    answer.insert(QStringLiteral("text"), merged.plainText);
    out << QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)) << '\n';
    return 0;
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString cmd = args.value(0);
    const QStringList rest = args.mid(1);
    if (cmd == QLatin1String("rtf2txt")) {
        if (rest.isEmpty()) {
            err << "usage: quillmesa rtf2txt FILE...\n";
            return 2;
        }
        return runRtf2Txt(rest, out, err);
    }
    if (cmd == QLatin1String("rtf-roundtrip")) {
        if (rest.size() != 1) {
            err << "usage: quillmesa rtf-roundtrip FILE\n";
            return 2;
        }
        return runRtfRoundtrip(rest[0], out, err);
    }
    if (cmd == QLatin1String("rtf-rewrite")) {
        if (rest.size() != 1) {
            err << "usage: quillmesa rtf-rewrite FILE\n";
            return 2;
        }
        out.flush();
        QFile standardOutput;
        if (!standardOutput.open(stdout, QIODevice::WriteOnly)) {
            err << "quillmesa: cannot write to standard output\n";
            return 2;
        }
        return runRtfRewrite(rest[0], standardOutput, err);
    }
    if (cmd == QLatin1String("worklog-merge"))
        return mergeWorkLogDay(out, err);
    err << "quillmesa-rtf: unknown command '" << cmd << "'\n";
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmesa"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = run(QCoreApplication::arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return rc;
}
