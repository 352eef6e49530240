// The artwork an AI tile's overlay panel shows: one image set by the tile on each draw,
// or a thinking strip that the view plays by itself, picking the cell for the clock's
// time on each paint. Main thread only.
#pragma once

#include "dock/overlay/OverlaySurfaces.h"
#include "live/ai/strip/ThinkingStrip.h"
#include "platform/MediaTime.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>

namespace kd {

class AssistantPanelArtwork final : public dock::PanelArtwork {
 public:
  explicit AssistantPanelArtwork(const platform::Clock& clock) : clock_(clock) {}

  void paint(QPainter& painter, const QRectF& rect) override;

  // Shows `image`; false when the view showed that very image already.
  bool setImage(const QImage& image);
  // Plays `strip`, or stops playing with none.
  void play(std::shared_ptr<const ThinkingStrip> strip);
  // Shows the strip's current cell as a plain image and remembers gesture `opening`.
  void showFirstFrame(const ThinkingStrip& strip, std::uint64_t opening);

  bool playing() const { return playing_ != nullptr; }
  const QImage& image() const { return image_; }
  std::optional<std::uint64_t> openingShown() const { return openingShown_; }
  // What a paint draws now.
  QImage currentImage() const;

 private:
  const platform::Clock& clock_;
  QImage image_;
  std::shared_ptr<const ThinkingStrip> playing_;
  std::optional<std::uint64_t> openingShown_;
};

}  // namespace kd
