// One click-through window over one application's Dock tile (or, on the automatic
// surface, its app-switcher button while the Dock shows the switcher) that shows a
// presenter's artwork. On every pass of the overlay clock the panel asks its parts where
// the tile or button is (DockTileFinder, SwitcherButtonFollower) and whether the user's
// hand covers or drags it (DockMenuDragWatcher), predicts where the Dock will show it,
// and places its window and artwork there; it keeps the Dock's badge visible through the
// artwork and calls the presenter's drawing step at the presenter's rate.
#pragma once

#include "dock/native/InstalledAppBundle.h"
#include "dock/overlay/DockBadge.h"
#include "dock/overlay/DockMenuDragWatcher.h"
#include "dock/overlay/DockMotion.h"
#include "dock/overlay/DockTileFinder.h"
#include "dock/overlay/OverlaySurfaces.h"
#include "dock/overlay/PanelSurface.h"
#include "dock/overlay/SwitcherButtonFollower.h"
#include "finish/NativeTileTarget.h"
#include "platform/Accessibility.h"
#include "switcher/OpeningSearch.h"
#include "switcher/SwitcherShortcuts.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kd::dock {

class DockOverlayClock;

class DockArtworkPanel final : public NativeTileTarget {
 public:
  // A hidden panel over the application at `bundlePath`, showing `artwork` (which must
  // outlive it) at `canvasScale` times the tile, `levelOffset` levels above the lowest
  // panel. `draw` refreshes the artwork; its argument says whether the panel is on the
  // Dock (not in the switcher).
  DockArtworkPanel(DockOverlayClock& clock, const std::string& bundlePath, PanelArtwork& artwork, PanelSurface surface,
                   double canvasScale, int levelOffset, std::function<void(bool onDock)> draw);
  ~DockArtworkPanel() override;
  DockArtworkPanel(const DockArtworkPanel&) = delete;
  DockArtworkPanel& operator=(const DockArtworkPanel&) = delete;

  // Sets the drawing rate; the first call after construction or hide() starts tracking.
  void track(double hz = 30);
  // hide() when tracking.
  void stopTracking();
  // Stops tracking and orders the window out; the tile is looked up again later.
  void hide();
  // Repaints the artwork now, when the window is on screen.
  void redisplay();

  bool tracking() const { return tracking_; }
  double refreshRate() const { return refreshRate_; }
  // The rate the clock's passes need for this panel at `now`: its drawing rate while its
  // artwork changed within the last second, else none, so that still artwork is placed at
  // the clock's resting rate.
  double passRate(double now) const;
  PanelSurface surface() const { return surface_; }
  // The window is on screen and, for the switcher surface, not staged.
  bool isVisible() const;
  // The pointer lies over the artwork.
  bool pointerOverArtwork() const;
  QRectF artworkScreenFrame() const { return artworkScreenFrame_; }
  // The same frame where finishes and decorations read the pointer: Qt's global
  // coordinates, y down.
  QRectF artworkPointerFrame() const;
  std::optional<std::string> badgeLabel() const { return badgeLabel_; }
  // Gets the proposed badge hole (artwork coordinates; none without a badge) and
  // returns the hole to use, or none to keep the proposal.
  std::function<std::optional<QRectF>(const std::optional<QRectF>& proposed)> badgeMaskFrame;
  // Gets the opacity 0…1 of the presenter's badge effect.
  std::function<void(double opacity)> setBadgeVisibility;
  // The Dock is horizontal and this panel follows its tiles.
  bool isBottomDock() const;
  std::optional<TileInteraction> nativeInteraction() const override;
  // The Dock's top-level children.
  std::vector<platform::AXElement> dockLists() const;
  bool matchesBundle(const std::optional<std::string>& path) const { return bundle_.matches(path); }

  // One placement pass over the Dock's lists and its switcher list, if it shows one;
  // the clock calls it.
  void updateFrame(std::span<const platform::AXElement> lists, const std::optional<platform::AXElement>& switcherList);
  // Moves the artwork after a dragged tile inside the window; the drag timer calls it.
  void sampleDockDrag();

  // ---- the app switcher (switcher surface); the clock drives these
  // A switcher panel is hidden (window out, staged), waiting (window in, staged: it
  // paints nothing) or revealed (window in, painting while the watcher's hold runs).

