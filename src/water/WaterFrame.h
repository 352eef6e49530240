// The water-fill gauge: the icon with a tinted, refracting body of water over its opaque
// pixels up to a level, a wavy surface and a bright surface line, on a 128-point canvas
// (y up; the gauge spans 13…115 on both axes).
#pragma once

#include "artwork/compositor/Renderers.h"

#include <QImage>

namespace kd {

enum class WaterSurface { back, front };

// The height of a surface line at x (canvas points) for the level clamped to 0…1: 128
// when full and not circular. The front line is the warp's surface line.
double waterSurfaceHeight(double x, double level, double slope, double time, double kick, WaterSurface surface,
                          bool circular);

// One frame at rasterSide pixels (256 without one), premultiplied ARGB32 with a device
// pixel ratio of side / 128. A level, slope, time or kick that is not finite counts as 0.
// Runs on any thread; the refraction uses the thread's own lens.
QImage waterFrame(const WaterFrameInput& input);

// The light picture to show under water: `lit` with its blurred difference from
// `original` added on top, at lit's size.
QImage underwaterLightSource(const QImage& lit, const QImage& original);

}  // namespace kd
