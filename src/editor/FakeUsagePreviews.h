// The usage previews in tests: the percentage and countdown set, and `artwork` as every
// preset's sample, recording the styles asked for.
#pragma once

#include "editor/UsagePreviews.h"

#include <vector>

namespace kd {

class FakeUsagePreviews : public UsagePreviews {
 public:
  std::optional<double> previewPercent() const override { return percent; }
  std::optional<WeeklyCountdown> previewCountdown() const override { return countdown; }
  QImage presetSample(const Style& style) const override {
    sampled.push_back(style);
    return artwork;
  }

  std::optional<double> percent;
  std::optional<WeeklyCountdown> countdown;
  QImage artwork;
  mutable std::vector<Style> sampled;
};

}  // namespace kd
