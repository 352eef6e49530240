/*
 * Maps the different names of an application, such as bundle identifier, desktop id, window class
 * and program, onto one row of a fixed table. Lookups scan the table in order and return a pointer
 * into it, or null for an unknown name. Since the table lives as long as the program, these
 * pointers stay valid and can be compared to tell whether two names mean the same application.
 */
#include "platform/KnownApplications.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace kd::platform {
namespace {

using Names = std::initializer_list<std::string_view>;

// Where each name comes from: Debian's chromium package's chromium.desktop
// (StartupWMClass=chromium, Exec=/usr/bin/chromium); Google's google-chrome.desktop
// (Exec=/usr/bin/google-chrome-stable, windows of class Google-chrome); Flathub's ids
// com.google.Chrome, org.chromium.Chromium and com.spotify.Client; Spotify's package's
// spotify.desktop (windows of class Spotify); Cursor's package's cursor.desktop
// (StartupWMClass=Cursor); the claude-desktop package's claude-desktop.desktop
// (windows of class Claude). ChatGPT's Codex application, Music, Safari, Mail, Messages
// and the Finder have no Linux build.
constexpr std::string_view kChromeIds[] = {"google-chrome", "com.google.Chrome", "chromium", "org.chromium.Chromium",
                                           "chromium-browser"};
constexpr std::string_view kChromeClasses[] = {"Google-chrome", "chromium", "Chromium", "Chromium-browser"};
constexpr std::string_view kChromePrograms[] = {"google-chrome-stable", "google-chrome", "chrome", "chromium",
                                                "chromium-browser"};
constexpr std::string_view kSpotifyIds[] = {"spotify", "com.spotify.Client"};
constexpr std::string_view kSpotifyClasses[] = {"Spotify"};
constexpr std::string_view kSpotifyPrograms[] = {"spotify"};
constexpr std::string_view kClaudeIds[] = {"claude-desktop"};
constexpr std::string_view kClaudeClasses[] = {"Claude"};
constexpr std::string_view kClaudePrograms[] = {"claude-desktop"};
constexpr std::string_view kCursorIds[] = {"cursor"};
constexpr std::string_view kCursorClasses[] = {"Cursor"};
constexpr std::string_view kCursorPrograms[] = {"cursor"};

// Rows with empty lists are found by their bundle identifier alone and never match a window.
constexpr KnownApplication kKnown[] = {
    {"com.google.Chrome", kChromeIds, kChromeClasses, kChromePrograms},
    {"com.spotify.client", kSpotifyIds, kSpotifyClasses, kSpotifyPrograms},
    {"com.anthropic.claudefordesktop", kClaudeIds, kClaudeClasses, kClaudePrograms},
    {"com.todesktop.230313mzl4w4u92", kCursorIds, kCursorClasses, kCursorPrograms},
    {"com.openai.codex", {}, {}, {}},
    {"com.apple.Music", {}, {}, {}},
    {"com.apple.Safari", {}, {}, {}},
    {"com.apple.mail", {}, {}, {}},
    {"com.apple.MobileSMS", {}, {}, {}},
    {"com.apple.finder", {}, {}, {}},
};

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

}  // namespace

std::span<const KnownApplication> knownApplications() { return kKnown; }

const KnownApplication* knownApplication(std::string_view identifier) {
  // Desktop ids are listed without the suffix, so "spotify.desktop" is looked up as "spotify".
  if (identifier.ends_with(".desktop")) identifier.remove_suffix(std::string_view(".desktop").size());
  // Also catches a bare ".desktop", which is empty once the suffix is gone.
  if (identifier.empty()) return nullptr;
  const auto found = std::ranges::find_if(kKnown, [&](const KnownApplication& known) {
    // Case matters here: "com.spotify.client" matches as the bundle identifier and
    // "com.spotify.Client" as a desktop id, both in the same row.
    return known.bundleIdentifier == identifier || contains(known.desktopIds, identifier);
  });
  return found == std::end(kKnown) ? nullptr : found;
}

const KnownApplication* knownApplicationOfWindow(std::string_view windowClass, std::string_view program) {
  const QString wanted = QString::fromUtf8(windowClass.data(), static_cast<qsizetype>(windowClass.size()));
  // Rows are tried in order and either criterion suffices, so an earlier row's program wins over a
  // later row's class: class "Claude" with program "chrome" gives the Chrome row.
  const auto found = std::ranges::find_if(kKnown, [&](const KnownApplication& known) {
    const bool classMatches = !wanted.isEmpty() && std::ranges::any_of(known.windowClasses, [&](std::string_view each) {
      return wanted.compare(QString::fromUtf8(each.data(), static_cast<qsizetype>(each.size())), Qt::CaseInsensitive) ==
             0;
    });
    // Programs are compared exactly, so the caller must pass the bare name: "spotify" matches,
    // "/usr/bin/spotify" does not. An empty class or program matches nothing.
    return classMatches || (!program.empty() && contains(known.programs, program));
  });
  return found == std::end(kKnown) ? nullptr : found;
}

// Equal names are the same application even when the table lacks them. Different names must share
// a row, as "chromium" and "com.google.Chrome" do; the null check keeps two unknown names from
// counting as equal.
bool sameApplication(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const KnownApplication* known = knownApplication(a);
  return known && known == knownApplication(b);
}

}  // namespace kd::platform
