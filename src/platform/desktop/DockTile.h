// The program's own tile on the Dock: a content picture drawn in place of the
// application icon while one is set, redrawn on request.
#pragma once

#include <QImage>
#include <QSize>

namespace kd::platform {

class DockTile {
 public:
  virtual ~DockTile() = default;

  // The tile's size in points.
  virtual QSize size() const = 0;
  // Shows `image` scaled to fill the tile and redraws it; a null image removes the
  // content, and the Dock shows the application icon again.
  virtual void display(const QImage& image) = 0;
};

}  // namespace kd::platform
