// The installed Safari icon split into a dial with its needle painted out and the needle
// alone with partial transparency, so the "Original" compass can turn the icon's own
// needle. Rests on that icon's layout: a centred face whose needle runs along the diagonal
// from lower left to upper right, red on its upper-right half.
#pragma once

#include <QImage>

#include <optional>

namespace kd::safari {

struct SafariSystemLayers {
  QImage dial;    // 1024 × 1024, premultiplied ARGB32
  QImage needle;  // 1024 × 1024, premultiplied ARGB32

  // None for a null icon or one without a red needle reaching far enough from the centre.
  static std::optional<SafariSystemLayers> split(const QImage& icon);
};

}  // namespace kd::safari
