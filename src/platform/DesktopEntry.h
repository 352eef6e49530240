// Linux desktop entries (".desktop" files) of type Application, read and launched by
// GIO, the implementation the desktops themselves use, so field codes, quoting,
// Terminal, Path, TryExec, localised keys and icon names behave as they do there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kd::platform {

// Desktop entries larger than this are refused.
inline constexpr long long kMaxDesktopEntryBytes = 1 << 20;

struct DesktopEntry {
  // Name, localised for the user's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  std::string name;
  // The program the Exec line starts, its quoting undone; empty for an entry started
  // through D-Bus activation alone.
  std::string executable;
  // An icon given as an absolute path.
  std::string iconFile;
  // Else the icon theme's names for it, best first ("name.png" is looked up as
  // "name", as the desktops do).
  std::vector<std::string> iconNames;
  // False when the entry asks to stay out of menus (NoDisplay, or OnlyShowIn and
  // NotShowIn for the current desktop).
  bool shown = true;

  bool operator==(const DesktopEntry&) const = default;
};

// Exactly one of the two is set.
struct DesktopEntryReading {
  std::optional<DesktopEntry> entry;
  // Why the file is no application a user can start, in words that say what to do
  // about it: a missing program, a deleted (Hidden) entry, another type of entry,
  // an unreadable file.
  std::string refusal;
};

// The application entry of the file at `path`. The file is read only when it is a
// regular file of at most kMaxDesktopEntryBytes, so a FIFO never blocks the reader.
DesktopEntryReading readDesktopEntry(const std::string& path);

// Starts the application entry at `path` with no files, as the desktop does: its
// Exec line with field codes expanded, in a terminal for Terminal=true, in its Path,
// without a shell. False, with the reason logged, when the entry is refused or
// nothing could be started.
bool launchDesktopEntry(const std::string& path);

}  // namespace kd::platform
