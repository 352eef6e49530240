// The decorations' passes in the shapes the finished icon takes them (see Renderers).
#pragma once

#include "artwork/compositor/Renderers.h"

#include <QPointF>

#include <functional>

namespace kd {

// The app's decorations laid out on the layout base and painted at rest over the picture.
DecorationStill dressUpStill();

// What running decorations read on every frame; each is handed in by the composition.
struct DecorationSurroundings {
  std::function<QPointF()> pointer;  // the pointer on screen
  std::function<double()> now;       // seconds of the media clock
  std::function<bool()> reduceMotion;
  std::function<bool()> lowPowerMode;
  std::function<bool()> onBattery;
};

// The app's decorations laid out on the base and animated over each frame: the lights
// twinkle, the eyes follow the pointer, confetti falls, the globe and the cap answer a
// touch. A frame that changes nothing reuses the picture made before.
DecorationOverlay dressUpOverlay(DecorationSurroundings surroundings);

}  // namespace kd
