// The Finder live face shown in the Dock: a face view in a panel over the Finder's Dock
// tile and one over its switcher button, drawing at 24 frames a second, with the app's
// decorations over them when it has any. Where native tiles are allowed the face goes
// into the Finder's own Dock tile instead, and a 0.5 s timer asks the route again, so
// the panels take over while the Finder is not running. While the face reacts to copies
// it watches the Finder's progress window and concentrates during a copy. Main thread
// only; nothing is shown until configure() gives it a Finder record.
#pragma once

#include "dock/native/PresenterServices.h"
#include "live/finder/copy/FinderCopyActivity.h"
#include "live/finder/tiles/FinderTiles.h"

#include <QImage>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace kd {

class FinderFaceView;
class NativeTileRoute;
class TileDecorationView;
namespace dock {
class DockArtworkPanel;
}  // namespace dock

class DockFinderTiles final : public FinderTiles {
 public:
  // `copyPause`: seconds between searches of the progress window; tests shorten it.
  explicit DockFinderTiles(const PresenterServices& services, double copyPause = FinderCopyActivity::kPause);
  ~DockFinderTiles() override;
  DockFinderTiles(const DockFinderTiles&) = delete;
  DockFinderTiles& operator=(const DockFinderTiles&) = delete;

  void configure(const std::optional<LocalApp>& app) override;

  // The record shown; none while nothing is.
  const std::optional<LocalApp>& configured() const;
  const FinderCopyActivity& activity() const;
  // The panels over the Dock tile and the switcher button, in that order; empty while
  // nothing is shown.
  std::vector<const dock::DockArtworkPanel*> panels() const;
  // The face a panel shows.
  const FinderFaceView* faceView(std::size_t panel) const;
  // The off-screen face of the native tile; null unless native tiles are allowed.
  const FinderFaceView* nativeFace() const;
  const NativeTileRoute& route() const;
  // The 0.5 s recheck of the native route runs.
  bool rechecking() const;
  // One frame for the native tile: the face where the Finder's icon is, with the
  // decorations over it; none without a native face.
  std::optional<QImage> nativeFrame();

 private:
  class Presenter;
  // Shared, so that the panels, the route and the timer reach it weakly.
  std::shared_ptr<Presenter> presenter_;
};

}  // namespace kd
