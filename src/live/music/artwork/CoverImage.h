// Cover bytes (a player's own artwork or a download) decoded for the tile: upright as the
// file says, at most 1024 pixels on the longer side, within the limits of imported images.
#pragma once

#include <QByteArray>
#include <QImage>

namespace kd {

inline constexpr int kMaxCoverPixels = 1024;

// The decoded cover; null when the bytes hold no image or one too large to decode.
QImage coverImage(const QByteArray& bytes);

}  // namespace kd
