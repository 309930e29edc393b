#pragma once

#include <QChar>
#include <QString>

// The user's text made literal inside a LIKE pattern: the escape character,
// "%" and "_" each get the escape character in front. Use it with
// "like ? escape '\'" (the default escape character).
QString escapeLikePattern(const QString& text, QChar escape = QLatin1Char('\\'));

// "%" + the escaped text + "%": matches the text anywhere.
QString containsPattern(const QString& text, QChar escape = QLatin1Char('\\'));
