/*
 * Saves and loads one editor's recovery file. The factory functions pair a file name with a
 * header. save compresses the RTF and writes the header, a key line and the stored bytes through a
 * QSaveFile. load checks the header, splits off the key at the first newline and decompresses the
 * rest.
 */
#include "EditorRecovery.h"

#include "NoteCompression.h"
#include "ProgramHome.h"
#include "UserError.h"

#include <QFile>
#include <QSaveFile>

namespace {
// The file: the header line, a line with the key, then the text in the
// notes' stored (compressed) form.
constexpr char NoteFileName[] = "qvnote_recovery.dat"; // stored spelling
constexpr char NoteHeader[] = "QVNOTE-RECOVERY 1\n";
constexpr char DayFileName[] = "qvgzrz_recovery.dat";
constexpr char DayHeader[] = "QVGZRZ-RECOVERY 1\n";
} // namespace

EditorRecovery EditorRecovery::notes()
{
    return {NoteFileName, NoteHeader};
}

EditorRecovery EditorRecovery::workLogDays()
{
    return {DayFileName, DayHeader};
}

QString EditorRecovery::file() const
{
    return programHome() + QLatin1String(m_fileName);
}

bool EditorRecovery::save(const Copy& copy) const
{
    QByteArray stored;
    try {
        // Compressing first means an oversized text returns false before the file is touched,
        // leaving any earlier copy in place.
        stored = NoteCompression::compress(copy.rtf);
    } catch (const UserError&) {
        return false;
    }
    QSaveFile out(file());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(m_header);
    out.write(copy.key.toUtf8() + '\n');
    out.write(stored);
    // The text goes to a temporary file that commit renames over the old one, so a failed save
    // leaves the previous copy whole.
    return out.commit();
}

std::optional<EditorRecovery::Copy> EditorRecovery::load() const
{
    QFile in(file());
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = in.readAll();
    const QByteArray header(m_header);
    if (!data.startsWith(header))
        return std::nullopt;
    const qsizetype keyStart = header.size();
    const qsizetype keyEnd = data.indexOf('\n', keyStart);
    if (keyEnd < 0)
        return std::nullopt;
    Copy copy;
    copy.key = QString::fromUtf8(data.mid(keyStart, keyEnd - keyStart));
    try {
        copy.rtf = decompressString(data.mid(keyEnd + 1));
    } catch (const UserError&) {
        return std::nullopt;
    }
    return copy;
}

void EditorRecovery::discard() const
{
    QFile::remove(file());
}
