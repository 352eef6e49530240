// What an overlay window shows without a compositing manager. The X server then puts a
// window's pixels on the screen as they are, alpha ignored: clear pixels black, translucent
// ones darkened by their premultiplied alpha. So the window is clipped to the part of its
// frame that is at least half opaque, and that part is shown opaque in its own colours;
// everywhere else what lies beneath shows.
#pragma once

#include <QRegion>

class QImage;

namespace kd::dock {

// Requires: premultiplied ARGB32.
// Turns `frame` into what such a window shows: pixels of alpha 128 or more become opaque
// in their unpremultiplied colour, the others clear. Returns those pixels as a region (in
// the image's pixels, ignoring its device pixel ratio).
QRegion flattenToShape(QImage& frame);

}  // namespace kd::dock
