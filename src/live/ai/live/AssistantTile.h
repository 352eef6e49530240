// The running live icon of one AI profile as the store knows it: once made it follows
// the profile's application, fetches its usage and renders its frames on its own.
#pragma once

#include <QImage>

namespace kd {

struct Style;

class AssistantTile {
 public:
  virtual ~AssistantTile() = default;

  // Starts one usage fetch unless one is running; returns at once.
  virtual void refreshUsage() = 0;
  // Stops for good: ends the loop and any fetch and hides the live icon.
  virtual void disable() = 0;
  // The frame on show when it was made from exactly `style` and the style's labels do
  // not depend on hover or a threshold; null otherwise.
  virtual QImage previewFrame(const Style& style) const = 0;
  // Until `mediaTime` the tile plays its thinking animation as if the application
  // answered (unless motion is reduced).
  virtual void setPreviewUntil(double mediaTime) = 0;
};

}  // namespace kd
