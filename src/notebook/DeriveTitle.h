#pragma once

#include <QString>

class QTextDocument;

// The title of a note: the first line of its text that is not blank,
// trimmed. Lines end at paragraph ends and also where the text wraps at the
// width the document is laid out at. "新标题" when the text has no line at
// all (an empty note); empty when every line is blank. Objects count as
// nothing.
QString deriveTitle(QTextDocument* document);
