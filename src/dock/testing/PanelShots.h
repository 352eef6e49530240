// How a live tile's screenshot test looks at one overlay panel on its virtual X display:
// passes of the overlay clock on the scene's clock, with time for the window to be painted,
// and grabs of the screen cut to where the panel's artwork shows, kept as test artifacts.
#pragma once

#include "dock/testing/OverlayScene.h"
#include "dock/testing/ScreenShot.h"

#include <QImage>
#include <QTest>

namespace kd::dock::testing {

struct PanelShots {
  OverlayScene& scene;
  DockOverlayClock& clock;
  const DockArtworkPanel& panel;

  // Three passes of the overlay clock `step` seconds apart, the first at `first` on the
  // scene's clock, then time for the window to be painted.
  void settleAt(double first, double step) const {
    for (int i = 0; i < 3; ++i) {
      scene.system.clock.set(first + i * step);
      clock.update(scene.now());
    }
    QTest::qWait(400);
  }
  // The same, the first pass `step` seconds after the scene's clock now.
  void settle(double step) const { settleAt(scene.now() + step, step); }
  // The screen, kept as `name`, cut to the panel's artwork.
  QImage grab(const char* name) const {
    return grabScreen(name).copy(onScreen(panel.artworkScreenFrame(), clock.primaryTop()));
  }
};

}  // namespace kd::dock::testing
