// The strings tables of a macOS-style bundle: the localised texts its user interface
// shows, looked up by key.
//
// A table `name` is the file "<name>.strings" in a language folder of the bundle's
// "Contents/Resources" ("<language>.lproj"), written as an XML property list whose root
// is a dictionary of strings (key → localised text); entries of another type are
// skipped. The language folder is the first that exists of the user's languages in
// order of preference (each as given, "en-US", then with an underscore, "en_US", then
// the bare language, "en"), then "Base", "en" and "English".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kd::platform {

class BundleStrings {
 public:
  // The bundle folder at `path`; none when it is no folder.
  static std::optional<BundleStrings> open(const std::string& path);

  // The text of `key` in `table`; none when the table or its key is missing or the
  // table cannot be read.
  std::optional<std::string> localizedString(std::string_view key, std::string_view table) const;

  const std::string& path() const { return path_; }

 private:
  explicit BundleStrings(std::string path) : path_(std::move(path)) {}

  std::string path_;
};

}  // namespace kd::platform
