// The controller of Chrome's loading live icon: an orb that spins over Chrome's tile
// while its active tab loads, or the app's custom artwork shown still.
#pragma once

#include "records/LocalApp.h"
#include "platform/InstalledApps.h"
#include "platform/SystemPlaces.h"

#include <QImage>
#include <QUrl>

#include <optional>
#include <string_view>

namespace kd {

class ChromeLiveIcon {
 public:
  static constexpr std::string_view bundleID = "com.google.Chrome";

  // `url` is Chrome's application; `artwork` the app's custom artwork (null for
  // none); `finishApp` the app whose live finish the frames receive. With
  // `requestAccess` false no permission is asked for.
  ChromeLiveIcon(QUrl url, bool requestAccess, std::optional<bool> spinEnabled, QImage artwork,
                 std::optional<LocalApp> finishApp);
  virtual ~ChromeLiveIcon() = default;
  ChromeLiveIcon(const ChromeLiveIcon&) = delete;
  ChromeLiveIcon& operator=(const ChromeLiveIcon&) = delete;

  // Chrome's application: "/Applications/Google Chrome.app" when the bundle there is
  // Chrome, else where the system finds Chrome's identifier; none when not installed.
  static std::optional<QUrl> installedURL(const platform::InstalledApps& apps, const platform::SystemPlaces& places);

  // The application this controller follows, standardised.
  const QUrl& chromeURL() const { return chromeURL_; }

  virtual void configure(std::optional<bool> spinEnabled, const QImage& artwork,
                         const std::optional<LocalApp>& finishApp);
  // Lets the next probe ask the system for the permissions it needs.
  virtual void requestPermissions();
  // Stops following Chrome and hides the live icon.
  virtual void stop();

 private:
  QUrl chromeURL_;
};

}  // namespace kd
