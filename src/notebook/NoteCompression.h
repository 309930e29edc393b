#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The notebook's stored form of a note's RTF text of L bytes: L as a signed
// 32-bit little-endian number, then a zlib stream (RFC 1950) of the L bytes
// compressed at level 1. Stored bytes that do not hold such content raise
// UserError; nothing is read beyond the input and nothing larger than the
// content can really be is allocated.

// The whole of source, from its start, becomes the stored form, written at
// the start of destination; destination ends positioned at its start.
void compressStream(QIODevice& source, QIODevice& destination);

// source holds a stored form; exactly L bytes are written at the start of
// destination, which ends positioned at its start.
void decompressStream(QIODevice& source, QIODevice& destination);

// The RTF text of stored bytes.
QByteArray decompressString(const QByteArray& stored);

// The same for stored bytes read as a text value of one character per byte.
QByteArray decompressString(const QString& stored);

namespace NoteCompression {

QByteArray compress(const QByteArray& rtf);

// What the zlib stream of damaged stored bytes still gives, whatever the
// length field says: the bytes inflated before the stream ended or broke,
// at most kMaxContentBytes. Empty when nothing decodes.
QByteArray salvage(const QByteArray& stored);

// Stored forms claiming more than this are refused.
constexpr qint64 kMaxContentBytes = qint64(1) << 30;

} // namespace NoteCompression