  // Its application runs once: exactly one regular namesake, and it is this bundle.
  bool uniquelyRunning() const { return buttons_.uniquelyRunning(); }
  // What to search the switcher for; none unless uniquely running with an artwork.
  std::optional<switcher::OpeningTarget> openingTarget() const;
  // The button a waiting panel expects at its remembered place.
  std::optional<switcher::PreparedButton> preparedButton() const;
  // Shows the artwork over `button` of `list`, moving the window only when needed.
  void presentOpening(const switcher::OpeningButton& button, const platform::AXElement& list);
  // Reveals a waiting panel where it stands, over its confirmed `button`.
  void revealInPlace(const platform::AXElement& list, const platform::AXElement& button);
  // Hides at the end or cancellation of a gesture; the prepared place stays.
  void cancelSwitcher();
  // Readies for the next appearance: waiting while Command is held, else hidden.
  void waitForSwitcher();
  bool staged() const { return staged_; }
  bool windowShown() const;
  bool dismissalIsActive() const { return buttons_.dismissalIsActive(); }
  const std::shared_ptr<switcher::SwitcherArtwork>& shortcutArtwork() const { return shortcutArtwork_; }
  // Expires with the panel.
  std::weak_ptr<const void> lifetime() const { return life_; }

 private:
  class GatedArtwork;
  static std::unique_ptr<PanelArtwork> makeGate(DockArtworkPanel& panel, PanelArtwork& artwork);
  // The tile's frame as the Dock will show it at `now`; forgets stale predictions.
  QRectF presentedTileFrame(QRectF frame, bool horizontal, double now);
  // A waiting panel whose button is where it was prepared is revealed in place: true
  // when the pass ends here.
  bool confirmPreparedArtwork(const platform::AXElement& button, const QRectF& frame, const OverlayScreen& primary,
                              double now);
  // The switcher surface's steps of a pass: false when the pass ends here.
  bool switcherSurfacePass(const std::optional<platform::AXElement>& switcherList);
  // Places the window and artwork over a button frame (accessibility coordinates);
  // false when its centre lies on no screen.
  bool positionOpeningTile(const QRectF& frame, const std::optional<std::string>& badge, const OverlayScreen& primary);
  // false reveals (while the gesture permits), true stages.
  void stageArtwork(bool staged);
  void rememberOpeningLayout();
  void restoreOpeningLayout();
  // Draws the switcher artwork and repaints the window: false when the drawing step
  // destroyed the panel.
  bool drawForSwitcher();
  void setWindowFrame(const QRectF& screenFrame, double top);
  // True when the level changed.
  bool setWindowLevel();

  QPointF dockCenter(QPointF point, QSizeF size, const OverlayScreen& screen) const;
  void readDecorations(const platform::AXElement& element, bool onDock, double now);
  void preserveBadge(const QSizeF& viewSize);
  void placeArtwork(const QRectF& windowRect);
  void orderOutIfVisible();
  void forgetMotion();

  static constexpr double never = -std::numeric_limits<double>::infinity();

  DockOverlayClock& clock_;
  InstalledAppBundle bundle_;
  PanelSurface surface_;
  double canvasScale_;
  int levelOffset_;
  // Shared, so that a drawing step that destroys the panel finishes on a copy that
  // costs no allocation.
  std::shared_ptr<const std::function<void(bool)>> draw_;
  // The switcher surface paints through it: nothing while staged or without a hold.
  std::unique_ptr<PanelArtwork> gate_;
  std::unique_ptr<PanelWindow> window_;

  // The parts: where the tile is, what the user's hand does to it, where the switcher
  // button is. The tile's look-up caches what it finds, also for const readers.
  mutable DockTileFinder tiles_;
  DockMenuDragWatcher hand_;
  SwitcherButtonFollower buttons_;

  // The app switcher's state (switcher surface).
  bool staged_ = false;
  std::shared_ptr<switcher::SwitcherArtwork> shortcutArtwork_;

  double refreshRate_ = 30;
  // When the window last showed new artwork.
  double lastChange_ = never;
  bool tracking_ = false;
  double lastDecorationCheck_ = never;
  double lastDraw_ = never;
  bool itemHasMenu_ = false;
  std::optional<std::string> badgeLabel_;
  // Kept between passes so that the periodic reads allocate nothing.
  platform::AXRead textRead_;

  SlidePredictor slide_;
  MagnificationPredictor magnification_;
  BadgeFade badgeFade_;

  // The badge hole's last input: label, artwork size and offset.
  std::optional<std::optional<std::string>> badgeKey_;
  QSizeF badgeSize_;
  double badgeOffset_ = 0;

  QRectF artworkScreenFrame_;
  std::optional<OverlayScreen> dockScreen_;
  double primaryTop_ = 0;
  std::optional<int> level_;
  QRect windowFrame_;         // global, Qt's coordinates
  QRectF screenWindowFrame_;  // the same, screen coordinates
  QRectF artworkRect_;        // in the window, Qt's coordinates
  // Expires with the panel, which a drawing step may destroy.
  std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace kd::dock
