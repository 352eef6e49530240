// The controller of Chrome's loading live icon as the store knows it: an orb that
// spins over Chrome's tile while its active tab loads, or the app's custom artwork
// shown still. One follows one Chrome application for its whole life.
#pragma once

#include "live/browsers/tiles/ChromeLoading.h"
#include "platform/SystemPlaces.h"
#include "platform/desktop/InstalledApps.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QObject>
#include <QUrl>

#include <optional>
#include <string_view>
#include <vector>

namespace kd {

class ChromeLiveIcon : public QObject {
  Q_OBJECT

 public:
  static constexpr std::string_view bundleID = "com.google.Chrome";

  ~ChromeLiveIcon() override = default;

  // Chrome's application: "/Applications/Google Chrome.app" when the bundle there is
  // Chrome, else where the system finds Chrome's identifier; none when not installed.
  static std::optional<QUrl> installedURL(const platform::InstalledApps& apps, const platform::SystemPlaces& places);

  // The application this controller follows, standardised.
  virtual QUrl chromeURL() const = 0;

  // `artwork` is the app's custom artwork (null for none); `finishApp` the app whose
  // live finish the frames receive.
  virtual void configure(std::optional<bool> spinEnabled, const QImage& artwork,
                         const std::optional<LocalApp>& finishApp) = 0;
  // Lets the next probe ask the system for the permissions it needs.
  virtual void requestPermissions() = 0;
  // Stops following Chrome and hides the live icon.
  virtual void stop() = 0;

  // What the live icon last found; activityChanged() tells of a change.
  virtual ChromeActivity activity() const = 0;
  // The frame for the editor: the turning orb when `preview` or while the Dock's orb
  // turns, else the still artwork; null without an orb.
  virtual QImage editorFrame(bool preview) = 0;

 signals:
  void activityChanged();
};

// The applied app the live icon follows: the first Chrome set to spin, else the first
// Chrome set to stay still that has edits; none when there is neither.
std::optional<LocalApp> chromeLiveIconApp(const std::vector<LocalApp>& applied);

}  // namespace kd
