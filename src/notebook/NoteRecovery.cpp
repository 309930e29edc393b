/*
 * Keeps one note's unsaved text in the program home as a header line, the note id in decimal and
 * the stored form. The file is written whole through QSaveFile and read back only when every part
 * parses.
 */
#include "NoteRecovery.h"

#include "NoteCompression.h"
#include "ProgramHome.h"
#include "UserError.h"

#include <QFile>
#include <QSaveFile>

namespace {
// First line of the file; the second holds the note's id; the rest is the
// note's text in its stored (compressed) form.
constexpr char Header[] = "QVNOTE-RECOVERY 1\n";
} // namespace

namespace NoteRecovery {

QString file()
{
    return programHome() + QLatin1String(FileName);
}

bool save(const Copy& copy)
{
    QByteArray stored;
    try {
        stored = NoteCompression::compress(copy.rtf);
    } catch (const UserError&) {
        return false;
    }
    QSaveFile out(file());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(Header);
    out.write(QByteArray::number(copy.noteId) + '\n');
    out.write(stored);
    return out.commit();
}

std::optional<Copy> load()
{
    QFile in(file());
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = in.readAll();
    if (!data.startsWith(Header))
        return std::nullopt;
    // sizeof counts the terminating NUL, so the id starts right after the header's newline: 19 - 1
    // = 18.
    const qsizetype idStart = qsizetype(sizeof Header) - 1;
    const qsizetype idEnd = data.indexOf('\n', idStart);
    if (idEnd < 0)
        return std::nullopt;
    bool ok = false;
    Copy copy;
    copy.noteId = data.mid(idStart, idEnd - idStart).toLongLong(&ok);
    // A second line that is not a whole number, such as an empty one, makes the file unreadable.
    if (!ok)
        return std::nullopt;
    try {
        copy.rtf = decompressString(data.mid(idEnd + 1));
    } catch (const UserError&) {
        return std::nullopt;
    }
    return copy;
}

void discard()
{
    QFile::remove(file());
}

} // namespace NoteRecovery
