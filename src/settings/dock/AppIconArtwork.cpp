/*
 * Loads the icon's pictures on demand and hands them out as premultiplied images. Stills and the
 * idle icon are kept for the object's life, while sprite frames are kept per pixel side with the
 * time each side was last asked for. The lookups that can fail end in idle(), which draws a shape
 * itself if its file is missing, so callers of still() and frame() need no null check.
 */
#include "settings/dock/AppIconArtwork.h"

#include "platform/MainThread.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

constexpr int kColumns = 12;
constexpr int kRows = 10;
constexpr int kMargin = 25;
constexpr int kCellSide = 206;
constexpr double kFramesPerSecond = 30;
// A preview's frames go soon after it closes; the Dock's, asked for 30 times a second, stay.
constexpr double kFramesKeptSeconds = 2;

// Integer division sets the cell side, so spare columns on the right are tolerated but the height
// must fit exactly: 1210x1000 gives cells of 100 and passes, 1200x999 does not. The width check
// refuses a sheet under 12 pixels wide, whose cell would be 0.
bool validSheet(const QImage& sheet) {
  const int cell = sheet.width() / kColumns;
  return sheet.width() >= kColumns && kRows * cell == sheet.height();
}

// Cell `index` of a valid sheet in its frame of `side` pixels.
QImage spriteFrame(const QImage& sheet, int index, int side) {
  const int cell = sheet.width() / kColumns;
  QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  QPainter painter(&frame);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Scaling the painter lets the margin and cell side stay in 256-unit coordinates at any output
  // side.
  painter.scale(double(side) / kAppIconSide, double(side) / kAppIconSide);
  painter.drawImage(QRect(kMargin, kMargin, kCellSide, kCellSide), sheet,
                    QRect((index % kColumns) * cell, (index / kColumns) * cell, cell, cell));
  painter.end();
  return frame;
}

}  // namespace

std::vector<QImage> cutSpriteSheet(const QImage& sheet, int side) {
  if (side < 1 || !validSheet(sheet)) return {};
  std::vector<QImage> frames;
  frames.reserve(std::size_t{kColumns} * kRows);
  for (int i = 0; i < kColumns * kRows; ++i) frames.push_back(spriteFrame(sheet, i, side));
  return frames;
}

QImage AppIconArtwork::sheet() const { return QImage(folder_ + "/DockAnimations/Refraction.png"); }

const QImage& AppIconArtwork::idle() {
  KD_ASSERT_MAIN_THREAD();
  if (!idle_) {
    QImage image(folder_ + "/Velmora.png");
    if (image.isNull()) {
      // Without its picture the program still shows a mark of its own.
      image = QImage(kAppIconSide, kAppIconSide, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(40, 60, 120));
      painter.drawRoundedRect(QRectF(23, 23, 210, 210), 50, 50);
    }
    idle_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return *idle_;
}

QImage AppIconArtwork::variant(const QString& name) const {
  QImage image(folder_ + "/AppIconVariants/" + name + ".png");
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage AppIconArtwork::still(AppIconStyle style) {
  KD_ASSERT_MAIN_THREAD();
  if (const auto cached = stills_.find(style); cached != stills_.end()) return cached->second;
  QImage image;
  if (style == AppIconStyle::animated) {
    // Only the first frame, at full size, without cutting the other 119.
    if (const QImage frames = sheet(); validSheet(frames)) image = spriteFrame(frames, 0, kAppIconSide);
  } else {
    image = variant(QString::fromUtf8(rawValue(style)));
  }
  // The fallback is returned without entering stills_, so a picture that appears later is still
  // found.
  if (image.isNull()) return idle();
  stills_.emplace(style, image);
  return image;
}

const QImage& AppIconArtwork::frame(double seconds, int side) {
  KD_ASSERT_MAIN_THREAD();
  side = std::clamp(side, 1, kAppIconSide);
  const auto [kept, cut] = frames_.try_emplace(side);
  if (cut) {
    kept->second.images = cutSpriteSheet(sheet(), side);
    // One idle picture keeps the list from being empty, which the modulo below relies on.
    if (kept->second.images.empty()) kept->second.images.push_back(idle());
  }
  kept->second.lastAsked = seconds;
  // The side just asked for is exempt, so `kept` stays valid through the erase. The absolute
  // difference also drops entries when `seconds` jumps backwards.
  std::erase_if(frames_, [&](const auto& entry) {
    return entry.first != side && std::abs(seconds - entry.second.lastAsked) > kFramesKeptSeconds;
  });
  const std::vector<QImage>& images = kept->second.images;
  // Negative times give frame 0. At 4.5 s the index is 135, which wraps to 15 of 120.
  const auto index = static_cast<std::size_t>(std::max(0.0, std::floor(seconds * kFramesPerSecond)));
  return images[index % images.size()];
}

}  // namespace kd
