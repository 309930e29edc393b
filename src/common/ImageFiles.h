#pragma once

// Pictures read from files: one frame drawn into a 24-bit picture, and the
// resolution a BMP written from it carries.

#include <QImage>
#include <QString>

// Frame frameIndex of an image file drawn into a 24-bit picture; returns its
// horizontal resolution in dpi (the vertical one when the horizontal is not
// positive). "文件中图片序号不能小于0\r\n" / "文件中图片序号不能大于或等于" + count.
int loadImageFrame(const QString& fileName, QImage& bitmap, int frameIndex);
// Stores dpi in the picture's resolution as round-half-even(dpi * 39.370079)
// pixels per metre in both directions, the value a BMP written from it carries
// (96 -> 3780). A dpi that gives no positive value leaves the resolution alone.
void setBitmapDpi(QImage& bitmap, int dpi);
