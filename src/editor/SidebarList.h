// What the sidebar lists: the search rule over each item's candidate texts, the
// visible profiles and apps in list order, the rows with their headers and spacer,
// and each local app's context menu.
#pragma once

#include "editor/EditorModel.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kd {

// Whether `token` occurs in `text`, ignoring case and diacritics ("cafe" in "Café").
bool containsFolded(const std::string& text, const std::string& token);
// Every whitespace-separated token of `search` is in some candidate; a blank search
// matches everything, and an empty candidate list nothing else.
bool matchesSearch(const std::string& search, const std::vector<std::string>& candidates);

// A profile's texts: its name, the product's raw value, display name and provider,
// its account and the e-mail address of its latest reading (valid or not).
std::vector<std::string> profileCandidates(const EditorModel& model, const LiveProfile& profile);
// A local app's texts: its name and bundle identifier, never its path.
std::vector<std::string> localCandidates(const LocalApp& app);

std::vector<LiveProfile> visibleProfiles(const EditorModel& model, const std::string& search);
std::vector<LocalApp> visibleLocalApps(const EditorModel& model, const std::string& search);

// One line of the sidebar's list; `index` points into the visible profiles (profile
// rows) or the visible apps (app rows).
struct SidebarEntry {
  enum class Kind { liveHeader, profile, liveApp, spacer, customHeader, customApp };
  Kind kind;
  std::size_t index = 0;
  bool operator==(const SidebarEntry&) const = default;
};

// The list top to bottom: the live header, the profiles, the live apps, then the
// spacer (after live rows only), "Custom icons" and the custom apps.
std::vector<SidebarEntry> sidebarEntries(const std::vector<LiveProfile>& profiles, const std::vector<LocalApp>& apps);

// "No matching apps" shows while the search field holds text and nothing is visible.
bool showsNoMatches(const std::string& search, std::size_t visibleProfiles, std::size_t visibleApps);
// The sidebar exists while any profile or app does, searched or not.
bool showsSidebar(const EditorModel& model);

// The context menu of a local app's row, top to bottom.
enum class LocalRowAction { suggestion, connectClaude, remove };
struct LocalRowItem {
  LocalRowAction action;
  std::string title;
  bool operator==(const LocalRowItem&) const = default;
};
std::vector<LocalRowItem> localRowMenu(const LocalApp& app, const std::optional<LiveSuggestionText>& suggestion);

}  // namespace kd
