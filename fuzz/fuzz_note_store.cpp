// Any bytes as a stored note must decompress or raise UserError; any bytes as
// note content must come back unchanged through the stored form.
#include "NoteCompression.h"
#include "UserError.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QByteArray content = decompressString(bytes);
        if (content.size() != qFromLittleEndian<qint32>(bytes.constData()))
            abort();
    } catch (const UserError&) {
    }
    QBuffer source;
    source.setData(bytes);
    QBuffer stored;
    QBuffer back;
    stored.open(QIODevice::ReadWrite);
    back.open(QIODevice::ReadWrite);
    compressStream(source, stored);
    if (stored.pos() != 0)
        abort();
    decompressStream(stored, back);
    if (back.data() != bytes || back.pos() != 0)
        abort();
    return 0;
}
