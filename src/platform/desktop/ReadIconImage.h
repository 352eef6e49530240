// Application icons as square images.
#pragma once

#include <QImage>

#include <string>

namespace kd::platform {

// Icon files larger than this are refused.
inline constexpr qint64 kMaxIconFileBytes = 32 << 20;

// The largest representation of the image file at `path` (an ICNS file holds
// several), fitted into a square; null when the file is missing, not a regular file,
// larger than kMaxIconFileBytes or no image Qt's readers know.
QImage readIconImage(const std::string& path, int side);

// `image` scaled to fit a side × side square with its aspect kept, centred on a
// transparent background; premultiplied ARGB32. Null for a null image.
QImage squareIcon(const QImage& image, int side);

}  // namespace kd::platform
