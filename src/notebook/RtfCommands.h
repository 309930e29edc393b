#pragma once

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

// The RTF functions of the command-line companion `quillmesa`.

// "quillmesa rtf2txt FILE...": the plain text the reader gets from each
// file, one after the other. Returns 0, or 1 when a file could not be read.
int runRtf2Txt(const QStringList& files, QTextStream& out, QTextStream& err);

// "quillmesa rtf-roundtrip FILE": reads the file, writes it as RTF and reads
// that again. Returns 0 when text, character formats, paragraphs, tables and
// pictures came back unchanged, 1 when they differ (saying where), 2 when the
// file could not be read.
int runRtfRoundtrip(const QString& file, QTextStream& out, QTextStream& err);

// "quillmesa rtf-rewrite FILE": our RTF of the file, as a note holding that
// document would store it, written to out. Returns 0, or 2 when the file
// could not be read or out not written.
int runRtfRewrite(const QString& file, QIODevice& out, QTextStream& err);
