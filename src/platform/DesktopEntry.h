// The [Desktop Entry] group of a Linux desktop entry file (".desktop"), as the
// freedesktop.org desktop entry standard lays it out.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd::platform {

struct DesktopEntry {
  std::string type;
  // Name, localised for the locale given to the parser when the entry has a match.
  std::string name;
  std::string icon;
  std::string exec;
  bool hidden = false;
  bool noDisplay = false;

  bool operator==(const DesktopEntry&) const = default;
};

// The entry's group, with escapes (\s \n \t \r \\) undone; none when the text has
// no [Desktop Entry] group. `locale` is "lang_COUNTRY@MODIFIER" with each part but
// the language optional; Name[..] is taken by the standard's order of matches
// (lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang), else plain Name.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& text, std::string_view locale);

// The entry of the file at `path`; none for a missing, unreadable or oversized file
// or one without the group.
std::optional<DesktopEntry> readDesktopEntry(const std::string& path, std::string_view locale);

// The command line of an Exec value, opened with no files: the program and its
// arguments with their quoting undone, field codes removed (an argument that was only
// field codes goes with them) and "%%" read as "%". None for a line the standard
// calls invalid: an unterminated quote or a field code it does not list.
std::optional<std::vector<std::string>> execArguments(std::string_view exec);

// The program an Exec value starts: its first argument; empty for an invalid line.
std::string execProgram(std::string_view exec);

}  // namespace kd::platform
