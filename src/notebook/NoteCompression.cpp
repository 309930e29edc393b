/*
 * Converts a note's RTF to and from its stored form with zlib. compress writes the length field
 * and a level-1 stream. decompressString checks the field against a cap and against what the
 * stream could hold, inflates into a growing buffer, and demands that the stream end at exactly L
 * bytes. salvage inflates as much as it can without those checks. The stream helpers read a whole
 * device from its start and overwrite another from its start.
 */
#include "NoteCompression.h"

#include "UserError.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

namespace {

// Deflate never expands data more than about 1032 to 1, so a length field
// beyond that of the stream behind it is a lie and is refused before any
// memory is taken for it.
constexpr qint64 kMaxRatio = 1032;

QByteArray readAllFromStart(QIODevice& device)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("无法读取笔记内容: ") + device.errorString());
    // Sequential devices cannot seek, so they are read from wherever they stand.
    if (!device.isSequential())
        device.seek(0);
    return device.readAll();
}

void writeFromStart(QIODevice& device, const QByteArray& data)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadWrite))
        throw UserError(QStringLiteral("无法写入笔记内容: ") + device.errorString());
    if (!device.isSequential())
        device.seek(0);
    if (device.write(data) != data.size())
        throw UserError(QStringLiteral("无法写入笔记内容: ") + device.errorString());
    // Bytes an earlier, longer content left behind would corrupt the result.
    if (auto* buffer = qobject_cast<QBuffer*>(&device))
        buffer->buffer().truncate(data.size());
    else if (auto* file = qobject_cast<QFileDevice*>(&device))
        file->resize(data.size());
    if (!device.isSequential())
        device.seek(0);
}

[[noreturn]] void corrupt(const QString& why)
{
    throw UserError(QStringLiteral("笔记内容已损坏: ") + why);
}

} // namespace

QByteArray NoteCompression::compress(const QByteArray& rtf)
{
    if (rtf.size() > kMaxContentBytes)
        throw UserError(QStringLiteral("笔记内容太大, 无法保存"));
    // compressBound gives the worst-case stream size; the buffer is trimmed to the real size
    // afterwards.
    uLongf bound = compressBound(uLong(rtf.size()));
    QByteArray stored(qsizetype(4 + bound), Qt::Uninitialized);
    // The 1 GiB cap keeps L within a signed 32-bit field.
    qToLittleEndian<qint32>(qint32(rtf.size()), stored.data());
    const int rc = compress2(reinterpret_cast<Bytef*>(stored.data() + 4), &bound,
                             reinterpret_cast<const Bytef*>(rtf.constData()), uLong(rtf.size()), 1);
    if (rc != Z_OK)
        throw UserError(QStringLiteral("无法压缩笔记内容 (zlib %1)").arg(rc));
    stored.truncate(qsizetype(4 + bound));
    return stored;
}

QByteArray NoteCompression::salvage(const QByteArray& stored)
{
    // Four bytes or fewer hold no stream at all.
    if (stored.size() <= 4)
        return {};
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData() + 4));
    z.avail_in = uInt(stored.size() - 4);
    QByteArray out;
    char chunk[65536];
    int rc = Z_OK;
    while (rc == Z_OK && out.size() < kMaxContentBytes) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        const qsizetype got = qsizetype(sizeof chunk - z.avail_out);
        // Output received before an error is kept too, clipped so the total never passes
        // kMaxContentBytes; the loop then ends because rc is no longer Z_OK.
        out.append(chunk, qMin<qsizetype>(got, qsizetype(kMaxContentBytes) - out.size()));
        if (got == 0 && rc == Z_OK)
            break; // no progress: the input is used up
    }
    inflateEnd(&z);
    return out;
}

void compressStream(QIODevice& source, QIODevice& destination)
{
    writeFromStart(destination, NoteCompression::compress(readAllFromStart(source)));
}

void decompressStream(QIODevice& source, QIODevice& destination)
{
    writeFromStart(destination, decompressString(readAllFromStart(source)));
}

QByteArray decompressString(const QString& stored)
{
    // Each character becomes the byte of its code: U+00E9 gives 0xE9, while any code above 0xFF
    // means the text was not one character per byte.
    QByteArray bytes(stored.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t c = stored.at(i).unicode();
        if (c > 0xFF)
            corrupt(QStringLiteral("文本中含有非字节字符"));
        bytes[i] = char(c);
    }
    return decompressString(bytes);
}

QByteArray decompressString(const QByteArray& stored)
{
    if (stored.isEmpty())
        corrupt(QStringLiteral("内容为空"));
    if (stored.size() < 4)
        corrupt(QStringLiteral("长度字段不完整"));
    // The field is read as signed, so one with the top bit set shows as negative and is refused.
    const qint64 length = qFromLittleEndian<qint32>(stored.constData());
    const qint64 streamBytes = stored.size() - 4;
    if (length < 0)
        corrupt(QStringLiteral("长度字段为负数 (%1)").arg(length));
    if (length > NoteCompression::kMaxContentBytes)
        corrupt(QStringLiteral("长度字段过大 (%1 字节)").arg(length));
    // Example: 10 stream bytes allow at most 10 * 1032 + 64 = 10384 bytes of content.
    if (length > streamBytes * kMaxRatio + 64)
        corrupt(QStringLiteral("长度字段 (%1 字节) 大于压缩数据所能容纳").arg(length));

    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw UserError(QStringLiteral("无法解压笔记内容"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData() + 4));
    z.avail_in = uInt(streamBytes);

    // Grow the output as the stream delivers, never past L.
    QByteArray out(qsizetype(qMin<qint64>(length, streamBytes * 4 + 65536)), Qt::Uninitialized);
    qint64 produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (produced == qint64(out.size())) {
            if (produced == length)
                break;
            // Example: L = 1000000 with 1000 stream bytes starts the buffer at 69536, then grows
            // it to 139072, 278144, 556288 and finally 1000000.
            out.resize(qsizetype(qMin<qint64>(length, qMax<qint64>(produced * 2, 65536))));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = uInt(qint64(out.size()) - produced);
        rc = inflate(&z, Z_NO_FLUSH);
        produced = qint64(out.size()) - z.avail_out;
        // Corrupt data, a preset dictionary and a failed allocation all end the same way, with the
        // stream released first.
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            inflateEnd(&z);
            corrupt(QStringLiteral("压缩数据无效"));
        }
        // out always has room here, so Z_BUF_ERROR means the input ran out before the stream
        // ended.
        if (rc == Z_BUF_ERROR) {
            inflateEnd(&z);
            corrupt(QStringLiteral("压缩数据不完整 (得到 %1 字节, 应为 %2 字节)").arg(produced).arg(length));
        }
    }
    // Reached only by the break above. With L = 0 the loop breaks at once, and this check then
    // requires an empty stream.
    if (rc != Z_STREAM_END) {
        // L bytes are out; the stream must end here, with its checksum.
        unsigned char extra = 0;
        z.next_out = &extra;
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        const bool more = z.avail_out == 0;
        inflateEnd(&z);
        if (more)
            corrupt(QStringLiteral("解压后的内容多于长度字段 (%1 字节)").arg(length));
        if (rc != Z_STREAM_END)
            corrupt(QStringLiteral("压缩数据不完整"));
        return out;
    }
    inflateEnd(&z);
    // The stream ended early, so fewer than L bytes came out.
    if (produced != length)
        corrupt(QStringLiteral("解压后的内容 (%1 字节) 与长度字段 (%2 字节) 不符").arg(produced).arg(length));
    out.truncate(qsizetype(produced));
    return out;
}
