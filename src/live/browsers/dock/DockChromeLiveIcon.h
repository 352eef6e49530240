// Chrome's loading live icon shown in the Dock. Every 0.2 s it decides what it may do
// (accessibility trust, native tiles, whether Chrome runs from this bundle), asks Chrome
// whether its active tab loads on a worker of its own (one probe at a time), and shows
// the turning orb, or the app's custom artwork standing still, in Chrome's native tile
// or in two overlay panels (the Dock tile and the switcher button). A failing or absent
// Chrome is asked at most once a second. Main thread only.
#pragma once

#include "dock/native/NativeTileRoute.h"
#include "dock/native/PresenterServices.h"
#include "finish/LiveFinish.h"
#include "live/browsers/tiles/ChromeLiveIcon.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace kd {

namespace dock {
class DockArtworkPanel;
}  // namespace dock

// How often the controller looks, in seconds; tests slow the timer down and poll by hand.
struct ChromeTimings {
  double poll = 0.2;
  // After a state that cannot change quickly (no trust, no Chrome, no consent, no answer).
  double holdOff = 1;
};

class DockChromeLiveIcon final : public ChromeLiveIcon {
  Q_OBJECT

 public:
  // `url` is Chrome's application; `artwork` its custom artwork (null: Chrome's own
  // icon, shown only while the orb turns). With `requestAccess` the first probe may ask
  // for consent.
  DockChromeLiveIcon(const PresenterServices& services, const QUrl& url, bool requestAccess,
                     std::optional<bool> spinEnabled, const QImage& artwork, const std::optional<LocalApp>& finishApp,
                     ChromeTimings timings = {});
  ~DockChromeLiveIcon() override;
  DockChromeLiveIcon(const DockChromeLiveIcon&) = delete;
  DockChromeLiveIcon& operator=(const DockChromeLiveIcon&) = delete;

  QUrl chromeURL() const override { return chromeURL_; }
  void configure(std::optional<bool> spinEnabled, const QImage& artwork,
                 const std::optional<LocalApp>& finishApp) override;
  void requestPermissions() override;
  void stop() override;
  ChromeActivity activity() const override { return activity_; }
  QImage editorFrame(bool preview) override;

  // The raw frame of the moment: the turning orb while the Dock's disc spins, else the
  // still artwork; null without an orb.
  QImage nativeFrame();
  // One decision of the poll timer.
  void poll();

  // A probe is in flight.
  bool checking() const { return checking_; }
  // The poll timer runs.
  bool polling() const { return pollTimer_.isActive(); }
  // Decisions taken by poll() so far (each a state, or a probe started).
  std::size_t decisions() const { return decisions_; }
  // The orb turns on the panels and the native tile.
  bool spins() const { return spins_; }
  // Custom artwork is shown when the orb does not turn.
  bool drawsPlate() const { return drawsPlate_; }
  // The panels over the Dock tile and the switcher button, in that order.
  std::vector<const dock::DockArtworkPanel*> panels() const;
  // What a panel shows now: the finished frame, else the plate; null for nothing.
  QImage shownImage(std::size_t panel) const;
  const NativeTileRoute& route() const { return route_; }

 private:
  struct Disc;

  void setArtwork(const QImage& artwork);
  void setActivity(ChromeActivity activity);
  void updatePresentation();
  void refreshFinish(bool dock);
  std::optional<QImage> finishedNativeFrame();
  std::optional<std::int32_t> runningChrome() const;
  bool mayUseNativeTiles() const;
  double orbTime() const;

  const PresenterServices& services_;
  const ChromeTimings timings_;
  QUrl chromeURL_;
  std::string path_;
  ChromeActivity activity_ = ChromeActivity::waiting;
  bool spinEnabled_ = true;
  std::uint64_t generation_ = 0;
  bool checking_ = false;
  std::optional<LocalApp> finishApp_;
  std::unique_ptr<LiveFinish> finish_;
  bool canPositionArtwork_ = false;
  bool shouldPrompt_ = false;
  double retryAfter_ = -std::numeric_limits<double>::infinity();
  bool stopped_ = false;
  bool drawsPlate_ = false;
  bool spins_ = false;
  std::size_t decisions_ = 0;
  QImage base_;
  std::function<QImage(double)> orb_;
  NativeTileRoute route_;
  QTimer pollTimer_;
  std::unique_ptr<Disc> disc_, switcherDisc_;
  std::unique_ptr<dock::DockArtworkPanel> panel_, switcher_;
};

}  // namespace kd
