// Where the AI products are installed, the names they are shown under, and the
// application each live profile decorates.
#pragma once

#include "live/ai/LiveProfile.h"
#include "platform/InstalledApps.h"
#include "platform/SystemPlaces.h"

#include <QUrl>

#include <optional>
#include <string>

namespace kd {

// The product's installed bundle: "<name>.app" with the product's identifier in
// "/Applications", then in the home folder's "Applications" (chat: Codex before
// ChatGPT), else where the system finds the identifier, unless that lies inside
// another bundle or among the separate Claude copies. None when not installed.
std::optional<std::string> installedPath(Product product, const platform::InstalledApps& apps,
                                         const platform::SystemPlaces& places);

// "Claude" and "Cursor"; for chat the installed application's display name, else its
// bundle name, else "Codex", and "ChatGPT" when it is not installed.
std::string displayName(Product product, const platform::InstalledApps& apps, const platform::SystemPlaces& places);

// The profile's application: its Claude copy's, else the installed product's, else
// "/Applications/<raw value>.app".
QUrl profileApp(const LiveProfile& profile, const platform::InstalledApps& apps, const platform::SystemPlaces& places);

}  // namespace kd
