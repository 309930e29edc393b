/*
 * Runs the quillmesa RTF commands: each reads a file into bytes and loads it into a QTextDocument
 * with DocumentLoader, which accepts RTF or plain text. rtf2txt prints the loaded text.
 * rtf-roundtrip writes the document as RTF, reads that output back with RtfReader and compares the
 * two documents through DocumentDump. rtf-rewrite sends the written RTF bytes to an output device.
 * Errors go to err, and the return codes tell an unreadable file apart from a failed check.
 */
#include "RtfCommands.h"

#include "DocumentDump.h"
#include "DocumentLoader.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QFile>
#include <QTextDocument>

namespace {

bool readFile(const QString& name, QByteArray& data, QTextStream& err)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        // The message names the file and gives Qt's reason, and the caller decides the exit code.
        err << "quillmesa: cannot read " << name << ": " << file.errorString() << '\n';
        return false;
    }
    data = file.readAll();
    return true;
}

// The document's text as a reader sees it: paragraphs and table cells on
// lines of their own, no object characters for pictures, no optional hyphens.
QString plainText(const QTextDocument& document)
{
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    text.remove(QChar(QChar::SoftHyphen));
    return text;
}

} // namespace

int runRtf2Txt(const QStringList& files, QTextStream& out, QTextStream& err)
{
    int rc = 0;
    for (const QString& name : files) {
        QByteArray data;
        if (!readFile(name, data, err)) {
            rc = 1;
            // A failed file sets the code to 1 but does not stop the command; the remaining files
            // are still printed.
            continue;
        }
        QTextDocument document;
        DocumentLoader::load(data, &document);
        out << plainText(document) << '\n';
    }
    out.flush();
    return rc;
}

int runRtfRoundtrip(const QString& file, QTextStream& out, QTextStream& err)
{
    QByteArray data;
    if (!readFile(file, data, err))
        return 2;
    QTextDocument first;
    // The first load goes through DocumentLoader, so a plain-text input is compared too. The
    // second read uses RtfReader directly, because the writer's output is always RTF.
    DocumentLoader::load(data, &first);
    const QByteArray written = RtfWriter::write(&first);
    QTextDocument second;
    RtfReader::read(written, &second);
    // Both documents are described line by line, and any line that differs is reported.
    const QStringList differences = DocumentDump::differences(&first, &second);
    if (differences.isEmpty()) {
        out << file << ": unchanged after writing and reading again (" << written.size()
            << " bytes of RTF)\n";
        return 0;
    }
    err << file << ": differs after writing and reading again:\n";
    for (const QString& line : differences)
        err << "  " << line << '\n';
    return 1;
}

int runRtfRewrite(const QString& file, QIODevice& out, QTextStream& err)
{
    QByteArray data;
    if (!readFile(file, data, err))
        return 2;
    QTextDocument document;
    DocumentLoader::load(data, &document);
    const QByteArray written = RtfWriter::write(&document);
    // A short write counts as a failure, just like a write error.
    if (out.write(written) != written.size()) {
        err << "quillmesa: cannot write the RTF: " << out.errorString() << '\n';
        return 2;
    }
    return 0;
}
