// Finds one application's tile: in a real dock's layout, its item, looked up again with
// every new reading, so that the tile is always this application's and never a place
// another one took; else in the Dock's accessibility tree, the item of a Dock list (not
// the switcher's) whose URL is the application's bundle, the list that holds it and that
// list's orientation. A missing tile in the tree is searched for at most every 0.3 s, as
// a restarted Dock needs no quicker look-up and the search reads every tile's URL.
// Main thread only.
#pragma once

#include "dock/native/InstalledAppBundle.h"
#include "platform/Accessibility.h"
#include "platform/DockLayout.h"

#include <QRectF>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace kd::dock {

class DockOverlayClock;

// The element's "AXFrame" (accessibility coordinates, y down); none when the read fails.
std::optional<QRectF> readFrame(platform::Accessibility& accessibility, const platform::AXElement& element);

class DockTileFinder {
 public:
  // `bundle` must outlive the finder.
  DockTileFinder(DockOverlayClock& clock, const InstalledAppBundle& bundle);

  // The tile: the known one, else one found in `lists` when the last search is 0.3 s old.
  const std::optional<platform::AXElement>& tile(std::span<const platform::AXElement> lists, double now);
  const std::optional<platform::AXElement>& knownTile() const { return tile_; }
  // No tile is known and the last search is 0.3 s old.
  bool searchDue(double now) const { return !tile_ && now >= nextSearch_; }
  // Forgets the tile (it went away); the next search keeps its pace.
  void forget() { tile_.reset(); }

  // This application's item in `layout`; null when the dock shows none. Takes the
  // layout's orientation: true when it changed.
  const platform::DockLayoutItem* item(const platform::DockLayout& layout, bool& orientationChanged);

  // Reads the orientation of the tile's list, at most every 0.25 s and at once after a
  // tile was found: true when it changed (the motion predictors then start afresh).
  bool readOrientation(double now);
  // The orientation read last; none before the first read.
  std::optional<bool> horizontalDock() const { return horizontalDock_; }
  // The Dock runs along the screen's bottom: as read, else when the tile `frame` is at
  // least as tall as wide.
  bool horizontal(const QRectF& frame) const { return horizontalDock_.value_or(frame.height() >= frame.width()); }

 private:
  std::optional<platform::AXElement> search(std::span<const platform::AXElement> lists);
  bool setOrientation(bool horizontal);

  static constexpr double never = -std::numeric_limits<double>::infinity();

  DockOverlayClock& clock_;
  const InstalledAppBundle& bundle_;
  std::optional<platform::AXElement> tile_;
  std::optional<platform::AXElement> dockList_;
  double nextSearch_ = never;
  std::optional<bool> horizontalDock_;
  double nextOrientationRead_ = never;
  platform::AXRead orientationRead_;  // kept so that the periodic read allocates nothing
  // The application's desktop-file id, and where its item was in the layout of that
  // generation.
  std::string desktopId_;
  std::uint64_t layoutGeneration_ = 0;
  std::optional<std::size_t> layoutIndex_;
};

}  // namespace kd::dock
