// A correction for one system's Dock, which draws the Music player's album-cover tile
// lower than the cover art sits: the cover is moved up by 1/32 of its height so it
// lines up with the tile. Each panel keeps one and hands it every player frame; the
// moved copy is made once per frame image.
#pragma once

#include <QImage>

#include <string_view>

namespace kd {

class PlayerCompatibilityArtwork {
 public:
  // Whether the correction applies: system 15, the Music player, the album-cover
  // template, a panel on a Dock along the bottom of the screen, and no live finish.
  static bool applies(int osMajor, std::string_view bundleID, bool albumCover, bool bottomDock, bool hasFinish);

  // `image` moved up by 8/256 of its height (the top band cut off, a clear band left at
  // the bottom) when `enabled`; `image` itself otherwise or when it is null. The same
  // image (by identity) again returns the same moved copy.
  QImage image(const QImage& image, bool enabled);

 private:
  qint64 previous_ = 0;  // cache key of the last frame moved; 0: none
  QImage adjusted_;
};

}  // namespace kd
