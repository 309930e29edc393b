/*
 * Checks the stored form of note content that NoteCompression::compress writes and that
 * decompressString and the stream pair read back: a 4-byte little-endian length of the
 * uncompressed bytes, followed by a zlib stream. Helpers build RTF-like samples of an exact size
 * and hand-made stored values with any length prefix. Each kind of damaged value can then be
 * checked for its own error message. The stream tests also fix where both devices stand
 * afterwards, and that a failed read leaves the destination as it was.
 */
#include "NoteCompression.h"
#include "UserError.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// The fixed seed 7 makes every run produce the same bytes. Truncating to size - 1 and adding '}'
// gives exactly size bytes. For size 1 the header is cut to nothing and the result is "}"; for
// size 2 it is "{}".
QByteArray sampleRtf(qsizetype size)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936 ";
    QRandomGenerator random(7);
    while (rtf.size() < size - 1)
        rtf += (random.bounded(4) == 0 ? QByteArray("\\'d6\\'d0") : QByteArray("text "));
    rtf.truncate(size - 1);
    rtf += '}';
    return rtf;
}

// Puts any 4-byte little-endian length in front of any stream, so the tests can pair a length with
// a stream that disagrees with it.
QByteArray withLength(qint32 length, const QByteArray& stream)
{
    QByteArray stored(4, '\0');
    qToLittleEndian<qint32>(length, stored.data());
    return stored + stream;
}

// Drops the 4-byte length prefix from real compressed output, leaving only the zlib stream.
QByteArray zlibStream(const QByteArray& data)
{
    return NoteCompression::compress(data).mid(4);
}

// Returns the UserError text, or "no error" when the value decodes. Any other exception type still
// escapes to the test.
std::string messageOf(const QByteArray& stored)
{
    try {
        decompressString(stored);
    } catch (const UserError& e) {
        return e.message().toStdString();
    }
    return "no error";
}

} // namespace

TEST(NoteCompression, StoredFormStartsWithLittleEndianLengthAndZlibLevelOneHeader)
{
    const QByteArray stored = NoteCompression::compress(sampleRtf(1000));
    ASSERT_GE(stored.size(), 6);
    // 1000 is 0x3e8, which is the bytes e8 03 00 00 in little-endian order.
    EXPECT_EQ(stored.left(4), QByteArray::fromHex("e8030000"));
    EXPECT_EQ(stored.mid(4, 2), QByteArray::fromHex("7801")); // deflate, 32K window, fastest
}

TEST(NoteCompression, ContentComesBackUnchanged)
{
    // Sizes 1 and 2 are cut-down samples; 70000 and 3000000 are large enough to need many deflate
    // blocks.
    for (qsizetype size : {1, 2, 1000, 70000, 3000000}) {
        const QByteArray rtf = sampleRtf(size);
        EXPECT_EQ(decompressString(NoteCompression::compress(rtf)), rtf) << size;
    }
    EXPECT_EQ(decompressString(NoteCompression::compress(QByteArray())), QByteArray());
}

TEST(NoteCompression, StoredBytesReadAsTextGiveTheSameBytes)
{
    QByteArray rtf = sampleRtf(5000);
    // Puts a zero byte and high bytes into the content, so the Latin-1 path is checked on every
    // kind of byte.
    rtf.replace(10, 4, "\xff\x80\x00\xfe");
    const QByteArray stored = NoteCompression::compress(rtf);
    const QString asText = QString::fromLatin1(stored);
    EXPECT_EQ(asText.toLatin1(), stored);
    EXPECT_EQ(decompressString(asText), rtf);
    // Characters outside Latin-1 cannot stand for stored bytes, so they are refused rather than
    // decoded.
    EXPECT_THROW(decompressString(QStringLiteral("中文")), UserError);
}

