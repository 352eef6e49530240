// A strip ready to play as a loop: the cell rectangles of its sheet and the times at which
// each begins within one cycle. Players compare instances by identity, so playing the
// same instance again does not restart it.
#pragma once

#include "live/ai/strip/ThinkingStrip.h"

#include <QRectF>

#include <vector>

namespace kd {

class AssistantArtworkFrames {
 public:
  explicit AssistantArtworkFrames(ThinkingStrip strip);

  const ThinkingStrip& strip() const { return strip_; }
  // contentsRect(k) for every frame k.
  const std::vector<QRectF>& cells() const { return cells_; }
  // k / frameCount for k = 0 … frameCount, the last exactly 1.
  const std::vector<double>& keyTimes() const { return keyTimes_; }

 private:
  ThinkingStrip strip_;
  std::vector<QRectF> cells_;
  std::vector<double> keyTimes_;
};

}  // namespace kd
