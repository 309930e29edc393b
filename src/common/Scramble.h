#pragma once

#include <QString>

// Reversible scrambling of stored passwords: a random key of 16 decimal digits
// followed by the body, each body byte XORed with the value of the key digit
// at its position (cycling through the key), everything written as upper-case
// hexadecimal pairs. Texts are scrambled as their GB18030 bytes, which for
// every character of GBK are the bytes the program has always used, so values
// written by earlier installations still decode.

// Body = decimal byte length + "," + text; differs on every call.
QString scrambleText(const QString& text);
// Raises UserError on text that is not scrambled text. Everything after the
// first comma of the decoded body is returned (the whole body when it has none).
QString unscrambleText(const QString& scrambled);

// The database "Password" value of the program settings file: the same scheme
// without the length prefix; the result is trimmed of blanks and control
// characters. Raises UserError on a value that cannot be decoded.
QString unscrambleIniPassword(const QString& scrambled);
// Its inverse, for set-up tools and tests (the program never writes that value).
QString scrambleIniPassword(const QString& password);
