// What an AI profile's Usage and Reset countdown rows need of the store besides the
// style they edit: the usage and countdown the previews show, and the fill presets'
// samples. The app adapts the store (ModelInspector); tests use FakeUsagePreviews.
#pragma once

#include "artwork/compositor/WeeklyCountdown.h"
#include "records/Style.h"

#include <QImage>

#include <optional>

namespace kd {

class UsagePreviews {
 public:
  virtual ~UsagePreviews() = default;

  // The used percentage the previews show: the example while the sample is on, else
  // the valid reading's; none without either.
  virtual std::optional<double> previewPercent() const = 0;
  // The reset countdown the preview shows; none without a reset time.
  virtual std::optional<WeeklyCountdown> previewCountdown() const = 0;
  // The fill presets' sample of `style` for the selected product: one compositor frame of
  // its base at 55 % used, the water tilted by 0.1; null when the style gives no base.
  virtual QImage presetSample(const Style& style) const = 0;
};

}  // namespace kd
