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
};

enum MetafileKind { Wmf = 1, Emf = 2, MacPict = 3, Os2Metafile = 4 };

} // namespace RtfImageFormat
