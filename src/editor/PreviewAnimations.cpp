/*
 * Starts each preview animation and ends it later from a scheduled callback that first checks
 * whether its work is still current. A usage change that plays raises the generation, which voids
 * any pending thinking strip, while a thinking request in turn ends the usage transition. The
 * callbacks capture this, so the object must outlive them.
 */
#include "editor/PreviewAnimations.h"

#include "platform/MediaTime.h"

namespace kd {

PreviewAnimations::PreviewAnimations(const platform::Clock& clock, Schedule schedule, RenderStrip render)
    : clock_(clock), schedule_(std::move(schedule)), render_(std::move(render)) {}

void PreviewAnimations::playUsage(double from, std::optional<double> to, bool live, const UsageContext& context) {
  // The earlier transition ends even when the new change is refused below; the strip goes only for
  // a change that plays.
  usageMotion_.reset();
  const Style& style = context.style;
  if (context.restored || !style.showsUsage() || context.reduceMotion || !to || from == *to) return;
  if (!context.hasBase) return;
  ++generation_;  // a thinking preview in flight drops its result
  strip_.reset();
  if (style.usesWater()) {
    waterRamp_ = WaterRamp{static_cast<float>(style.displayedPercent(from) / 100),
                           static_cast<float>(style.displayedPercent(*to) / 100), clock_.mediaTime()};
    return;
  }
  const double started = clock_.mediaTime();
  usageMotion_ = UsageMotion{from, *to, live, started};
  // Only the newest transition is cleared by its own pause.
  schedule_(kUsageSeconds, [this, started] {
    if (usageMotion_ && usageMotion_->started == started) usageMotion_.reset();
  });
}

void PreviewAnimations::playThinking(const Style& style, std::function<Style()> currentStyle) {
  usageMotion_.reset();
  const std::uint64_t generation = ++generation_;
  schedule_(kThinkingPause, [this, generation, style, currentStyle = std::move(currentStyle)] {
    // Of two requests 0.03 s apart, the first finds a newer generation here and never renders.
    if (generation != generation_) return;
    render_(style, [this, generation, style, currentStyle](std::shared_ptr<const ThinkingStrip> strip) {
      // Checked again, since a newer request, a usage change or a restyle can come while the strip
      // renders.
      if (generation != generation_ || currentStyle() != style) return;
      strip_ = std::move(strip);
      stripStarted_ = clock_.mediaTime();
      ++rendered_;
      schedule_(kThinkingSeconds, [this, generation] {
        if (generation == generation_) strip_.reset();
      });
    });
  });
}

}  // namespace kd
