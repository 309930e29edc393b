// Any bytes through the RTF reader, then the document through the writer and
// the reader again. With FUZZ_ROUNDTRIP=1 in the environment, a document
// that comes back different from what was written aborts.
#include "DocumentDump.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
bool g_checkRoundTrip = false;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(appArgc, appArgv);
    Q_UNUSED(argc);
    g_checkRoundTrip = qEnvironmentVariableIntValue("FUZZ_ROUNDTRIP") == 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTextDocument first;
    RtfReader::read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), &first);
    const QByteArray written = RtfWriter::write(&first);
    QTextDocument second;
    RtfReader::read(written, &second);
    if (g_checkRoundTrip) {
        const QStringList differences = DocumentDump::differences(&first, &second, 3);
        if (!differences.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(differences.join(QLatin1Char('\n'))));
            abort();
        }
    }
    return 0;
}
