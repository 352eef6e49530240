// A value of a property list (the information dictionary of an application bundle
// and similar files): text, whole and real numbers, truth values, dates, bytes,
// arrays and dictionaries.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kd::platform {

struct PlistValue;
struct PlistEntry;
using PlistArray = std::vector<PlistValue>;
// Keys in file order; each key once (a repeated key keeps its last value).
using PlistDictionary = std::vector<PlistEntry>;

struct PlistValue {
  std::variant<std::string, std::int64_t, double, bool, QDateTime, QByteArray, PlistArray, PlistDictionary> value;

  bool operator==(const PlistValue&) const = default;
};

struct PlistEntry {
  std::string key;
  PlistValue value;

  bool operator==(const PlistEntry&) const = default;
};

// The value under `key`, or null when the dictionary has no such key.
const PlistValue* findPlistValue(const PlistDictionary& dictionary, std::string_view key);
// The text under `key`; none when the key is missing or holds another kind of value.
std::optional<std::string> plistString(const PlistDictionary& dictionary, std::string_view key);

}  // namespace kd::platform