TEST(NoteCompression, StreamsUseTheWholeSourceAndEndAtTheirStart)
{
    const QByteArray rtf = sampleRtf(4000);
    QBuffer source;
    source.setData(rtf);
    source.open(QIODevice::ReadOnly);
    source.seek(100); // the whole source counts, wherever it stands
    QBuffer stored;
    stored.setData(QByteArray(100000, 'x')); // longer old content must not survive
    stored.open(QIODevice::ReadWrite);
    compressStream(source, stored);
    EXPECT_EQ(stored.pos(), 0);
    // Equality with compress() shows that the whole source was read from its start, and that the
    // destination was cut to the new length.
    EXPECT_EQ(stored.data(), NoteCompression::compress(rtf));

    QBuffer back;
    back.setData(QByteArray(50000, 'y'));
    back.open(QIODevice::ReadWrite);
    stored.seek(17);
    // The read starts from offset 0 of the stored device even though it was left at 17.
    decompressStream(stored, back);
    EXPECT_EQ(back.pos(), 0);
    EXPECT_EQ(back.data(), rtf);
    // Because the position is back at 0, readAll returns everything just written.
    EXPECT_EQ(back.readAll(), rtf);
}

TEST(NoteCompression, UnopenedStreamsAreOpened)
{
    QBuffer source;
    source.setData("{\\rtf1 x}");
    QBuffer stored;
    compressStream(source, stored);
    QBuffer back;
    decompressStream(stored, back);
    EXPECT_EQ(back.data(), QByteArray("{\\rtf1 x}"));
}

// One damaged stored value, given as the suffix of the test name, the value, and a part of the
// expected message.
struct BadStored
{
    const char* name;
    QByteArray stored;
    const char* message;
};

class BadStoredContent : public testing::TestWithParam<BadStored>
{};

TEST_P(BadStoredContent, RaisesAClearError)
{
    const std::string message = messageOf(GetParam().stored);
    // Only a substring has to match, so the message can carry more detail around it.
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

const QByteArray kRtf = "{\\rtf1\\ansi hello hello hello hello}";

// The name generator below turns each BadStored name into the instance name, so names must stay
// unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    NoteCompression, BadStoredContent,
    testing::Values(
        BadStored{"Empty", QByteArray(), "内容为空"},
        BadStored{"ShortLengthField", QByteArray("\x05\x00\x00", 3), "长度字段不完整"},
        BadStored{"NegativeLength", withLength(-5, zlibStream(kRtf)), "长度字段为负数"},
        BadStored{"HugeLength", withLength(0x7FFFFFFF, zlibStream(kRtf)), "长度字段过大"},
        BadStored{"LengthBeyondWhatTheStreamCanHold", withLength(100000000, zlibStream(kRtf)),
                  "大于压缩数据所能容纳"},
        BadStored{"LengthLongerThanContent", withLength(int(kRtf.size()) + 10, zlibStream(kRtf)),
                  "与长度字段"},
        BadStored{"LengthShorterThanContent", withLength(int(kRtf.size()) - 10, zlibStream(kRtf)),
                  "多于长度字段"},
        BadStored{"TruncatedStream", withLength(int(kRtf.size()), zlibStream(kRtf).chopped(8)), "不完整"},
        BadStored{"TruncatedChecksum", withLength(int(kRtf.size()), zlibStream(kRtf).chopped(2)), "不完整"},
        BadStored{"NotZlib", withLength(int(kRtf.size()), kRtf), "压缩数据无效"},
        BadStored{"NoStreamAtAll", withLength(0, QByteArray()), "不完整"}),
    [](const testing::TestParamInfo<BadStored>& info) { return std::string(info.param.name); });

// The error is raised before anything reaches the destination, so its old bytes stay in place. The
// stored buffer is not opened here, which is allowed by the previous test.
TEST(NoteCompression, BadStoredContentThroughStreamsLeavesTheDestinationAlone)
{
    QBuffer stored;
    stored.setData(withLength(-1, zlibStream(kRtf)));
    QBuffer back;
    back.setData("kept");
    back.open(QIODevice::ReadWrite);
    EXPECT_THROW(decompressStream(stored, back), UserError);
    EXPECT_EQ(back.data(), QByteArray("kept"));
}
