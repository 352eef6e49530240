// Where the AI products are installed, the names they are shown under, and the
// application each live profile decorates.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "platform/SystemPlaces.h"
#include "platform/desktop/InstalledApps.h"

#include <QImage>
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

// Side in pixels of the product icons read from an installed application.
inline constexpr int kProductIconSide = 1024;

// The product's own application icon: from the installed bundle, the first ICNS resource
// that reads among "icon-chatgpt" (only while the display name is "ChatGPT"), the
// bundle's CFBundleIconFile and "electron", else the icon the system shows for the
// application; a drawn placeholder when the product is not installed. Never null.
QImage productBase(Product product, const platform::InstalledApps& apps, const platform::SystemPlaces& places);

// The placeholder icon of a product that is not installed: its raw value in white on a
// rounded tile, dark grey for chat and orange otherwise; 256 units across, drawn at
// kProductIconSide pixels.
QImage productPlaceholder(Product product);

// The profile's application: its Claude copy's, else the installed product's, else
// "/Applications/<raw value>.app".
QUrl profileApp(const LiveProfile& profile, const platform::InstalledApps& apps, const platform::SystemPlaces& places);

}  // namespace kd
