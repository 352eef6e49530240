#include "settings/dock/AppIconArtwork.h"

#include <QPainter>

#include <cmath>

namespace kd {
namespace {

constexpr int kColumns = 12;
constexpr int kRows = 10;
constexpr int kMargin = 25;
constexpr int kCellSide = 206;
constexpr double kFramesPerSecond = 30;

}  // namespace

std::vector<QImage> cutSpriteSheet(const QImage& sheet) {
  const int cell = sheet.width() / kColumns;
  if (sheet.width() < kColumns || kRows * cell != sheet.height()) return {};
  std::vector<QImage> frames;
  frames.reserve(std::size_t{kColumns} * kRows);
  for (int i = 0; i < kColumns * kRows; ++i) {
    QImage frame(kAppIconSide, kAppIconSide, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(kMargin, kMargin, kCellSide, kCellSide), sheet,
                      QRect((i % kColumns) * cell, (i / kColumns) * cell, cell, cell));
    painter.end();
    frames.push_back(std::move(frame));
  }
  return frames;
}

const QImage& AppIconArtwork::idle() {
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
  if (const auto cached = stills_.find(style); cached != stills_.end()) return cached->second;
  QImage image = variant(QString::fromUtf8(rawValue(style)));
  if (image.isNull()) return idle();
  stills_.emplace(style, image);
  return image;
}

const QImage& AppIconArtwork::frame(double seconds) {
  if (!frames_) {
    frames_ = cutSpriteSheet(QImage(folder_ + "/DockAnimations/Refraction.png"));
    if (frames_->empty()) frames_->push_back(idle());
  }
  const auto index = static_cast<std::size_t>(std::max(0.0, std::floor(seconds * kFramesPerSecond)));
  return (*frames_)[index % frames_->size()];
}

}  // namespace kd
