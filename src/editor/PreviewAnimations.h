// The animations the editor's preview plays: a usage change (a water level ramp, or a
// usage transition cleared after its 0.9 s), and the thinking strip, rendered once per
// burst of requests after a 0.065 s pause and shown for 4 s. Stale work is told apart by
// tokens: the usage clearing compares its start time, the strip its generation and style.
// Pauses run on the editor's clock through the scheduler handed in.
#pragma once

#include "records/Style.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kd {

struct ThinkingStrip;

namespace platform {
class Clock;
}

class PreviewAnimations {
 public:
  // Calls the function after `seconds` on the editor's clock.
  using Schedule = std::function<void(double seconds, std::function<void()>)>;
  // Renders the strip for `style` away from the main thread and hands it back (null on
  // failure) on the main thread.
  using StripDone = std::function<void(std::shared_ptr<const ThinkingStrip>)>;
  using RenderStrip = std::function<void(const Style& style, StripDone)>;

  static constexpr double kUsageSeconds = 0.9;
  static constexpr double kThinkingPause = 0.065;
  static constexpr double kThinkingSeconds = 4;

  struct UsageMotion {
    double from = 0;
    double to = 0;
    bool live = false;
    double started = 0;
  };
  // Fractions 0…1 of the shown percentage.
  struct WaterRamp {
    float from = 0;
    float to = 0;
    double started = 0;  // on the editor's clock
  };
  struct UsageContext {
    Style style;
    bool restored = false;
    bool reduceMotion = false;
    bool hasBase = false;
  };

  PreviewAnimations(const platform::Clock& clock, Schedule schedule, RenderStrip render);

  void playUsage(double from, std::optional<double> to, bool live, const UsageContext& context);
  // Ends a usage change at once.
  void stopUsage() { usageMotion_.reset(); }
  // Ends a water level ramp at once.
  void stopWaterRamp() { waterRamp_.reset(); }
  // The previews start over: the strip goes and, unless `keepThinking`, a thinking
  // preview in flight drops its result.
  void restart(bool keepThinking) {
    strip_.reset();
    if (!keepThinking) ++generation_;
  }
  // `currentStyle` is asked again when the strip arrives: a changed style drops it.
  void playThinking(const Style& style, std::function<Style()> currentStyle);

  const std::optional<UsageMotion>& usageMotion() const { return usageMotion_; }
  const std::optional<WaterRamp>& waterRamp() const { return waterRamp_; }
  const std::shared_ptr<const ThinkingStrip>& strip() const { return strip_; }
  double stripStarted() const { return stripStarted_; }
  // Whether a strip was rendered and stored since the last request.
  int stripsRendered() const { return rendered_; }

 private:
  const platform::Clock& clock_;
  Schedule schedule_;
  RenderStrip render_;
  std::optional<UsageMotion> usageMotion_;
  std::optional<WaterRamp> waterRamp_;
  std::shared_ptr<const ThinkingStrip> strip_;
  double stripStarted_ = 0;
  std::uint64_t generation_ = 0;
  int rendered_ = 0;
};

}  // namespace kd
