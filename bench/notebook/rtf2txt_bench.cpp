// Reads RTF files with our reader and prints their plain text, as
// "unrtf --text" does, so that rtf_vs_unrtf.sh can time both on the same files.
// Reading needs no fonts, so a QCoreApplication does and starts faster.
//   rtf2txt_bench [--quiet] FILE...       plain text of each file
//   rtf2txt_bench --roundtrip FILE...     the round-trip check of each file
//   rtf2txt_bench --dump FILE...          what the document holds, line by line
//   rtf2txt_bench --generate DIR          writes the benchmark inputs into DIR
#include "BenchDocuments.h"
#include "DocumentDump.h"
#include "DocumentLoader.h"
#include "RtfCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QTextStream>

namespace {

bool writeFile(const QString& name, const QByteArray& data)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool quiet = args.removeAll(QStringLiteral("--quiet")) > 0;
    const bool roundtrip = args.removeAll(QStringLiteral("--roundtrip")) > 0;
    const bool dump = args.removeAll(QStringLiteral("--dump")) > 0;
    const bool generate = args.removeAll(QStringLiteral("--generate")) > 0;
    QString sink;
    QTextStream out(stdout);
    QTextStream discard(&sink);
    QTextStream err(stderr);
    if (generate) {
        const QDir dir(args.value(0, QStringLiteral(".")));
        const bool ok =
            writeFile(dir.filePath(QStringLiteral("text-1mb.rtf")), BenchDocuments::textHeavyRtf()) &&
            writeFile(dir.filePath(QStringLiteral("text-4mb.rtf")), BenchDocuments::textHeavyRtf(4 << 20)) &&
            writeFile(dir.filePath(QStringLiteral("png-2mb.rtf")), BenchDocuments::rtfWithPng());
        return ok ? 0 : 1;
    }
    if (dump) {
        for (const QString& name : args) {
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
        for (const QString& file : args)
            rc = qMax(rc, runRtfRoundtrip(file, quiet ? discard : out, err));
        return rc;
    }
    return runRtf2Txt(args, quiet ? discard : out, err);
}
