// What a live tile's screenshot test is made with: the overlay clock of an OverlayScene's
// stand-in desktop driving real overlay windows on the test's X display, and the
// presenter services over it, with no native tiles. The display link ticks only when the
// test calls `clock.update`.
#pragma once

#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/native/PresenterServices.h"
#include "dock/testing/OverlayScene.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"

#include <memory>

namespace kd::dock::testing {

struct ScreenPresenters {
  // `renderers` must outlive this.
  ScreenPresenters(OverlayScene& scene, const Renderers& renderers)
      : clock(OverlayServices{scene.system.system.desktop, scene.system.clock, screens, scene.alignment,
                              OverlayWindow::maker(scene.system.compositing)},
              std::make_unique<ManualLink>()),
        rendering(false, scene.defaults),
        nativeTiles{.rendering = rendering, .now = [&scene] { return scene.now(); }},
        services{scene.system.system, nativeTiles, rendering, scene.defaults, renderers, clock} {}

  QtScreens screens;
  DockOverlayClock clock;
  const DockRendering rendering;
  const NativeTileContext nativeTiles;
  const PresenterServices services;
};

}  // namespace kd::dock::testing
