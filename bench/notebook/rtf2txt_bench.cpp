// Reads RTF files with our reader and prints their plain text, like
// "unrtf --text" does, so the two can be timed on the same files.
// Usage: rtf2txt_bench [--quiet] [--roundtrip | --dump] FILE...
#include "DocumentDump.h"
#include "DocumentLoader.h"
#include "RtfCommands.h"

#include <QFile>
#include <QTextDocument>

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    const bool quiet = files.removeAll(QStringLiteral("--quiet")) > 0;
    const bool roundtrip = files.removeAll(QStringLiteral("--roundtrip")) > 0;
    const bool dump = files.removeAll(QStringLiteral("--dump")) > 0;
    QString sink;
    QTextStream out(stdout);
    QTextStream discard(&sink);
    QTextStream err(stderr);
    if (dump) {
        for (const QString& name : files) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            QTextDocument document;
            DocumentLoader::load(file.readAll(), &document);
            out << DocumentDump::describe(&document).join(QLatin1Char('\n')) << '\n';
        }
        return 0;
    }
    if (roundtrip) {
        int rc = 0;
        for (const QString& file : files)
            rc = qMax(rc, RunRtfRoundtrip(file, quiet ? discard : out, err));
        return rc;
    }
    return RunRtf2Txt(files, quiet ? discard : out, err);
}
