#pragma once

#include <QByteArrayView>

class QMimeData;
class QTextEdit;
class RichEdit;

// What the rich-text editor puts on the clipboard and takes from it. A copy
// carries the selection as RTF with its pictures' own bytes, its plain text,
// and the picture itself when the selection is one picture, so another note
// or another program receives pictures, not names that point into the source
// document. A paste prefers RTF (from a note or another program), then a
// bitmap, then what Qt's editor takes.
namespace RichTextClipboard {

// The clipboard formats RTF travels under, the first being the one written.
constexpr const char* RtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

QMimeData* mimeDataFromSelection(const RichEdit* editor);

// Inserts the RTF at the editor's selection, which it replaces: its text with
// its formatting, its pictures as new pictures of the editor's document.
void insertRtf(RichEdit* editor, QByteArrayView rtf);

// Inserts what the data offers as described above; false when it offers
// nothing the editor takes by itself (the caller lets Qt's editor try).
bool insertMimeData(RichEdit* editor, const QMimeData* data);

} // namespace RichTextClipboard
