/*
 * Decides which buttons a selection gets, in what order, and what they say. actionButtons() puts
 * the restore button first and then appends either the profile's buttons or the app's, where
 * addLiveGroup() fills the middle of the row. The functions keep no state, so the result depends
 * on the arguments alone.
 */
#include "editor/ActionBarRules.h"

namespace kd {

namespace {

constexpr const char* kFinderBundleID = "com.apple.finder";

// The live-icon group of a local app: one switch off, else the offers to switch on and
// the artwork reset, each under its own condition.
void addLiveGroup(std::vector<ActionButton>& out, const LocalApp& app, bool messagesApplication) {
  using enum ActionButton;
  // The order of these tests matters when several flags are set: with both mailActivity and
  // messages, just the Mail switch is shown.
  if (app.mailActivity) {
    out.push_back(turnOffMail);
  } else if (app.messages) {
    out.push_back(turnOffMessages);
  } else if (app.safariCompass) {
    out.push_back(turnOffCompass);
  } else if (app.finderFace) {
    out.push_back(pauseLiveFace);
  } else {
    // Independent conditions, so the group may hold several buttons or none. Finder with artwork
    // edits and its face off gets turnOnLiveFace, then resetArtwork.
    if (messagesApplication) out.push_back(turnOnMessages);
    if (app.bundleID == kFinderBundleID) out.push_back(turnOnLiveFace);
    if (app.hasArtworkEdits() || app.activeShader() || app.activeDressUp()) out.push_back(resetArtwork);
  }
}

}  // namespace

std::vector<ActionButton> actionButtons(const ActionSelection& selection) {
  using enum ActionButton;
  std::vector<ActionButton> out{restoreOriginal};
  // A profile wins if both are set; with neither, the restore button stands alone.
  if (selection.profile) {
    out.insert(out.end(), {removeLiveIcon, openProfile});
  } else if (selection.app) {
    addLiveGroup(out, *selection.app, selection.messagesApplication);
    out.insert(out.end(), {removeIcon, exportPng, openApp});
  }
  return out;
}

std::string actionTitle(ActionButton button, const std::string& name) {
  switch (button) {
    case ActionButton::restoreOriginal:
      return "Restore Original Icon";
    case ActionButton::removeLiveIcon:
      return "Remove Live Icon";
    case ActionButton::openProfile:
    case ActionButton::openApp:
      return "Open " + name;
    case ActionButton::turnOffMail:
      return "Turn off Mail activity";
    case ActionButton::turnOffMessages:
      return "Turn off Live Messages";
    case ActionButton::turnOffCompass:
      return "Turn off Live Compass";
    case ActionButton::pauseLiveFace:
      return "Pause Live Face";
    case ActionButton::turnOnMessages:
      return "Turn on Live Messages";
    case ActionButton::turnOnLiveFace:
      return "Turn on Live Face";
    case ActionButton::resetArtwork:
      return "Reset artwork";
    case ActionButton::removeIcon:
      return "Remove Icon";
    case ActionButton::exportPng:
      return "Export PNG…";
  }
  // Reached just for a value outside the enumerators, since the switch returns for each of them.
  return {};
}

// Must stay in step with the cases of actionTitle() that use the name.
bool namesItem(ActionButton button) { return button == ActionButton::openProfile || button == ActionButton::openApp; }

}  // namespace kd
