#include "live/browsers/DockChromeLiveIcon.h"

#include "records/StandardPath.h"

namespace kd {

DockChromeLiveIcon::DockChromeLiveIcon(const QUrl& url, bool, std::optional<bool>, const QImage&,
                                       const std::optional<LocalApp>&)
    : chromeURL_(QUrl::fromLocalFile(standardPath(url))) {}

// The orb, the loading reader and the panels arrive with the Chrome live icon; until
// then nothing is shown.
void DockChromeLiveIcon::configure(std::optional<bool>, const QImage&, const std::optional<LocalApp>&) {}

void DockChromeLiveIcon::requestPermissions() {}

void DockChromeLiveIcon::stop() {}

}  // namespace kd
