// Process-wide memories of recent image work that frames repeat many times a second: the
// base artwork scaled to the frame's raster, and decoded emblem pictures. They change no
// result, only how often the work is done, and are safe to use from any thread. Each holds
// at most 8 MB of pictures, the least recently used going first.
#pragma once

#include <QByteArray>
#include <QImage>

namespace kd {

// `image` stretched over side × side pixels (smoothly), premultiplied ARGB32; the image
// itself, converted, when it has that size already.
QImage scaledToSquare(const QImage& image, int side);

// The picture that `data` holds (null when it holds none).
QImage decodedImage(const QByteArray& data);

// insetTileMask of `base` at `side` pixels, remembered per picture: dragging on the
// editor's preview composes the same base many times a second.
QImage rememberedTileMask(const QImage& base, int side);

// Lets every remembered picture go: the window whose frames repeated them has closed.
void forgetRememberedPictures();

}  // namespace kd
