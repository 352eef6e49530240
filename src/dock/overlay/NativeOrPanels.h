// How a presenter shows one tile each time its state changes: the Dock's native tile
// where the route can open one, else the presenter's own overlay panels.
#pragma once

#include "dock/native/NativeTileRoute.h"
#include "dock/overlay/DockArtworkPanel.h"

#include <QImage>

#include <memory>
#include <optional>

namespace kd::dock {

// Frames drawn by `owner`'s nativeFrame() for as long as the owner lives.
template <class Owner>
NativeTileRoute::FrameSource nativeFramesOf(std::weak_ptr<Owner> owner) {
  return [owner = std::move(owner)]() -> std::optional<QImage> {
    if (const auto alive = owner.lock()) return alive->nativeFrame();
    return std::nullopt;
  };
}

// Asks `route` to show `app`'s tile natively at `nativeRate` (NativeTileRoute::update);
// the surfaces' panels stand still while it does and follow the tile at `panelRate`
// otherwise. `surfaces` holds pointers to objects with a `panel`. Whether it is native.
template <class Surfaces>
bool showNativeOrPanels(NativeTileRoute& route, const std::optional<NativeTileApp>& app, double nativeRate,
                        NativeTileRoute::FrameSource frame, const Surfaces& surfaces, double panelRate) {
  const bool native = route.update(app, nativeRate, std::move(frame));
  for (const auto& surface : surfaces) {
    if (native) {
      surface->panel->stopTracking();
    } else {
      surface->panel->track(panelRate);
    }
  }
  return native;
}

}  // namespace kd::dock
