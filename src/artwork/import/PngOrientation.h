// The orientation a PNG file records in its eXIf chunk, which Qt's PNG reader does not
// apply, and turning an image upright by it. The chunk comes from outside the program:
// every length and offset in it is checked against the bytes there are.
#pragma once

#include <QByteArray>
#include <QImage>

namespace kd {

// The Exif orientation (1 to 8) of the PNG data `png`: the Orientation tag of the first
// image directory of its first eXIf chunk. 1 (upright) when there is none or the chunk
// is malformed.
int pngOrientation(QByteArrayView png);

// The image as it is meant to be seen when it is stored with the Exif `orientation`;
// the image itself for 1 or a value out of range.
QImage orientedImage(const QImage& image, int orientation);

}  // namespace kd
