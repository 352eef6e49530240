/*
 * Computes a strip's cell rectangles and cycle times once, at construction; four frames give times
 * 0, 0.25, 0.5, 0.75 and 1.
 */
#include "live/ai/strip/AssistantArtworkFrames.h"

namespace kd {

AssistantArtworkFrames::AssistantArtworkFrames(ThinkingStrip strip) : strip_(std::move(strip)) {
  const int n = strip_.frameCount;
  for (int k = 0; k < n; ++k) cells_.push_back(strip_.contentsRect(k));
  for (int k = 0; k <= n; ++k) keyTimes_.push_back(k == n ? 1.0 : static_cast<double>(k) / n);
}

}  // namespace kd
