// Where a presenter's native Dock tile or app-switcher button is, so that a live frame
// drawn into it can react to the pointer and to the switcher's selection. The Dock and
// app-switcher overlay panels answer it.
#pragma once

#include <QRectF>

#include <optional>

namespace kd {

struct TileInteraction {
  QRectF frame;  // screen coordinates; empty when unknown
  // Whether the target is the selected one, where that is known.
  std::optional<bool> selected;

  bool operator==(const TileInteraction&) const = default;
};

class NativeTileTarget {
 public:
  virtual ~NativeTileTarget() = default;
  // The target's screen frame and selection; none when the target is not found.
  virtual std::optional<TileInteraction> nativeInteraction() const = 0;
};

}  // namespace kd
