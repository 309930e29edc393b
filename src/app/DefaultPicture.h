#pragma once

#include <QImage>

// The built-in background of the clock face, drawn at the given size: a soft
// ivory dial with a blue-grey rim, so the marks and hands read well over any desktop.
QImage defaultPicture(int size);
