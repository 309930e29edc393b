#pragma once

// Searching and replacing inside texts, case-insensitively where asked.

#include <QString>

// 1-based position of the last case-insensitive occurrence of sub in s starting
// at or before start (-1: from the end); 0 when none.
int lastPosText(const QString& sub, const QString& s, int start = -1);
enum ReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
QString replaceText(const QString& s, const QString& oldText, const QString& newText, int flags);
QString replaceAllText(const QString& s, const QString& oldText, const QString& newText);
