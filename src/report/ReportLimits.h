#pragma once

#include <QtGlobal>

// The bounds a report stays within, whatever its template and data: past
// one, the render is abandoned with a message instead of running on.
namespace Reports {

// Sections open inside one another at most this deep.
constexpr int MaxSectionDepth = 16;
// Expanding a template's tags and text over the data takes at most this many
// steps (a tag, or 32 characters of text, each time its section repeats it).
constexpr double MaxRenderWork = 20e6;
// The rendered body holds at most this many characters.
constexpr qsizetype MaxRenderedChars = 64 * 1024 * 1024;
// A table of the body has at most this many columns, and all tables together at most this many cells.
constexpr int MaxTableColumns = 200;
constexpr qsizetype MaxTableCells = 4 * 1024 * 1024;
// A report has at most this many pages.
constexpr int MaxPages = 10000;
// A picture file a template shows is at most this big, and at most this many pixels once read.
constexpr qint64 MaxImageBytes = 20 * 1024 * 1024;
constexpr qint64 MaxImagePixels = 40 * 1000 * 1000;

} // namespace Reports
