// Which buttons the action bar under the editor shows for a selection, left to right
// after "Restore Original Icon". A live icon's own switch excludes "Reset artwork".
#pragma once

#include "records/LocalApp.h"

#include <optional>
#include <string>
#include <vector>

namespace kd {

enum class ActionButton {
  restoreOriginal,
  removeLiveIcon,
  openProfile,
  turnOffMail,
  turnOffMessages,
  turnOffCompass,
  pauseLiveFace,
  turnOnMessages,
  turnOnLiveFace,
  resetArtwork,
  removeIcon,
  exportPng,
  openApp,
};

struct ActionSelection {
  std::optional<LocalApp> app;
  bool profile = false;
  // The app is the system's Messages application.
  bool messagesApplication = false;
};

std::vector<ActionButton> actionButtons(const ActionSelection& selection);

// The button's text; "Open " buttons name the app or profile.
std::string actionTitle(ActionButton button, const std::string& name);
// Whether the button's title holds the app's or profile's name.
bool namesItem(ActionButton button);

}  // namespace kd
