// One entry of the changelog that ships with the program (":/app/ReleaseNotes.json",
// a JSON array of these, in any order).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

struct ReleaseEntry {
  std::string version;
  std::int64_t build = 0;
  std::string notes;

  bool operator==(const ReleaseEntry&) const = default;

  // The entries of `json`, highest build first, equal builds in the file's order;
  // empty when the text is not such an array or any entry lacks a key.
  static std::vector<ReleaseEntry> decodeHistory(std::string_view json);
  // The bundled changelog, read once per process.
  static const std::vector<ReleaseEntry>& history();
};

}  // namespace kd
