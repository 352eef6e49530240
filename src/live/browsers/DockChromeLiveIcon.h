// Chrome's loading live icon shown in the Dock over Chrome's tile.
#pragma once

#include "live/browsers/ChromeLiveIcon.h"

namespace kd {

class DockChromeLiveIcon final : public ChromeLiveIcon {
 public:
  // `url` is Chrome's application. With `requestAccess` false no permission is asked
  // for.
  DockChromeLiveIcon(const QUrl& url, bool requestAccess, std::optional<bool> spinEnabled, const QImage& artwork,
                     const std::optional<LocalApp>& finishApp);
  DockChromeLiveIcon(const DockChromeLiveIcon&) = delete;
  DockChromeLiveIcon& operator=(const DockChromeLiveIcon&) = delete;

  QUrl chromeURL() const override { return chromeURL_; }
  void configure(std::optional<bool> spinEnabled, const QImage& artwork,
                 const std::optional<LocalApp>& finishApp) override;
  void requestPermissions() override;
  void stop() override;

 private:
  QUrl chromeURL_;
};

}  // namespace kd
