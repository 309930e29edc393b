#pragma once

#include <QTextFormat>

// Properties an image of a document read from RTF may carry beside its name
// and size. A picture Qt cannot draw (Windows or Mac metafile) is shown by a
// placeholder image; its original bytes stay in the image format so the
// writer can store the picture unchanged.
namespace RtfImageFormat {

enum Property {
    MetafileType = QTextFormat::UserProperty + 0x5200, // int, MetafileKind
    MetafileData,                                      // QByteArray, the picture's bytes
    MetafileMapMode,                                   // int, the N of \wmetafileN
    MetafileExtent,                                    // QSize, \picw and \pich as written
    // An object another program embedded (\object), shown by its result
    // picture and kept as it was read so that writing gives it back.
    ObjectWords, // QByteArray, the object's control words as written (\objemb\objw..)
    ObjectClass, // QByteArray, the bytes of {\*\objclass ...}
    ObjectName,  // QByteArray, the bytes of {\*\objname ...}
    ObjectData,  // QByteArray, the bytes of {\*\objdata ...}
    // A file the user embedded, shown by its icon: its name and its bytes.
    EmbeddedFileName, // QString
    EmbeddedFileData, // QByteArray
};

// On text read from RTF: the \fcharset of its font, so that a later change
// of the face keeps the character set the text was written in.
constexpr int FontCharset = QTextFormat::UserProperty + 0x5210;

enum MetafileKind { Wmf = 1, Emf = 2, MacPict = 3, Os2Metafile = 4 };

// An animated GIF is written as a still PNG picture that every reader shows,
// with the GIF file's bytes in an ignorable group inside the picture:
// {\pict\pngblip ...{\*\qvgif <hex>}<png hex>}. Our reader shows the GIF.
constexpr char AnimationDestination[] = "qvgif"; // stored spelling
// An embedded file goes the same way beside its icon picture:
// {\pict ...{\*\qvfilename <name>}{\*\qvfile <hex>}<icon hex>}.
constexpr char FileNameDestination[] = "qvfilename"; // stored spelling
constexpr char FileDestination[] = "qvfile";         // stored spelling

} // namespace RtfImageFormat
