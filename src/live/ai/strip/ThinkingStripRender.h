// Renders a thinking strip: every frame of one cycle of the style's animation over the
// icon, with the usage fill or the water, the edge glow, emblem and countdown, packed
// into a sheet. Heavy and synchronous: callers run it away from the main thread, or
// through startThinkingStrip, which does so on a thread pool.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "artwork/compositor/WeeklyCountdown.h"
#include "live/ai/strip/ThinkingStrip.h"
#include "records/Style.h"

#include <functional>
#include <optional>
#include <stop_token>

class QObject;

namespace kd {

// The water renderers the composition hands in; unset ones draw nothing.
struct StripWater {
  WaterFrame frame;
  // The light to show under water: `lit` with its difference from `original` added.
  std::function<QImage(const QImage& lit, const QImage& original)> lightSource;
};

// The strip of `style`'s animation for `product` over `base`, `thinking` false giving the
// idle cycle; none when a bitmap cannot be made or `stop` is requested before a frame.
// A usage value that is not finite counts as none, a tilt that is not finite as 0.
// Runs on any thread.
std::optional<ThinkingStrip> renderThinkingStrip(const QImage& base, const Style& style, std::optional<double> used,
                                                 bool thinking, std::optional<Product> product, double waterTilt,
                                                 const std::optional<WeeklyCountdown>& countdown,
                                                 ThinkingStrip::Surface surface, const StripWater& water = {},
                                                 const std::stop_token& stop = {});

// What renderThinkingStrip takes besides the water and the stop.
struct StripRequest {
  QImage base;
  Style style;
  std::optional<double> used;
  bool thinking = true;
  std::optional<Product> product;
  double waterTilt = 0;
  std::optional<WeeklyCountdown> countdown;
  ThinkingStrip::Surface surface = ThinkingStrip::Surface::live;
};

// Renders the strip on the thread pool from the base taken at 512 by 512 pixels and hands
// it to `done` on the main thread (none when it failed). Requesting a stop on the
// returned source ends the render at its next frame, and `done` is then not called; nor is
// it once `receiver` is gone. A null base is handed back as none at once.
std::stop_source startThinkingStrip(QObject* receiver, StripRequest request, StripWater water,
                                    std::function<void(std::optional<ThinkingStrip>)> done);

}  // namespace kd
