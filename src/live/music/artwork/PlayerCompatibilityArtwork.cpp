#include "live/music/artwork/PlayerCompatibilityArtwork.h"

#include "json/EnumCases.h"
#include "live/music/records/MusicPlayer.h"

#include <QPainter>

namespace kd {

bool PlayerCompatibilityArtwork::applies(int osMajor, std::string_view bundleID, bool albumCover, bool bottomDock,
                                         bool hasFinish) {
  return osMajor == 15 && bundleID == rawValue(MusicPlayer::music) && albumCover && bottomDock && !hasFinish;
}

QImage PlayerCompatibilityArtwork::image(const QImage& image, bool enabled) {
  if (image.isNull() || !enabled) {
    previous_ = 0;
    adjusted_ = QImage();
    return image;
  }
  if (image.cacheKey() == previous_) return adjusted_;
  QImage moved(image.size(), QImage::Format_ARGB32_Premultiplied);
  moved.setDevicePixelRatio(image.devicePixelRatio());
  moved.fill(Qt::transparent);
  {
    QPainter painter(&moved);
    const QRectF whole(QPointF(), image.deviceIndependentSize());
    painter.drawImage(whole.translated(0, -whole.height() * 8 / 256), image);
  }
  previous_ = image.cacheKey();
  adjusted_ = moved;
  return adjusted_;
}

}  // namespace kd
