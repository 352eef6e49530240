// A compositing manager that a test starts and stops, keeping the shapes windows were
// given instead of shaping them.
#pragma once

#include "platform/desktop/Compositing.h"

#include <map>

namespace kd::platform {

class CompositingStandIn final : public Compositing {
  Q_OBJECT
 public:
  bool active() const override { return active_; }
  void clip(WId window, const std::optional<QRegion>& shape) override { shapes_[window] = shape; }

  // Starts or stops the manager; emits changed() only when that changes.
  void set(bool active) {
    if (active == active_) return;
    active_ = active;
    emit changed();
  }
  // The shape `window` was last given; none: it shows whole.
  std::optional<QRegion> shape(WId window) const {
    const auto found = shapes_.find(window);
    return found == shapes_.end() ? std::nullopt : found->second;
  }

 private:
  bool active_ = true;
  std::map<WId, std::optional<QRegion>> shapes_;
};

}  // namespace kd::platform
