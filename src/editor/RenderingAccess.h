// Whether the main column asks for Accessibility, and with which sentence: the program
// needs it to find an app's tile, follow the Finder's pointer or read Messages, unless
// the Dock draws the artwork itself.
#pragma once

#include "records/LocalApp.h"

#include <QString>

#include <optional>
#include <string>

namespace kd {

// What the column knows of the selection when it is drawn.
struct RenderingAccessFacts {
  bool restored = false;  // the selection shows its original icon
  bool accessibilityGranted = false;
  // The selected configured app; none for a live profile.
  std::optional<LocalApp> app;
  // Whether the selection names an application at all (the record's, or the profile's).
  bool hasApplication = false;
  // Of that application: the program's own bundle, running now, and given native tiles.
  bool ownBundle = false;
  bool running = false;
  bool nativeTiles = false;
  // What keeps the program from the Dock where no permission could help; the card then
  // says it, without offering access.
  std::optional<std::string> missing;
};

// The Accessibility card's sentence; none when no card shows.
std::optional<QString> renderingAccessDetail(const RenderingAccessFacts& facts);

}  // namespace kd
