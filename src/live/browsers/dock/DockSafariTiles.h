// The Safari compass shown in the Dock: two overlay panels, over Safari's Dock tile and
// its switcher button, drawing at 30 Hz, or Safari's own native tile where that is
// allowed, at 24 frames a second while something moves and 3 otherwise. A 0.4 s timer
// chooses again, so a page load, a download, Reduce Motion, Safari starting or quitting
// or a failing native tile is followed within 0.4 s. Main thread only; nothing is shown
// until configure() gives it a compass.
#pragma once

#include "dock/native/PresenterServices.h"
#include "live/browsers/tiles/SafariActivity.h"
#include "live/browsers/tiles/SafariTiles.h"

#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kd {

class NativeTileRoute;
namespace dock {
class DockArtworkPanel;
}  // namespace dock

// What the native tile's frames are drawn at, in frames a second.
struct SafariRateInputs {
  bool reduceMotion = false;
  bool finish = false;         // the frames are laid over a custom finish
  bool floatsOnWater = false;  // the Water instrument
  bool spin = false;
  bool needleMoves = false;  // driven, or within its settling time
  bool liquid = false;       // the download gauge is liquid
  bool downloading = false;  // a download is under way
};
double safariNativeRate(const SafariRateInputs& inputs);

class DockSafariTiles final : public SafariTiles {
 public:
  static constexpr double kPanelRate = 30;

  // `downloads`: the folder whose downloads the gauge follows.
  explicit DockSafariTiles(const PresenterServices& services, const std::string& downloads = downloadsFolder());
  ~DockSafariTiles() override;
  DockSafariTiles(const DockSafariTiles&) = delete;
  DockSafariTiles& operator=(const DockSafariTiles&) = delete;

  // The user's Downloads folder.
  static std::string downloadsFolder();

  void setFinishApp(const std::optional<LocalApp>& app) override;
  void configure(const std::optional<SafariCompass>& compass) override;
  SafariActivity* activity() override;

  const std::optional<LocalApp>& finishApp() const;
  const std::optional<SafariCompass>& compass() const;
  // The panels over the Dock tile and the switcher button, in that order; empty while off.
  std::vector<const dock::DockArtworkPanel*> panels() const;
  const NativeTileRoute& route() const;
  // The 0.4 s resynchronisation runs.
  bool resyncing() const;
  // The native rate chosen last.
  double nativeRate() const;
  // One frame for the native tile; none while off.
  std::optional<QImage> nativeFrame();

 private:
  class Presenter;
  // Shared, so that the panels, the route and the timer reach it weakly.
  std::shared_ptr<Presenter> presenter_;
};

}  // namespace kd
