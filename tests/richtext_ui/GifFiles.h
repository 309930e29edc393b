#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Writes a GIF89a of 16 x 16 pixels with one frame per colour, each shown
// for delay hundredths of a second, looping for ever (giflib).
bool writeAnimatedGif(const QString& path, const QList<QColor>& frames, int delay);
